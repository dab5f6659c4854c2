/*
 * Pins the bytes a filled-in mob form turns into and what happens when they are saved. The first
 * tests compare the result of MobFileText with literal text, so a changed blank or line end fails
 * them. The GenerateTest fixture then runs GenerateMobFile against a real temporary folder, where
 * the form's code decides the file name and the scripted services collect the messages.
 * MobFileText is also the expected value there, so the save tests rely on the earlier ones for the
 * exact format.
 */
#include "core/files.h"
#include "core/gbk.h"
#include "mobs/mob_file.h"
#include "mobs/mob_folder.h"
#include "mobs/mob_handlers.h"
#include "support/mob_fixture.h"
#include "support/scripted_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace mmg::test {
namespace {

// The Type value is empty because the tests using this head leave the kind box unselected. The
// name is spelled as GBK bytes, so the expected text does not depend on the encoding of this
// source file.
const Text kHead = "Test:\r\n"
                   "  Type: \r\n"
                   "  Display: '&c\xC1\xD2\xD1\xE6\xC8\xCB'\r\n"
                   "  Health: 30\r\n"
                   "  Damage: 15\r\n";
// Not interchangeable with the done message of the spawn tests: this one has two more bytes at its
// end, A3 A1.
const Text kDone = "\xC9\xFA\xB3\xC9\xCD\xEA\xB1\xCF\xA3\xA1";

// The file of a form whose lists hold the given lines under each head.
Text FileWith(const Text& head, const Text& skills, const Text& drops, const Text& equipment,
              const Text& options) {
    // Each argument must already consist of complete lines, with the leading "  - " and the
    // closing blank and CRLF. An empty argument leaves a bare head, since the four heads are
    // written even when their lists are empty.
    return head + "  LegacySkills: \r\n" + skills + "  Drops: \r\n" + drops + "  Equipment: \r\n" +
           equipment + "  Options: \r\n" + options;
}

TEST(MobWriter, TheInitialFormGivesNineLinesWithEveryHead) {
    // Five lines of head and four list heads make the nine.
    MobFixture f;
    EXPECT_EQ(MobFileText(f.form),
              kHead + "  LegacySkills: \r\n  Drops: \r\n  Equipment: \r\n  Options: \r\n");
}

TEST(MobWriter, AFormWithEveryKindOfEntry) {
    MobFixture f;
    f.组合框_种类.setSelection(6);
    // List texts are copied whole and followed by one blank. An entry that already ends in a blank
    // therefore gives two before the line end, as both skill lines below show.
    f.列表框_技能.addItem("damage 3:10:true =0 0.5 ");
    f.列表框_技能.addItem("suicide =0 1 ");
    // The literal is split because a hex escape takes in all hex digits that follow it: "\xE4"
    // directly before "5" would be read as one oversized escape. The same holds before "1-3",
    // "276" and "Boot" below.
    f.列表框_掉落物品.addItem("exp|5|\xB5\xF4\xC2\xE4"
                              "5\xBE\xAD\xD1\xE9");
    f.列表框_掉落物品.addItem("money|10|\xB5\xF4\xC2\xE4"
                              "10\xBF\xE9\xC7\xAE");
    // An ordinary item gives its first three fields, here Test, 1 and 0.1, and the rest of the
    // entry is dropped. An exp or money entry gives just the name and the amount.
    f.列表框_掉落物品.addItem("Test|1|0.1|10%\xB5\xC4\xBC\xB8\xC2\xCA\xB5\xF4\xC2\xE4Test");
    f.列表框_掉落物品.addItem("276|1-3|0.1|10%\xB5\xC4\xBC\xB8\xC2\xCA\xB5\xF4\xC2\xE4"
                              "1-3\xB8\xF6"
                              "276");
    f.列表框_装备.addItem("Test|\xCA\xD6\xB3\xD6\xB4\xA6\xD7\xB0\xB1\xB8\xCE\xAA\xA3\xBATest", 0);
    f.列表框_装备.addItem("Hat|\xC3\xB1\xD7\xD3\xB4\xA6\xD7\xB0\xB1\xB8\xCE\xAA\xA3\xBAHat", 4);
    // The slot comes from the value, not from the text.
    f.列表框_装备.addItem("Boot|\xCA\xD6\xB3\xD6\xB4\xA6\xD7\xB0\xB1\xB8\xCE\xAA\xA3\xBA"
                          "Boot",
                          1);
    f.列表框_属性.addItem("FollowRange: 1");
    f.列表框_属性.addItem("PreventRenaming: true");
    EXPECT_EQ(MobFileText(f.form), "Test:\r\n"
                                   "  Type: BLAZE\r\n"
                                   "  Display: '&c\xC1\xD2\xD1\xE6\xC8\xCB'\r\n"
                                   "  Health: 30\r\n"
                                   "  Damage: 15\r\n"
                                   "  LegacySkills: \r\n"
                                   "  - damage 3:10:true =0 0.5  \r\n"
                                   "  - suicide =0 1  \r\n"
                                   "  Drops: \r\n"
                                   "  - exp 5 \r\n"
                                   "  - money 10 \r\n"
                                   "  - Test 1 0.1 \r\n"
                                   "  - 276 1-3 0.1 \r\n"
                                   "  Equipment: \r\n"
                                   "  - Test:0 \r\n"
                                   "  - Hat:4 \r\n"
                                   "  - Boot:1 \r\n"
                                   "  Options: \r\n"
                                   "  - FollowRange: 1 \r\n"
                                   "  - PreventRenaming: true \r\n");
}

TEST(MobWriter, DropAndEquipmentLinesFromOddEntries) {
    // Fields missing from an entry count as empty, but their separating blanks are still written.
    // So "abc" becomes the name, two empty fields and three blanks, while "exp" has one empty
    // amount and ends in two blanks. The comparison with exp is case-sensitive, which is why
    // "Exp|5|x|y" yields three fields. Splitting has to walk whole GBK characters: the bar is byte
    // 7C, which may be the second byte of a character, so after the lead byte 81 it belongs to the
    // name.
    const struct {
        const char* what;
        Text entry;
        Text line;
    } drops[] = {
        {"experience with an empty amount", "exp||\xB5\xF4\xC2\xE4\xBE\xAD\xD1\xE9", "  - exp  \r\n"},
        {"a bar inside a plugin item's name shifts the fields", "a|b|1|0.1|10%", "  - a b 1 \r\n"},
        {"Exp with a capital E is an item name", "Exp|5|x|y", "  - Exp 5 x \r\n"},
        {"exp with no amount field", "exp", "  - exp  \r\n"},
        {"an item of one field", "abc", "  - abc   \r\n"},
        {"an empty entry", "", "  -    \r\n"},
        {"a bar as the second byte of a character does not split", "a\x81|b|1|2|3", "  - a\x81|b 1 2 \r\n"},
        {"a lead byte at the very end", "x|1|\x81", "  - x 1 \x81 \r\n"},
    };
    for (const auto& c : drops) {
        SCOPED_TRACE(c.what);
        MobFixture f;
        f.列表框_掉落物品.addItem(c.entry);
        EXPECT_EQ(MobFileText(f.form), FileWith(kHead, "", c.line, "", ""));
    }

    MobFixture f;
    // The slot number is written as it is stored, without a range check, and an empty name still
    // gives a line. The text "|x" has nothing before its bar, so the name is empty there too.
    f.列表框_装备.addItem("", 3);
    f.列表框_装备.addItem("|x", -7);
    EXPECT_EQ(MobFileText(f.form), FileWith(kHead, "", "", "  - :3 \r\n  - :-7 \r\n", ""));
}

TEST(MobWriter, ControlsAreCopiedVerbatimButQuotesInTheNameAreDoubled) {
    MobFixture f;
    f.编辑框_代号.setText(" a b");
    // Doubling a single quote is how YAML escapes it inside single quotes. The name ends in two
    // quotes, which become four, and the closing quote makes the five after x in the expected
    // line. The other boxes are not escaped or checked, so an empty health and "-0x" pass through.
    f.编辑框_名称.setText("it's 'x''");
    f.编辑框_血量.setText("");
    f.编辑框_伤害.setText("-0x");
    f.组合框_种类.setSelection(40);
    f.列表框_属性.addItem("Size: 4");
    f.列表框_属性.addItem("Size: 4");
    EXPECT_EQ(MobFileText(f.form), FileWith(" a b:\r\n"
                                            "  Type: ZOMBIE_VILLAGER\r\n"
                                            "  Display: 'it''s ''x'''''\r\n"
                                            "  Health: \r\n"
                                            "  Damage: -0x\r\n",
                                            "", "", "", "  - Size: 4 \r\n  - Size: 4 \r\n"));
}

// Member order matters: the form and the Mobs path are both built from dir, so dir has to be
// declared before them. SetUp creates the folders because GenerateMobFile does not create missing
// ones itself.
struct GenerateTest : ::testing::Test {
    TempDir dir;
    MobFixture f{dir.path()};
    ScriptedServices s;
    Path mobs = MobsFolder(dir.path());

    void SetUp() override { CreatePluginFolders(dir.path(), {mobs}); }
};

TEST_F(GenerateTest, WritesTheCodeNamedFileAndSaysDoneAfterwards) {
    GenerateMobFile(f.form, s, dir.path());
    EXPECT_EQ(ReadFileForTest(mobs / "Test.yml"), MobFileText(f.form));
    EXPECT_EQ(s.messages, std::vector<Text>{kDone});
}

TEST_F(GenerateTest, WritingTheSameCodeAgainReplacesTheWholeFile) {
    // The first file is made much longer than the second, so a write that failed to cut off the
    // old tail would leave skill lines behind.
    for (int i = 0; i < 50; ++i)
        f.列表框_技能.addItem("suicide =0 1 ");
    GenerateMobFile(f.form, s, dir.path());
    f.列表框_技能.clear();
    GenerateMobFile(f.form, s, dir.path());
    EXPECT_EQ(ReadFileForTest(mobs / "Test.yml"), MobFileText(f.form));
    // One directory entry means that the second save neither added another name nor left a helper
    // file beside the result.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mobs), {}), 1);
}

TEST_F(GenerateTest, AnEmptyCodeGivesDotYmlAndAChineseCodeAUtf8Name) {
    f.编辑框_代号.setText("");
    GenerateMobFile(f.form, s, dir.path());
    EXPECT_EQ(ReadFileForTest(mobs / ".yml").substr(0, 3), ":\r\n");

    // The same GBK bytes are used in two ways: unchanged inside the file, but converted to Unicode
    // for the file name. Both saves report to the same services object, hence two done messages at
    // the end.
    f.编辑框_代号.setText("\xC1\xD2\xD1\xE6\xC8\xCB");
    GenerateMobFile(f.form, s, dir.path());
    EXPECT_TRUE(std::filesystem::is_regular_file(mobs / u8"烈焰人.yml"));
    EXPECT_EQ(s.messages, std::vector<Text>(2, kDone));
}

TEST_F(GenerateTest, ACodeLeavingTheFolderIsRefusedAndNothingIsWritten) {
    // The backslash is refused as well, although on POSIX systems it would be an ordinary
    // character in a file name. New services in each round keep the message lists apart.
    for (const char* code : {"../evil", "a/b", "a\\b"}) {
        SCOPED_TRACE(code);
        ScriptedServices one;
        f.编辑框_代号.setText(code);
        GenerateMobFile(f.form, one, dir.path());
        EXPECT_EQ(one.messages,
                  std::vector<Text>{Gbk("代号“") + code +
                                    Gbk("”不能用作文件名（不能含有 / 或 \\），文件没有生成。")});
    }
    EXPECT_TRUE(std::filesystem::is_empty(mobs));
    // This is where "../evil" would have ended up, one level above the Mobs folder. The next check
    // covers the sub-folder that "a/b" would have needed.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "MythicMobs" / "evil.yml"));
    EXPECT_FALSE(std::filesystem::exists(mobs / "a"));
}

TEST_F(GenerateTest, AFailedWriteIsToldAndTheOldFileStays) {
    GenerateMobFile(f.form, s, dir.path());
    const std::string before = ReadFileForTest(mobs / "Test.yml");

    // A folder standing where the file should go.
    f.编辑框_代号.setText("Blocked");
    std::filesystem::create_directory(mobs / "Blocked.yml");
    // And a missing Mobs folder for another program folder.
    TempDir bare;

    // The changed damage makes the form differ from the saved Test.yml, so a stray write to the
    // old file would show up in the comparison with before.
    f.编辑框_伤害.setText("99");
    // The message names the target file first and then the reason. For the bare folder the reason
    // is the missing plugin root, not the Mobs folder inside it, so the outermost missing folder
    // is the one reported.
    const struct {
        Path programDir;
        Text why;
    } cases[] = {
        {dir.path(), Gbk("“") + PathForMessage(mobs / "Blocked.yml") +
                         Gbk("”是文件夹，不是普通文件，程序不会写入或替换它。")},
        {bare.path(), Gbk("文件夹“") + PathForMessage(PluginRoot(bare.path())) + Gbk("”不存在。")},
    };
    for (const auto& c : cases) {
        ScriptedServices one;
        GenerateMobFile(f.form, one, c.programDir);
        EXPECT_EQ(one.messages,
                  std::vector<Text>{Gbk("无法写入文件：") +
                                    PathForMessage(MobsFolder(c.programDir) / "Blocked.yml") +
                                    Gbk("\r\n文件没有生成。\r\n原因：") + c.why}); // no old file there
    }
    EXPECT_TRUE(std::filesystem::is_directory(mobs / "Blocked.yml"));
    EXPECT_EQ(ReadFileForTest(mobs / "Test.yml"), before);
    // A failed save must not create the missing folders on its way.
    EXPECT_FALSE(std::filesystem::exists(bare.path() / "MythicMobs"));
}

} // namespace
} // namespace mmg::test
