// The item file in today's format (plugin 5.x), byte for byte: what the writer makes of every
// catalogue row, of ids, data values and slots, and what the reader takes back, also from files
// written by hand.

#include "core/catalogue.h"
#include "core/game_data.h"
#include "core/gbk.h"
#include "items/item_catalogues.h"
#include "items/item_file.h"
#include "support/item_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace mmg::test {
namespace {

using Items = std::vector<MemListBox::Item>;

// The lines, each followed by CR LF.
Text Lines(std::initializer_list<const char*> lines) {
    // Every line gets its CR LF, the last one too, so results can be joined end to end as kHead +
    // Lines(...) does. A case whose last line has no line end has to spell out its text instead.
    Text t;
    for (const char* line : lines)
        t.append(line).append("\r\n");
    return t;
}

// The format is fixed here, so no test depends on a default. With the null default only the bytes
// are compared; a test that also checks what could not be converted passes its own list.
Text Write(const ItemForm& form, Unconverted* unconverted = nullptr) {
    return ItemFileText(form, PluginFormat::Modern, unconverted);
}

// Everything a read puts into the form.
struct ReadBack {
    // The member order matters: FormOf and the expected values of the reader cases fill this
    // struct by position. The four texts stand side by side with the same type, so swapping two of
    // them would still compile.
    Text code, id, data, name;
    std::vector<Text> lore;
    // Each item is the entry's text and the number beside it: the level for an enchantment, 0 for
    // an attribute that was read.
    Items enchantments, attributes;
    // Equality covers every member, so a case fails on an extra or reordered entry or a wrong
    // number, not only on a wrong text.
    bool operator==(const ReadBack&) const = default;
};

ReadBack FormOf(const ItemFixture& f) {
    // The lore is taken as texts alone, while the other two lists keep their numbers, since the
    // writer takes an enchantment's level from the number and not from the text.
    return {f.编辑框_代号.text(),  f.编辑框_物品ID.text(), f.编辑框_物品数据值.text(), f.编辑框_名称.text(),
            f.列表框_描述.texts(), f.列表框_附魔.items(),  f.列表框_属性.items()};
}

ReadBack Read(const Text& file) {
    ItemFixture f;
    // Stale rows in both lists before the read. A reader that added to the lists without emptying
    // them first would leave these in the result, and every comparison made through this helper
    // would fail.
    f.列表框_附魔.addItem("OLD|x|1", 1);
    f.列表框_属性.addItem("Old|x|y");
    ReadItemFile(file, f.form);
    return FormOf(f);
}

// Every row of both catalogues once, in catalogue order: the four attribute rows come first, so
// the form read back holds them in the same order.
void FillEveryRow(ItemFixture& f) {
    // Makes the three lines below the whole lore, whatever the fixture holds at the start.
    f.列表框_描述.clear();
    f.列表框_描述.addItem(Gbk("&c强大的宝剑"));
    // The quote has to come out doubled between the single quotes: King's is written as 'King''s'.
    f.列表框_描述.addItem("King's");
    // An empty line is still an entry of its own, written as '' and read back as an empty line,
    // not dropped.
    f.列表框_描述.addItem("");
    const std::vector<Text>& enchantments = EnchantmentItems();
    for (std::size_t i = 0; i < enchantments.size(); ++i) {
        // Each row gets a level of its own, counted from 1: index 0 gives "power 1" and index 21
        // gives "aqua_affinity 22". A row that is lost, doubled or out of place therefore shows up
        // in the numbers as well.
        const auto level = static_cast<std::int32_t>(i + 1);
        f.列表框_附魔.addItem(EnchantmentEntry(enchantments[i], std::to_string(level)), level);
    }
    // As the add button makes them; the quoted row's label shows the value, as a read gives it.
    const char* const values[] = {"8", "5", "0.5", "0.2", "255,0,16", "197", "", "", "\"a\\\"b\""};
    // The values are matched to the catalogue rows by index alone, so this array must have one
    // entry per row, in the same order. A row added to the catalogue needs its value here and its
    // line in kEveryRow.
    for (std::size_t i = 0; i < AttributeRows().size(); ++i) {
        const AttributeRow& row = AttributeRows()[i];
        // A row without prompts has a fixed value, and its slot in the array is never used; the
        // two empty strings only keep the later indexes right.
        f.列表框_属性.addItem(row.prompts.empty() ? AttributeEntry(row, row.fixedValue, {})
                                                  : AttributeEntry(row, values[i], values[i]));
    }
}

// The expected bytes are spelled out, with the Chinese text as GBK escapes, so the result does not
// depend on the writer or on this source's encoding. The first four attribute rows stand under the
// sword's slot and the other five under Options. MovementSpeed is entered as 0.2 and gets its
// operation added: "0.2 MULTIPLY_BASE".
const Text kEveryRow = "Test:\r\n"
                       "  Id: DIAMOND_SWORD\r\n"
                       "  Display: '&b\xD7\xEA\xCA\xAF\xBD\xA3'\r\n" // &b钻石剑
                       "  Lore:\r\n"
                       "  - '&c\xC7\xBF\xB4\xF3\xB5\xC4\xB1\xA6\xBD\xA3'\r\n" // &c强大的宝剑
                       "  - 'King''s'\r\n"
                       "  - ''\r\n"
                       "  Enchantments:\r\n"
                       "  - power 1\r\n"
                       "  - flame 2\r\n"
                       "  - infinity 3\r\n"
                       "  - punch 4\r\n"
                       "  - sharpness 5\r\n"
                       "  - bane_of_arthropods 6\r\n"
                       "  - smite 7\r\n"
                       "  - efficiency 8\r\n"
                       "  - unbreaking 9\r\n"
                       "  - fire_aspect 10\r\n"
                       "  - knockback 11\r\n"
                       "  - fortune 12\r\n"
                       "  - looting 13\r\n"
                       "  - respiration 14\r\n"
                       "  - protection 15\r\n"
                       "  - blast_protection 16\r\n"
                       "  - feather_falling 17\r\n"
                       "  - fire_protection 18\r\n"
                       "  - projectile_protection 19\r\n"
                       "  - silk_touch 20\r\n"
                       "  - thorns 21\r\n"
                       "  - aqua_affinity 22\r\n"
                       "  Attributes:\r\n"
                       "    MainHand:\r\n"
                       "      Damage: 8\r\n"
                       "      Health: 5\r\n"
                       "      KnockbackResistance: 0.5\r\n"
                       "      MovementSpeed: 0.2 MULTIPLY_BASE\r\n"
                       "  Options:\r\n"
                       "    Color: 255,0,16\r\n"
                       "    Player: 197\r\n"
                       "    Unbreakable: true\r\n"
                       "    HideFlags: true\r\n"
                       "    Lore: \"a\\\"b\"\r\n";

TEST(ItemModernWriter, EveryCatalogueRowByteForByteAndBack) {
    ItemFixture f;
    FillEveryRow(f);
    Unconverted unconverted;
    EXPECT_EQ(Write(f.form, &unconverted), kEveryRow);
    // No plugin reads a lore line under Options: it is written as it stands, and told.
    EXPECT_EQ(unconverted, std::vector<Text>{"Lore: \"a\\\"b\""});
    // The numeric id comes back as its name, and the data value it took with it as the window's 0.
    f.编辑框_物品ID.setText("DIAMOND_SWORD");
    EXPECT_EQ(Read(kEveryRow), FormOf(f));
}

// The table's keys are the game's own: each an enchantment of the newest version the game's names
// know, and each window name's key leads back to that name.
TEST(ItemModernWriter, EveryEnchantmentOfTheWindowHasTodaysKey) {
    // The set with only the last version in it: one bit per version, so three versions would give
    // 1 << 2 = 4. This relies on the newest version standing last in the list.
    const game::VersionSet newest = game::VersionSet{1} << (game::Versions().size() - 1);
    for (const Text& item : EnchantmentItems()) {
        const Text name = CodeOfChoice(item);
        const Text key = TodaysEnchantmentKey(name);
        // A common bit means that the newest version has this key. A key that was since renamed,
        // or is misspelt, gives 0 here.
        EXPECT_NE(game::EnchantmentVersions(key) & newest, 0u) << name << " " << key;
        // The way back must be unique as well: if two window names shared one key, the key could
        // lead back to only one of them and the other would fail here.
        EXPECT_EQ(LegacyEnchantmentName(key), name);
    }
}

TEST(ItemModernWriter, EmptySectionsAreEmptyListsAndMaps) {
    ItemFixture f;
    // With all four texts empty, the key line is a bare ":", Id has no blank after its colon, the
    // name is still quoted, and the Data line is left out altogether.
    for (MemEditBox* box : {&f.编辑框_代号, &f.编辑框_物品ID, &f.编辑框_物品数据值, &f.编辑框_名称})
        box->setText("");
    f.列表框_描述.clear();
    const Text file =
        ":\r\n  Id:\r\n  Display: ''\r\n  Lore: []\r\n  Enchantments: []\r\n  Attributes: {}\r\n"
        "  Options: {}\r\n";
    EXPECT_EQ(Write(f.form), file);
    // The file has no Data line, and the reader then gives "0", so an empty data value does not
    // survive the trip. The form to compare with is changed to match.
    f.编辑框_物品数据值.setText("0");
    EXPECT_EQ(Read(file), FormOf(f));
}

// The id and data value as the window holds them, the Id and Data lines they give, the slot that
// one attribute goes under and what is told as not converted.
struct MaterialCase {
    const char* name;
    Text id, data;
    // Whole lines with their CR LF, including the Data line when one is expected, because the text
    // is put straight between the key line and the Display line.
    Text lines; // from the Id line to the Display line
    Text slot;
    // Holds id:data, as in "276:5", or the id alone when the data value is 0, as in "9999". Empty
    // means that nothing may be told.
    std::vector<Text> unconverted;
};

TEST(ItemModernWriter, MaterialsDataValuesAndSlots) {
    // In the last case the byte 0x81 and the "a" after it form one GBK character, so that "a" must
    // stay while the "b" after the underscore becomes "B". The literal is cut after \x81 because a
    // hex escape takes in all hex digits that follow, and "a" is one.
    const MaterialCase cases[] = {
        {"a legacy id and its data value", "35", "15", "  Id: BLACK_WOOL\r\n", "MainHand", {}},
        {"id:data in the id box carries its own data value",
         "35:15",
         "0",
         "  Id: BLACK_WOOL\r\n",
         "MainHand",
         {}},
        {"armour by its legacy id", "310", "0", "  Id: DIAMOND_HELMET\r\n", "Head", {}},
        {"armour by its name, upper-cased",
         "diamond_chestplate",
         "0",
         "  Id: DIAMOND_CHESTPLATE\r\n",
         "Chest",
         {}},
        {"no data value", "Iron_Leggings", "", "  Id: IRON_LEGGINGS\r\n", "Legs", {}},
        {"a name keeps a data value other than 0",
         "golden_boots",
         "3",
         "  Id: GOLDEN_BOOTS\r\n  Data: 3\r\n",
         "Feet",
         {}},
        {"a pair the table does not hold: as given, for the plugin's converter",
         "276",
         "5",
         "  Id: 276\r\n  Data: 5\r\n",
         "MainHand",
         {"276:5"}},
        {"armour the table does not hold with this data value keeps its slot",
         "313",
         "7",
         "  Id: 313\r\n  Data: 7\r\n",
         "Feet",
         {"313:7"}},
        {"an id the table does not hold", "9999", "0", "  Id: 9999\r\n", "MainHand", {"9999"}},
        {"id:data the table does not hold is parted, as YAML would read it in base 60",
         "35:99",
         "0",
         "  Id: 35\r\n  Data: 99\r\n",
         "MainHand",
         {"35:99"}},
        {"a data value that is no number", "276", "x", "  Id: 276\r\n  Data: x\r\n", "MainHand", {"276:x"}},
        {"only letters where a character begins are upper-cased",
         "\x81"
         "a_b",
         "0",
         "  Id: \x81"
         "a_B\r\n",
         "MainHand",
         {}},
    };
    for (const MaterialCase& c : cases) {
        SCOPED_TRACE(c.name);
        ItemFixture f;
        f.编辑框_物品ID.setText(c.id);
        f.编辑框_物品数据值.setText(c.data);
        f.编辑框_名称.setText("x");
        f.列表框_描述.clear();
        // The slot is written only as the head over an attribute; without an entry the section
        // would be "{}" and the slot could not be checked.
        f.列表框_属性.addItem(AttributeEntry(*AttributeRowOfKey("Damage"), "1", "1"));
        Unconverted unconverted;
        EXPECT_EQ(Write(f.form, &unconverted), "Test:\r\n" + c.lines +
                                                   "  Display: 'x'\r\n  Lore: []\r\n  Enchantments: []\r\n"
                                                   "  Attributes:\r\n    " +
                                                   c.slot + ":\r\n      Damage: 1\r\n  Options: {}\r\n");
        EXPECT_EQ(unconverted, c.unconverted);
    }
}

TEST(ItemModernWriter, WhatHasNoNameOfTodayIsWrittenAsGivenAndTold) {
    ItemFixture f;
    f.列表框_描述.clear();
    f.列表框_附魔.addItem(EnchantmentEntry("LUCK|", "2"), 2);    // read from a 2014 file
    f.列表框_附魔.addItem(EnchantmentEntry("mending|", "1"), 1); // already today's key
    f.列表框_附魔.addItem(EnchantmentEntry("a b|", "3x"), 3);    // the level is the number beside it
    // With no "|" there is no value either. The unknown key goes under Options as a bare "Solo:"
    // and is told.
    f.列表框_属性.addItem("Solo");                               // a key that no row has
    // An empty value gets neither a blank nor the MULTIPLY_BASE operation, so the line ends at its
    // colon. Its key is a known one, so it is not told.
    f.列表框_属性.addItem(AttributeEntry(*AttributeRowOfKey("MovementSpeed"), "", "")); // no value
    Unconverted unconverted;
    EXPECT_EQ(Write(f.form, &unconverted), "Test:\r\n  Id: DIAMOND_SWORD\r\n"
                                           "  Display: '&b\xD7\xEA\xCA\xAF\xBD\xA3'\r\n  Lore: []\r\n"
                                           "  Enchantments:\r\n  - LUCK 2\r\n  - mending 1\r\n  - a b 3\r\n"
                                           "  Attributes:\r\n    MainHand:\r\n      MovementSpeed:\r\n"
                                           "  Options:\r\n    Solo:\r\n");
    // In the order written, enchantments before options. "mending 1" is missing because it is a
    // valid key of today, although the window has no row for it.
    EXPECT_EQ(unconverted, (std::vector<Text>{"LUCK 2", "a b 3", "Solo:"}));
}

struct ReaderCase {
    const char* name;
    Text file;
    // The whole form, not only what the file names: without their lines the id and name are
    // expected as "" and the data value as "0".
    ReadBack expected;
};

// Ends with a line end, so that sections can be added. On its own it is taken for the 2014 format,
// as the format test below shows, so every reader case built on it adds an Attributes head, if
// only "Attributes: {}".
const Text kHead = Lines({"Test:", "  Id: DIAMOND_SWORD", "  Display: 'x'"});

// The value serves as the label too, which is how a read builds an entry that has no fixed value.
// The key must be one of the catalogue's, since the row found is used without a check.
Text Entry(const char* key, const Text& value) {
    return AttributeEntry(*AttributeRowOfKey(key), value, value);
}

TEST(ItemModernReader, HandWrittenFilesGiveTheEntriesTheFormHolds) {
    // An entry is the window's name, its label and the level shown, parted by "|". The file's
    // "sharpness 5" must come back under the old name DAMAGE_ALL, with 5 also as the number.
    const Text sharpness = Gbk("DAMAGE_ALL|锋利|5级");
    const Text unbreakable = AttributeEntry(*AttributeRowOfKey("Unbreakable"), "true", {});
    // Some results are easy to misread. Of the six enchantment items four are read, as "looting"
    // and the bare "-" have no level. "Damage: 10 ADD" keeps its operation in the value, while
    // MovementSpeed loses its MULTIPLY_BASE and is skipped without it. Player under Display is
    // deeper than the options and is not taken, but Damage directly under Options is.
    const ReaderCase cases[] = {
        {"keys in another order, comments, blank lines, deeper lists, no Data line",
         Lines({"# a sword", "Sword:", "  Attributes:", "    OffHand:", "      Health: 2",
                "  Lore:", "    - 'a''b'", "", "    - plain", "  Display: '&bS'",
                "  Enchantments:", "  # none yet", "  - sharpness 5", "  Id: diamond_sword"}),
         {"Sword",
          "diamond_sword",
          "0",
          "&bS",
          {"a'b", "plain"},
          {{sharpness, 5}},
          {{Entry("Health", "2"), 0}}}},
        {"four blanks of indent",
         Lines({"Sword:", "    Id: STICK", "    Data: 2", "    Lore:", "    - 'a'",
                "    Attributes:", "        Head:", "            Damage: 1"}),
         {"Sword", "STICK", "2", "", {"a"}, {}, {{Entry("Damage", "1"), 0}}}},
        {"enchantments: today's keys, a legacy name, NAME:LEVEL, a key the window lacks; no level is not "
         "read",
         kHead +
             Lines({"  Enchantments:", "  - sharpness 5", "  - DIG_SPEED 2", "  - silk_touch:1",
                    "  - mending 1 ", "  - looting", "  -"}) +
             "  Attributes: {}\r\n",
         {"Test",
          "DIAMOND_SWORD",
          "0",
          "x",
          {},
          {{sharpness, 5},
           {Gbk("DIG_SPEED|效率|2级"), 2},
           {Gbk("SILK_TOUCH|精确采集|1级"), 1},
           {Gbk("mending||1级"), 1}},
          {}}},
        {"attributes under any slot; another attribute, another operation or no slot is not read",
         kHead + Lines({"  Attributes:", "    Damage: 3", "    All:", "      Damage: 10 ADD",
                        "      Armor: 2", "      MovementSpeed: 0.1", "    Feet:",
                        "      MovementSpeed: 0.04 MULTIPLY_BASE", "      KnockbackResistance: 1"}),
         {"Test",
          "DIAMOND_SWORD",
          "0",
          "x",
          {},
          {},
          {{Entry("Damage", "10 ADD"), 0},
           {Entry("MovementSpeed", "0.04"), 0},
           {Entry("KnockbackResistance", "1"), 0}}}},
        {"options: the rows by their keys, a false flag none, an attribute row too; deeper keys are not "
         "options",
         kHead + Lines({"  Attributes: {}", "  Options:", "    Unbreakable: false", "    HideFlags: true",
                        "    Color: 1,2,3", "    Damage: 4", "    Amount: 2",
                        "    Display:", "      Player: x", "    Lore: \"q\""}),
         {"Test",
          "DIAMOND_SWORD",
          "0",
          "x",
          {},
          {},
          {{Gbk("HideFlags|true|隐藏属性"), 0},
           {Entry("Color", "1,2,3"), 0},
           {Entry("Damage", "4"), 0},
           {Entry("Lore", "\"q\""), 0}}}},
        {"the file's next item is not read",
         kHead + Lines({"  Attributes: {}", "  Options:", "    Unbreakable: true", "Other:", "  Id: STONE",
                        "  Lore:", "  - 'no'"}),
         {"Test", "DIAMOND_SWORD", "0", "x", {}, {}, {{unbreakable, 0}}}},
        {"a display that is not single-quoted stays as it is",
         Lines({"K:", "  Display: \"&a\"", "  Attributes: {}"}),
         {"K", "", "0", "\"&a\"", {}, {}, {}}},
        {"no line end after the last line",
         "K:\r\n  Attributes:\r\n    MainHand:\r\n      Damage: 7",
         {"K", "", "0", "", {}, {}, {{Entry("Damage", "7"), 0}}}},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ItemFileContent content = ParseItemFile(c.file);
        // Checked apart from the contents: a file taken for the 2014 format would go to the other
        // reader, and the comparison below would then say nothing about this one.
        EXPECT_EQ(content.format, PluginFormat::Modern);
        EXPECT_EQ(Read(c.file), c.expected);
    }
}

TEST(ItemModernReader, TheFormatIsToldByTheSectionHeads) {
    // The blank before the line end after Lore:, Enchantments: and Options: belongs to the 2014
    // heads and decides the format, so it must stay in this text.
    const Text legacy = "Test:\r\n  Id: 276\r\n  Data: 0\r\n  Display: 'x'\r\n  Lore: \r\n    - 'a'\r\n"
                        "  Enchantments: \r\n  - DAMAGE_ALL:5\r\n  Options: \r\n    Damage: 10\r\n";
    // Legacy is also the answer when nothing speaks for either format, as for the empty file or
    // one with only an id and a name. A head counts for today's format only when it is indented
    // under an item's key.
    const struct {
        const char* name;
        Text file;
        PluginFormat format;
    } cases[] = {
        {"today's writer", kEveryRow, PluginFormat::Modern},
        {"the 2014 writer", legacy, PluginFormat::Legacy},
        // The 2014 writer's heads always win: its lore lines may be anything.
        {"a 2014 file with a line like today's head",
         "Test:\r\n  Lore: \r\n    - 'a\r\n  Attributes: b'\r\n  Enchantments: \r\n  Options: \r\n",
         PluginFormat::Legacy},
        {"by hand for today's plugin, without attributes", kHead + Lines({"  Lore:", "  - 'a'"}),
         PluginFormat::Modern},
        {"a top-level key of that name is no item's head", "Attributes:\r\n  Id: STONE\r\n",
         PluginFormat::Legacy},
        {"no section at all", kHead, PluginFormat::Legacy},
        {"nothing", "", PluginFormat::Legacy},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseItemFile(c.file).format, c.format) << c.name;

    // A 2014 file whose blanks at the line ends an editor took away reads as today's, whole: its
    // 2014 heads are gone, and today's reader takes its lines too.
    std::string stripped = legacy;
    // Takes one blank away per pass and searches again from the start until no line ends in a
    // blank, so runs of blanks go too. The inner brackets are needed: without them "at" would
    // receive the result of the comparison, not the position.
    for (std::size_t at; (at = stripped.find(" \r\n")) != std::string::npos;)
        stripped.erase(at, 1);
    EXPECT_EQ(ParseItemFile(stripped).format, PluginFormat::Modern);
    // Today's reader has to cope with what the 2014 writer left: the deeper lore list,
    // "DAMAGE_ALL:5" with a colon, and Damage under Options instead of under a slot.
    EXPECT_EQ(Read(stripped), Read(legacy));
}

TEST(ItemModernReader, WrittenAgainInTheFormatItWasReadIn) {
    // Reading and writing in one step, with the format taken from the text itself; for a file that
    // the form holds completely, nothing may change.
    EXPECT_EQ(ItemFileRewritten(kEveryRow), kEveryRow);
    // What the form does not hold is not in the text written again: the comparison tells the user.
    const Text file = kHead + Lines({"  Amount: 3", "  Lore: []", "  Enchantments: []",
                                     "  Attributes:", "    MainHand:", "      Armor: 2", "  Options: {}"});
    // Amount and Armor have no place in the form and disappear. Armor was the only entry under
    // MainHand, so the slot line goes with it and the section is written as "{}".
    EXPECT_EQ(ItemFileRewritten(file),
              kHead + Lines({"  Lore: []", "  Enchantments: []", "  Attributes: {}", "  Options: {}"}));
}

} // namespace
} // namespace mmg::test
