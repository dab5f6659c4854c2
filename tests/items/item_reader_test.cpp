// Item file texts taken apart into the form.

#include "core/colour.h"
#include "core/gbk.h"
#include "items/item_catalogues.h"
#include "items/item_file.h"
#include "support/item_fixture.h"

#include <gtest/gtest.h>

namespace mmg::test {
namespace {

using Items = std::vector<MemListBox::Item>;

// The lines, each followed by CR LF.
Text Lines(std::initializer_list<const char*> lines) {
    // CR LF follows the last line as well, so blocks made here can be joined with + and stay whole
    // lines.
    Text t;
    for (const char* line : lines)
        t.append(line).append("\r\n");
    return t;
}

// Rows fill this by position, so the order of the fields must match the case table in
// SectionsBecomeEntriesAgain.
struct ReaderCase {
    const char* name;
    Text file;
    // Expected edit box texts. The form starts filled, so an empty text here means that the reader
    // must blank the box, not merely leave it alone.
    Text key, id, data, display;
    std::vector<Text> lore;
    // Text together with the number stored beside it; for lore and attributes the texts alone are
    // compared.
    Items enchantments;
    std::vector<Text> attributes;
};

const Text kSword = "&b\xD7\xEA\xCA\xAF\xBD\xA3"; // &b钻石剑

// A file as the writer makes it, with the given lore, enchantment and option lines.
Text ItemFile(const Text& lore, const Text& enchantments, const Text& options) {
    // Lines supplies the key, the three values and the lore head. The arguments are pasted in
    // unchanged and must bring their own indent and line ends, which lets a case leave the final
    // CR LF off the last option.
    return Lines({"Test:", "  Id: 276", "  Data: 0", "  Display: '&b\xD7\xEA\xCA\xAF\xBD\xA3'", "  Lore: "}) +
           lore + "  Enchantments: \r\n" + enchantments + "  Options: \r\n" + options;
}

void Check(const ReaderCase& c) {
    SCOPED_TRACE(c.name);
    ItemFixture f;
    // Stale entries that must be gone after the read, or a reader that merely appends would pass.
    // The lore list needs none, as the form starts with one lore line.
    f.列表框_附魔.addItem("OLD|x|1", 1);
    f.列表框_属性.addItem("Old|x|y");
    ReadItemFile(c.file, f.form);
    EXPECT_EQ(f.编辑框_代号.text(), c.key);
    EXPECT_EQ(f.编辑框_物品ID.text(), c.id);
    EXPECT_EQ(f.编辑框_物品数据值.text(), c.data);
    EXPECT_EQ(f.编辑框_名称.text(), c.display);
    EXPECT_EQ(f.列表框_描述.texts(), c.lore);
    EXPECT_EQ(f.列表框_附魔.items(), c.enchantments);
    EXPECT_EQ(f.列表框_属性.texts(), c.attributes);
}

TEST(ItemReader, SectionsBecomeEntriesAgain) {
    const Text sharpness = Gbk("DAMAGE_ALL|锋利|5级");
    // DIG_SPEED:2.7 keeps 2.7 in its text but stores the level 2; LUCK, which has no known label,
    // gets an empty middle part; THORNS: without a level stores 0. An option value ends at the
    // next colon and space, so Lore: "a: b" yields just "a with its opening quote. A
    // KnockbackResistance of 0.5 is shown as 50%, an empty one as 0%. With LF-only line ends the
    // key is still found, but the other boxes and the lists end up empty. A bare Unbreakable line
    // counts as set, while a bare Health line is passed over.
    const ReaderCase cases[] = {
        {"as written from the initial form",
         ItemFile(Lines({"    - '&c\xC7\xBF\xB4\xF3\xB5\xC4\xB1\xA6\xBD\xA3'"}), "", ""),
         "Test",
         "276",
         "0",
         kSword,
         {Gbk("&c强大的宝剑")},
         {},
         {}},
        {"enchantments: known, unknown after it, a fraction of a level",
         ItemFile("", Lines({"  - DAMAGE_ALL:5", "  - LUCK:1", "  - DIG_SPEED:2.7", "  - DURABILITY:-3"}),
                  ""),
         "Test",
         "276",
         "0",
         kSword,
         {},
         {{sharpness, 5},
          {Gbk("LUCK||1级"), 1},
          {Gbk("DIG_SPEED|效率|2.7级"), 2},
          {Gbk("DURABILITY|耐久|-3级"), -3}},
         {}},
        {"every option key",
         ItemFile("", "",
                  Lines({"    Damage: 10", "    Health: 5", "    KnockbackResistance: 0.5",
                         "    MovementSpeed: 0.07", "    Color: 1,2,3", "    Player: 197",
                         "    Unbreakable: yes", "    HideFlags: true", "    Lore: \"abc\"",
                         "    Lore: \"a: b\"", "    Lore: \"q\\\"\\\\\""})),
         "Test",
         "276",
         "0",
         kSword,
         {},
         {},
         {Gbk("Damage|10|伤害：10"), Gbk("Health|5|增加血量：5"),
          Gbk("KnockbackResistance|0.5|击退抗性：50%"), Gbk("MovementSpeed|0.07|速度加成7%"),
          Gbk("Color|1,2,3|皮革颜色：1,2,3"), Gbk("Player|197|头颅ID：197"),
          Gbk("Unbreakable|true|无限耐久度"), Gbk("HideFlags|true|隐藏属性"),
          Gbk("Lore|\"abc\"|Lore：\"abc\""), Gbk("Lore|\"a|Lore：\"a"),
          Gbk("Lore|\"q\\\"\\\\\"|Lore：\"q\\\"\\\\\"")}},
        {"the last option line has no CR, with or without its line end",
         ItemFile("", "", "    Health: 2\r\n    Damage: 10\r\n"),
         "Test",
         "276",
         "0",
         kSword,
         {},
         {},
         {Gbk("Health|2|增加血量：2"), Gbk("Damage|10|伤害：10")}},
        {"no line end after the last option",
         ItemFile("", "", "    Damage: 10"),
         "Test",
         "276",
         "0",
         kSword,
         {},
         {},
         {Gbk("Damage|10|伤害：10")}},
        {"an empty value stays empty",
         ItemFile("", "", Lines({"    KnockbackResistance: "})),
         "Test",
         "276",
         "0",
         kSword,
         {},
         {},
         {Gbk("KnockbackResistance||击退抗性：0%")}},
        {"unknown or miscased keys add nothing, the lines after them still count",
         ItemFile("", "", Lines({"    Damage: 1", "    Amount: 3", "    damage: 4", "    Health: 2"})),
         "Test",
         "276",
         "0",
         kSword,
         {},
         {},
         {Gbk("Damage|1|伤害：1"), Gbk("Health|2|增加血量：2")}},
        {"empty lore line in the middle is kept, at the end it is lost",
         ItemFile(Lines({"    - 'a'", "    - ''", "    - 'b'", "    - ''"}), "", ""),
         "Test",
         "276",
         "0",
         kSword,
         {"a", "", "b"},
         {},
         {}},
        {"doubled single quotes are single again",
         Lines({"Test:", "  Id: 1", "  Data: 2", "  Display: 'King''s '''", "  Lore: ", "    - ''''",
                "    - 'a''b'", "    - 'x'''", "    - 'lone ' quote'", "  Enchantments: ", "  Options: "}),
         "Test",
         "1",
         "2",
         "King's '",
         {"'", "a'b", "x'", "lone ' quote"},
         {},
         {}},
        {"LF-only line ends",
         "Test:\n  Id: 276\n  Data: 0\n  Display: 'x'\n  Lore: \n    - 'a'\n  Enchantments: \n  - "
         "DAMAGE_ALL:5\n"
         "  Options: \n    Damage: 10\n",
         "Test",
         "",
         "",
         "",
         {},
         {},
         {}},
        {"no options head: no attributes",
         Lines({"Test:", "  Id: 276", "  Lore: ", "    - 'a'", "  Enchantments: ", "    Damage: 10"}),
         "Test",
         "276",
         "",
         "",
         {"a"},
         {},
         {}},
        {"lines the writer never makes are passed over",
         ItemFile("", Lines({"  - DAMAGE_ALL:5", "  - JUNK", "  - ", "  - THORNS:", "  - :4"}),
                  Lines({"    Damage: 1", "    ", "        ", "    Health", "    Color:9", "    Unbreakable",
                         "    Player: 3"})),
         "Test",
         "276",
         "0",
         kSword,
         {},
         {{sharpness, 5}, {Gbk("THORNS|荆棘|级"), 0}, {Gbk("||4级"), 4}},
         {Gbk("Damage|1|伤害：1"), Gbk("Unbreakable|true|无限耐久度"), Gbk("Player|3|头颅ID：3")}},
        {"empty text", "", "", "", "", "", {}, {}, {}},
        {"ends right after the options head", "a:b\r\n  Options: ", "a", "", "", "", {}, {}, {}},
        {"a lone lead byte at the end", "k:\r\n  Id: \x81", "k", "", "", "", {}, {}, {}},
    };
    for (const ReaderCase& c : cases)
        Check(c);
}

// The fixed entry stands for true: a false flag gives none, as a missing line does.
TEST(ItemReader, AFalseFlagGivesNoEntry) {
    // The raw text after the colon and space, and whether an entry is due. The words false, no and
    // off switch the flag off, and the rows show that capitals and outer spaces do not matter; a
    // quoted 'false', falsely, 0 and an empty value still count as set.
    const struct {
        const char* value;
        bool entry;
    } cases[] = {
        {"false", false},  {"False", false},   {"FALSE", false}, {"no", false},
        {"OFF", false},    {" false ", false}, {"true", true},   {"1", true},
        {"'false'", true}, {"falsely", true},  {"0", true},      {"", true},
    };
    for (const auto& c : cases) {
        for (const char* key : {"Unbreakable", "HideFlags"}) {
            SCOPED_TRACE(std::string(key) + ": " + c.value);
            ItemFixture f;
            // The Damage line behind the flag shows that a dropped flag does not stop the reader.
            // Text(key) makes the joins string operations, since two char pointers cannot be
            // added.
            ReadItemFile(ItemFile("", "", "    " + Text(key) + ": " + c.value + "\r\n    Damage: 1\r\n"),
                         f.form);
            std::vector<Text> expected;
            // The entry carries the fixed value true whatever the file held, so falsely gives the
            // same entry as 1. Both keys need a catalogue row, because the lookup result is
            // dereferenced at once.
            if (c.entry) expected.push_back(AttributeEntry(*AttributeRowOfKey(key), "true", {}));
            expected.push_back(Gbk("Damage|1|伤害：1"));
            EXPECT_EQ(f.列表框_属性.texts(), expected);
        }
    }
}

TEST(ItemReader, LeavesLoreBoxCombosAndNameColourAlone) {
    ItemFixture f;
    // Four different rows, so a reset or a mix-up between the combo boxes would show in the
    // comparison at the end.
    f.组合框_颜色a.setSelection(12);
    f.组合框_颜色b.setSelection(3);
    f.组合框_附魔.setSelection(4);
    f.组合框_属性.setSelection(8);
    f.编辑框_名称.setTextColour(RGB(254, 63, 63));
    f.编辑框_描述.setText("typing");
    f.编辑框_描述.setTextColour(RGB(0, 190, 190));

    // The Display value starts with a colour code, yet the name's text colour must stay as set
    // above: the reader replaces the text alone.
    ReadItemFile(Lines({"Other:", "  Display: '&e\xD7\xEA'"}), f.form);

    EXPECT_EQ(f.编辑框_名称.text(), "&e\xD7\xEA");
    EXPECT_EQ(f.编辑框_名称.textColour(), RGB(254, 63, 63));
    EXPECT_EQ(f.编辑框_描述.text(), "typing");
    EXPECT_EQ(f.编辑框_描述.textColour(), RGB(0, 190, 190));
    EXPECT_EQ((std::vector<int>{f.组合框_颜色a.selection(), f.组合框_颜色b.selection(),
                                f.组合框_附魔.selection(), f.组合框_属性.selection()}),
              (std::vector<int>{12, 3, 4, 8}));
    EXPECT_TRUE(f.列表框_描述.items().empty()); // cleared although the file has no lore section
}

// A list that notes when it is cleared.
class ClearLog : public MemListBox {
public:
    // The list keeps a reference to the log, so the log must be declared before the lists and
    // outlive them.
    ClearLog(std::string name, std::string& log) : m_name(std::move(name)), m_log(log) {}
    // The name is noted at each call, even when the list is already empty; the base class then
    // does the clearing.
    void clear() override {
        m_log += m_name;
        MemListBox::clear();
    }

private:
    std::string m_name;
    std::string& m_log;
};

TEST(ItemReader, ClearsAttributesThenEnchantmentsThenLore) {
    ItemFixture f;
    std::string log;
    ClearLog lore("L", log), enchantments("E", log), attributes("A", log);
    // The logging lists take the places of the fixture's own, and the other controls are borrowed
    // from it.
    ItemForm form{f.编辑框_代号,  f.编辑框_物品ID, f.编辑框_物品数据值, f.编辑框_名称,
                  f.组合框_颜色a, f.编辑框_描述,   f.组合框_颜色b,      lore,
                  f.组合框_附魔,  enchantments,    f.组合框_属性,       attributes,
                  f.通用对话框1};
    // An empty text has no sections, yet the three lists must still be cleared, once each and in
    // this order.
    ReadItemFile("", form);
    EXPECT_EQ(log, "AEL");
}

} // namespace
} // namespace mmg::test
