// Each editor's file in either encoding under either choice: read into the form and written
// again, it gives the same lines in the chosen encoding. A UTF-8 file with a character GBK cannot
// hold is not read. A file that holds more than a form: the read says what will not be kept, and
// a write over it asks first.

#include "core/encoding.h"
#include "core/files.h"
#include "core/gbk.h"
#include "mobs/mob_file.h"
#include "mobs/mob_folder.h"
#include "mobs/mob_handlers.h"
#include "spawns/spawn_folder.h"
#include "spawns/spawn_handlers.h"
#include "support/editor_helpers.h"
#include "support/mob_fixture.h"
#include "support/scripted_services.h"
#include "support/spawn_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace mmg::test {
namespace {

constexpr FileEncoding kEncodings[] = {FileEncoding::Gbk, FileEncoding::Utf8};

const char* NameOf(FileEncoding e) {
    return e == FileEncoding::Gbk ? "GBK" : "UTF-8";
}

void Put(const Path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// The one file in folder.
std::string OnlyFileIn(const Path& folder) {
    std::vector<Path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path());
    if (files.size() == 1) return ReadFileForTest(files[0]);
    std::string count = std::to_string(files.size());
    count += " files";
    return count;
}

TEST(FileEncodings, EachEditorsFileComesBackInTheChosenEncodingFromEither) {
    for (const EditorHelpers& editor : EditorHelpersTable()) {
        const Text gbk = editor.sample(PluginFormat::Legacy);
        for (FileEncoding written : kEncodings) {
            for (FileEncoding choice : kEncodings) {
                SCOPED_TRACE(std::string(editor.name) + ", a " + NameOf(written) + " file under the choice " +
                             NameOf(choice));
                TempDir dir;
                CreatePluginFolders(dir.path(), HelpersFolders(dir.path()));
                const Path file = dir.path() / "picked.yml";
                Put(file, *EncodeFileText(gbk, written));
                const std::vector<Text> messages =
                    editor.readAndWrite(dir.path(), file, choice, PluginFormat::Legacy);
                EXPECT_EQ(messages.size(), 1u); // 生成完毕！ alone: nothing was lost on the way
                EXPECT_EQ(OnlyFileIn(PluginFolder(dir.path(), editor.folder)), *EncodeFileText(gbk, choice));
            }
        }
    }
}

TEST(FileEncodings, AUtf8FileWithACharacterGbkCannotHoldIsNotRead) {
    TempDir dir;
    const Path file = dir.path() / "emoji.yml";
    Put(file, "Boss:\n  Type: ZOMBIE\n  Display: '\xE5\x83\xB5\xF0\x9F\x98\x80'\n");
    for (FileEncoding choice : kEncodings) {
        MobFixture f;
        ScriptedServices s;
        s.pick(file);
        ReadMobConfig(f.form, s, choice);
        EXPECT_EQ(f.编辑框_代号.text(), "Test");
        ASSERT_EQ(s.messages.size(), 1u);
        EXPECT_EQ(s.messages[0], Gbk("无法读取文件：") + PathForMessage(file) +
                                     Gbk("\r\n文件按 UTF-8 读入，第 3 行有 GBK 无法表示的字符 U+1F600，"
                                         "表单无法显示和保存它。\r\n表单保持不变。"));
    }
}

// A monster file as a server has it (UTF-8, LF ends): a comment, a faction, skills in today's
// syntax, options as a map, and a second monster.
const std::string kServersFile = "Boss:\n"
                                 "  # \xE7\x8E\x8B\n"
                                 "  Type: ZOMBIE\n"
                                 "  Display: '&cBoss'\n"
                                 "  Health: 200\n"
                                 "  Damage: 10\n"
                                 "  Faction: undead\n"
                                 "  Skills:\n"
                                 "  - damage{a=10} @target ~onAttack\n"
                                 "  Options:\n"
                                 "    MovementSpeed: 0.3\n"
                                 "Minion:\n"
                                 "  Type: ZOMBIE\n";

TEST(FileEncodings, AFileThatHoldsMoreThanTheFormIsToldAtTheReadAndAskedAboutAtTheWrite) {
    TempDir dir;
    CreatePluginFolders(dir.path(), HelpersFolders(dir.path()));
    const Path file = MobsFolder(dir.path()) / "Boss.yml";
    Put(file, kServersFile);
    MobFixture f(dir.path());
    ScriptedServices s;
    s.pick(file).reply(false).reply(true);
    ReadMobConfig(f.form, s, FileEncoding::Utf8, PluginFormat::Modern);
    EXPECT_EQ(f.编辑框_代号.text(), "Boss");
    // Read as today's format: its skill line and options are the form's; the rest is told.
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages[0], Gbk("这个文件中有表单无法保存的内容，再次生成配置文件时将不会保留：\r\n") +
                                 "    # \xCD\xF5\r\n"
                                 "    Faction: undead\r\n"
                                 "  Minion:" +
                                 Gbk("\r\n  ……共 4 行"));
    EXPECT_EQ(f.列表框_技能.itemText(0), "damage{a=10} @target ~onAttack");
    EXPECT_EQ(f.列表框_属性.itemText(0), "MovementSpeed: 0.3");

    // 否: nothing written, not a byte.
    GenerateMobFile(f.form, s, dir.path(), FileEncoding::Utf8, PluginFormat::Modern);
    ASSERT_EQ(s.questions.size(), 1u);
    EXPECT_EQ(s.questions[0].substr(0, Gbk("文件“").size()), Gbk("文件“"));
    EXPECT_NE(s.questions[0].find(Gbk("仍然替换这个文件吗？")), Text::npos);
    EXPECT_EQ(ReadFileForTest(file), kServersFile);
    EXPECT_EQ(s.messages.size(), 1u);

    // 是: replaced with the form's lines.
    GenerateMobFile(f.form, s, dir.path(), FileEncoding::Utf8, PluginFormat::Modern);
    EXPECT_EQ(s.questions.size(), 2u);
    EXPECT_EQ(ReadFileForTest(file),
              *EncodeFileText(MobFileText(f.form, PluginFormat::Modern), FileEncoding::Utf8));

    // Now it is the program's own: replaced without a question.
    GenerateMobFile(f.form, s, dir.path(), FileEncoding::Gbk, PluginFormat::Modern);
    EXPECT_EQ(s.questions.size(), 2u);
    EXPECT_EQ(s.pendingAnswers(), 0u);
}

// A file of the other format is told after the read, and asked about before it is replaced.
TEST(FileEncodings, AFileOfTheOtherFormatIsToldAtTheReadAndAskedAboutAtTheWrite) {
    TempDir dir;
    CreatePluginFolders(dir.path(), HelpersFolders(dir.path()));
    const Path file = MobsFolder(dir.path()) / "Test.yml";
    MobFixture f(dir.path());
    ScriptedServices s;
    GenerateMobFile(f.form, s, dir.path(), FileEncoding::Gbk, PluginFormat::Legacy);
    const std::string legacy = ReadFileForTest(file);

    s.pick(file).reply(false).reply(true);
    ReadMobConfig(f.form, s, FileEncoding::Gbk, PluginFormat::Modern);
    ASSERT_EQ(s.messages.size(), 2u);
    EXPECT_EQ(s.messages[1],
              Gbk("这个文件是插件 2.x（1.7/1.8 服务器）的格式；再次生成配置文件时将按所选的插件 5.x（1.20 "
                  "起的服务器）的格式写出。"));
    GenerateMobFile(f.form, s, dir.path(), FileEncoding::Gbk, PluginFormat::Modern);
    ASSERT_EQ(s.questions.size(), 1u);
    EXPECT_EQ(s.questions[0],
              Gbk("文件“") + PathForMessage(file) +
                  Gbk("”是插件 2.x（1.7/1.8 服务器）的格式，替换后将是插件 5.x（1.20 起的服务器）的格式。\r\n"
                      "仍然替换这个文件吗？"));
    EXPECT_EQ(ReadFileForTest(file), legacy);
    GenerateMobFile(f.form, s, dir.path(), FileEncoding::Gbk, PluginFormat::Modern);
    EXPECT_EQ(ReadFileForTest(file), MobFileText(f.form, PluginFormat::Modern));
    // The same format again: no question; a read in the chosen format tells nothing more.
    GenerateMobFile(f.form, s, dir.path(), FileEncoding::Gbk, PluginFormat::Modern);
    EXPECT_EQ(s.questions.size(), 2u);
    EXPECT_EQ(s.pendingAnswers(), 0u);
}

// What no form holds is asked about, even where the readers take it into the code or the last
// section and would write it again: a comment above the code, a second monster after the first.
// A value the form shows and the user changed is no loss.
TEST(FileEncodings, WhatNoFormHoldsIsAskedAboutAndAChangedValueIsNot) {
    struct Case {
        const char* what;
        bool spawn;
        std::function<std::string(const std::string& own)> file; // from the program's own file
        bool asked;
    };
    const Case cases[] = {
        {"a comment header", false, [](const std::string& own) { return "# my notes\r\n" + own; }, true},
        {"a second monster", false,
         [](const std::string& own) { return own + "  - FollowRange: 1 \r\nBoss2:\r\n  Health: 500\r\n"; },
         true},
        {"a comment inside", false,
         [](const std::string& own) { return own + "  # tuned for the arena\r\n"; }, true},
        {"a comment above a spawn", true, [](const std::string& own) { return "# night only\r\n" + own; },
         true},
        {"the health changed", false,
         [](const std::string& own) {
             std::string changed = own;
             changed.replace(changed.find("Health: 30"), 10, "Health: 99");
             return changed;
         },
         false},
        {"blank lines", false, [](const std::string& own) { return "\r\n" + own + "\r\n  \r\n"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        CreatePluginFolders(dir.path(), HelpersFolders(dir.path()));
        MobFixture mob(dir.path());
        SpawnFixture spawn(dir.path());
        ScriptedServices s;
        const auto generate = [&] {
            if (c.spawn)
                GenerateSpawnFile(spawn.form, s, dir.path());
            else
                GenerateMobFile(mob.form, s, dir.path());
        };
        generate();
        const Path file = (c.spawn ? SpawnsFolder(dir.path()) : MobsFolder(dir.path())) /
                          ((c.spawn ? spawn.编辑框_代号 : mob.编辑框_代号).text() + ".yml");
        const std::string theirs = c.file(ReadFileForTest(file));
        Put(file, theirs);
        s.reply(false);
        generate();
        EXPECT_EQ(s.questions.size(), c.asked ? 1u : 0u);
        EXPECT_EQ(ReadFileForTest(file) == theirs, c.asked);
        // An answer not asked for stays queued.
        EXPECT_EQ(s.pendingAnswers(), c.asked ? 0u : 1u);
    }
}

// A file the write will refuse is not asked about first: the refusal says why.
TEST(FileEncodings, AFileTheWriteWillRefuseIsNotAskedAbout) {
    TempDir dir;
    CreatePluginFolders(dir.path(), HelpersFolders(dir.path()));
    const Path file = MobsFolder(dir.path()) / "Test.yml";
    const std::string theirs = "# the server's own\r\nTest:\r\n  Type: ZOMBIE\r\n";
    Put(file, theirs);
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    MobFixture f(dir.path());
    ScriptedServices s;
    GenerateMobFile(f.form, s, dir.path());
    EXPECT_TRUE(s.questions.empty());
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_NE(s.messages[0].find(Gbk("这个文件是只读的")), Text::npos);
    EXPECT_EQ(ReadFileForTest(file), theirs);
}

TEST(FileEncodings, AFileThatIsNoTextIsAskedAboutBeforeItIsReplaced) {
    TempDir dir;
    CreatePluginFolders(dir.path(), HelpersFolders(dir.path()));
    const Path file = MobsFolder(dir.path()) / "Test.yml";
    Put(file, std::string("\xFF\xFE\0B\0", 5));
    MobFixture f(dir.path());
    ScriptedServices s;
    s.reply(false);
    GenerateMobFile(f.form, s, dir.path());
    ASSERT_EQ(s.questions.size(), 1u);
    EXPECT_NE(s.questions[0].find(Gbk("它不是本程序能读入的文本文件")), Text::npos);
    EXPECT_EQ(ReadFileForTest(file), std::string("\xFF\xFE\0B\0", 5));
}

} // namespace
} // namespace mmg::test
