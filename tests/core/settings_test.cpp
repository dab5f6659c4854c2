#include "core/settings.h"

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
    EncodingSetting setting(dir.path());
    EXPECT_EQ(setting.current(), FileEncoding::Gbk);
    EXPECT_FALSE(setting.choose(FileEncoding::Gbk));
    EXPECT_FALSE(std::filesystem::exists(SettingsFile(dir.path())));

    EXPECT_FALSE(setting.choose(FileEncoding::Utf8));
    EXPECT_EQ(*ReadWholeFile(SettingsFile(dir.path())), "[mobforge]\r\nEncoding=UTF-8\r\n");
    EXPECT_EQ(EncodingSetting(dir.path()).current(), FileEncoding::Utf8);
    EXPECT_FALSE(setting.choose(FileEncoding::Gbk));
    EXPECT_EQ(EncodingSetting(dir.path()).current(), FileEncoding::Gbk);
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
    EncodingSetting setting(dir.path());
    EXPECT_TRUE(setting.choose(FileEncoding::Utf8));
    EXPECT_EQ(setting.current(), FileEncoding::Utf8);
}

} // namespace
} // namespace mmg
