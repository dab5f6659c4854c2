/*
 * Runs saving and loading of random-spawn files against real temporary folders. GenerateSpawnFile
 * writes the form to a file named after its code and reports the outcome as a message.
 * ReadSpawnConfig shows the file dialog, reads the picked file and then fills the form, or leaves
 * it alone and says why. Much of the code checks that second path: a cancelled, unreadable, binary
 * or oversized input must not change the form halfway.
 */
#include "core/files.h"
#include "core/gbk.h"
#include "core/read_result.h"
#include "spawns/spawn_file.h"
#include "spawns/spawn_folder.h"
#include "spawns/spawn_handlers.h"
#include "support/read_checks.h"
#include "support/scripted_services.h"
#include "support/spawn_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace mmg::test {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<Text>;

const Text kDone = "\xC9\xFA\xB3\xC9\xCD\xEA\xB1\xCF"; // 生成完毕

void PutFile(const Path& path, const std::string& bytes) {
    // Binary mode keeps each CRLF as written on every platform. The stream is a temporary, so the
    // file is flushed and closed by the end of this statement.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The folder path in file() is spelled out instead of taken from SpawnsFolder, so the tests would
// notice if that function started to point elsewhere. The constructor body may use dir although it
// is declared last, since members are initialised before the body runs.
struct SpawnFolder {
    SpawnFolder() { CreatePluginFolders(dir.path(), {SpawnsFolder(dir.path())}); }
    Path file(const Path& name) const { return dir.path() / "MythicMobs" / "RandomSpawns" / name; }
    TempDir dir;
};

TEST(GenerateSpawnFile, WritesTheCodesFileThenSaysDone) {
    SpawnFolder folder;
    SpawnFixture f(folder.dir.path());
    f.列表框_条件.addItem("raining true");
    ScriptedServices s;
    GenerateSpawnFile(f.form, s, folder.dir.path());
    EXPECT_EQ(ReadFileForTest(folder.file("TestRandom.yml")),
              "TestRandom:\r\n  Mobname: Test \r\n  Worlds: world \r\n  Chance: 0.1 \r\n  Priority: 1 \r\n"
              "  Conditions: \r\n  - raining true \r\n");
    EXPECT_EQ(s.messages, Texts{kDone});
}

TEST(GenerateSpawnFile, ASecondWriteReplacesTheFirstCompletely) {
    SpawnFolder folder;
    SpawnFixture f(folder.dir.path());
    // Five conditions first and none later make the second file shorter, so leftovers of the first
    // would show after its end.
    for (int i = 0; i < 5; ++i)
        f.列表框_条件.addItem("playerwithin 20");
    ScriptedServices s;
    GenerateSpawnFile(f.form, s, folder.dir.path());
    f.列表框_条件.clear();
    GenerateSpawnFile(f.form, s, folder.dir.path());
    EXPECT_EQ(ReadFileForTest(folder.file("TestRandom.yml")),
              "TestRandom:\r\n  Mobname: Test \r\n  Worlds: world \r\n  Chance: 0.1 \r\n  Priority: 1 \r\n"
              "  Conditions: \r\n");
    EXPECT_EQ(s.messages, (Texts{kDone, kDone}));
}

TEST(GenerateSpawnFile, AnEmptyCodeGivesTheFileDotYml) {
    SpawnFolder folder;
    SpawnFixture f(folder.dir.path());
    f.编辑框_代号.setText("");
    ScriptedServices s;
    GenerateSpawnFile(f.form, s, folder.dir.path());
    // The code is empty in both places: nothing stands before the extension, and the text starts
    // with the bare colon.
    EXPECT_EQ(ReadFileForTest(folder.file(".yml")).substr(0, 3), ":\r\n");
    EXPECT_EQ(s.messages, Texts{kDone});
}

TEST(GenerateSpawnFile, RefusedCodesAndFailedWritesAreToldAndNeverCalledDone) {
    // directoryAtTarget needs createFolders as well, because create_directory makes a single level
    // and fails without its parent.
    struct Case {
        const char* name;
        Text code;
        bool createFolders;
        bool directoryAtTarget;
    };
    const Case cases[] = {
        {"code leaving the folder", "../TestRandom", true, false},
        {"code naming a sub-folder", "sub/TestRandom", true, false},
        {"code with a backslash", "sub\\TestRandom", true, false},
        {"missing RandomSpawns folder", "TestRandom", false, false},
        {"a folder standing at the file", "TestRandom", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.createFolders) CreatePluginFolders(dir.path(), {SpawnsFolder(dir.path())});
        const Path spawns = dir.path() / "MythicMobs" / "RandomSpawns";
        if (c.directoryAtTarget) fs::create_directory(spawns / "TestRandom.yml");
        SpawnFixture f(dir.path());
        f.编辑框_代号.setText(c.code);
        ScriptedServices s;
        GenerateSpawnFile(f.form, s, dir.path());
        // The wording is left open here; what counts is exactly one message that is not the done
        // text. Both are needed, as a handler could otherwise report a failure and then success.
        ASSERT_EQ(s.messages.size(), 1u);
        EXPECT_NE(s.messages[0], kDone);
        // Nothing was written anywhere in the program folder.
        for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
            EXPECT_TRUE(entry.is_directory()) << entry.path();
    }
}

TEST(ReadSpawnConfig, RoundTripThroughARealFile) {
    SpawnFolder folder;
    SpawnFixture written(folder.dir.path());
    written.编辑框_代号.setText("\xCB\xA2\xB9\xD6\xB5\xE3");     // 刷怪点
    written.编辑框_怪物代号.setText("\xC1\xD2\xD1\xE6\xC8\xCB"); // 烈焰人
    // The trailing blank here and in "sunny " must survive the file, as must the order of the
    // conditions and the repeated one.
    written.编辑框_世界名称.setText("world_nether ");
    written.编辑框_几率.setText("0.25");
    written.编辑框_优先权.setText("-3");
    for (const char* e : {"raining true", "sunny ", "inregion a b", "raining true"})
        written.列表框_条件.addItem(e);
    ScriptedServices s;
    GenerateSpawnFile(written.form, s, folder.dir.path());
    const Path file = folder.file(u8"刷怪点.yml");
    const std::string bytes = ReadFileForTest(file);

    SpawnFixture read(folder.dir.path());
    // An entry from before the load, which must be gone once the file has been read.
    read.列表框_条件.addItem("old");
    s.pick(file);
    ReadSpawnConfig(read.form, s);
    ASSERT_EQ(s.dialogsShown.size(), 1u);
    EXPECT_EQ(s.dialogsShown[0].initialFolder, folder.dir.path() / "MythicMobs" / "RandomSpawns");
    EXPECT_EQ(read.通用对话框1.fileName, file);
    EXPECT_EQ(read.编辑框_代号.text(), written.编辑框_代号.text());
    EXPECT_EQ(read.编辑框_怪物代号.text(), written.编辑框_怪物代号.text());
    EXPECT_EQ(read.编辑框_世界名称.text(), "world_nether ");
    EXPECT_EQ(read.编辑框_几率.text(), "0.25");
    EXPECT_EQ(read.编辑框_优先权.text(), "-3");
    EXPECT_EQ(read.列表框_条件.texts(), written.列表框_条件.texts());

    // Removing the file first proves that the bytes compared next come from the second save and
    // are not left over from the first.
    fs::remove(file);
    GenerateSpawnFile(read.form, s, folder.dir.path());
    EXPECT_EQ(ReadFileForTest(file), bytes);
    // Two saves give two messages, so the successful read in between said nothing.
    EXPECT_EQ(s.messages, (Texts{kDone, kDone}));
}

// A NUL byte: not a text file (UTF-16 without its mark, a binary picked by mistake), so nothing
// of it is taken.
TEST(ReadSpawnConfig, AZeroByteRefusesTheFile) {
    SpawnFolder folder;
    const Path file = folder.file("z.yml");
    // A valid head and condition stand before the zero byte, so a reader that stopped at it would
    // still fill the form. The explicit length keeps the inner zero in the string and drops just
    // the terminator that the compiler adds.
    const char bytes[] = "Z:\r\n  Conditions: \r\n  - raining true \r\n\0  - sunny  \r\n";
    PutFile(file, std::string(bytes, sizeof bytes - 1));
    SpawnFixture f(folder.dir.path());
    f.编辑框_代号.setText("Kept");
    ScriptedServices s;
    s.pick(file);
    ReadSpawnConfig(f.form, s);
    EXPECT_EQ(f.编辑框_代号.text(), "Kept");
    EXPECT_TRUE(f.列表框_条件.texts().empty());
    EXPECT_EQ(s.messages.size(), 1u);
}

TEST(ReadSpawnConfig, CancelOrAnUnreadableFileLeavesTheFormAsItWas) {
    SpawnFolder folder;
    // A folder with a .yml name can be picked but not read as a file, which gives a read failure
    // without depending on access rights.
    const Path unreadable = folder.file("folder.yml");
    fs::create_directory(unreadable);
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancel" : "unreadable");
        SpawnFixture f(folder.dir.path());
        f.编辑框_代号.setText("Kept");
        f.列表框_条件.addItem("raining true");
        f.列表框_条件.select(0);
        ScriptedServices s;
        // An empty optional plays the user closing the dialog. Cancelling is no error and stays
        // silent, while the unreadable pick gives one message.
        s.pick(cancel ? std::optional<Path>{} : std::optional<Path>{unreadable});
        ReadSpawnConfig(f.form, s);
        EXPECT_EQ(f.编辑框_代号.text(), "Kept");
        EXPECT_EQ(f.编辑框_怪物代号.text(), "Test");
        EXPECT_EQ(f.列表框_条件.texts(), Texts{"raining true"});
        EXPECT_EQ(f.列表框_条件.selection(), 0);
        EXPECT_EQ(s.messages.size(), cancel ? 0u : 1u);
    }
}

// The random-spawn form over controls that mark its first change.
struct MarkedSpawnForm : MarkedControls<SpawnControls> {
    MarkedSpawnForm() {
        InitSpawnForm(form, "/nowhere");
        // Filling in the defaults changes the controls too, so the mark is cleared afterwards.
        // From then on it stands for a change made by the handler under test.
        mark.firstChange.reset();
    }
};

// A file with this many conditions.
Text SpawnFileOf(int conditions) {
    Text t = "S:\r\n  Mobname: Boss \r\n  Worlds: world \r\n  Chance: 0.5 \r\n  Priority: 1 \r\n"
             "  Conditions: \r\n";
    for (int i = 0; i < conditions; ++i)
        t += "  - raining true \r\n";
    return t;
}

TEST(ReadSpawnConfig, TheFormChangesOnlyOnceTheWholeFileIsRead) {
    SpawnFolder folder;
    const Path file = folder.file("m.yml");
    PutFile(file, SpawnFileOf(3));
    // The services are created inside the callback, so each run of it has its own pick. The
    // conditions give the handler list entries to build, and these must be ready before the first
    // control is touched.
    ExpectAnAllocationFailureToLeaveTheFormAlone<MarkedSpawnForm>([&](MarkedSpawnForm& f) {
        ScriptedServices s;
        s.pick(file);
        ReadSpawnConfig(f.form, s);
    });
}

// Everything the read handler may change.
Texts StateOf(const SpawnFixture& f) {
    Texts state = {f.编辑框_代号.text(), f.编辑框_怪物代号.text(), f.编辑框_世界名称.text(),
                   f.编辑框_几率.text(), f.编辑框_优先权.text()};
    for (const Text& t : f.列表框_条件.texts())
        state.push_back(t);
    return state;
}

TEST(ReadSpawnConfig, AFileBeyondTheFormsBoundsIsRefusedWhole) {
    // The counts 10001 and 100001 are written out in the expected messages, while the files are
    // built from the constants. Changing kMaxReadEntries or kMaxBoxCharacters therefore means
    // changing these texts too.
    const Text notRead = Gbk("表单保持不变。");
    const Text tooLong = Gbk("的文字有 100001 个字符，超过了一个输入框 100000 个字符的上限。") + notRead;
    const Text over = WideText(kMaxBoxCharacters + 1);
    // Both limits are inclusive: 10,000 conditions and 100,000 characters are still read, and one
    // more is refused. Each box has its own case because the message names the field that is too
    // long.
    const struct {
        const char* what;
        Text file;
        Text refusal; // after the file's name; empty: the file is read
    } cases[] = {
        {"10,000 conditions", SpawnFileOf(kMaxReadEntries), ""},
        {"one more", SpawnFileOf(kMaxReadEntries + 1),
         Gbk("文件中的列表共有 10001 项，超过了 10000 项的上限。") + notRead},
        {"a monster code of 100,000 characters", "S:\r\n  Mobname: " + WideText(kMaxBoxCharacters) + " \r\n",
         ""},
        {"the code", over + ":\r\n", Gbk("文件中“刷怪代号”") + tooLong},
        {"the monster code", "S:\r\n  Mobname: " + over + " \r\n", Gbk("文件中“怪物代号”") + tooLong},
        {"the worlds", "S:\r\n  Worlds: " + over + " \r\n", Gbk("文件中“世界名称”") + tooLong},
        {"the chance", "S:\r\n  Chance: " + over + " \r\n", Gbk("文件中“刷怪几率”") + tooLong},
        {"the priority", "S:\r\n  Priority: " + over + " \r\n", Gbk("文件中“刷怪优先权”") + tooLong},
    };
    SpawnFolder folder;
    const Path file = folder.file("big.yml");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PutFile(file, c.file);
        SpawnFixture f(folder.dir.path());
        f.列表框_条件.addItem("old");
        const Texts before = StateOf(f);
        ScriptedServices s;
        s.pick(file);
        ReadSpawnConfig(f.form, s);
        if (c.refusal.empty()) {
            EXPECT_TRUE(s.messages.empty());
            // An accepted file must give the same form as passing its text straight to
            // ReadSpawnFile. The direct form never held "old", so the comparison also shows that
            // the old entry was replaced.
            SpawnFixture direct;
            ReadSpawnFile(c.file, direct.form);
            EXPECT_EQ(StateOf(f), StateOf(direct));
        } else {
            EXPECT_EQ(s.messages, Texts{Gbk("无法读取文件：") + PathForMessage(file) + "\r\n" + c.refusal});
            // Refusal applies to the whole file: neither the fields that fit nor the first 10,000
            // conditions may reach the form.
            EXPECT_EQ(StateOf(f), before);
        }
    }
}

} // namespace
} // namespace mmg::test
