#include "core/settings.h"

#include "core/gbk.h"
#include "support/memory_controls.h"
#include "support/platform.h"
#include "support/scripted_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace mmg {
namespace {

void Put(const Path& file, const std::string& bytes) {
    // Binary mode keeps line ends and odd bytes exactly as given. The temporary stream closes at
    // the end of the statement, so the bytes are in the file before a test reads it.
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
    // The last Encoding line decides even when its value is empty, so UTF-8 followed by an empty
    // value gives Gbk.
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

// As the INI readers of Windows take the file: blanks round "=", any case of the key, UTF-16 with
// its byte-order mark, UTF-8 with one; only the program's section counts (and what stands before
// any section).
TEST(Settings, TheFileIsReadAsAnIniFileOfItsSection) {
    const auto utf16 = [](std::string_view text, bool little) {
        std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
        for (const char c : text)
            out += little ? std::string{c, '\0'} : std::string{'\0', c};
        return out;
    };
    const std::pair<std::string, FileEncoding> cases[] = {
        {"[mobforge]\r\nEncoding = UTF-8\r\n", FileEncoding::Utf8},
        {"[mobforge]\r\nEncoding= UTF-8\r\n", FileEncoding::Utf8},
        {"[mobforge]\r\n\tencoding\t=\tutf-8\r\n", FileEncoding::Utf8},
        {"[ MobForge ]\r\nEncoding=UTF-8\r\n", FileEncoding::Utf8},
        {utf16("[mobforge]\r\nEncoding=UTF-8\r\n", true), FileEncoding::Utf8},
        {utf16("[mobforge]\r\nEncoding = UTF-8\r\n", false), FileEncoding::Utf8},
        {"\xEF\xBB\xBF[mobforge]\r\nEncoding=UTF-8\r\n", FileEncoding::Utf8},
        {"[other]\r\nEncoding=UTF-8\r\n", FileEncoding::Gbk},
        {"[mobforge]\r\n[other]\r\nEncoding=UTF-8\r\n", FileEncoding::Gbk},
        {"[other]\r\nEncoding=UTF-8\r\n[mobforge]\r\nPlugin=5\r\n", FileEncoding::Gbk},
        {"[other]\r\nEncoding=GBK\r\n[mobforge]\r\nEncoding=UTF-8\r\n[x]\r\nEncoding=GBK\r\n",
         FileEncoding::Utf8},
        {"[mobforge]\r\nEncodingX=UTF-8\r\n", FileEncoding::Gbk},
        {"[mobforge]\r\n; Encoding=UTF-8\r\n", FileEncoding::Gbk},
    };
    for (const auto& [bytes, expected] : cases) {
        test::TempDir dir;
        Put(SettingsFile(dir.path()), bytes);
        EXPECT_EQ(ReadEncodingSetting(dir.path()), expected) << testing::PrintToString(bytes);
        EXPECT_EQ(FileSettings(dir.path()).current(), expected) << testing::PrintToString(bytes);
    }
    // The format likewise, and a kept choice survives the other's write.
    test::TempDir dir;
    Put(SettingsFile(dir.path()), utf16("[other]\r\nPlugin=2\r\n[mobforge]\r\n Plugin = 5 \r\n", true));
    EXPECT_EQ(ReadPluginSetting(dir.path()), PluginFormat::Modern);
    FileSettings setting(dir.path());
    EXPECT_FALSE(setting.choose(FileEncoding::Utf8));
    EXPECT_EQ(*ReadWholeFile(SettingsFile(dir.path())), "[mobforge]\r\nEncoding=UTF-8\r\nPlugin=5\r\n");
}

// A link at the file's name is neither read nor written, whoever made it (root's own link to a file
// of root's is no setting either); the start is told why, and so is a choice that cannot be kept.
// The check window's folder and hidden rules: each key of its own, every choice kept beside the
// others, the folder as its UTF-8 bytes whatever the system's code page.
TEST(Settings, TheCheckFolderAndHiddenRulesAreKeptBesideTheOtherChoices) {
    test::TempDir dir;
    FileSettings setting(dir.path());
    EXPECT_TRUE(setting.checkFolder().empty());
    EXPECT_TRUE(setting.ignored().empty());
    EXPECT_FALSE(setting.choosePlugin(PluginFormat::Modern));
    const Path folder = dir.path() / Path(u8"服务器 副本") / "MythicMobs";
    EXPECT_FALSE(setting.chooseCheckFolder(folder));
    EXPECT_FALSE(setting.chooseIgnored({"equipment-slot", "skill-undefined"}));
    EXPECT_FALSE(setting.choose(FileEncoding::Utf8));
    const std::u8string utf8 = folder.u8string();
    EXPECT_EQ(*ReadWholeFile(SettingsFile(dir.path())),
              "[mobforge]\r\nEncoding=UTF-8\r\nPlugin=5\r\nCheckFolder=" +
                  std::string(utf8.begin(), utf8.end()) + "\r\nIgnore=equipment-slot,skill-undefined\r\n");

    const FileSettings again(dir.path());
    EXPECT_EQ(again.checkFolder(), folder);
    EXPECT_EQ(again.ignored(), (std::vector<std::string>{"equipment-slot", "skill-undefined"}));
    EXPECT_EQ(again.current(), FileEncoding::Utf8);
    EXPECT_EQ(again.plugin(), PluginFormat::Modern);

    // Nothing hidden any more is kept as such; blanks round the names and empty names are dropped.
    EXPECT_FALSE(setting.chooseIgnored({}));
    EXPECT_TRUE(FileSettings(dir.path()).ignored().empty());
    EXPECT_NE(ReadWholeFile(SettingsFile(dir.path()))->find("\r\nIgnore=\r\n"), std::string::npos);
    Put(SettingsFile(dir.path()), "[mobforge]\r\nIgnore = a , ,b,\r\nCheckFolder=  \r\n");
    EXPECT_EQ(FileSettings(dir.path()).ignored(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(FileSettings(dir.path()).checkFolder().empty());

    // A folder whose name holds a line end cannot be a key's value: chosen, not kept.
    const std::string before = *ReadWholeFile(SettingsFile(dir.path()));
    EXPECT_TRUE(setting.chooseCheckFolder(dir.path() / "a\nIgnore=x"));
    EXPECT_EQ(setting.checkFolder(), dir.path() / "a\nIgnore=x");
    EXPECT_EQ(*ReadWholeFile(SettingsFile(dir.path())), before);
}

TEST(Settings, ALinkAtTheFilesNameIsNeitherReadNorWritten) {
    test::TempDir dir;
    const Path secret = dir.path() / "secret";
    Put(secret, "[mobforge]\r\nEncoding=UTF-8\r\nPlugin=5\r\n");
    ASSERT_TRUE(test::MakeSymlink(secret, SettingsFile(dir.path())));
    EXPECT_EQ(ReadEncodingSetting(dir.path()), FileEncoding::Gbk);
    EXPECT_EQ(ReadPluginSetting(dir.path()), PluginFormat::Legacy);
    FileSettings setting(dir.path());
    EXPECT_EQ(setting.current(), FileEncoding::Gbk);
    const Text quotedLink = Gbk("“") + PathForMessage(SettingsFile(dir.path())) + Gbk("”");
    const Text because = quotedLink + Gbk("是符号链接");
    EXPECT_EQ(setting.unread().substr(0, Gbk("没有读取设置文件").size() + quotedLink.size()),
              Gbk("没有读取设置文件") + quotedLink);
    EXPECT_NE(setting.unread().find(Gbk("：") + because), Text::npos) << setting.unread();
    EXPECT_EQ(WhySettingsUnread(dir.path()), setting.unread());

    test::MemComboBox combo;
    ShowEncodingChoice(combo, setting);
    combo.setSelection(1);
    test::ScriptedServices services;
    ChooseEncoding(combo, setting, services);
    EXPECT_EQ(setting.current(), FileEncoding::Utf8);
    EXPECT_EQ(test::ReadFileForTest(secret), "[mobforge]\r\nEncoding=UTF-8\r\nPlugin=5\r\n");
    EXPECT_TRUE(test::IsSymlink(SettingsFile(dir.path())));
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_NE(services.messages[0].find(Gbk("\r\n原因：") + because), Text::npos) << services.messages[0];
    Put(secret, "changed");
    EXPECT_TRUE(WritePluginSetting(dir.path(), PluginFormat::Modern));
    EXPECT_EQ(test::ReadFileForTest(secret), "changed");

    // A regular file is read and written; a missing one is no reason to tell.
    test::TempDir plain;
    EXPECT_EQ(WhySettingsUnread(plain.path()), Text());
    EXPECT_FALSE(WriteEncodingSetting(plain.path(), FileEncoding::Utf8));
    EXPECT_EQ(WhySettingsUnread(plain.path()), Text());
    EXPECT_EQ(ReadEncodingSetting(plain.path()), FileEncoding::Utf8);
}

} // namespace
} // namespace mmg
