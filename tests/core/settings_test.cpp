#include "core/settings.h"

#include "core/gbk.h"
#include "support/memory_controls.h"
#include "support/scripted_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace mmg {
namespace {

void Put(const Path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST(Settings, NothingIsWrittenUntilTheChoiceChanges) {
    test::TempDir dir;
    FileSettings setting(dir.path());
    EXPECT_EQ(setting.current(), FileEncoding::Gbk);
    EXPECT_FALSE(setting.choose(FileEncoding::Gbk));
    EXPECT_FALSE(std::filesystem::exists(SettingsFile(dir.path())));

    EXPECT_FALSE(setting.choose(FileEncoding::Utf8));
    EXPECT_EQ(*ReadWholeFile(SettingsFile(dir.path())), "[mobforge]\r\nEncoding=UTF-8\r\n");
    EXPECT_EQ(FileSettings(dir.path()).current(), FileEncoding::Utf8);
    EXPECT_FALSE(setting.choose(FileEncoding::Gbk));
    EXPECT_EQ(FileSettings(dir.path()).current(), FileEncoding::Gbk);
}

TEST(Settings, ADamagedOrUnknownValueMeansGbk) {
    const std::pair<std::string, FileEncoding> cases[] = {
        {"[mobforge]\r\nEncoding=UTF-8\r\n", FileEncoding::Utf8},
        {"Encoding = x\nEncoding=utf-8", FileEncoding::Utf8}, // LF ends, the last line counts
        {"  Encoding=UTF-8  \r\n", FileEncoding::Utf8},
        {"Encoding=UTF-16\r\n", FileEncoding::Gbk},
        {"Encoding=UTF-8\r\nEncoding=\r\n", FileEncoding::Gbk},
        {"Encoding=UTF", FileEncoding::Gbk},
        {"", FileEncoding::Gbk},
        {std::string("\0\xFF\xFE", 3), FileEncoding::Gbk},
        {std::string(100000, '='), FileEncoding::Gbk},
    };
    for (const auto& [bytes, expected] : cases) {
        test::TempDir dir;
        Put(SettingsFile(dir.path()), bytes);
        EXPECT_EQ(ReadEncodingSetting(dir.path()), expected) << testing::PrintToString(bytes);
    }
    test::TempDir dir;
    std::filesystem::create_directory(SettingsFile(dir.path()));
    EXPECT_EQ(ReadEncodingSetting(dir.path()), FileEncoding::Gbk);
}

TEST(Settings, AChoiceThatCannotBeKeptStillHolds) {
    test::TempDir dir;
    std::filesystem::create_directory(SettingsFile(dir.path())); // a folder in the file's place
    FileSettings setting(dir.path());
    EXPECT_TRUE(setting.choose(FileEncoding::Utf8));
    EXPECT_EQ(setting.current(), FileEncoding::Utf8);
}

TEST(Settings, TheComboShowsAndSetsTheChoiceAndSaysOnceWhenItCannotBeKept) {
    test::TempDir dir;
    FileSettings setting(dir.path());
    test::MemComboBox combo;
    ShowEncodingChoice(combo, setting);
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), "GBK");
    EXPECT_EQ(combo.itemText(1), "UTF-8");
    EXPECT_EQ(combo.selection(), 0);

    test::ScriptedServices services;
    combo.setSelection(1);
    ChooseEncoding(combo, setting, services);
    EXPECT_EQ(setting.current(), FileEncoding::Utf8);
    EXPECT_TRUE(services.messages.empty());
    test::MemComboBox again;
    ShowEncodingChoice(again, FileSettings(dir.path()));
    EXPECT_EQ(again.selection(), 1);

    // Now the file cannot be written: told once, and the choice holds.
    std::filesystem::remove(SettingsFile(dir.path()));
    std::filesystem::create_directory(SettingsFile(dir.path()));
    for (int pick : {0, 1, 0}) {
        combo.setSelection(pick);
        ChooseEncoding(combo, setting, services);
        EXPECT_EQ(setting.current(), pick == 0 ? FileEncoding::Gbk : FileEncoding::Utf8);
    }
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0], Gbk("无法保存文件编码的选择：") +
                                        PathForMessage(SettingsFile(dir.path())) +
                                        Gbk("\r\n在程序结束前仍使用所选的编码；下次启动时仍是原来的选择。"));
}

} // namespace
} // namespace mmg
