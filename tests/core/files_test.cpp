/*
 * Checks the core's file functions by running them on real files: whole-file writes and reads,
 * deletion, folder creation, file names made from codes, the sweep of stale temporaries, the
 * recovery folder and paths shown in messages. Tests that touch the disk set up a temporary folder
 * with the small helpers here, call the function under test, then read back bytes, modes or
 * directory listings. Comparing a folder's full listing with an expected set is how leftover
 * temporaries are caught. StateHome swaps environment variables for one scope, so a test that
 * needs it must build it before asking for the recovery folder. Cases about modes, links and
 * owners are built for POSIX only, and some of them are skipped unless root runs them.
 */
#include "core/files.h"
#include "core/files_system.h"

#include "support/command_run.h"
#include "support/platform.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <utility>
#include <vector>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mmg {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::ReadFileForTest;
using test::TempDir;

// Sets up files without going through WriteWholeFile, so a fault there cannot spoil the
// preparation of a test. Binary mode keeps "\r\n" as it is on Windows, and the unnamed stream is
// closed by the end of the statement, so the bytes are on the file when the next line runs.
void PutFile(const Path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

using test::EndedProcessId;
using test::MakeSymlink;
using test::PutSparseFile;

#ifndef _WIN32
// Uses lstat, so a symbolic link is described itself and not its target. A failed call is recorded
// as a test failure and the zeroed struct is returned, so the caller carries on with zeros.
struct stat StatOf(const Path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// RemoveStaleTemporaries as an ordinary user, for whom process 1 is another user's (kill answers
// EPERM, not ESRCH): nobody in a child process when the tests run as root.
void RemoveStaleTemporariesAsOrdinaryUser(const std::vector<Path>& folders) {
    // An ordinary user can sweep in this process. Root cannot stand in for one, because root may
    // signal process 1 and would get no EPERM.
    if (::geteuid() != 0) return RemoveStaleTemporaries(folders);
    // The child's answer is compared with a fixed word, so a child that ends before the sweep has
    // returned fails the test instead of passing unnoticed.
    const std::string said = test::RunInChild(
        [&] {
            RemoveStaleTemporaries(folders);
            return std::string("swept");
        },
        65534u);
    EXPECT_EQ(said, "swept");
}
#else
// Windows has no other user's process that the tests could name.
void RemoveStaleTemporariesAsOrdinaryUser(const std::vector<Path>& folders) {
    RemoveStaleTemporaries(folders);
}
#endif

// A template so that one helper builds both the GBK code (char) and the expected UTF-8 name
// (char8_t). Zero or negative times give an empty string.
template <typename Char> std::basic_string<Char> Repeat(const Char* s, int times) {
    std::basic_string<Char> out;
    for (int i = 0; i < times; ++i)
        out += s;
    return out;
}

// Lists one level, with hidden files, folders and links included, so a temporary whose name starts
// with a dot shows up too. The set makes comparisons independent of the order in which the
// directory gives its entries.
std::set<std::string> NamesIn(const Path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(Files, ProgramDirHoldsTheProgram) {
    const Path dir = ProgramDirOfExecutable();
#ifdef _WIN32
    EXPECT_TRUE(fs::exists(dir / "core_tests.exe")) << dir;
#else
    EXPECT_TRUE(fs::exists(dir / "core_tests")) << dir;
#endif
}

TEST(Files, WriteCreatesAndReplacesWholeFile) {
    TempDir tmp;
    const Path file = tmp.path() / "Boss.yml";
    // The s suffix keeps the whole literal, its zero byte included; built from a plain char
    // pointer the string would stop before "x". Line ends, GBK bytes and the zero byte must all
    // come back unchanged.
    const std::string bytes = "Boss:\r\n  Display: \xC1\xD2\0x\r\n"s;
    ASSERT_EQ(WriteWholeFile(file, bytes), std::error_code());
    EXPECT_EQ(ReadFileForTest(file), bytes);

    // The new text is shorter than the old, so a write that failed to cut the file would leave the
    // old tail behind "short".
    ASSERT_EQ(WriteWholeFile(file, "short"), std::error_code());
    EXPECT_EQ(ReadFileForTest(file), "short");
    // Empty content is a valid write: the file stays and has no bytes, it is neither refused nor
    // removed.
    ASSERT_EQ(WriteWholeFile(file, ""), std::error_code());
    EXPECT_EQ(ReadFileForTest(file), "");
    EXPECT_EQ(NamesIn(tmp.path()), std::set<std::string>{"Boss.yml"});
}

// Modes, owners and links as POSIX has them; files_windows_test.cpp holds the Windows counterparts.
#ifndef _WIN32
TEST(Files, WriteKeepsPermissionsOfReplacedFile) {
    TempDir tmp;
    const Path file = tmp.path() / "a.yml";
    PutFile(file, "old");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(WriteWholeFile(file, "new"), std::error_code());
    // The mode 0640 is neither 0600 nor the 0644 that a new file gets under the common umask 022,
    // so a replacement made with default rights would be noticed.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(Files, WriteKeepsOwnerGroupAndModeOfReplacedFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can own a file as another user";
    // The server's account; set-id bits too, which a change of owner clears.
    for (const mode_t mode : {0640u, 04750u, 02750u}) {
        TempDir tmp;
        const Path file = tmp.path() / "a.yml";
        PutFile(file, "old");
        // The owner is changed before the mode. In the other order chown would clear the set-id
        // bits, and 04750 would already be 0750 before the write under test began.
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        ASSERT_EQ(WriteWholeFile(file, "new"), std::error_code());
        const struct stat info = StatOf(file);
        EXPECT_EQ(info.st_uid, 65534u) << std::oct << mode;
        EXPECT_EQ(info.st_gid, 65534u) << std::oct << mode;
        // The mask 07777 takes in the set-id bits. With 0777 a result of 0750 would pass for
        // 04750.
        EXPECT_EQ(info.st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(ReadFileForTest(file), "new");
    }
}

TEST(Files, WriteRefusesFileWithoutWriteBitsEvenForRoot) {
    // None of these modes has a write bit for anybody. The kernel would let root write all the
    // same, so the refusal has to come from looking at the mode bits.
    for (const mode_t mode : {0444u, 0500u, 0000u}) {
        TempDir tmp;
        const Path file = tmp.path() / "a.yml";
        PutFile(file, "old");
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        EXPECT_EQ(WriteWholeFile(file, "new"), std::errc::permission_denied) << std::oct << mode;
        ::chmod(file.c_str(), 0600);
        // The mode was set to 0600 just above because an ordinary user could not open a file of
        // mode 0000 to compare its text.
        EXPECT_EQ(ReadFileForTest(file), "old");
        EXPECT_EQ(StatOf(file).st_mode & 07777, 0600u);
        EXPECT_EQ(NamesIn(tmp.path()), std::set<std::string>{"a.yml"});
    }
}

TEST(Files, WriteGoesThroughLinksToTheirTarget) {
    struct Case {
        const char* name;
        std::string points; // what Mobs/a.yml holds; "@" stands for the folder
        Path target;        // the file that gets the bytes, under the folder
    };
    const Case cases[] = {
        {"relative", "b.yml", "Mobs/b.yml"},
        {"relative, other folder", "../server/a.yml", "server/a.yml"},
        {"absolute", "@/server/a.yml", "server/a.yml"},
        {"chain", "c.yml", "server/a.yml"}, // Mobs/c.yml -> ../server/a.yml
    };
    for (const Case& c : cases) {
        // Each link is tried with its target present and with it missing. In the second run the
        // write has to create the target at the place the link names, not put a file where the
        // link stands.
        for (const bool targetExists : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (targetExists ? "" : ", dangling"));
            TempDir tmp;
            const Path root = tmp.path();
            const Path link = root / "Mobs/a.yml";
            fs::create_directory(root / "Mobs");
            fs::create_directory(root / "server");
            // Made in every run, though just the chain case goes through it: Mobs/a.yml names
            // c.yml, which names ../server/a.yml, so two links are followed.
            fs::create_symlink("../server/a.yml", root / "Mobs/c.yml");
            if (targetExists) PutFile(root / c.target, "old");
            // The temporary folder's path is not known when the table is written, so a leading "@"
            // is replaced here: "@/server/a.yml" becomes the root's path followed by
            // "/server/a.yml". Other entries are used as they stand, relative to Mobs.
            const Path held = c.points[0] == '@' ? Path(root.string() + c.points.substr(1)) : Path(c.points);
            fs::create_symlink(held, link);

            ASSERT_EQ(WriteWholeFile(link, "new"), std::error_code());
            EXPECT_TRUE(fs::is_symlink(link));
            // The text held by the link must be the same as before, so a link that was remade in
            // another spelling, such as absolute for relative, fails.
            EXPECT_EQ(fs::read_symlink(link), held);
            // symlink_status does not follow links, so this shows that the target itself is a
            // regular file and was not turned into a link.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root / c.target)));
            EXPECT_EQ(ReadFileForTest(root / c.target), "new");
            // Both folders are searched, since a temporary could be left beside the link or beside
            // the target.
            for (const char* folder : {"Mobs", "server"})
                for (const std::string& name : NamesIn(root / folder))
                    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
        }
    }
}

TEST(Files, WriteRefusesLinkThatNeverEnds) {
    TempDir tmp;
    // The two links name each other, so following them has no end. The write must report that as
    // an error and leave both links standing, not replace one with a file.
    fs::create_symlink("b.yml", tmp.path() / "a.yml");
    fs::create_symlink("a.yml", tmp.path() / "b.yml");
    EXPECT_EQ(WriteWholeFile(tmp.path() / "a.yml", "x"), std::errc::too_many_symbolic_link_levels);
    EXPECT_EQ(NamesIn(tmp.path()), (std::set<std::string>{"a.yml", "b.yml"}));
    EXPECT_TRUE(fs::is_symlink(tmp.path() / "a.yml"));
}

TEST(Files, WriteUpdatesEveryNameOfAHardLinkedFile) {
    TempDir tmp;
    const Path first = tmp.path() / "a.yml";
    const Path second = tmp.path() / "server.yml";
    PutFile(first, "an old and longer text");
    fs::create_hard_link(first, second);
    // A new file renamed over one name would leave the other name with the old text. The content
    // goes from 22 bytes to 3 here and grows again below through the second name, so both
    // shrinking and growing are covered.
    ASSERT_EQ(WriteWholeFile(first, "new"), std::error_code());
    EXPECT_EQ(ReadFileForTest(second), "new");
    ASSERT_EQ(WriteWholeFile(second, "newer text, and longer than the first"), std::error_code());
    EXPECT_EQ(ReadFileForTest(first), "newer text, and longer than the first");
    // The same inode and a link count of 2 prove that the names still share one file; equal texts
    // alone would also fit two separate copies.
    EXPECT_EQ(StatOf(first).st_ino, StatOf(second).st_ino);
    EXPECT_EQ(StatOf(first).st_nlink, 2u);
    EXPECT_EQ(NamesIn(tmp.path()), (std::set<std::string>{"a.yml", "server.yml"}));
}
#endif

TEST(Files, FailedWriteLeavesDiskAsItWas) {
    TempDir tmp;
    // A folder stands where the file should go: the rename over it fails.
    const Path blocked = tmp.path() / "Boss.yml";
    fs::create_directory(blocked);
    PutFile(blocked / "inside.txt", "kept");
    EXPECT_EQ(WriteWholeFile(blocked, "new bytes"), std::errc::is_a_directory);
    EXPECT_TRUE(fs::is_directory(blocked));
    EXPECT_EQ(ReadFileForTest(blocked / "inside.txt"), "kept");
    EXPECT_EQ(NamesIn(tmp.path()), std::set<std::string>{"Boss.yml"}); // no temporary left

    // A missing parent is an error and is not created on the way, which the next line confirms.
    EXPECT_EQ(WriteWholeFile(tmp.path() / "missing" / "a.yml", "x"), std::errc::no_such_file_or_directory);
    EXPECT_FALSE(fs::exists(tmp.path() / "missing"));
    EXPECT_EQ(WriteWholeFile("", "x"), std::errc::invalid_argument);
}

TEST(Files, ReadGivesBytesOrTheReason) {
    TempDir tmp;
    const Path file = tmp.path() / "zero.yml";
    // Six bytes: "a", zero, "b", 0xFF, carriage return and line feed. The read must neither stop
    // at the zero byte nor convert line ends or the byte that is not text.
    const std::string bytes = "a\0b\xFF\r\n"s;
    PutFile(file, bytes);
    EXPECT_EQ(ReadWholeFile(file), bytes);

    PutFile(tmp.path() / "empty.yml", "");
    // An empty file is a success. The result holds an empty string, which differs from the nullopt
    // that stands for a failure.
    EXPECT_EQ(ReadWholeFile(tmp.path() / "empty.yml"), std::string());

    struct Case {
        Path path;
        std::errc error;
    };
    std::vector<Case> cases = {
        {tmp.path() / "missing.yml", std::errc::no_such_file_or_directory},
        {tmp.path(), std::errc::is_a_directory},
        {"", std::errc::no_such_file_or_directory},
    };
#ifndef _WIN32
    // What is not a regular file is not read: it could block or never end.
    const Path pipe = tmp.path() / "pipe.yml";
    // The pipe has no writer, so an ordinary blocking open for reading would wait for one and the
    // test would hang instead of failing.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    cases.push_back({pipe, std::errc::invalid_argument});
    cases.push_back({"/dev/zero", std::errc::invalid_argument});
#endif
    for (const Case& c : cases) {
        // A fresh ReadFailure for each case, so that an error left by the case before cannot
        // satisfy the check.
        ReadFailure failure;
        EXPECT_EQ(ReadWholeFile(c.path, failure), std::nullopt) << c.path;
        EXPECT_EQ(failure.error, c.error) << c.path << ": " << failure.error.message();
    }
}

TEST(Files, ReadRefusesFileBeyondTheBoundAndGivesItsSize) {
    TempDir tmp;
    const Path file = tmp.path() / "big.yml";
    // One byte over the bound tests the edge, and 100 GiB a size that does not fit in 32 bits,
    // hence the 64-bit type before the shift. The files are sparse, so they need next to no disk
    // space.
    for (const std::int64_t size : {kMaxFileBytes + 1, std::int64_t{100} << 30}) {
        PutSparseFile(file, size);
        ReadFailure failure;
        EXPECT_EQ(ReadWholeFile(file, failure), std::nullopt) << size;
        EXPECT_EQ(failure.error, std::errc::file_too_large) << size;
        EXPECT_EQ(failure.size, size);
    }
    // The bound itself is still allowed: a file of exactly kMaxFileBytes is read in full. The
    // holes of a sparse file read as zero bytes, which is what the expected string holds.
    PutSparseFile(file, kMaxFileBytes);
    ReadFailure failure;
    EXPECT_EQ(ReadWholeFile(file, failure), std::string(kMaxFileBytes, '\0'));
    EXPECT_FALSE(failure.error);
}

TEST(Files, ReadRefusesAFileThatGrowsPastTheBoundWhileItIsRead) {
    // The file holds one byte when the read begins; another writer adds a chunk before every read
    // (up to twice the bound, so that a read that missed the bound would end, not run on).
    TempDir tmp;
    const Path file = tmp.path() / "growing.yml";
    PutFile(file, "a");
    std::ifstream in(file, std::ios::binary);
    std::ofstream writer(file, std::ios::binary | std::ios::app);
    const std::string chunk(std::size_t{1} << 16, 'x');
    // Stands for the system's read call: it fills the buffer and returns the number of bytes, 0 at
    // the end of the file. The flush makes the added chunk visible to the separate input stream
    // before that stream reads.
    auto readChunk = [&](char* buffer, std::size_t size, std::error_code&) -> std::int64_t {
        if (static_cast<std::int64_t>(fs::file_size(file)) < 2 * kMaxFileBytes) writer << chunk << std::flush;
        in.read(buffer, static_cast<std::streamsize>(size));
        return in.gcount();
    };
    auto sizeNow = [&]() -> std::int64_t { return static_cast<std::int64_t>(fs::file_size(file)); };
    ReadFailure failure;
    // The size given at the start is 1, well within the bound, so a check of that number alone
    // would let the file through. The refusal has to come from counting while reading.
    EXPECT_EQ(detail::ReadBounded(1, readChunk, sizeNow, failure), std::nullopt);
    EXPECT_EQ(failure.error, std::errc::file_too_large);
    // Its size when it was refused, beyond the bound, as the system said it then.
    EXPECT_GT(failure.size, kMaxFileBytes);
    // The file grows just inside readChunk, so after the refusal its size stands still and can be
    // compared exactly.
    EXPECT_EQ(failure.size, static_cast<std::int64_t>(fs::file_size(file)));
}

#ifndef _WIN32
TEST(Files, ReadStopsAtTheBoundWhenTheSizeIsUnknown) {
    // /proc reports size 0 for a file that reads on for gigabytes (8 bytes per page of the
    // address space).
    ASSERT_EQ(fs::file_size("/proc/self/pagemap"), 0u);
    ReadFailure failure;
    // Believing the reported size of 0 would give an empty text as a success, so the bound has to
    // be applied to the bytes that arrive.
    EXPECT_EQ(ReadWholeFile("/proc/self/pagemap", failure), std::nullopt);
    // As much as was read: more than the bound.
    EXPECT_EQ(failure.error, std::errc::file_too_large);
    EXPECT_GT(failure.size, kMaxFileBytes);
}
#endif

// The user learns the bound from the README; it must be the one the program applies.
TEST(Files, TheReadmeStatesTheReadBound) {
    std::ifstream readme(MMG_README, std::ios::binary);
    ASSERT_TRUE(readme) << MMG_README;
    const std::string text((std::istreambuf_iterator<char>(readme)), std::istreambuf_iterator<char>());
    // The search starts at this heading, so a matching sentence earlier in the README does not
    // count.
    const std::size_t section = text.find("## Where the files go");
    ASSERT_NE(section, std::string::npos);
    std::smatch m;
    // The match results point into this string, so it needs a name and must live as long as m is
    // used.
    const std::string rest = text.substr(section);
    ASSERT_TRUE(std::regex_search(rest, m, std::regex(R"(larger than (\d+) MiB \(([\d,]+) bytes\))")));
    // The README gives the bound twice and both figures must agree with the constant. A text such
    // as "larger than 16 MiB (16,777,216 bytes)" would give 16 * 1024 * 1024 = 16777216 here and
    // the same number below.
    EXPECT_EQ(std::stoll(m[1].str()) * 1024 * 1024, kMaxFileBytes);
    std::string bytes = m[2].str();
    // stoll stops at the first character that is not a digit, so "16,777,216" would be read as 16
    // if the commas stayed.
    std::erase(bytes, ',');
    EXPECT_EQ(std::stoll(bytes), kMaxFileBytes);
}

TEST(Files, DeleteRemovesOnlyFiles) {
    TempDir tmp;
    const Path file = tmp.path() / "a.yml";
    PutFile(file, "x");
    DeleteFile(file);
    EXPECT_FALSE(fs::exists(file));
    DeleteFile(file); // missing: nothing happens
    // The folder is empty, which is the telling case: std::filesystem::remove would delete an
    // empty folder just as it does a file.
    fs::create_directory(tmp.path() / "dir");
    DeleteFile(tmp.path() / "dir");
    EXPECT_TRUE(fs::is_directory(tmp.path() / "dir"));
}

TEST(Files, CreateFolderOneLevel) {
    TempDir tmp;
    EXPECT_TRUE(CreateFolder(tmp.path() / "a"));
    EXPECT_TRUE(fs::is_directory(tmp.path() / "a"));
    PutFile(tmp.path() / "a" / "f", "x");
    // A folder that is already there counts as success, and what it holds is left alone.
    EXPECT_TRUE(CreateFolder(tmp.path() / "a"));
    EXPECT_EQ(ReadFileForTest(tmp.path() / "a" / "f"), "x");
    // Two levels are missing here. The call must fail without creating the upper one, so a
    // mistyped path does not leave a trail of folders.
    EXPECT_FALSE(CreateFolder(tmp.path() / "b" / "c"));
    EXPECT_FALSE(fs::exists(tmp.path() / "b"));
    PutFile(tmp.path() / "file", "x");
    // Something with that name exists, but it is a file, so the folder cannot be used and the
    // answer is false.
    EXPECT_FALSE(CreateFolder(tmp.path() / "file"));
}

namespace {

// The core is given its folders; these stand for the editors' (the shell's table pins those).
std::vector<Path> SomePluginFolders(const Path& dir) {
    // Builds paths and creates nothing. Mobs comes first, and the test that creates the folders
    // relies on that when it takes front().
    return {PluginFolder(dir, "Mobs"), PluginFolder(dir, "Items"), PluginFolder(dir, "RandomSpawns")};
}

} // namespace

TEST(Files, PluginFoldersUnderProgramDir) {
    const Path dir = "/opt/gen";
    EXPECT_EQ(PluginRoot(dir), Path("/opt/gen/MythicMobs"));
    EXPECT_EQ(PluginFolder(dir, "Mobs"), Path("/opt/gen/MythicMobs/Mobs"));
    EXPECT_EQ(PluginFolder(dir, "RandomSpawns"), Path("/opt/gen/MythicMobs/RandomSpawns"));
    EXPECT_EQ(PluginRoot("/"), Path("/MythicMobs"));
}

TEST(Files, CreatePluginFoldersFreshPartialAndAgain) {
    const auto expectAll = [](const Path& dir) {
        EXPECT_TRUE(fs::is_directory(PluginRoot(dir)));
        for (const Path& p : SomePluginFolders(dir))
            EXPECT_TRUE(fs::is_directory(p)) << p;
    };
    TempDir fresh;
    CreatePluginFolders(fresh.path(), SomePluginFolders(fresh.path()));
    expectAll(fresh.path());

    // The root exists but its subfolders do not, so finding the root there must not end the work
    // early.
    TempDir partial;
    fs::create_directory(PluginRoot(partial.path()));
    CreatePluginFolders(partial.path(), SomePluginFolders(partial.path()));
    expectAll(partial.path());

    const Path mobs = SomePluginFolders(partial.path()).front();
    PutFile(mobs / "Boss.yml", "kept");
    // The call is repeated over complete folders and must leave the file in them untouched.
    CreatePluginFolders(partial.path(), SomePluginFolders(partial.path()));
    EXPECT_EQ(ReadFileForTest(mobs / "Boss.yml"), "kept");
    EXPECT_EQ(NamesIn(mobs), std::set<std::string>{"Boss.yml"});

    TempDir missing; // the program folder itself is gone: nothing, silently
    CreatePluginFolders(missing.path() / "gone", SomePluginFolders(missing.path() / "gone"));
    EXPECT_FALSE(fs::exists(missing.path() / "gone"));
}

TEST(Files, FileForCodeStaysInItsFolderAndSaysWhyNot) {
    const Path folder = "/x/Mobs";
    using enum CodeRefusal;
    struct Case {
        Text code;
        // Left empty in the refused cases, so the loop below also checks that a refusal gives no
        // path that could be written by mistake.
        Path want; // or the reason
        CodeRefusal refusal = None;
    };
    // Codes are GBK bytes, the expected names Unicode. Where two reasons apply the table fixes
    // which one is given: "a/\x01" holds a slash and a control character and is reported as
    // LeavesFolder. Length is counted on the UTF-8 name: 83 Chinese characters make 83 * 3 + 4 =
    // 253 bytes and pass, while 84 make 256 and are refused, although they take just 168 bytes in
    // GBK.
    const Case cases[] = {
        {"Boss", folder / "Boss.yml"},
        {"", folder / ".yml"},
        {"\xC1\xD2\xD1\xE6\xC8\xCB", folder / u8"烈焰人.yml"},
        {"\x81\x5C", folder / u8"乗.yml"}, // second byte 0x5C is not a "\"
        {".", folder / "..yml"},
        {"..", folder / "...yml"},
        {"...", folder / "....yml"},
        {".a", folder / ".a.yml"},
        {"a b", folder / "a b.yml"},
        {"CONX", folder / "CONX.yml"},
        {"COM0", folder / "COM0.yml"},
        {"COM10", folder / "COM10.yml"},
        {"LPT", folder / "LPT.yml"},
        {"x.con", folder / "x.con.yml"},
        {"\xA3\xBA\xA3\xBF", folder / u8"：？.yml"}, // full-width forms are ordinary characters
        {"a/b", {}, LeavesFolder},
        {"/", {}, LeavesFolder},
        {"../x", {}, LeavesFolder},
        {"a\\b", {}, LeavesFolder},
        {"\\", {}, LeavesFolder},
        {"a/\x01", {}, LeavesFolder},
        {"\xFF", {}, NotGbk},
        {"a\xC1", {}, NotGbk}, // a lead byte without its second byte
        {"a\0b"s, {}, ControlCharacter},
        {"\x01", {}, ControlCharacter},
        {"a\tb", {}, ControlCharacter},
        {"\x1F", {}, ControlCharacter},
        {"a\x7F", {}, ControlCharacter},
        {"<", {}, WindowsCharacter},
        {"a>b", {}, WindowsCharacter},
        {"c:x", {}, WindowsCharacter},
        {"\"", {}, WindowsCharacter},
        {"a|b", {}, WindowsCharacter},
        {"why?", {}, WindowsCharacter},
        {"*", {}, WindowsCharacter},
        {"CON", {}, ReservedName},
        {"con", {}, ReservedName},
        {"Prn", {}, ReservedName},
        {"aux", {}, ReservedName},
        {"NUL", {}, ReservedName},
        {"Com1", {}, ReservedName},
        {"COM9", {}, ReservedName},
        {"lpt1", {}, ReservedName},
        {"lpt9.x", {}, ReservedName},
        {"nul.tar", {}, ReservedName},
        // Windows drops the blanks and dots that end the part before the first dot.
        {"CON ", {}, ReservedName},
        {"con .x", {}, ReservedName},
        {"aux. .", {}, ReservedName},
        {"COM1  ", {}, ReservedName},
        {"CONIN$", {}, ReservedName},
        {"conout$", {}, ReservedName},
        {"CONIN$ .a", {}, ReservedName},
        {"CON x", folder / "CON x.yml"},
        {"CONIN", folder / "CONIN.yml"},
        {"CONOUT$1", folder / "CONOUT$1.yml"},
        // 255 bytes with ".yml"; a Chinese character takes three.
        {std::string(251, 'a'), folder / (std::string(251, 'a') + ".yml")},
        {std::string(252, 'a'), {}, NameTooLong},
        {Repeat("\xC1\xD2", 83), folder / Path(Repeat(u8"烈", 83) + u8".yml")},
        {Repeat("\xC1\xD2", 84), {}, NameTooLong},
    };
    for (const Case& c : cases) {
        const CodeFile got = FileForCode(folder, c.code);
        EXPECT_EQ(got.refusal, c.refusal) << c.code;
        EXPECT_EQ(got.path, c.want) << c.code;
    }
    // The optional third argument replaces the default ".yml".
    EXPECT_EQ(FileForCode(folder, "a", ".txt").path, folder / "a.txt");
}

TEST(Files, NamesAreComparedAsWindowsComparesThem) {
    struct Case {
        std::string a, b;
        bool same;
    };
    // The names are UTF-8, and letters are paired one to one, without expansions such as "SS" for
    // one letter. The lone bytes 0xC3 and 0xE3 would be a pair in Latin-1, so a comparison byte by
    // byte in that character set would wrongly call them the same.
    const Case cases[] = {
        {"Boss.yml", "boss.yml", true},
        {"BOSS.YML", "boss.yml", true},
        {"Boss.yml", "Bosss.yml", false},
        {"\xC3\x89", "\xC3\xA9", true},         // É é
        {"\xC4\x80", "\xC4\x81", true},         // Ā ā
        {"\xCE\xA9", "\xCF\x89", true},         // Ω ω
        {"\xD0\x81", "\xD1\x91", true},         // Ё ё
        {"\xEF\xBC\xA1", "\xEF\xBD\x81", true}, // Ａ ａ
        {"\xE2\x85\xA0", "\xE2\x85\xB0", true}, // Ⅰ ⅰ
        {"\xC3\x89", "\xC3\x88", false},        // É È
        {"\xE2\x84\xAA", "k", false},           // the Kelvin sign is no K for Windows
        {"\xC3\x9F", "SS", false},              // ß has no simple uppercase
        {"\xC3", "\xE3", false},                // bytes that are not UTF-8 keep their case
        {"\xC3", "\xC3", true},
        {"\xE7\x83\x88", "\xE7\x83\x88", true}, // 烈
    };
    // Each pair is compared both ways round, since the answer must not depend on which name comes
    // first.
    for (const Case& c : cases) {
        EXPECT_EQ(SameNameIgnoringCase(c.a, c.b), c.same) << c.a << " " << c.b;
        EXPECT_EQ(SameNameIgnoringCase(c.b, c.a), c.same) << c.b << " " << c.a;
    }
}

TEST(Files, FileForCodeRefusesAnotherCaseOfAFileInTheFolder) {
    TempDir tmp;
    const Path folder = tmp.path();
    PutFile(folder / "Boss.yml", "boss");
    PutFile(folder / u8"\u00C9.yml", "E");        // É, which GBK cannot hold
    PutFile(folder / u8"\uFF21\u03A9.yml", "AO"); // ＡΩ
    fs::create_directory(folder / "Dir.yml");
    struct Case {
        Text code;
        Path existing; // empty: the code's own file
    };
    // The code "Boss" finds its own file with exactly that spelling, which is no clash. "Bos"
    // shows that the start of an existing name is not enough. The non-ASCII codes are GBK and meet
    // names stored in Unicode, so the comparison has to follow the conversion.
    const Case cases[] = {
        {"Boss", {}},
        {"boss", folder / "Boss.yml"},
        {"BOSS", folder / "Boss.yml"},
        {"Bos", {}},
        {"\xA8\xA6", folder / u8"\u00C9.yml"},               // é
        {"\xA3\xE1\xA6\xD8", folder / u8"\uFF21\u03A9.yml"}, // ａω
        {"dir", folder / "Dir.yml"},                         // a folder is a name in it too
    };
    for (const Case& c : cases) {
        const CodeFile got = FileForCode(folder, c.code);
        if (c.existing.empty()) {
            EXPECT_EQ(got.refusal, CodeRefusal::None) << c.code;
            // Joining the raw code to the folder works because the codes that are accepted here
            // are plain ASCII; a GBK code would first need converting.
            EXPECT_EQ(got.path, folder / (c.code + ".yml"));
        } else {
            EXPECT_EQ(got.refusal, CodeRefusal::SameButCase) << c.code;
            EXPECT_EQ(got.existing, c.existing) << c.code;
            // With a clash the path stays empty and the file in the way is named in existing
            // instead.
            EXPECT_TRUE(got.path.empty());
        }
    }
#ifndef _WIN32
    // Two cases side by side, made on Linux: neither may be written until one of them is gone.
    PutFile(folder / "boss.yml", "second");
    // Boss.yml exists with exactly the code's spelling and is still refused, because boss.yml lies
    // beside it. The file reported is the other one, not the code's own.
    EXPECT_EQ(FileForCode(folder, "Boss").existing, folder / "boss.yml");
    EXPECT_EQ(FileForCode(folder, "boss").existing, folder / "Boss.yml");
#endif
}

TEST(Files, StaleTemporariesOfDeadWritersAreRemoved) {
    TempDir tmp;
    const std::vector<Path> folders = SomePluginFolders(tmp.path());
    CreatePluginFolders(tmp.path(), folders);
    const std::string dead = std::to_string(EndedProcessId());
    // This process runs until the test ends, so its id belongs to a living writer even when the
    // sweep happens in a child.
    const std::string live = std::to_string(test::CurrentProcessId());
    const Path outside = tmp.path() / "outside.yml";
    PutFile(outside, "kept");
    // A temporary is named ".mobforge-", a process id, "-", a number and ".tmp", with nothing
    // before or after. Each malformed name here breaks that in one way: something added at either
    // end, a part missing, empty or extra, an id that is negative, zero or has a leading zero, or
    // a letter after the number.
    const std::set<std::string> kept = {
        ".mobforge-" + live + "-0.tmp", // its writer still runs
#ifndef _WIN32
        ".mobforge-1-0.tmp", // so does process 1, which may belong to another user
#endif
        ".mobforge-" + dead + "-0.tmp.bak",
        "x.mobforge-" + dead + "-0.tmp",
        ".mobforge-" + dead + ".tmp",
        ".mobforge-" + dead + "-.tmp",
        ".mobforge--1-0.tmp",
        ".mobforge-0-0.tmp",
        ".mobforge-0" + dead + "-0.tmp",
        ".mobforge-" + dead + "-0x.tmp",
        ".mobforge-" + dead + "-1-2.tmp",
        "Boss.yml",
    };
    // The number after the process id does not matter: 0 and 17 both go, because their writer is
    // dead.
    const std::set<std::string> stale = {".mobforge-" + dead + "-0.tmp", ".mobforge-" + dead + "-17.tmp"};
    for (const Path& folder : folders) {
        for (const std::string& name : kept)
            PutFile(folder / name, "x");
        for (const std::string& name : stale)
            PutFile(folder / name, "x");
        // Named like a stale temporary but not a regular file: neither it nor what it names goes.
        ASSERT_TRUE(MakeSymlink(outside, folder / (".mobforge-" + dead + "-5.tmp")));
        fs::create_directory(folder / (".mobforge-" + dead + "-6.tmp"));
    }
    PutFile(PluginRoot(tmp.path()) / (".mobforge-" + dead + "-0.tmp"), "x"); // not a plugin folder
    // The sweep may run as nobody. That user must be able to pass through the temporary folder
    // and, by the loop below, to delete in each plugin folder; without these rights the stale
    // files would stay for the wrong reason.
    fs::permissions(tmp.path(), fs::perms(0755));
    for (const Path& folder : folders)
        fs::permissions(folder, fs::perms::all);

    RemoveStaleTemporariesAsOrdinaryUser(folders);

    // The survivors are the kept names and the link and the folder that are merely named like
    // temporaries. The two regular stale files are absent, so the set comparison proves both what
    // went and what stayed.
    std::set<std::string> want = kept;
    want.insert({".mobforge-" + dead + "-5.tmp", ".mobforge-" + dead + "-6.tmp"});
    for (const Path& folder : folders) {
        EXPECT_EQ(NamesIn(folder), want) << folder;
        EXPECT_TRUE(test::IsSymlink(folder / (".mobforge-" + dead + "-5.tmp")));
    }
    EXPECT_EQ(ReadFileForTest(outside), "kept");
    EXPECT_TRUE(fs::exists(PluginRoot(tmp.path()) / (".mobforge-" + dead + "-0.tmp")));
    RemoveStaleTemporaries(SomePluginFolders(tmp.path() / "gone")); // none there: nothing, silently
}

// The variables the recovery folder is found by, for one test, and as they were afterwards.
class StateHome {
public:
    // Sets the variables at once and remembers what they held. On POSIX both are pointed into the
    // test's folder, so that when the state folder is rejected the next place, under HOME, does
    // not touch the real user's files. On Windows LOCALAPPDATA alone is set and home is ignored.
    StateHome(const Path& state, const Path& home) {
#ifdef _WIN32
        Keep(L"LOCALAPPDATA", state);
        (void)home;
#else
        Keep("XDG_STATE_HOME", state);
        Keep("HOME", home);
#endif
    }
    ~StateHome() {
        // A variable that was not set before is removed again, not left empty, since a program can
        // tell the two apart on POSIX. On Windows an empty value given to _wputenv_s removes the
        // variable.
        for (const auto& [name, value] : m_old) {
#ifdef _WIN32
            ::_wputenv_s(name.c_str(), value ? value->c_str() : L"");
#else
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
#endif
        }
    }
    // A copy would put the old values back a second time, possibly over those of a later
    // StateHome.
    StateHome(const StateHome&) = delete;
    StateHome& operator=(const StateHome&) = delete;

private:
    using Name = Path::string_type;
    void Keep(const Name& name, const Path& value) {
#ifdef _WIN32
        const wchar_t* old = ::_wgetenv(name.c_str());
        m_old.emplace_back(name, old ? std::optional<Name>(old) : std::nullopt);
        ::_wputenv_s(name.c_str(), value.c_str());
#else
        // The old value is copied into a string before the variable is set, because setenv may
        // invalidate the pointer that getenv gave.
        const char* old = std::getenv(name.c_str());
        m_old.emplace_back(name, old ? std::optional<Name>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
#endif
    }
    // Name and former value of each variable; nullopt means that it was not set.
    std::vector<std::pair<Name, std::optional<Name>>> m_old;
};

// The recovery folder is never inside the plugin's folders, whatever the variable says: named so in
// any case, or reached through a link; nothing is created there.
TEST(Files, TheRecoveryFolderIsNeverInsideThePluginFolders) {
    TempDir tmp;
    const Path program = tmp.path() / "program";
    const Path mobs = PluginFolder(program, "Mobs");
    fs::create_directories(mobs);
    // The folder that matters is the inner "mythicmobs", which differs from the plugin root's name
    // in case alone; a comparison of exact spelling would miss it.
    const Path lower = program / "mythicmobs-copy" / "mythicmobs" / "Items";
    fs::create_directories(lower);
    std::vector<Path> states = {mobs, PluginRoot(program), lower};
#ifndef _WIN32
    // The link's own path has no plugin folder in it, so the place is recognised only by following
    // the link.
    ASSERT_TRUE(MakeSymlink(mobs, tmp.path() / "state"));
    states.push_back(tmp.path() / "state");
#endif
    for (const Path& state : states) {
        SCOPED_TRACE(state.string());
        const StateHome home(state, tmp.path() / "home");
        const Path folder = RecoveryFolder();
        // An empty path would say nothing about where recovery files go, so a usable folder is
        // demanded before its place is judged.
        ASSERT_FALSE(folder.empty());
        EXPECT_FALSE(detail::InsidePluginTree(folder)) << folder;
        // The folder ends in two levels of its own, "mobforge" and "recovery", so its grandparent
        // is the base it was built on. That must no longer be the rejected state folder.
        EXPECT_NE(folder.parent_path().parent_path(), state);
    }
    EXPECT_EQ(NamesIn(mobs), std::set<std::string>{});
    EXPECT_EQ(NamesIn(PluginRoot(program)), std::set<std::string>{"Mobs"});
    EXPECT_EQ(NamesIn(lower), std::set<std::string>{});
    // A folder merely named like it is no plugin folder.
    const Path near = tmp.path() / "MythicMobsState";
    const StateHome home(near, tmp.path() / "home");
    EXPECT_EQ(RecoveryFolder(), near / "mobforge" / "recovery");
}

#ifndef _WIN32
// A recovery folder that the group or others may change is not this user's own: either of its
// last two levels so, and the next place is taken.
TEST(Files, ARecoveryFolderOthersMayChangeIsPassedOver) {
    // Group and others with all rights in turn, then the group with the write bit alone: 0720
    // shows that writing is enough to disqualify a folder, without the right to read it.
    for (const fs::perms shared : {fs::perms(0770), fs::perms(0707), fs::perms(0720)}) {
        for (const bool last : {true, false}) {
            TempDir tmp;
            const Path state = tmp.path() / "state";
            const Path folder = state / "mobforge" / "recovery";
            fs::create_directories(folder);
            // The modes are set after creation because the umask limits what create_directories
            // gives. One of the two levels is shared and the other is 0700, so each has to be
            // checked by itself.
            fs::permissions(state / "mobforge", last ? fs::perms(0700) : shared);
            fs::permissions(folder, last ? shared : fs::perms(0700));
            const StateHome home(state, tmp.path() / "home");
            // The expected place is the default under HOME, as if the state variable had not been
            // set.
            EXPECT_EQ(RecoveryFolder(), tmp.path() / "home" / ".local" / "state" / "mobforge" / "recovery")
                << static_cast<int>(shared) << (last ? " recovery" : " mobforge");
        }
    }
}
#endif

TEST(Files, PathForMessageInGbk) {
    EXPECT_EQ(PathForMessage(u8"/x/Mobs/烈焰人.yml"), "/x/Mobs/\xC1\xD2\xD1\xE6\xC8\xCB.yml");
#ifdef _WIN32
    // A Windows name is UTF-16, and may hold a surrogate without its pair.
    EXPECT_EQ(PathForMessage(L"/x/\U0001F600/a\xD800.yml"), "/x/?/a?.yml");
#else
    // A character that GBK lacks becomes one "?", not one for each byte: the four UTF-8 bytes of
    // the emoji give a single mark, and so does the stray byte 0xFF. The rest of the path stays
    // readable.
    EXPECT_EQ(PathForMessage("/x/😀/a\xFF.yml"), "/x/?/a?.yml");
#endif
}

} // namespace
} // namespace mmg
