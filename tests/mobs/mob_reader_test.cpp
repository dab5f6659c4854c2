/*
 * Reading a monster file back into the form is tested at two levels. ReadMobFile gets its text
 * straight from memory, which suits the tables of small files, while ReadMobConfig runs behind
 * ScriptedServices, which hands it a picked path and records the messages shown. Forms that are
 * filled beforehand tell a list that was cleared from one that was never touched. The later tests
 * compare whole snapshots of the form, because a read must either replace its contents completely
 * or leave them exactly as they were.
 */
#include "core/files.h"
#include "core/gbk.h"
#include "core/read_result.h"
#include "mobs/mob_file.h"
#include "mobs/mob_folder.h"
#include "mobs/mob_handlers.h"
#include "support/mob_fixture.h"
#include "support/read_checks.h"
#include "support/scripted_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace mmg::test {
namespace {

using Items = std::vector<MemListBox::Item>;

// The type is left blank here, so reading this head matches no item and leaves the type selection
// alone. FieldsAndType relies on that when it expects 5 to remain.
const Text kHead = "Test:\r\n"
                   "  Type: \r\n"
                   "  Display: '&c\xC1\xD2\xD1\xE6\xC8\xCB'\r\n"
                   "  Health: 30\r\n"
                   "  Damage: 15\r\n";

// Each argument must bring complete lines, with "  - " in front and a blank and CR LF behind,
// because nothing is added between the sections. An empty argument puts two heads directly after
// one another, which is how an empty list looks in a file.
Text FileWith(const Text& skills, const Text& drops, const Text& equipment, const Text& options) {
    // The reader looks for "Skills: " with its line end, which is also found inside "LegacySkills:
    // ", so both spellings of the head work.
    return kHead + "  LegacySkills: \r\n" + skills + "  Drops: \r\n" + drops + "  Equipment: \r\n" +
           equipment + "  Options: \r\n" + options;
}

// A form with something in every list, so that a test sees the lists cleared.
struct FilledFixture : MobFixture {
    // The number 9 lies outside the slots 0 to 4 that the reader keeps, so a leftover "old" item
    // cannot pass for one that was read.
    FilledFixture() {
        for (MemListBox* list : {&列表框_掉落物品, &列表框_装备, &列表框_属性, &列表框_技能})
            list->addItem("old", 9);
    }
};

// The expected lists stand in the order drops, equipment, options, skills, whereas FileWith takes
// the skills first. All four have the same type, so the compiler does not notice a mix-up.
struct ListCase {
    const char* what;
    Text file;
    Items drops, equipment, options, skills;
};

// Literals are split where a digit follows a hex escape, since the escape would otherwise swallow
// the digit: "\xE4" and "5" joined would read as the single escape \xE45. In the skill cases a
// line ends with two blanks, one belonging to the entry "suicide =0 1 " and one to the framing of
// the line; only the second is removed.
const ListCase kLists[] = {
    {"the initial form", FileWith("", "", "", ""), {}, {}, {}, {}},
    {"experience and money",
     FileWith("", "  - exp 5 \r\n  - money 10 \r\n", "", ""),
     {{"exp|5|\xB5\xF4\xC2\xE4"
       "5\xBE\xAD\xD1\xE9",
       0},
      {"money|10|\xB5\xF4\xC2\xE4"
       "10\xBF\xE9\xC7\xAE",
       0}},
     {},
     {},
     {}},
    {"item drops come back as game items",
     FileWith("", "  - 276 1-3 0.5 \r\n  - Test 1 0.1 \r\n", "", ""),
     {{"276|1-3|0.5|50%\xB5\xC4\xBC\xB8\xC2\xCA\xB5\xF4\xC2\xE4"
       "1-3\xB8\xF6"
       "276",
       0},
      {"Test|1|0.1|10%\xB5\xC4\xBC\xB8\xC2\xCA\xB5\xF4\xC2\xE4"
       "1\xB8\xF6Test",
       0}},
     {},
     {},
     {}},
    {"a blank inside an item name cuts it",
     FileWith("", "  - Iron Sword 1 0.1 \r\n", "", ""),
     {{"Iron|Sword|1|100%\xB5\xC4\xBC\xB8\xC2\xCA\xB5\xF4\xC2\xE4Sword\xB8\xF6Iron", 0}},
     {},
     {},
     {}},
    {"drops with too few fields are skipped, the rest still read",
     FileWith("", "  - exp  \r\n  - Test 1 \r\n  - money 3 \r\n  -  \r\n  - exp 7 \r\n", "", ""),
     {{"money|3|\xB5\xF4\xC2\xE4"
       "3\xBF\xE9\xC7\xAE",
       0},
      {"exp|7|\xB5\xF4\xC2\xE4"
       "7\xBE\xAD\xD1\xE9",
       0}},
     {},
     {},
     {}},
    {"equipment: slot 4 read, slot 5 and a:b:0 skipped",
     FileWith("", "", "  - Test:4 \r\n  - Test:5 \r\n  - a:b:0 \r\n  - NoSlot \r\n  - :0 \r\n", ""),
     {},
     {{"Test|\xC3\xB1\xD7\xD3\xB4\xA6\xD7\xB0\xB1\xB8\xCE\xAA\xA3\xBATest", 4},
      {"|\xCA\xD6\xB3\xD6\xB4\xA6\xD7\xB0\xB1\xB8\xCE\xAA\xA3\xBA", 0}},
     {},
     {}},
    {"the last option line loses its framing",
     FileWith("", "", "", "  - Size: 4 \r\n  - FollowRange: 1 \r\n"),
     {},
     {},
     {{"Size: 4", 0}, {"FollowRange: 1", 0}},
     {}},
    {"skills keep their own trailing blank",
     FileWith("  - damage 3:10:true =0 0.5  \r\n  - suicide =0 1  \r\n", "", "", ""),
     {},
     {},
     {},
     {{"damage 3:10:true =0 0.5 ", 0}, {"suicide =0 1 ", 0}}},
    {"a skills head without the Legacy prefix",
     "X:\r\n  Skills: \r\n  - suicide =0 1  \r\n  Drops: \r\n",
     {},
     {},
     {},
     {{"suicide =0 1 ", 0}}},
    {"LF-only line ends",
     "Test:\n  Type: BLAZE\n  LegacySkills: \n  - suicide =0 1  \n  Drops: \n  - exp 5 \n"
     "  Equipment: \n  - Test:0 \n",
     {},
     {},
     {},
     {}},
    {"a file without Options: has no options, its drops are still read",
     "Test:\r\n  Drops: \r\n  - exp 5 \r\n  Equipment: \r\n",
     {{"exp|5|\xB5\xF4\xC2\xE4"
       "5\xBE\xAD\xD1\xE9",
       0}},
     {},
     {},
     {}},
    {"an empty file", "", {}, {}, {}, {}},
};

// Every case starts from filled lists, so an expected empty list also proves that the read cleared
// it, even for the empty file.
TEST(MobReader, ListSections) {
    for (const ListCase& c : kLists) {
        SCOPED_TRACE(c.what);
        FilledFixture f;
        ReadMobFile(c.file, f.form);
        // A drop's fields are its first three parts split at blanks, and the description is built
        // anew from them. "Iron Sword 1 0.1" thus gives Iron, Sword and 1, the 0.1 is lost, and
        // the chance of 1 is described as 100%.
        EXPECT_EQ(f.列表框_掉落物品.items(), c.drops);
        EXPECT_EQ(f.列表框_装备.items(), c.equipment);
        EXPECT_EQ(f.列表框_属性.items(), c.options);
        EXPECT_EQ(f.列表框_技能.items(), c.skills);
    }
}

// Type names match only as a whole and in the same case. Of the fields only the code survives
// LF-only line ends, because it is what precedes the first ":", while the others are found by
// their CR LF. In the doubled-quote case the outer pair is removed first and each remaining pair
// becomes one quote, so the four left after x turn into two.
TEST(MobReader, FieldsAndType) {
    const struct {
        const char* what;
        Text file;
        Text code, name, health, damage;
        int type; // the selection afterwards; the fixture starts at 5
    } cases[] = {
        {"the initial form", FileWith("", "", "", ""), "Test", "&c\xC1\xD2\xD1\xE6\xC8\xCB", "30", "15", 5},
        {"BLAZE selects item 6", "M:\r\n  Type: BLAZE\r\n", "M", "", "", "", 6},
        {"the last type", "M:\r\n  Type: ZOMBIE_VILLAGER\r\n", "M", "", "", "", 40},
        {"case differs: no match", "M:\r\n  Type: blaze\r\n", "M", "", "", "", 5},
        {"a prefix of a code: no match", "M:\r\n  Type: BLAZ\r\n", "M", "", "", "", 5},
        {"doubled quotes come back single", "M:\r\n  Display: 'it''s ''x'''''\r\n", "M", "it's 'x''", "", "",
         5},
        {"a lone quote stays", "M:\r\n  Display: 'it's'\r\n", "M", "it's", "", "", 5},
        {"no colon: empty code", "abc\r\n", "", "", "", "", 5},
        {"LF-only line ends", "Test:\n  Type: BLAZE\n  Display: 'a'\n  Health: 1\n", "Test", "", "", "", 5},
        {"the empty file", "", "", "", "", "", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MobFixture f;
        // The selection starts at 5, away from the expected matches 6 and 40, so both a match and
        // the lack of one are visible.
        f.组合框_种类.setSelection(5);
        // The name's colour and the colour and skill selections have no place in the file, so a
        // read must leave them as set here.
        f.编辑框_名称.setTextColour(RGB(254, 63, 63));
        f.组合框_颜色.setSelection(12);
        f.组合框_技能.setSelection(3);
        ReadMobFile(c.file, f.form);
        EXPECT_EQ(f.编辑框_代号.text(), c.code);
        EXPECT_EQ(f.编辑框_名称.text(), c.name);
        EXPECT_EQ(f.编辑框_血量.text(), c.health);
        EXPECT_EQ(f.编辑框_伤害.text(), c.damage);
        EXPECT_EQ(f.组合框_种类.selection(), c.type);
        EXPECT_EQ(f.编辑框_名称.textColour(), RGB(254, 63, 63));
        EXPECT_EQ(f.组合框_颜色.selection(), 12);
        EXPECT_EQ(f.组合框_技能.selection(), 3);
    }
}

// There are no expectations on the contents; the test passes if no read throws or crashes.
TEST(MobReader, SurvivesMalformedBytes) {
    const Text cases[] = {
        "Options: ",
        "Options: \r\n  -",
        ":Drops: \r\nEquipment: \r\n  Equipment: ",
        "Skills: \r\n\r\n  Drops:",
        "Equipment: \r\n \r\n  Options:",
        std::string("\xFF\x81:\x80 Type: \xFE", 9),
        "Display: '",
        "  Drops: \r\n  - exp\r\n  Equipment: \r\n",
        "  Drops: \r\n  - a b c \r\n  -  \r\n  - \r\n  Equipment: \r\n  - : \r\n  - :: \r\n  Options:",
    };
    for (const Text& t : cases) {
        MobFixture f;
        ReadMobFile(t, f.form);
        // Cutting the text after every byte breaks heads, line ends and quotes in the middle. The
        // same form is used throughout, so each read also meets what the previous one left behind.
        for (std::size_t n = 0; n <= t.size(); ++n)
            ReadMobFile(t.substr(0, n), f.form);
    }
    SUCCEED();
}

// The form of a typical monster: every kind of entry.
void FillForm(MobFixture& f) {
    f.组合框_种类.setSelection(6);
    // The quote in the name makes the writer double it and the reader halve it again.
    f.编辑框_名称.setText("&cit's");
    f.列表框_技能.addItem("bartimer 10:5:'boss is here' <0.5 1 ");
    f.列表框_掉落物品.addItem("exp|5|\xB5\xF4\xC2\xE4"
                              "5\xBE\xAD\xD1\xE9");
    // This is the plugin item's description, which lacks the amount. The game item below has it,
    // and that difference is what the round trip test looks at.
    f.列表框_掉落物品.addItem("Test|1|0.1|10%\xB5\xC4\xBC\xB8\xC2\xCA\xB5\xF4\xC2\xE4Test");
    f.列表框_掉落物品.addItem("276|1-3|0.5|50%\xB5\xC4\xBC\xB8\xC2\xCA\xB5\xF4\xC2\xE4"
                              "1-3\xB8\xF6"
                              "276");
    f.列表框_装备.addItem("Test|\xCA\xD6\xB3\xD6\xB4\xA6\xD7\xB0\xB1\xB8\xCE\xAA\xA3\xBATest", 0);
    f.列表框_装备.addItem("Hat|\xC3\xB1\xD7\xD3\xB4\xA6\xD7\xB0\xB1\xB8\xCE\xAA\xA3\xBAHat", 4);
    f.列表框_属性.addItem("FollowRange: 1");
}

// The round trip goes through a real file and both handlers. Equal bytes alone could hide a loss
// on the first write, so the controls are compared as well.
TEST(MobReader, AWrittenFileReadsBackAndWritesTheSameBytes) {
    TempDir dir;
    CreatePluginFolders(dir.path(), {MobsFolder(dir.path())});
    MobFixture first(dir.path());
    FillForm(first);
    ScriptedServices s;
    // The file is named after the form's code, which is still the initial "Test", and goes into
    // the folder created above.
    GenerateMobFile(first.form, s, dir.path());
    const Path file = MobsFolder(dir.path()) / "Test.yml";
    const std::string written = ReadFileForTest(file);

    MobFixture second(dir.path());
    s.pick(file);
    ReadMobConfig(second.form, s);
    EXPECT_EQ(second.编辑框_名称.text(), "&cit's");
    EXPECT_EQ(second.组合框_种类.selection(), 6);
    EXPECT_EQ(second.列表框_技能.items(), first.列表框_技能.items());
    EXPECT_EQ(second.列表框_装备.items(), first.列表框_装备.items());
    EXPECT_EQ(second.列表框_属性.items(), first.列表框_属性.items());
    // The plugin item comes back in the game-item form, with its amount.
    EXPECT_EQ(second.列表框_掉落物品.itemText(1), "Test|1|0.1|10%\xB5\xC4\xBC\xB8\xC2\xCA\xB5\xF4\xC2\xE4"
                                                  "1\xB8\xF6Test");

    // The first and second form differ in a drop's description, but the writer uses only the
    // fields before it, so the bytes still agree.
    GenerateMobFile(second.form, s, dir.path());
    EXPECT_EQ(ReadFileForTest(file), written);
    // The two writes account for both messages; a successful read shows none.
    EXPECT_EQ(s.messages.size(), 2u);
}

TEST(ReadMobConfig, CancelOrAnUnreadableFileLeavesTheFormAsItWas) {
    TempDir dir;
    CreatePluginFolders(dir.path(), {MobsFolder(dir.path())});
    FilledFixture f;
    f.编辑框_名称.setText("mine");
    f.组合框_种类.setSelection(3);
    ScriptedServices s;
    // The picks are used up in order: the first call gets a cancelled dialog, the second a folder,
    // which can be picked but not read as a file.
    s.pick(std::nullopt).pick(MobsFolder(dir.path()));
    ReadMobConfig(f.form, s);
    EXPECT_TRUE(s.messages.empty());
    ReadMobConfig(f.form, s);
    EXPECT_EQ(s.messages, std::vector<Text>{Gbk("无法读取文件：") + PathForMessage(MobsFolder(dir.path())) +
                                            Gbk("\r\n这是一个文件夹，不是文件。\r\n表单保持不变。")});

    EXPECT_EQ(s.dialogsShown.size(), 2u);
    // The dialog starts in the mobs folder of the form's own program directory, not in the
    // temporary one, although that folder does not exist.
    EXPECT_EQ(s.dialogsShown[0].initialFolder, MobsFolder("/nonexistent-program-dir"));
    EXPECT_EQ(f.编辑框_名称.text(), "mine");
    EXPECT_EQ(f.编辑框_代号.text(), "Test");
    EXPECT_EQ(f.组合框_种类.selection(), 3);
    for (const MemListBox* list : {&f.列表框_掉落物品, &f.列表框_装备, &f.列表框_属性, &f.列表框_技能})
        EXPECT_EQ(list->items(), (Items{{"old", 9}}));
}

// An empty file is a valid one and reports nothing. It names no type, so there is nothing to
// select and the old selection stays.
TEST(ReadMobConfig, AnEmptyFileEmptiesTheFormButKeepsTheType) {
    TempDir dir;
    const Path file = dir.path() / "empty.yml";
    ASSERT_EQ(WriteWholeFile(file, ""), std::error_code());
    FilledFixture f;
    f.组合框_种类.setSelection(3);
    ScriptedServices s;
    s.pick(file);
    ReadMobConfig(f.form, s);
    EXPECT_TRUE(s.messages.empty());
    EXPECT_EQ(f.编辑框_代号.text(), "");
    EXPECT_EQ(f.编辑框_名称.text(), "");
    EXPECT_EQ(f.组合框_种类.selection(), 3);
    for (const MemListBox* list : {&f.列表框_掉落物品, &f.列表框_装备, &f.列表框_属性, &f.列表框_技能})
        EXPECT_EQ(list->count(), 0);
}

// The monster form over controls that mark its first change.
struct MarkedMobForm : MarkedControls<MobControls> {
    MarkedMobForm() {
        // Setting up the form may itself change controls, so the mark is cleared afterwards and
        // only a change made by the read counts.
        InitMobForm(form, "/nonexistent-program-dir");
        mark.firstChange.reset();
    }
};

// The file comes from a form with an entry in every list, so the read has something to allocate
// for each section before it may touch a control.
TEST(ReadMobConfig, TheFormChangesOnlyOnceTheWholeFileIsRead) {
    TempDir dir;
    MobFixture filled;
    FillForm(filled);
    const Path file = dir.path() / "m.yml";
    ASSERT_EQ(WriteWholeFile(file, MobFileText(filled.form)), std::error_code());
    ExpectAnAllocationFailureToLeaveTheFormAlone<MarkedMobForm>([&](MarkedMobForm& f) {
        // The services are created inside the callback so that every run has its own pick of the
        // file.
        ScriptedServices s;
        s.pick(file);
        ReadMobConfig(f.form, s);
    });
}

// Everything the read handler may change.
struct MobFormState {
    std::vector<Text> texts;
    int type;
    std::vector<Items> lists;
    // The defaulted comparison takes in any member added later, but StateOf has to fill it too.
    bool operator==(const MobFormState&) const = default;
};

// The order of texts and lists is arbitrary but must stay the same for both sides of a comparison.
MobFormState StateOf(const MobFixture& f) {
    return {{f.编辑框_代号.text(), f.编辑框_名称.text(), f.编辑框_血量.text(), f.编辑框_伤害.text()},
            f.组合框_种类.selection(),
            {f.列表框_掉落物品.items(), f.列表框_装备.items(), f.列表框_属性.items(), f.列表框_技能.items()}};
}

// The file of a form with one drop, one equipment and one option, and skills to make up `entries`.
Text FileOfEntries(int entries) {
    MobFixture f;
    f.列表框_掉落物品.addItem("exp|5|x");
    f.列表框_装备.addItem("Test|x", 0);
    f.列表框_属性.addItem("Size: 4");
    // Counting starts at 3 for the drop, the equipment and the option already added, so 10000
    // entries means 9997 skills. Values below 3 still give three entries.
    for (int i = 3; i < entries; ++i)
        f.列表框_技能.addItem("suicide =0 1 ");
    return MobFileText(f.form);
}

// Both bounds are tested at the last accepted value and at one more. The entry bound applies to
// the four lists together, the character bound to each text box alone.
TEST(ReadMobConfig, AFileBeyondTheFormsBoundsIsRefusedWhole) {
    const Text notRead = Gbk("表单保持不变。");
    // The messages spell out 100001 and 100000, and below 10001 and 10000, so changing either
    // constant means changing these texts too.
    const Text tooLong = Gbk("的文字有 100001 个字符，超过了一个输入框 100000 个字符的上限。") + notRead;
    const struct {
        const char* what;
        Text file;
        Text refusal; // after the file's name; empty: the file is read
    } cases[] = {
        {"10,000 entries in all the lists", FileOfEntries(kMaxReadEntries), ""},
        {"one more, in any list", FileOfEntries(kMaxReadEntries + 1),
         Gbk("文件中的列表共有 10001 项，超过了 10000 项的上限。") + notRead},
        {"a name of 100,000 characters", "M:\r\n  Display: '" + WideText(kMaxBoxCharacters) + "'\r\n", ""},
        {"the code", WideText(kMaxBoxCharacters + 1) + ":\r\n", Gbk("文件中“怪物代号”") + tooLong},
        {"the name", "M:\r\n  Display: '" + WideText(kMaxBoxCharacters + 1) + "'\r\n",
         Gbk("文件中“怪物名称”") + tooLong},
        {"the health", "M:\r\n  Health: " + std::string(kMaxBoxCharacters + 1, '1') + "\r\n",
         Gbk("文件中“怪物血量”") + tooLong},
        {"the damage", "M:\r\n  Damage: " + std::string(kMaxBoxCharacters + 1, '1') + "\r\n",
         Gbk("文件中“怪物伤害”") + tooLong},
    };
    TempDir dir;
    const Path file = dir.path() / "big.yml";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(WriteWholeFile(file, c.file), std::error_code());
        FilledFixture f;
        const MobFormState before = StateOf(f);
        ScriptedServices s;
        s.pick(file);
        ReadMobConfig(f.form, s);
        if (c.refusal.empty()) {
            EXPECT_TRUE(s.messages.empty());
            // An accepted file must give the same state as a direct read into a fresh form, which
            // also shows that none of the "old" items remain.
            MobFixture direct;
            ReadMobFile(c.file, direct.form);
            EXPECT_EQ(StateOf(f), StateOf(direct));
        } else {
            EXPECT_EQ(s.messages,
                      std::vector<Text>{Gbk("无法读取文件：") + PathForMessage(file) + "\r\n" + c.refusal});
            // The refusal comes before any change, so even the texts and lists that were within
            // bounds are not taken over.
            EXPECT_EQ(StateOf(f), before);
        }
    }
}

} // namespace
} // namespace mmg::test
