#include "core/config_io.h"

#include "core/gbk.h"
#include "support/command_run.h"
#include "support/platform.h"
#include "support/scripted_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mmg {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::ReadFileForTest;
using test::ScriptedServices;
using test::TempDir;

// These texts are spelled as bytes, so comparing them does not depend on the Gbk() conversion.
const Text kDone = "\xC9\xFA\xB3\xC9\xCD\xEA\xB1\xCF\xA3\xA1";                        // 生成完毕！
// Followed by the code itself and then a tail that opens with the closing quote.
const Text kCodeBefore = "\xB4\xFA\xBA\xC5\xA1\xB0";                                  // 代号“
// The path follows directly; each tail below brings its own leading line break.
const Text kCannotWrite = "\xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB\xCE\xC4\xBC\xFE\xA3\xBA"; // 无法写入文件：
// \r\n文件没有生成。
const Text kNotWritten = "\r\n\xCE\xC4\xBC\xFE\xC3\xBB\xD3\xD0\xC9\xFA\xB3\xC9\xA1\xA3";
// \r\n文件没有生成，原有文件保持不变。
const Text kOldKept =
    "\r\n\xCE\xC4\xBC\xFE\xC3\xBB\xD3\xD0\xC9\xFA\xB3\xC9\xA3\xAC\xD4\xAD\xD3\xD0\xCE\xC4\xBC\xFE"
    "\xB1\xA3\xB3\xD6\xB2\xBB\xB1\xE4\xA1\xA3";
// \r\n这个文件是只读的，或者你没有写入它的权限。文件没有生成，原有文件保持不变。
const Text kReadOnly =
    "\r\n\xD5\xE2\xB8\xF6\xCE\xC4\xBC\xFE\xCA\xC7\xD6\xBB\xB6\xC1\xB5\xC4\xA3\xAC\xBB\xF2\xD5\xDF"
    "\xC4\xE3\xC3\xBB\xD3\xD0\xD0\xB4\xC8\xEB\xCB\xFC\xB5\xC4\xC8\xA8\xCF\xDE\xA1\xA3\xCE\xC4"
    "\xBC\xFE\xC3\xBB\xD3\xD0\xC9\xFA\xB3\xC9\xA3\xAC\xD4\xAD\xD3\xD0\xCE\xC4\xBC\xFE\xB1\xA3"
    "\xB3\xD6\xB2\xBB\xB1\xE4\xA1\xA3";

// A set, because directory_iterator gives entries in no particular order. Subfolders count too,
// and so does a leftover temporary file, which makes an exact comparison show both.
std::set<std::string> NamesIn(const Path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The path goes in as file.string() gives it, without conversion to GBK, so the tests that use
// this keep to ASCII file names.
Text CannotWrite(const Path& file, const Text& why) {
    return kCannotWrite + file.string() + why;
}

// \r\n原因：
const Text kReason = "\r\n\xD4\xAD\xD2\xF2\xA3\xBA";
// 文件夹“<folder>”不存在。
Text FolderMissing(const Path& folder) {
    // kReason starts with a line break, so kNotWritten + FolderMissing(x) puts the reason on a
    // third line, below the path and the outcome.
    return kReason + "\xCE\xC4\xBC\xFE\xBC\xD0\xA1\xB0" + folder.string() +
           "\xA1\xB1\xB2\xBB\xB4\xE6\xD4\xDA\xA1\xA3";
}
// “<path>”是文件夹，不是普通文件，程序不会写入或替换它。
Text IsAFolder(const Path& path) {
    return kReason + "\xA1\xB0" + path.string() +
           "\xA1\xB1\xCA\xC7\xCE\xC4\xBC\xFE\xBC\xD0\xA3\xAC\xB2\xBB\xCA\xC7\xC6\xD5\xCD\xA8\xCE\xC4\xBC\xFE"
           "\xA3\xAC\xB3\xCC\xD0\xF2\xB2\xBB\xBB\xE1\xD0\xB4\xC8\xEB\xBB\xF2\xCC\xE6\xBB\xBB\xCB\xFC\xA1\xA3";
}
#ifndef _WIN32
// 你没有在文件夹“<folder>”中新建文件的权限。
Text MayNotCreateIn(const Path& folder) {
    return kReason + "\xC4\xE3\xC3\xBB\xD3\xD0\xD4\xDA\xCE\xC4\xBC\xFE\xBC\xD0\xA1\xB0" + folder.string() +
           "\xA1\xB1\xD6\xD0\xD0\xC2\xBD\xA8\xCE\xC4\xBC\xFE\xB5\xC4\xC8\xA8\xCF\xDE\xA1\xA3";
}
#endif

#ifndef _WIN32
// Writes past the given size fail (EFBIG), as on a full disk.
class FileSizeLimit {
public:
    // The limit holds for the whole process, so while an object lives it also binds files the test
    // itself writes, not just those of the writer.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        // By default SIGXFSZ ends the process. Ignored, it lets the write call return with EFBIG,
        // which the writer can report.
        m_oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit drops. The hard one stays as it was, since a process without
        // privileges could not raise it again in the destructor.
        const rlimit limit{bytes, m_old.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Runs at the end of the test's scope, also when an ASSERT returns early, so later tests do
    // not inherit the limit.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        ::signal(SIGXFSZ, m_oldHandler);
    }
    // A copy's destructor would lift the limit while the first object still relies on it.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    sighandler_t m_oldHandler;
};
#endif

// GoogleTest builds a new fixture object for each test, so messages and files do not carry over
// from one test to the next.
class ConfigIoTest : public ::testing::Test {
protected:
    // Must stay declared before m_folder, whose initializer calls m_tmp.path().
    TempDir m_tmp;
    Path m_folder = m_tmp.path() / "Mobs";
    ScriptedServices m_services;
    void SetUp() override { fs::create_directory(m_folder); }
};

TEST_F(ConfigIoTest, WriteReplacesFileThenSaysDone) {
    // The old content is longer than the new, so a write that failed to cut the file would leave a
    // visible tail.
    std::ofstream(m_folder / u8"烈.yml") << "an old and much longer content";
    const Text content = "\xC1\xD2:\r\n  Type: BLAZE\r\n";
    // The code arrives as the GBK bytes C1 D2, but the file must be found under the Unicode name
    // 烈.yml; the content stays GBK, byte for byte.
    EXPECT_TRUE(WriteConfigFile(m_services, m_folder, "\xC1\xD2", content, kDone));
    EXPECT_EQ(ReadFileForTest(m_folder / u8"烈.yml"), content);
    EXPECT_EQ(m_services.messages, std::vector<Text>{kDone});
}

TEST_F(ConfigIoTest, RefusedCodeIsToldWithItsReasonAndNothingWritten) {
    // 代号“<code>”不能用作文件名（不能含有 / 或 \），文件没有生成。
    const Text leaves =
        "\xA1\xB1\xB2\xBB\xC4\xDC\xD3\xC3\xD7\xF7\xCE\xC4\xBC\xFE\xC3\xFB\xA3\xA8\xB2\xBB\xC4\xDC\xBA\xAC"
        "\xD3\xD0 / \xBB\xF2 \\\xA3\xA9\xA3\xAC\xCE\xC4\xBC\xFE\xC3\xBB\xD3\xD0\xC9\xFA\xB3\xC9\xA1\xA3";
    // …（不能含有控制字符）…
    const Text control =
        "\xA1\xB1\xB2\xBB\xC4\xDC\xD3\xC3\xD7\xF7\xCE\xC4\xBC\xFE\xC3\xFB\xA3\xA8\xB2\xBB\xC4\xDC\xBA"
        "\xAC\xD3\xD0\xBF\xD8\xD6\xC6\xD7\xD6\xB7\xFB\xA3\xA9\xA3\xAC\xCE\xC4\xBC\xFE\xC3\xBB\xD3\xD0"
        "\xC9\xFA\xB3\xC9\xA1\xA3";
    // …（不能含有 < > : " | ? * 这些字符）…
    const Text windows =
        "\xA1\xB1\xB2\xBB\xC4\xDC\xD3\xC3\xD7\xF7\xCE\xC4\xBC\xFE\xC3\xFB\xA3\xA8\xB2\xBB\xC4\xDC\xBA"
        "\xAC\xD3\xD0 < > : \" | ? * \xD5\xE2\xD0\xA9\xD7\xD6\xB7\xFB\xA3\xA9\xA3\xAC\xCE\xC4\xBC\xFE"
        "\xC3\xBB\xD3\xD0\xC9\xFA\xB3\xC9\xA1\xA3";
    // …（第一个点号前不能是 Windows 的设备名 CON、PRN、AUX、NUL、CONIN$、CONOUT$、COM1 至 COM9 或 LPT1 至
    // LPT9，后面加空格或点号也不行）…
    const Text reserved =
        "\xA1\xB1\xB2\xBB\xC4\xDC\xD3\xC3\xD7\xF7\xCE\xC4\xBC\xFE\xC3\xFB\xA3\xA8\xB5\xDA\xD2\xBB"
        "\xB8\xF6\xB5\xE3\xBA\xC5\xC7\xB0\xB2\xBB\xC4\xDC\xCA\xC7 Windows \xB5\xC4\xC9\xE8\xB1\xB8\xC3"
        "\xFB CON\xA1\xA2PRN\xA1\xA2"
        "AUX\xA1\xA2NUL\xA1\xA2"
        "CONIN$\xA1\xA2"
        "CONOUT$\xA1\xA2"
        "COM1 \xD6\xC1 COM9 \xBB\xF2 LPT1 \xD6\xC1 LPT9\xA3\xAC\xBA\xF3\xC3\xE6\xBC\xD3\xBF\xD5\xB8\xF1\xBB"
        "\xF2\xB5\xE3\xBA\xC5\xD2\xB2\xB2\xBB\xD0\xD0\xA3\xA9\xA3\xAC\xCE\xC4\xBC\xFE\xC3\xBB\xD3\xD0"
        "\xC9\xFA\xB3\xC9\xA1\xA3";
    // …（文件名太长：Windows 最多允许 255 个字符，Linux 最多允许 255 个字节，一个汉字占 3 个字节）…
    const Text tooLong =
        "\xA1\xB1\xB2\xBB\xC4\xDC\xD3\xC3\xD7\xF7\xCE\xC4\xBC\xFE\xC3\xFB\xA3\xA8\xCE\xC4\xBC\xFE"
        "\xC3\xFB\xCC\xAB\xB3\xA4\xA3\xBAWindows \xD7\xEE\xB6\xE0\xD4\xCA\xD0\xED 255 \xB8\xF6\xD7\xD6"
        "\xB7\xFB\xA3\xACLinux \xD7\xEE\xB6\xE0\xD4\xCA\xD0\xED 255 \xB8\xF6\xD7\xD6\xBD\xDA\xA3\xAC"
        "\xD2\xBB\xB8\xF6\xBA\xBA\xD7\xD6\xD5\xBC 3 \xB8\xF6\xD7\xD6\xBD\xDA\xA3\xA9\xA3\xAC\xCE\xC4"
        "\xBC\xFE\xC3\xBB\xD3\xD0\xC9\xFA\xB3\xC9\xA1\xA3";
    // The tail is a reference to one of the texts above, which outlive the table. The code is a
    // Text so that it can hold a NUL byte.
    struct Case {
        Text code;
        const Text& tail;
    };
    // The s suffix keeps "a\0b" three bytes long; a plain literal would end at the NUL. For "con
    // .x" the part before the first dot is "con ", which counts as the device CON despite its
    // blank. 252 letters plus ".yml" make 256 bytes, one more than the 255 allowed.
    const Case cases[] = {
        {"../Boss", leaves},   {"a\\b", leaves},
        {"a\0b"s, control},    {"a\x1F", control},
        {"\x7F", control},     {"a:b", windows},
        {"Boss?", windows},    {"<Boss>", windows},
        {"con", reserved},     {"Lpt9.x", reserved},
        {"CON ", reserved},    {"con .x", reserved},
        {"CONOUT$", reserved}, {std::string(252, 'a'), tooLong},
    };
    for (const Case& c : cases) {
        // New services for each case, so that the comparison sees the messages of this code alone.
        ScriptedServices services;
        EXPECT_FALSE(WriteConfigFile(services, m_folder, c.code, "x", kDone));
        EXPECT_EQ(services.messages, std::vector<Text>{kCodeBefore + c.code + c.tail}) << c.code;
    }
    EXPECT_TRUE(fs::is_empty(m_folder));
    // "../Boss" would have landed here, outside m_folder, where the check above does not look.
    EXPECT_FALSE(fs::exists(m_tmp.path() / "Boss.yml"));
}

TEST_F(ConfigIoTest, CodeOfAnotherCaseIsRefusedNamingTheFileThatHasIt) {
    // 代号“boss”不能用作文件名（文件夹里已有“Boss.yml”，两者只差大小写，在 Windows
    // 上是同一个文件），文件没有生成。
    const Text want =
        kCodeBefore + "boss" +
        "\xA1\xB1\xB2\xBB\xC4\xDC\xD3\xC3\xD7\xF7\xCE\xC4\xBC\xFE\xC3\xFB\xA3\xA8\xCE\xC4\xBC"
        "\xFE\xBC\xD0\xC0\xEF\xD2\xD1\xD3\xD0\xA1\xB0" +
        "Boss.yml" +
        "\xA1\xB1\xA3\xAC\xC1\xBD\xD5\xDF\xD6\xBB\xB2\xEE\xB4\xF3\xD0\xA1\xD0\xB4\xA3\xAC\xD4\xDA"
        " Windows \xC9\xCF\xCA\xC7\xCD\xAC\xD2\xBB\xB8\xF6\xCE\xC4\xBC\xFE\xA3\xA9\xA3\xAC\xCE\xC4"
        "\xBC\xFE\xC3\xBB\xD3\xD0\xC9\xFA\xB3\xC9\xA1\xA3";
    // Puts Boss.yml in place first: the refusal below depends on what the folder already holds,
    // not on the code alone.
    EXPECT_TRUE(WriteConfigFile(m_services, m_folder, "Boss", "Boss:\r\n", kDone));
    ScriptedServices second;
    EXPECT_FALSE(WriteConfigFile(second, m_folder, "boss", "boss:\r\n", kDone));
    EXPECT_EQ(second.messages, std::vector<Text>{want});
    // Where file names are case-sensitive, a wrongly accepted "boss" would show as a second name.
    // Where they are not, it would overwrite Boss.yml, which the content check catches.
    EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{"Boss.yml"});
    EXPECT_EQ(ReadFileForTest(m_folder / "Boss.yml"), "Boss:\r\n");
    // The same code exactly replaces its file.
    ScriptedServices again;
    EXPECT_TRUE(WriteConfigFile(again, m_folder, "Boss", "Boss: 2\r\n", kDone));
    EXPECT_EQ(again.messages, std::vector<Text>{kDone});
    EXPECT_EQ(ReadFileForTest(m_folder / "Boss.yml"), "Boss: 2\r\n");
}

TEST_F(ConfigIoTest, DotsAndNamesLikeDevicesAreOrdinaryCodes) {
    // With the ending added, "." becomes "..yml" and ".." becomes "...yml", plain names that do
    // not lead out of the folder. COM0 lies outside COM1 to COM9, and CONX merely begins like a
    // device.
    for (const Text code : {".", "..", "COM0", "CONX"}) {
        ScriptedServices services;
        EXPECT_TRUE(WriteConfigFile(services, m_folder, code, "x", kDone)) << code;
        EXPECT_EQ(ReadFileForTest(m_folder / (code + ".yml")), "x");
        EXPECT_EQ(services.messages, std::vector<Text>{kDone});
    }
}

TEST_F(ConfigIoTest, CodeThatIsNotGbkIsRefusedWithItsOwnMessage) {
    // A code read from a damaged file: a lead byte without its second byte.
    EXPECT_FALSE(WriteConfigFile(m_services, m_folder, "Boss\xB0", "x", kDone));
    // 代号中有无法识别的字符，不能用作文件名，文件没有生成。
    const Text want = "\xB4\xFA\xBA\xC5\xD6\xD0\xD3\xD0\xCE\xDE\xB7\xA8\xCA\xB6\xB1\xF0\xB5\xC4\xD7\xD6"
                      "\xB7\xFB\xA3\xAC\xB2\xBB\xC4\xDC\xD3\xC3\xD7\xF7\xCE\xC4\xBC\xFE\xC3\xFB\xA3\xAC"
                      "\xCE\xC4\xBC\xFE\xC3\xBB\xD3\xD0\xC9\xFA\xB3\xC9\xA1\xA3";
    // Unlike the other refusals, this message does not quote the code, whose last byte is half a
    // character.
    EXPECT_EQ(m_services.messages, std::vector<Text>{want});
    EXPECT_TRUE(fs::is_empty(m_folder));
}

TEST_F(ConfigIoTest, FailedWriteSaysTheOldFileIsKeptOnlyWhenThereWasOne) {
    const Path missing = m_tmp.path() / "missing";
    EXPECT_FALSE(WriteConfigFile(m_services, missing, "Boss", "x", kDone));
    EXPECT_EQ(m_services.messages,
              std::vector<Text>{CannotWrite(missing / "Boss.yml", kNotWritten + FolderMissing(missing))});
    // The writer must not create a missing folder on its own.
    EXPECT_FALSE(fs::exists(missing));

    // Something does exist under the name here, but it is no old file, so the message still ends
    // with kNotWritten and not kOldKept.
    fs::create_directory(m_folder / "Boss.yml"); // a folder in the way of the file
    ScriptedServices inTheWay;
    EXPECT_FALSE(WriteConfigFile(inTheWay, m_folder, "Boss", "x", kDone));
    EXPECT_EQ(inTheWay.messages, std::vector<Text>{CannotWrite(
                                     m_folder / "Boss.yml", kNotWritten + IsAFolder(m_folder / "Boss.yml"))});
    EXPECT_TRUE(fs::is_directory(m_folder / "Boss.yml"));

#ifndef _WIN32
    std::ofstream(m_folder / "Old.yml") << "old";
    // The new content has 16 bytes, so writing it breaks off at 4. The limit stays in force until
    // the test ends; the reads below are not affected by it.
    const FileSizeLimit full(4);
    for (const Text code : {"Old", "New"}) {
        ScriptedServices services;
        EXPECT_FALSE(WriteConfigFile(services, m_folder, code, "longer than four", kDone));
        // "Old" had a file before the write and "New" had none, which alone decides the tail. No
        // reason line follows in either case.
        const Text why = code == "Old" ? kOldKept : kNotWritten;
        EXPECT_EQ(services.messages, std::vector<Text>{CannotWrite(m_folder / (code + ".yml"), why)});
    }
    EXPECT_EQ(ReadFileForTest(m_folder / "Old.yml"), "old");
    // Boss.yml is the folder made above, not a file that was written.
    EXPECT_EQ(NamesIn(m_folder), (std::set<std::string>{"Boss.yml", "Old.yml"})); // no temporary left
#endif
}

#ifndef _WIN32
TEST_F(ConfigIoTest, FullDiskLeavesAHardLinkedFileWhole) {
    // Written in place for its other name: the new length is reserved before a byte changes.
    std::ofstream(m_folder / "Boss.yml") << "old text";
    // Both names lead to one file. Replacing Boss.yml by a new file would cut this tie and leave
    // server.yml with the old text for good.
    fs::create_hard_link(m_folder / "Boss.yml", m_tmp.path() / "server.yml");
    // 12 lies between the 8 bytes of the old text and the 36 of the new. A plain overwrite would
    // get its first 12 bytes, "a new text, ", onto the disk before failing, and the old text would
    // be lost.
    const FileSizeLimit full(12);
    EXPECT_FALSE(
        WriteConfigFile(m_services, m_folder, "Boss", "a new text, longer than twelve bytes", kDone));
    EXPECT_EQ(m_services.messages, std::vector<Text>{CannotWrite(m_folder / "Boss.yml", kOldKept)});
    EXPECT_EQ(ReadFileForTest(m_tmp.path() / "server.yml"), "old text");
}
#endif

TEST_F(ConfigIoTest, ReadOnlyFileIsRefusedWithItsOwnMessage) {
    // No write permission bit: read-only for everyone, root too.
    const Path file = m_folder / "Boss.yml";
    // Written before the permissions are taken away, as an ordinary user could not open the file
    // for writing afterwards.
    std::ofstream(file) << "old";
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(WriteConfigFile(m_services, m_folder, "Boss", "new", kDone));
    EXPECT_EQ(m_services.messages, std::vector<Text>{CannotWrite(file, kReadOnly)});
    EXPECT_EQ(ReadFileForTest(file), "old");
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

#ifdef _WIN32
// Another program (the server, an editor) holds the file open and shares it with no one: it can
// be neither replaced nor written, the old file stays, and the message says so.
TEST_F(ConfigIoTest, FileHeldOpenByAnotherProgramIsKeptAndToldSo) {
    const Path file = m_folder / "Boss.yml";
    std::ofstream(file) << "old";
    // Share mode 0 refuses other opens of the file, also those from this same process, so the test
    // needs no second program.
    const HANDLE held =
        ::CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(WriteConfigFile(m_services, m_folder, "Boss", "new", kDone));
    ::CloseHandle(held);
    EXPECT_EQ(m_services.messages, std::vector<Text>{CannotWrite(file, kOldKept)});
    // Reading works only now that the handle is closed; before that, this open would be refused as
    // well.
    EXPECT_EQ(ReadFileForTest(file), "old");
    EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{"Boss.yml"}); // no temporary left
}
#endif

#ifdef _WIN32
// A file that another program holds open without sharing its reading says so.
TEST_F(ConfigIoTest, ReadOfAFileHeldOpenByAnotherProgramSaysSo) {
    const Path file = m_folder / "Boss.yml";
    std::ofstream(file) << "Boss:\r\n";
    const HANDLE held =
        ::CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::optional<Text> text = ReadConfigFileAt(m_services, file, FileEncoding::Gbk);
    ::CloseHandle(held);
    EXPECT_FALSE(text);
    ASSERT_EQ(m_services.messages.size(), 1u);
    // Looks for the reason alone, since the rest of the message is not the point here.
    EXPECT_NE(m_services.messages[0].find(Gbk("\r\n另一个程序正在使用这个文件。")), Text::npos)
        << m_services.messages[0];
}
#endif

// Blank lines lose nothing: a file the form wrote, with blank lines (and blanks only) between its
// lines and after them, is replaced without a question, as a changed value is.
TEST_F(ConfigIoTest, BlankLinesAreNoLossAndAskNothing) {
    // Health is 99 here and 30 in the files below. This is a changed value, not a lost line, so it
    // must not cause a question.
    const Text form = "Boss:\r\n  Type: ZOMBIE\r\n  Health: 99\r\n";
    // The file's text as the form, once it read it, writes it again.
    const Rewrite rewrite = [](const Text&) {
        // What the form would make of the old file: the same lines without the blank ones. Both
        // files below differ from it in blank lines only, so nothing counts as lost.
        return Rewritten{"Boss:\r\n  Type: ZOMBIE\r\n  Health: 30\r\n", PluginFormat::Legacy};
    };
    for (const char* file : {"\r\nBoss:\r\n\r\n  Type: ZOMBIE\r\n   \r\n  Health: 30\r\n\r\n\r\n",
                             "  \r\nBoss:\r\n  Type: ZOMBIE\r\n\r\n  Health: 30\r\n  "}) {
        ScriptedServices services;
        // Binary, because text mode on Windows would turn each CR LF into CR CR LF.
        std::ofstream(m_folder / "Boss.yml", std::ios::binary) << file;
        EXPECT_TRUE(WriteConfigFile(services, m_folder, "Boss", form, kDone, FileEncoding::Gbk, rewrite));
        EXPECT_EQ(services.questions, std::vector<Text>{});
        EXPECT_EQ(ReadFileForTest(m_folder / "Boss.yml"), form);
    }
}

// 无法读取文件：<path>\r\n<reason>。\r\n表单保持不变。
Text CannotRead(const Path& file, const std::string& reasonUtf8) {
    // Callers give the reason in UTF-8 and without its full stop, which is added here together
    // with the line saying that the form is unchanged.
    return "\xCE\xDE\xB7\xA8\xB6\xC1\xC8\xA1\xCE\xC4\xBC\xFE\xA3\xBA" + file.string() + "\r\n" +
           Gbk(reasonUtf8) + "\xA1\xA3\r\n\xB1\xED\xB5\xA5\xB1\xA3\xB3\xD6\xB2\xBB\xB1\xE4\xA1\xA3";
}

// LF and lone CR ends read as CR LF, so that a file saved by a Linux (or old Mac) editor loads as
// its CR LF twin; GBK bytes and CR LF stay as they are.
TEST_F(ConfigIoTest, ReadGivesTextWithCrLfEnds) {
    // In the mixed case the CR before CR LF is an end of its own, so seven bytes hold five ends
    // and become five CR LF pairs.
    const struct {
        std::string bytes;
        Text text;
    } cases[] = {
        {"", ""},
        {"a: 1\r\n", "a: 1\r\n"},
        {"A:\n  Type: ZOMBIE\n  - x \n", "A:\r\n  Type: ZOMBIE\r\n  - x \r\n"},
        {"A:\r  Health: 3\r", "A:\r\n  Health: 3\r\n"},
        {"\n\r\r\n\r\n\n", "\r\n\r\n\r\n\r\n\r\n"}, // LF, CR, CR LF, CR LF, LF
        {"no end", "no end"},
        {"\r", "\r\n"},
        {"\xC1\xD2\xD1\xE6\n\xA1\xA1\r", "\xC1\xD2\xD1\xE6\r\n\xA1\xA1\r\n"},
    };
    FileDialog dialog{ConfigFileFilter(), m_folder, {}};
    for (const auto& c : cases) {
        std::ofstream(m_folder / "a.yml", std::ios::binary) << c.bytes;
        m_services.pick(m_folder / "a.yml");
        // An empty file must give an empty text, not nullopt, which stands for a cancelled or
        // failed read.
        EXPECT_EQ(PickAndReadConfigFile(m_services, dialog), std::optional<Text>(c.text)) << c.bytes;
    }
    // The dialog keeps the picked path after a read.
    EXPECT_EQ(dialog.fileName, m_folder / "a.yml");
    EXPECT_TRUE(m_services.messages.empty());
}

TEST_F(ConfigIoTest, ReadRefusesUtf16AndNulBytesSayingSo) {
    const std::string utf16 =
        "文件是 UTF-16 编码的（以字节顺序标记 FF FE 或 FE FF 开头），只能读入 GBK 或 UTF-8 编码的文件";
    const std::string zero = "文件中有零字节，不是文本文件";
    // The literals are split after the mark because a hex escape runs on as long as hex digits
    // follow, and "A" is one. The s suffix keeps the NUL bytes. Cases with both a mark and NULs
    // expect the UTF-16 reason, so the mark takes precedence.
    const struct {
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"\xFF\xFE"
         "A\0:\0\r\0\n\0"s,
         utf16}, // UTF-16 LE, as Notepad saves "Unicode"
        {"\xFE\xFF"
         "\0A\0:"s,
         utf16},                     // UTF-16 BE
        {"\xFF\xFE", utf16},         // the mark alone
        {"\xFF\xFE\xC1\xD2", utf16}, // even without a NUL
        {"A\0:\0"s, zero},           // UTF-16 without its mark
        {"a: 1\r\n\0rest"s, zero},
        {"a: 1\r\n\0"s, zero},
        {"\0"s, zero},
    };
    FileDialog dialog{ConfigFileFilter(), m_folder, {}};
    const Path file = m_folder / "a.yml";
    std::vector<Text> want;
    for (const auto& c : cases) {
        std::ofstream(file, std::ios::binary) << c.bytes;
        m_services.pick(file);
        EXPECT_EQ(PickAndReadConfigFile(m_services, dialog), std::nullopt) << c.bytes;
        want.push_back(CannotRead(file, c.reason));
    }
    // The services are shared by all cases, so this also checks that each failed read gave exactly
    // one message, in order.
    EXPECT_EQ(m_services.messages, want);
}

TEST_F(ConfigIoTest, ReadCancelledOrUnreadable) {
    FileDialog dialog{ConfigFileFilter(), m_folder, {}};
    // Three answers, used up one per call in this order: cancelled, a folder, a file that is not
    // there. Cancelling must stay silent, while the other two are told.
    m_services.pick(std::nullopt).pick(m_folder).pick(m_folder / "missing.yml");
    EXPECT_EQ(PickAndReadConfigFile(m_services, dialog), std::nullopt);
    EXPECT_TRUE(m_services.messages.empty());

    EXPECT_EQ(PickAndReadConfigFile(m_services, dialog), std::nullopt);
    EXPECT_EQ(PickAndReadConfigFile(m_services, dialog), std::nullopt);
    EXPECT_EQ(m_services.messages, (std::vector<Text>{CannotRead(m_folder, "这是一个文件夹，不是文件"),
                                                      CannotRead(m_folder / "missing.yml", "文件不存在")}));
}

// The size and the bound, so that the user knows what to shorten.
TEST_F(ConfigIoTest, ReadRefusesAFileBeyondTheBoundNamingItsSizeAndTheBound) {
    const Path file = m_folder / "huge.yml";
    FileDialog dialog{ConfigFileFilter(), m_folder, {}};
    std::vector<Text> want;
    // The first size is the smallest that must be refused. The second needs the 64-bit type before
    // the shift, as 100 << 30 does not fit in a 32-bit int.
    for (const auto& [size, figures] :
         {std::pair{kMaxFileBytes + 1, "1,048,577"}, std::pair{std::int64_t{100} << 30, "107,374,182,400"}}) {
        test::PutSparseFile(file, size);
        m_services.pick(file);
        EXPECT_EQ(PickAndReadConfigFile(m_services, dialog), std::nullopt);
        want.push_back(
            CannotRead(file, "文件有 "s + figures + " 字节，超过了读入文件的上限 1 MiB（1,048,576 字节）"));
    }
    EXPECT_EQ(m_services.messages, want);
}

// Owners and permission bits as POSIX has them (a read-only file on Windows is the test above
// ReadOnlyFileIsRefusedWithItsOwnMessage, through the read-only attribute).
#ifndef _WIN32
// The writer run as an ordinary user, in a separate process: nobody (through setpriv) when the
// tests run as root, otherwise the user running them.
class AsOrdinaryUser : public ::testing::Test {
protected:
    struct Result {
        // 1 means the writer refused or failed, 2 that it got the wrong number of arguments.
        int exitCode = -1; // 0: written
        std::string shown; // every message, one after the other
    };

    // Declared before m_user, whose initializer reads it.
    const bool m_root = ::geteuid() == 0;
    const uid_t m_user = m_root ? 65534 : ::geteuid();
    TempDir m_tmp;
    Path m_folder = m_tmp.path() / "Mobs";

    void SetUp() override {
        // mkdtemp makes the folder private; the writer must reach into it.
        fs::permissions(m_tmp.path(), fs::perms(0755));
        fs::create_directory(m_folder);
    }

    // Group -1 leaves the group as it is. A failed ASSERT here leaves only this helper, not the
    // test that called it.
    static void Own(const Path& path, uid_t owner, mode_t mode) {
        ASSERT_EQ(::chown(path.c_str(), owner, static_cast<gid_t>(-1)), 0) << path;
        ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
    }

    // With root's help the writer may also be a member of the given group.
    Result Write(const Text& code, const Text& content, std::optional<gid_t> group = std::nullopt) const {
        std::vector<std::string> args;
        // Root's supplementary groups must go, or they could grant access that an ordinary user
        // lacks. Without root the program runs directly and the group argument has no effect, so
        // tests that pass one skip themselves first.
        if (m_root)
            args = {"setpriv", "--reuid=65534", "--regid=65534",
                    group ? "--groups=" + std::to_string(*group) : "--clear-groups"};
        args.insert(args.end(), {MMG_WRITE_AS_USER, m_folder.string(), code, content});
        const test::CommandRun run = test::RunCommand(args);
        return {run.status, run.out};
    }
};

TEST_F(AsOrdinaryUser, ReadOnlyFileIsRefusedToldAndKept) {
    Own(m_folder, m_user, 0755); // the folder would let the file be replaced
    const Path file = m_folder / "Boss.yml";
    // Without write bits, and with them for others only.
    for (const mode_t mode : {0444u, 0400u, 0555u, 0466u}) {
        std::ofstream(file) << "old";
        Own(file, m_user, mode);
        const Result got = Write("Boss", "new");
        EXPECT_EQ(got.exitCode, 1) << std::oct << mode;
        EXPECT_EQ(got.shown, CannotWrite(file, kReadOnly)) << std::oct << mode;
        EXPECT_EQ(ReadFileForTest(file), "old");
        EXPECT_EQ(fs::status(file).permissions(), fs::perms(mode));
        EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{"Boss.yml"});
        // An ordinary user could not reopen the read-only file for writing in the next round, so
        // each round starts with a new one.
        fs::remove(file);
    }
}

TEST_F(AsOrdinaryUser, AnotherUsersFileIsRefusedToldAndKept) {
    if (!m_root) GTEST_SKIP() << "only root can give a file to another user";
    // The writer owns the folder and could swap the file for a new one, so the refusal has to come
    // from the file's own permissions.
    Own(m_folder, m_user, 0755);
    const Path file = m_folder / "Boss.yml";
    std::ofstream(file) << "old";
    Own(file, 0, 0644);
    const Result got = Write("Boss", "new");
    EXPECT_EQ(got.exitCode, 1);
    EXPECT_EQ(got.shown, CannotWrite(file, kReadOnly));
    EXPECT_EQ(ReadFileForTest(file), "old");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{"Boss.yml"});
}

TEST_F(AsOrdinaryUser, ReplacementKeepsTheGroupWhenItCannotKeepTheOwner) {
    if (!m_root) GTEST_SKIP() << "only root can give a file to another user";
    Own(m_folder, m_user, 0755);
    const Path file = m_folder / "Boss.yml";
    std::ofstream(file) << "old";
    // Differs from the writer's main group 65534, so a new file that merely took the writer's
    // group would be noticed.
    const gid_t server = 100; // a group of the writer besides its own
    // Called directly, because Own leaves the group alone. Mode 0664 then lets the writer in
    // through its membership in this group.
    ASSERT_EQ(::chown(file.c_str(), 0, server), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
    const Result got = Write("Boss", "new", server);
    EXPECT_EQ(got.exitCode, 0);
    EXPECT_EQ(ReadFileForTest(file), "new");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, m_user); // an ordinary user cannot give the file away
    EXPECT_EQ(info.st_gid, server);
    // The mask drops the file type bits. A usual umask of 022 would have left 0644, so the mode
    // must have been carried over on purpose.
    EXPECT_EQ(info.st_mode & 07777, 0664u);
}

TEST_F(AsOrdinaryUser, WritableFileInAClosedFolderIsUpdatedInPlace) {
    const Path file = m_folder / "Boss.yml";
    std::ofstream(file) << "an old and longer text";
    Own(file, m_user, 0644);
    // Comes after the file is created, which an ordinary user could no longer do. Without write
    // permission on the folder, neither a temporary file nor a rename is possible. Under root the
    // folder belongs to root, and the writer falls under the bits for others.
    Own(m_folder, ::geteuid(), 0555); // no new file may enter
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    const Result written = Write("Boss", "new");
    EXPECT_EQ(written.exitCode, 0);
    EXPECT_EQ(written.shown, "done");
    EXPECT_EQ(ReadFileForTest(file), "new");
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // The same inode proves that the file was rewritten and not replaced.
    EXPECT_EQ(after.st_ino, before.st_ino);

    // With no existing file to write into, the closed folder leaves no way, and the message names
    // the folder's permission as the reason.
    const Result refused = Write("New", "new");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.shown, CannotWrite(m_folder / "New.yml", kNotWritten + MayNotCreateIn(m_folder)));
    EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{"Boss.yml"});
}

TEST_F(AsOrdinaryUser, AnotherUsersWritableFileInAStickyFolderIsUpdatedInPlace) {
    if (!m_root) GTEST_SKIP() << "only root can give a file to another user";
    // As in /tmp: anyone may add a file, but only its owner may replace it.
    Own(m_folder, 0, 01777);
    const Path file = m_folder / "Boss.yml";
    std::ofstream(file) << "an old and longer text";
    // Mode 0666 lets the writer change the content, while the sticky bit keeps it from renaming
    // another file over this one.
    Own(file, 0, 0666);
    const Result got = Write("Boss", "new");
    EXPECT_EQ(got.exitCode, 0);
    EXPECT_EQ(got.shown, "done");
    EXPECT_EQ(ReadFileForTest(file), "new");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // A replacement would belong to the writer; root as owner shows that the file itself was kept.
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{"Boss.yml"});
}
#endif

} // namespace
} // namespace mmg
