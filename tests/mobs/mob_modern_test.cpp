// The monster file in today's format: every catalogue row's line, the drops, equipment and
// options as today's plugin reads them, what cannot be converted, and the way back into the form.

#include "core/catalogue.h"
#include "core/gbk.h"
#include "core/numbers.h"
#include "core/quoting.h"
#include "mobs/mob_catalogues.h"
#include "mobs/mob_entries.h"
#include "mobs/mob_file.h"
#include "mobs/mob_handlers.h"
#include "mobs/mob_skill_lines.h"
#include "support/mob_fixture.h"
#include "support/random_texts.h"
#include "support/scripted_services.h"

#include <gtest/gtest.h>

#include <optional>

namespace mmg::test {
namespace {

// Leaving out the second argument passes a null pointer, so callers that do not check what failed
// to convert need no list of their own.
Text Modern(const MobForm& form, Unconverted* unconverted = nullptr) {
    return MobFileText(form, PluginFormat::Modern, unconverted);
}

// The skill section of a file: its lines between the head and the drops.
std::vector<Text> SkillLines(const Text& file) {
    // The head must have its line end right behind the colon. A file without skills has "Skills:
    // []" instead, so the search fails and the result is an empty list, the same as for a file
    // with no such section.
    const Text head = "  Skills:\r\n";
    const std::size_t start = file.find(head);
    // The search stops at the key without its line end, so it matches both a drop list and "Drops:
    // []". It takes the first match, so a skill line holding this text would cut the section
    // short.
    const std::size_t end = file.find("  Drops:");
    std::vector<Text> lines;
    if (start == Text::npos || end == Text::npos) return lines;
    for (const Text& line : SplitText(file.substr(start + head.size(), end - start - head.size()), "\r\n"))
        if (line.starts_with("  - ")) lines.push_back(line.substr(4));
    return lines;
}

// One run of the add handler and the lines it must lead to. The row number serves both as the
// selection in the skill box and as the index that marks the row as covered.
struct RowCase {
    int row;
    std::vector<Text> answers; // the row's prompts in order, then the health and chance answers
    std::vector<Text> lines;   // today's lines, without the list's "  - "
};

// Every row of the catalogue that adds an entry, through the real handler.
TEST(MobModernSkills, EachCatalogueRowGivesTodaysLineAndReadsBackAsTheSameEntry) {
    // A row stands here more than once where an answer picks another form: radius 0 turns damage
    // and lightning to @target and a message to @PlayersOnServer, and each weather word has its
    // own type. Some answers change on the way: potion level 2 is written as level=1, equipment
    // slot 4 as HEAD, health "<0.5" as <50%. Row 1 is one entry that becomes two lines, and
    // reading must join them into one entry again.
    const RowCase cases[] = {
        {0, {"Boss", "", ""}, {"activatespawner{spawner=Boss}"}},
        {1,
         {"10", "5", Gbk("boss 来了"), "<0.5", "1"},
         {Gbk("barCreate{name=bartimer;display=\"boss 来了\"} @PlayersInRadius{r=10} <50% 1"),
          "barRemove{name=bartimer;delay=100} <50% 1"}},
        {2, {"say hi", "", "1"}, {"command{c=\"say hi\"} 1"}},
        {4,
         {"3", "10", "true", "=0", "0.5"},
         {"damage{amount=10;ignoreArmor=true} @PlayersInRadius{r=3} ~onDeath 0.5"}},
        {4, {"0", "10", "false", "", ""}, {"damage{amount=10;ignoreArmor=false} @target"}},
        {5,
         {"3", "10", "true", "<0.1", "1"},
         {"damage{amount=10;ignoreArmor=true} @EntitiesInRadius{r=3} <10% 1"}},
        {6, {"10", "true", ">0.5", "1"}, {"damage{amount=10;ignoreArmor=true} @self >50% 1"}},
        {7, {"KingsCrown", "4", "", "1"}, {"equip{item=KingsCrown:HEAD} @self 1"}},
        {8,
         {"5", "4", "true", "false", "", "0.2"},
         {"explosion{yield=4;fire=true;blockdamage=false} @PlayersInRadius{r=5} 0.2"}},
        {9, {"8", "", ""}, {"forcepull @PlayersInRadius{r=8}"}},
        {10, {"8", "2", "1", "", ""}, {"forcepull{spread=2;vspread=1} @PlayersInRadius{r=8}"}},
        {11, {"20", "<0.3", "1"}, {"heal{amount=20} @self <30% 1"}},
        {12, {"4", "100", "", ""}, {"ignite{ticks=100} @PlayersInRadius{r=4}"}},
        {13, {"4", "100", "", ""}, {"ignite{ticks=100} @EntitiesInRadius{r=4}"}},
        {14, {"0", "6", "", ""}, {"lightning{damage=6} @target"}},
        {15, {"6", "6", "", ""}, {"lightning{damage=6} @EntitiesInRadius{r=6}"}},
        {16, {"20", Gbk("快跑"), "=0.1", "1"}, {Gbk("message{m=\"快跑\"} @PlayersInRadius{r=20} =10% 1")}},
        {16, {"0", "Boss died", "=0", "1"}, {"message{m=\"Boss died\"} @PlayersOnServer ~onDeath 1"}},
        {17, {"15", "", ""}, {"settarget @PlayersInRadius{r=15;limit=1;sort=RANDOM}"}},
        {18,
         {"5", "SLOW", "100", "2", "", ""},
         {"potion{type=SLOW;duration=100;level=1} @PlayersInRadius{r=5}"}},
        {20, {"SPEED", "200", "1", "", ""}, {"potion{type=SPEED;duration=200;level=0} @self"}},
        {21, {"200:150:15", "", ""}, {"pushbutton{x=200;y=150;z=15}"}},
        {23, {"=0", "1"}, {"suicide ~onDeath 1"}},
        {24, {"10", "", "0.5"}, {"teleport @NearestPlayer{r=10} 0.5"}},
        {25, {"200:64:-15", "", ""}, {"teleportto{location=200,64,-15} @self"}},
        {26, {"3", "2", "10", "", ""}, {"teleport{spreadh=3;spreadv=2} @NearestPlayer{r=10}"}},
        {27, {"6", "2", "1.5", "", ""}, {"throw{velocity=2;velocityY=1.5} @PlayersInRadius{r=6}"}},
        {28, {"rain", "600", "<1", "1"}, {"weather{type=rainy;duration=600} <1 1"}},
        {28, {"thunder", "20", "", ""}, {"weather{type=stormy;duration=20}"}},
        {28, {"clear", "20", "", ""}, {"weather{type=sunny;duration=20}"}},
        {29, {"Horse1", "", ""}, {"mount{type=Horse1}"}},
        {30, {"", "1"}, {"dismount 1"}},
        {31, {"Rider", "", ""}, {"summonpassenger{type=Rider}"}},
        {32, {"", ""}, {"ejectpassenger"}},
        {33, {"<5", ""}, {"mounttarget @target <5"}},
        {34, {"1:2:3", "40", "", ""}, {"togglelever{x=1;y=2;z=3;duration=40}"}},
        {35, {"50", "", ""}, {"sethealth{amount=50} @self"}},
        {36, {"500", "", ""}, {"setmaxhealth{amount=500} @self"}},
    };
    // Sized by the catalogue and not by the table above, so a row added to the catalogue without a
    // case here shows up as a failure in the last loop.
    std::vector<bool> seen(SkillRows().size());
    for (const RowCase& c : cases) {
        // Each case gets its own form, so the entry under test is the one at index 0 and the
        // file's skill section holds nothing else.
        MobFixture f;
        ScriptedServices s;
        for (const Text& a : c.answers)
            s.answer(a);
        // The handler works on the selected row, so the selection and the queued answers both have
        // to be in place before it is called.
        f.组合框_技能.setSelection(c.row);
        AddSkill(f.form, s);
        ASSERT_EQ(f.列表框_技能.count(), 1) << c.row;
        // An answer left over would mean that the row asked fewer questions than the case lists,
        // and the entry could still look right.
        EXPECT_EQ(s.pendingAnswers(), 0u) << c.row;
        const Text entry = f.列表框_技能.itemText(0);
        Unconverted unconverted;
        const Text file = Modern(f.form, &unconverted);
        EXPECT_EQ(SkillLines(file), c.lines) << c.row << " " << entry;
        EXPECT_TRUE(unconverted.empty()) << c.row;

        // The way back is checked twice: the entry must be the one the handler made, blanks
        // included, and writing the second form must give the same bytes. The second check would
        // also notice a change outside the skill list.
        MobFixture back;
        ReadMobFile(file, back.form);
        ASSERT_EQ(back.列表框_技能.count(), 1) << c.row;
        EXPECT_EQ(back.列表框_技能.itemText(0), entry) << c.row;
        EXPECT_EQ(Modern(back.form), file) << c.row;
        seen[static_cast<std::size_t>(c.row)] = true;
    }
    // Checks both directions: a row that is not refused must have had a case, and a refused row
    // must not have one. Rows 3, 19 and 22 have no case above, so they have to be the refused
    // ones.
    for (std::size_t row = 0; row < SkillRows().size(); ++row)
        EXPECT_EQ(seen[row], SkillRows()[row].kind != SkillKind::Refused) << "row " << row;
}

// What the window holds that today's grammar cannot say is written as it stands and named.
TEST(MobModernSkills, AnEntryThatDoesNotConvertIsWrittenAsItStandsAndTold) {
    const Text entries[] = {
        "damage abc:10:true <0.1 1 ", // a radius that is no number
        Gbk("燃烧 ~onAttack 0.5 "),   // no row of the catalogue
        "msg 5:'say \"hi\"' <1 1 ",   // a double quote in a message
        "potion 5:SPEED:100:0 <1 1 ", // level 0: nothing below the first level
        "damage 3::true <1 1 ",       // an empty answer
        "damage 3:1 0:true <1 1 ",    // a blank inside an answer
        "equip Crown:7 <1 1 ",        // no such slot
        "weather snow600 <1 1 ",      // no such weather
        "damage 3:10:true < 0.1 1 ",  // a blank in the health answer
        "suicide",                    // a hand-written line without the window's blanks
        "forcepull 3:4 <1 1 ",        // more answers than the row has
    };
    for (const Text& entry : entries) {
        MobFixture f;
        f.列表框_技能.addItem(entry);
        Unconverted unconverted;
        const Text file = Modern(f.form, &unconverted);
        // The one entry in the list that does convert. It is written unquoted, so the checks for
        // quoting, for the report and for an unchanged return do not apply to it.
        if (entry == "suicide") {
            // Today's plugin reads this one as the window would write it.
            EXPECT_EQ(SkillLines(file), std::vector<Text>{"suicide"});
            continue;
        }
        // Quoted: its blank at the end, and what YAML would take for a map (": "), stay its own.
        EXPECT_EQ(SkillLines(file),
                  std::vector<Text>{"'" + DoubleSingleQuotes(entry, QuoteWalk::Bytes) + "'"})
            << entry;
        // The report holds the entry as the window shows it, without the quotes and doubled quotes
        // of the file, and holds it once.
        EXPECT_EQ(unconverted, Unconverted{entry}) << entry;
        MobFixture back;
        ReadMobFile(file, back.form);
        ASSERT_EQ(back.列表框_技能.count(), 1);
        // Reading has to take off the outer quotes, halve the doubled ones and keep the blank at
        // the end, or the entry would differ from what the window held.
        EXPECT_EQ(back.列表框_技能.itemText(0), entry);
    }
}

// A line YAML would read as something else is single-quoted, and reads back as it was.
TEST(MobModernSkills, ALineYamlWouldMisreadIsQuoted) {
    // The three texts hold what YAML gives a meaning of its own: ": " starts a map value and " #"
    // starts a comment. The quote in "it's" must also be doubled once the line stands in single
    // quotes, which gives "it''s".
    MobFixture f;
    f.列表框_技能.addItem("msg 0:'Boss: down' =0 1 ");
    f.列表框_技能.addItem("cmd 'say it's #1' <1 1 ");
    f.列表框_属性.addItem("HorseColor: a: b");
    const Text file = Modern(f.form);
    EXPECT_EQ(SkillLines(file), (std::vector<Text>{"'message{m=\"Boss: down\"} @PlayersOnServer ~onDeath 1'",
                                                   "'command{c=\"say it''s #1\"} <1 1'"}));
    // For an option just the value is quoted. The key stays bare, so the line is still a key and
    // value of the options map.
    EXPECT_NE(file.find("    HorseColor: 'a: b'\r\n"), Text::npos);
    MobFixture back;
    ReadMobFile(file, back.form);
    EXPECT_EQ(back.列表框_技能.items(), f.列表框_技能.items());
    EXPECT_EQ(back.列表框_属性.items(), f.列表框_属性.items());
}

// A fraction between 0 and 1 becomes a percentage, so "<0.1" gives <10%. From 1 upwards the number
// stays as it is, so "<1" is not turned into <100%. Zero means death with "=" alone: "=0.0" gives
// ~onDeath, but ">0" stays. Text that is no such comparison is passed through.
TEST(MobModernSkills, HealthAnswersBecomeWhatThePromptPromises) {
    const std::pair<Text, Text> cases[] = {
        {"<0.1", " <10%"},
        {">0.5", " >50%"},
        {"=0.3", " =30%"},
        {"=0", " ~onDeath"},
        {"=0.0", " ~onDeath"},
        {"<5", " <5"},
        {"<10%", " <10%"},
        {"", ""},
        {"<1", " <1"},
        {">0", " >0"},
        {"abc", " abc"},
        {"~onAttack", " ~onAttack"},
        {"~onDeath", " ~onDeath"},
    };
    for (const auto& [health, tail] : cases) {
        // The two blanks at the end enclose an empty chance answer, so the expected line ends with
        // the health part and has no chance behind it.
        const std::optional<std::vector<Text>> lines = ModernSkillLines("suicide " + health + "  ");
        ASSERT_TRUE(lines) << health;
        EXPECT_EQ(*lines, std::vector<Text>{"suicide" + tail}) << health;
    }
}

// Drops, equipment and options through the real handlers' entries, and empty sections.
TEST(MobModernFile, TheWholeFileAsTodaysPluginReadsIt) {
    MobFixture f;
    f.编辑框_代号.setText(Gbk("僵尸王"));
    f.组合框_种类.setSelection(39); // ZOMBIE
    // The quote inside the name must come out doubled, because the display line is always written
    // in single quotes.
    f.编辑框_名称.setText(Gbk("&c僵尸'王"));
    f.编辑框_血量.setText("200");
    f.编辑框_伤害.setText("10");
    f.列表框_掉落物品.addItem(ExperienceDropEntry("10"));
    f.列表框_掉落物品.addItem(MoneyDropEntry("5"));
    f.列表框_掉落物品.addItem(PluginItemDropEntry("KingsCrown", "0.1"));
    // The numeric ids here must become names: 276 is written as DIAMOND_SWORD and 35:15 as
    // BLACK_WOOL. The text "diamond" below is no number and must pass unchanged, without being
    // reported.
    f.列表框_掉落物品.addItem(GameItemDropEntry("276", "1", "0.5"));
    f.列表框_掉落物品.addItem(GameItemDropEntry("35:15", "1-3", "1"));
    f.列表框_掉落物品.addItem(GameItemDropEntry("diamond", "2", "1"));
    // The slot is given twice, as the item text chosen in the window and as the number stored with
    // the list item. Both come from the same index, so they agree; slots 0 to 4 are written as
    // HAND, FEET, LEGS, CHEST and HEAD.
    for (int slot = 0; slot < 5; ++slot)
        f.列表框_装备.addItem(EquipmentEntry("Item" + NumberToText(slot), f.组合框_装备.itemText(slot)),
                              slot);
    for (const Text& item : OptionItems())
        f.列表框_属性.addItem(CodeOfChoice(item) + ": 1");
    Unconverted unconverted;
    const Text file = Modern(f.form, &unconverted);
    Text expected = Gbk("僵尸王:\r\n"
                        "  Type: ZOMBIE\r\n"
                        "  Display: '&c僵尸''王'\r\n"
                        "  Health: 200\r\n"
                        "  Damage: 10\r\n"
                        "  Skills: []\r\n"
                        "  Drops:\r\n"
                        "  - exp 10\r\n"
                        "  - money 5\r\n"
                        "  - KingsCrown 1 0.1\r\n"
                        "  - DIAMOND_SWORD 1 0.5\r\n"
                        "  - BLACK_WOOL 1-3 1\r\n"
                        "  - diamond 2 1\r\n"
                        "  Equipment:\r\n"
                        "  - Item0 HAND\r\n"
                        "  - Item1 FEET\r\n"
                        "  - Item2 LEGS\r\n"
                        "  - Item3 CHEST\r\n"
                        "  - Item4 HEAD\r\n"
                        "  Options:\r\n");
    // Options are written as a map, so their lines are indented by four blanks and have no dash,
    // unlike the other sections.
    for (const Text& item : OptionItems())
        expected += "    " + CodeOfChoice(item) + ": 1\r\n";
    EXPECT_EQ(file, expected);
    EXPECT_TRUE(unconverted.empty());

    // Read back: the converted ids come back as today's names, the rest as it was.
    MobFixture back;
    ReadMobFile(file, back.form);
    EXPECT_EQ(back.编辑框_代号.text(), f.编辑框_代号.text());
    EXPECT_EQ(back.组合框_种类.selection(), 39);
    EXPECT_EQ(back.编辑框_名称.text(), f.编辑框_名称.text());
    EXPECT_EQ(back.列表框_掉落物品.itemText(2), PluginItemDropEntry("KingsCrown", "0.1"));
    // This drop went in as 276 and comes back under its name, so the drop lists of the two forms
    // are not compared as a whole. The second writing is still the same, since a name is written
    // as it stands.
    EXPECT_EQ(back.列表框_掉落物品.itemText(3), GameItemDropEntry("DIAMOND_SWORD", "1", "0.5"));
    EXPECT_EQ(back.列表框_装备.items(), f.列表框_装备.items());
    EXPECT_EQ(back.列表框_属性.items(), f.列表框_属性.items());
    EXPECT_EQ(Modern(back.form), file);

    // With nothing but the code set, the empty lists must be written as [] and the empty options
    // map as {}. A bare key would be null in YAML. The type stays blank because no kind is
    // selected.
    MobFixture empty;
    empty.编辑框_代号.setText("A");
    EXPECT_EQ(Modern(empty.form),
              Gbk("A:\r\n  Type: \r\n  Display: '&c烈焰人'\r\n  Health: 30\r\n  Damage: 15\r\n"
                  "  Skills: []\r\n  Drops: []\r\n  Equipment: []\r\n  Options: {}\r\n"));
}

TEST(MobModernFile, WhatCannotBeConvertedIsWrittenAsGivenAndTold) {
    MobFixture f;
    f.列表框_掉落物品.addItem(GameItemDropEntry("9999", "1", "1"));
    // The part after the colon counts too: 35:15 converts in the test above, while 35:99 has no
    // name and must not fall back to that of plain 35.
    f.列表框_掉落物品.addItem(GameItemDropEntry("35:99", "1", "1"));
    f.列表框_属性.addItem("not an option");
    Unconverted unconverted;
    const Text file = Modern(f.form, &unconverted);
    EXPECT_NE(file.find("  - 9999 1 1\r\n"), Text::npos);
    EXPECT_NE(file.find("  - 35:99 1 1\r\n"), Text::npos);
    // Inside the map, any other text would make the whole file unreadable.
    EXPECT_NE(file.find("    # not an option\r\n"), Text::npos);
    // For a drop the id alone is reported, not the whole line. The order follows the file, drops
    // before options.
    EXPECT_EQ(unconverted, (Unconverted{"9999", "35:99", "not an option"}));
}

TEST(MobModernFile, EachFormatIsRecognisedWhateverTheChoice) {
    MobFixture f;
    f.列表框_属性.addItem("FollowRange: 1");
    f.列表框_技能.addItem("damage 3:10:true <0.1 1 ");
    // Without a format argument the writer uses the 2014 format. Both files come from the same
    // form, so the parsed skills and options must be equal although the lines on disk differ.
    const MobFileContent legacy = ParseMobFile(MobFileText(f.form), f.form);
    const MobFileContent modern = ParseMobFile(Modern(f.form), f.form);
    EXPECT_EQ(legacy.format, PluginFormat::Legacy);
    EXPECT_EQ(modern.format, PluginFormat::Modern);
    EXPECT_EQ(legacy.skills, modern.skills);
    EXPECT_EQ(legacy.options, modern.options);
    // A hand-written file with options as a list is the 2014 format, whatever its skill head.
    EXPECT_EQ(ParseMobFile("A:\r\n  Skills:\r\n  - x\r\n  Options:\r\n  - FollowRange: 1\r\n", f.form).format,
              PluginFormat::Legacy);
    // Read again, a file is written in its own format: the comparison of what would be lost.
    EXPECT_EQ(MobFileRewritten(Modern(f.form), f.form), Modern(f.form));
}

// Random forms of the catalogue's entries and of texts as a hand-written file gives them back.
TEST(MobModernFile, RandomFormsComeBackTheSameAndWriteTheSameBytes) {
    // None of the words holds a blank, since blanks separate the parts of a skill entry. Many do
    // not suit the question they answer, such as "Boss" for a radius, so entries that cannot be
    // converted are covered as well.
    const std::vector<Text> words = {"0", "1", "3", "0.5", "12", "Boss", Gbk("火焰"), "true", "SLOW"};
    for (std::uint32_t seed = 0; seed < 500; ++seed) {
        // The seed is the loop counter, so a failing form can be made again from the number in the
        // message. The texts passed along are pieces of the format's own syntax, which a careless
        // reader would take for structure.
        RandomTexts r(seed, {"  - ", "Skills:", "Options:", ": ", "{", "}", ";", "@", "~onDeath"});
        const auto word = [&] { return r.pick(words); };
        // Every value stands on one line of the file, so neither half of a line end is allowed.
        // The extra condition is optional, and an empty function counts as none.
        const auto line = [&r](const std::function<bool(const Text&)>& more = {}) {
            return r.text(8, [&more](const Text& t) {
                return !Holds(t, "\r") && !Holds(t, "\n") && (!more || more(t));
            });
        };
        MobFixture f;
        // The code is what stands before the first colon of the file, so a colon inside it could
        // not come back.
        f.编辑框_代号.setText(line([](const Text& t) { return !Holds(t, ":"); }));
        // -1 stands for no selection, which has to survive the trip like any kind.
        f.组合框_种类.setSelection(r.number(-1, f.组合框_种类.count() - 1));
        f.编辑框_名称.setText(line());
        f.编辑框_血量.setText(line());
        f.编辑框_伤害.setText(line());
        for (int i = r.count(); i > 0; --i) {
            const SkillRow& row = SkillRows()[static_cast<std::size_t>(r.number(0, 36))];
            if (row.kind == SkillKind::Refused || r.chance(20)) {
                // Any text that is not one of today's lines.
                f.列表框_技能.addItem(line([](const Text& t) {
                    // Both directions are ruled out. A text that reads as one of today's lines
                    // would come back as the window's entry, and an entry that converts would be
                    // written in another form, as "suicide" is further up.
                    return !LegacySkillEntry(std::vector<Text>{t}) && !ModernSkillLines(t);
                }));
                continue;
            }
            ScriptedServices s;
            // One answer for each step of the row, then the health and the chance, in the order in
            // which the handler asks.
            for (std::size_t k = 0; k < row.steps.size(); ++k)
                // The equipment's slot is a number of the window's.
                s.answer(row.keyword == "equip" && k == 1
                             ? NumberToText(static_cast<std::int32_t>(r.number(0, 4)))
                             : word());
            s.answer(r.pick(std::vector<Text>{"", "<0.1", "=0", ">0.25", "<5"})).answer(word());
            const int before = f.组合框_技能.selection();
            // The row is a reference into the catalogue, so its distance from the first element is
            // its index. This relies on SkillRows() handing out the same contiguous storage at
            // each call.
            f.组合框_技能.setSelection(static_cast<int>(&row - SkillRows().data()));
            AddSkill(f.form, s);
            f.组合框_技能.setSelection(before);
        }
        for (int i = r.count(); i > 0; --i) {
            // "|" separates the fields of a drop entry and a blank those of the written line, so a
            // name with either would be split, and an empty one would leave a field missing.
            const Text name =
                line([](const Text& t) { return !Holds(t, " ") && !Holds(t, "|") && !t.empty(); });
            switch (r.number(0, 3)) {
            case 0:
                f.列表框_掉落物品.addItem(ExperienceDropEntry(name));
                break;
            case 1:
                f.列表框_掉落物品.addItem(MoneyDropEntry(name));
                break;
            case 2:
                // With the prefix the name can be neither a bare number, which might be converted,
                // nor "exp" or "money", which begin the lines of the other kinds.
                f.列表框_掉落物品.addItem(PluginItemDropEntry("my_" + name, word()));
                break;
            default:
                // A name and not a number, because 276 would come back as DIAMOND_SWORD and the
                // lists would differ.
                f.列表框_掉落物品.addItem(GameItemDropEntry("DIAMOND_SWORD", word(), word()));
            }
        }
        for (int i = r.count(); i > 0; --i) {
            const int slot = r.number(0, 4);
            f.列表框_装备.addItem(EquipmentEntry(line([](const Text& t) { return !Holds(t, "|"); }),
                                                 f.组合框_装备.itemText(slot)),
                                  slot);
        }
        // The same option may be drawn more than once, and each of its lines must come back in its
        // place.
        for (int i = r.count(); i > 0; --i)
            f.列表框_属性.addItem(CodeOfChoice(r.pick(OptionItems())) + ": " + line());

        const Text file = Modern(f.form);
        MobFixture back;
        ReadMobFile(file, back.form);
        ASSERT_EQ(back.编辑框_代号.text(), f.编辑框_代号.text()) << seed;
        ASSERT_EQ(back.组合框_种类.selection(), f.组合框_种类.selection()) << seed;
        ASSERT_EQ(back.编辑框_名称.text(), f.编辑框_名称.text()) << seed;
        ASSERT_EQ(back.编辑框_血量.text(), f.编辑框_血量.text()) << seed;
        ASSERT_EQ(back.编辑框_伤害.text(), f.编辑框_伤害.text()) << seed;
        for (const auto& [mine, theirs] :
             {std::pair{&f.列表框_技能, &back.列表框_技能},
              std::pair{&f.列表框_掉落物品, &back.列表框_掉落物品},
              std::pair{&f.列表框_装备, &back.列表框_装备}, std::pair{&f.列表框_属性, &back.列表框_属性}})
            ASSERT_EQ(theirs->items(), mine->items()) << seed;
        // Equal texts in the fields are not enough: the second form must also write the same
        // bytes, which covers what the comparisons above do not look at.
        ASSERT_EQ(Modern(back.form), file) << seed;
    }
}

} // namespace
} // namespace mmg::test
