/*
 * Tests the two ways a config file passes between a form and the disk: WriteConfigFile, which
 * makes the file name from a code, and PickAndReadConfigFile, which takes the file from a dialog.
 * The services are scripted: they hand out prepared picks and record the messages, so the exact
 * GBK bytes told to the user can be compared. Cases are judged by the result, the messages and,
 * for writes, the state of the disk.
 */
#include "app/config_io.h"

#include "app/gbk.h"
#include "support/scripted_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace mmg {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::ReadFileForTest;
using test::ScriptedServices;
using test::TempDir;

const Text kDone = "\xC9\xFA\xB3\xC9\xCD\xEA\xB1\xCF\xA3\xA1"; // 生成完毕！

class ConfigIoTest : public ::testing::Test {
protected:
    TempDir m_tmp;
    // Built from m_tmp, so it must stay declared after it.
    Path m_folder = m_tmp.path() / "Mobs";
    ScriptedServices m_services;
    void SetUp() override { fs::create_directory(m_folder); }
};

TEST_F(ConfigIoTest, WriteReplacesFileThenSaysDone) {
    // These 30 old bytes are more than the 20 new ones, so a write that did not cut the file would
    // leave a visible tail.
    std::ofstream(m_folder / "烈.yml") << "an old and much longer content";
    const Text content = "\xC1\xD2:\r\n  Type: BLAZE\r\n";
    EXPECT_TRUE(WriteConfigFile(m_services, m_folder, "\xC1\xD2", content, kDone));
    // The code was given as the GBK bytes C1 D2, yet the file on disk carries the character itself
    // in its name.
    EXPECT_EQ(ReadFileForTest(m_folder / "烈.yml"), content);
    EXPECT_EQ(m_services.messages, std::vector<Text>{kDone});
}

TEST_F(ConfigIoTest, RefusedCodeIsToldAndNothingWritten) {
    for (const Text code : {"../Boss", "a\\b", ".", ".."}) {
        // Fresh services for each code, so that exactly one message is expected each time.
        ScriptedServices services;
        EXPECT_FALSE(WriteConfigFile(services, m_folder, code, "x", kDone));
        // 代号“<code>”不能用作文件名（不能含有 / 或 \，也不能是 . 或 ..），文件没有生成。
        const Text want =
            "\xB4\xFA\xBA\xC5\xA1\xB0" + code +
            "\xA1\xB1\xB2\xBB\xC4\xDC\xD3\xC3\xD7\xF7\xCE\xC4\xBC\xFE\xC3\xFB\xA3\xA8\xB2\xBB\xC4\xDC"
            "\xBA\xAC\xD3\xD0 / \xBB\xF2 \\\xA3\xAC\xD2\xB2\xB2\xBB\xC4\xDC\xCA\xC7 . \xBB\xF2 .."
            "\xA3\xA9\xA3\xAC\xCE\xC4\xBC\xFE\xC3\xBB\xD3\xD0\xC9\xFA\xB3\xC9\xA1\xA3";
        EXPECT_EQ(services.messages, std::vector<Text>{want}) << code;
    }
    EXPECT_TRUE(fs::is_empty(m_folder));
    // "../Boss" would have landed one level above m_folder, where the check for an empty folder
    // does not look.
    EXPECT_FALSE(fs::exists(m_tmp.path() / "Boss.yml"));
}

TEST_F(ConfigIoTest, CodeThatIsNotGbkIsRefusedWithItsOwnMessage) {
    // A code read from a damaged file: a lead byte without its second byte.
    EXPECT_FALSE(WriteConfigFile(m_services, m_folder, "Boss\xB0", "x", kDone));
    // 代号中有无法识别的字符，不能用作文件名，文件没有生成。
    const Text want = "\xB4\xFA\xBA\xC5\xD6\xD0\xD3\xD0\xCE\xDE\xB7\xA8\xCA\xB6\xB1\xF0\xB5\xC4\xD7\xD6"
                      "\xB7\xFB\xA3\xAC\xB2\xBB\xC4\xDC\xD3\xC3\xD7\xF7\xCE\xC4\xBC\xFE\xC3\xFB\xA3\xAC"
                      "\xCE\xC4\xBC\xFE\xC3\xBB\xD3\xD0\xC9\xFA\xB3\xC9\xA1\xA3";
    EXPECT_EQ(m_services.messages, std::vector<Text>{want});
    // The refusal comes before anything reaches the disk, not even a file with a replaced
    // character in its name.
    EXPECT_TRUE(fs::is_empty(m_folder));
}

TEST_F(ConfigIoTest, FailedWriteIsToldAndOldStateKept) {
    const Path missing = m_tmp.path() / "missing";
    EXPECT_FALSE(WriteConfigFile(m_services, missing, "Boss", "x", kDone));
    // 无法写入文件：<path>\r\n文件没有生成，原有文件保持不变。
    const Text want =
        "\xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB\xCE\xC4\xBC\xFE\xA3\xBA" + (missing / "Boss.yml").string() +
        "\r\n\xCE\xC4\xBC\xFE\xC3\xBB\xD3\xD0\xC9\xFA\xB3\xC9\xA3\xAC\xD4\xAD\xD3\xD0\xCE\xC4\xBC\xFE"
        "\xB1\xA3\xB3\xD6\xB2\xBB\xB1\xE4\xA1\xA3";
    EXPECT_EQ(m_services.messages, std::vector<Text>{want});
    // A missing target folder is a failure; the writer must not create it.
    EXPECT_FALSE(fs::exists(missing));

    fs::create_directory(m_folder / "Boss.yml"); // a folder in the way of the file
    ScriptedServices services;
    EXPECT_FALSE(WriteConfigFile(services, m_folder, "Boss", "x", kDone));
    ASSERT_EQ(services.messages.size(), 1u);
    // The wording is compared above; here it is enough that the one message is not the success
    // text.
    EXPECT_NE(services.messages[0], kDone);
    EXPECT_TRUE(fs::is_directory(m_folder / "Boss.yml"));
}

TEST_F(ConfigIoTest, ReadGivesTextUpToZeroByte) {
    // The s suffix keeps the zero byte and the text after it; a plain literal would end there and
    // the cut would go untested.
    std::ofstream(m_folder / "a.yml", std::ios::binary) << "a: 1\r\n\0rest"s;
    std::ofstream(m_folder / "empty.yml", std::ios::binary);
    FileDialog dialog{ConfigFileFilter(), m_folder, {}};
    // The picks are used up in this order, one for each read.
    m_services.pick(m_folder / "a.yml").pick(m_folder / "empty.yml");
    EXPECT_EQ(PickAndReadConfigFile(m_services, dialog), std::optional<Text>("a: 1\r\n"));
    EXPECT_EQ(dialog.fileName, m_folder / "a.yml");
    // An empty file is a successful read of an empty text; nullopt is kept for cancel and failure.
    EXPECT_EQ(PickAndReadConfigFile(m_services, dialog), std::optional<Text>(""));
    EXPECT_TRUE(m_services.messages.empty());
}

TEST_F(ConfigIoTest, ReadCancelledOrUnreadable) {
    FileDialog dialog{ConfigFileFilter(), m_folder, {}};
    // The first pick is a cancel, the second a folder, which cannot be read as a file.
    m_services.pick(std::nullopt).pick(m_folder);
    EXPECT_EQ(PickAndReadConfigFile(m_services, dialog), std::nullopt);
    // A cancel is silent, so the one message expected below comes from the failed read.
    EXPECT_TRUE(m_services.messages.empty());

    EXPECT_EQ(PickAndReadConfigFile(m_services, dialog), std::nullopt);
    // 无法读取文件：<path>\r\n表单保持不变。
    const Text want = "\xCE\xDE\xB7\xA8\xB6\xC1\xC8\xA1\xCE\xC4\xBC\xFE\xA3\xBA" + m_folder.string() +
                      "\r\n\xB1\xED\xB5\xA5\xB1\xA3\xB3\xD6\xB2\xBB\xB1\xE4\xA1\xA3";
    EXPECT_EQ(m_services.messages, std::vector<Text>{want});
}

} // namespace
} // namespace mmg
