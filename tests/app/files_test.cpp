/*
 * Tests the file helpers: reading and replacing whole files, deleting, creating folders, building
 * the plugin tree's paths and turning GBK codes into file names. The cases that change the disk do
 * so in a TempDir of their own. Several look at the folder's whole content as well as the result,
 * so a leftover temporary file or a half-done step shows up.
 */
#include "app/files.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>

namespace mmg {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::ReadFileForTest;
using test::TempDir;

// Uses a plain stream, so a test's setup does not rest on the WriteWholeFile under test; binary
// mode keeps every byte as given.
void PutFile(const Path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Returns a set because the order in which a directory is walked is unspecified.
std::set<std::string> NamesIn(const Path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(Files, ProgramDirHoldsTheProgram) {
    const Path dir = ProgramDirOfExecutable();
    // The running executable is this test program, so its own folder has to contain app_tests.
    EXPECT_TRUE(fs::exists(dir / "app_tests")) << dir;
}

TEST(Files, WriteCreatesAndReplacesWholeFile) {
    TempDir tmp;
    const Path file = tmp.path() / "Boss.yml";
    // Holds bytes that are not UTF-8 and a zero byte; the s suffix keeps what follows the zero.
    const std::string bytes = "Boss:\r\n  Display: \xC1\xD2\0x\r\n"s;
    ASSERT_TRUE(WriteWholeFile(file, bytes));
    EXPECT_EQ(ReadFileForTest(file), bytes);

    // Each write is shorter than the one before, down to nothing, so bytes left from the old file
    // would show.
    ASSERT_TRUE(WriteWholeFile(file, "short"));
    EXPECT_EQ(ReadFileForTest(file), "short");
    ASSERT_TRUE(WriteWholeFile(file, ""));
    EXPECT_EQ(ReadFileForTest(file), "");
    // After three writes the target is the only name left, so no temporary file stays behind.
    EXPECT_EQ(NamesIn(tmp.path()), std::set<std::string>{"Boss.yml"});
}

TEST(Files, WriteKeepsPermissionsOfReplacedFile) {
    TempDir tmp;
    const Path file = tmp.path() / "a.yml";
    PutFile(file, "old");
    // This is mode 0640, unlike the 0644 a new file gets under the common umask 022, so a
    // replacement with its own default mode would be noticed.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(WriteWholeFile(file, "new"));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(Files, FailedWriteLeavesDiskAsItWas) {
    TempDir tmp;
    // A folder stands where the file should go: the rename over it fails.
    const Path blocked = tmp.path() / "Boss.yml";
    fs::create_directory(blocked);
    // The file inside makes the folder non-empty and shows afterwards that nothing was cleared to
    // make room.
    PutFile(blocked / "inside.txt", "kept");
    EXPECT_FALSE(WriteWholeFile(blocked, "new bytes"));
    EXPECT_TRUE(fs::is_directory(blocked));
    EXPECT_EQ(ReadFileForTest(blocked / "inside.txt"), "kept");
    EXPECT_EQ(NamesIn(tmp.path()), std::set<std::string>{"Boss.yml"}); // no temporary left

    EXPECT_FALSE(WriteWholeFile(tmp.path() / "missing" / "a.yml", "x"));
    // The missing parent folder is not created on the way to the failure.
    EXPECT_FALSE(fs::exists(tmp.path() / "missing"));
    EXPECT_FALSE(WriteWholeFile("", "x"));
}

TEST(Files, ReadGivesBytesOrNothing) {
    TempDir tmp;
    const Path file = tmp.path() / "zero.yml";
    const std::string bytes = "a\0b\xFF\r\n"s;
    PutFile(file, bytes);
    EXPECT_EQ(ReadWholeFile(file), bytes);

    PutFile(tmp.path() / "empty.yml", "");
    // An empty file gives an empty string, which callers can tell from the nullopt of a failed
    // read.
    EXPECT_EQ(ReadWholeFile(tmp.path() / "empty.yml"), std::string());

    EXPECT_EQ(ReadWholeFile(tmp.path() / "missing.yml"), std::nullopt);
    EXPECT_EQ(ReadWholeFile(tmp.path()), std::nullopt); // a folder
    EXPECT_EQ(ReadWholeFile(""), std::nullopt);
}

TEST(Files, DeleteRemovesOnlyFiles) {
    TempDir tmp;
    const Path file = tmp.path() / "a.yml";
    PutFile(file, "x");
    DeleteFile(file);
    EXPECT_FALSE(fs::exists(file));
    DeleteFile(file); // missing: nothing happens
    fs::create_directory(tmp.path() / "dir");
    // The folder is empty on purpose: std::filesystem::remove would delete it, so this shows that
    // DeleteFile tests for a file first.
    DeleteFile(tmp.path() / "dir");
    EXPECT_TRUE(fs::is_directory(tmp.path() / "dir"));
}

TEST(Files, CreateFolderOneLevel) {
    TempDir tmp;
    EXPECT_TRUE(CreateFolder(tmp.path() / "a"));
    EXPECT_TRUE(fs::is_directory(tmp.path() / "a"));
    PutFile(tmp.path() / "a" / "f", "x");
    // A folder that already exists counts as success and keeps its content, while a file of that
    // name, tried last, is a failure.
    EXPECT_TRUE(CreateFolder(tmp.path() / "a"));
    EXPECT_EQ(ReadFileForTest(tmp.path() / "a" / "f"), "x");
    // The parent b does not exist, and only one level may be created, so neither folder appears.
    EXPECT_FALSE(CreateFolder(tmp.path() / "b" / "c"));
    EXPECT_FALSE(fs::exists(tmp.path() / "b"));
    PutFile(tmp.path() / "file", "x");
    EXPECT_FALSE(CreateFolder(tmp.path() / "file"));
}

TEST(Files, PluginFoldersUnderProgramDir) {
    const Path dir = "/opt/gen";
    EXPECT_EQ(PluginRoot(dir), Path("/opt/gen/MythicMobs"));
    EXPECT_EQ(MobsFolder(dir), Path("/opt/gen/MythicMobs/Mobs"));
    EXPECT_EQ(ItemsFolder(dir), Path("/opt/gen/MythicMobs/Items"));
    EXPECT_EQ(SpawnsFolder(dir), Path("/opt/gen/MythicMobs/RandomSpawns"));
    EXPECT_EQ(PluginRoot("/"), Path("/MythicMobs"));
}

TEST(Files, CreatePluginFoldersFreshPartialAndAgain) {
    const auto expectAll = [](const Path& dir) {
        for (const Path& p : {PluginRoot(dir), MobsFolder(dir), ItemsFolder(dir), SpawnsFolder(dir)})
            EXPECT_TRUE(fs::is_directory(p)) << p;
    };
    TempDir fresh;
    CreatePluginFolders(fresh.path());
    expectAll(fresh.path());

    TempDir partial;
    // Only the root exists here; the three folders below it have to be added.
    fs::create_directory(PluginRoot(partial.path()));
    CreatePluginFolders(partial.path());
    expectAll(partial.path());

    // A run over a complete tree must leave a user's file alone and add nothing beside it.
    PutFile(MobsFolder(partial.path()) / "Boss.yml", "kept");
    CreatePluginFolders(partial.path());
    EXPECT_EQ(ReadFileForTest(MobsFolder(partial.path()) / "Boss.yml"), "kept");
    EXPECT_EQ(NamesIn(MobsFolder(partial.path())), std::set<std::string>{"Boss.yml"});

    TempDir missing; // the program folder itself is gone: nothing, silently
    CreatePluginFolders(missing.path() / "gone");
    EXPECT_FALSE(fs::exists(missing.path() / "gone"));
}

TEST(Files, FileForCodeStaysInItsFolder) {
    const Path folder = "/x/Mobs";
    // An empty want means that the code must be refused.
    struct Case {
        Text code;
        std::optional<Path> want;
    };
    // Only the whole codes "." and ".." are refused for their dots: "..." gives "....yml", its
    // three dots followed by the extension. An empty code is accepted and gives ".yml".
    const Case cases[] = {
        {"Boss", folder / "Boss.yml"},
        {"", folder / ".yml"},
        {"\xC1\xD2\xD1\xE6\xC8\xCB", folder / "烈焰人.yml"},
        {"\x81\x5C", folder / "乗.yml"}, // second byte 0x5C is not a "\"
        {"...", folder / "....yml"},
        {".a", folder / ".a.yml"},
        {"a b", folder / "a b.yml"},
        {"a/b", std::nullopt},
        {"/", std::nullopt},
        {"../x", std::nullopt},
        {"a\\b", std::nullopt},
        {"\\", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"\xFF", std::nullopt},  // not GBK
        {"a\xC1", std::nullopt}, // a lead byte without its second byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileForCode(folder, c.code), c.want) << c.code;
    // The extension is added as given, so the caller supplies its dot.
    EXPECT_EQ(FileForCode(folder, "a", ".txt"), folder / "a.txt");
}

TEST(Files, PathForMessageInGbk) {
    EXPECT_EQ(PathForMessage("/x/Mobs/烈焰人.yml"), "/x/Mobs/\xC1\xD2\xD1\xE6\xC8\xCB.yml");
    // The emoji takes four bytes in UTF-8 but becomes one question mark, as it has no GBK form;
    // the stray byte FF becomes one too, and the rest of the path is kept.
    EXPECT_EQ(PathForMessage("/x/😀/a\xFF.yml"), "/x/?/a?.yml");
}

} // namespace
} // namespace mmg
