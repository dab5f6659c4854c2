// The item file text, byte for byte.

#include "core/gbk.h"
#include "items/item_file.h"
#include "support/item_fixture.h"

#include <gtest/gtest.h>

namespace mmg::test {
namespace {

// What the untouched form gives, up to the lore head. Tests that change one of the four edit boxes
// spell out the whole text instead.
const Text kHead = "Test:\r\n"
                   "  Id: 276\r\n"
                   "  Data: 0\r\n"
                   "  Display: '&b\xD7\xEA\xCA\xAF\xBD\xA3'\r\n" // &b钻石剑
                   "  Lore: \r\n";

TEST(ItemWriter, InitialFormGivesTheEightLines) {
    ItemFixture f;
    EXPECT_EQ(ItemFileText(f.form),
              kHead + "    - '&c\xC7\xBF\xB4\xF3\xB5\xC4\xB1\xA6\xBD\xA3'\r\n" // &c强大的宝剑
                      "  Enchantments: \r\n"
                      "  Options: \r\n");
}

TEST(ItemWriter, EntriesGiveTheirLinesInListOrder) {
    ItemFixture f;
    f.列表框_描述.clear();
    f.列表框_附魔.addItem("DAMAGE_ALL|\xB7\xE6\xC0\xFB|5\xBC\xB6", 5);
    // The same entry twice must give two lines: nothing is merged.
    f.列表框_附魔.addItem("DAMAGE_ALL|\xB7\xE6\xC0\xFB|5\xBC\xB6", 5);
    f.列表框_附魔.addItem("DIG_SPEED|\xD0\xA7\xC2\xCA|2.5\xBC\xB6", 2); // the level is the number beside it
    f.列表框_附魔.addItem("NO_BAR", -3);                                // no name before a "|"
    // The literal is split because a hex escape takes in as many hex digits as follow it: \xBA and
    // 10 in one piece would be read as a single escape, too large for a char.
    f.列表框_属性.addItem("Damage|10|\xC9\xCB\xBA\xA6\xA3\xBA"
                          "10");
    f.列表框_属性.addItem("KnockbackResistance||\xBB\xF7\xCD\xCB\xBF\xB9\xD0\xD4\xA3\xBA"
                          "0%");
    // The middle part goes out as it is, quotes and backslash included; the display part after the
    // second bar is not used.
    f.列表框_属性.addItem("Lore|\"a\\\"b\"|Lore\xA3\xBA"
                          "a\"b");
    f.列表框_属性.addItem("Lore|\"a|b\"|Lore\xA3\xBA"
                          "a|b");  // the value ends at the next "|"
    f.列表框_属性.addItem("Solo"); // fewer parts: an empty value
    // An empty entry still gives a line, with nothing before the colon and no value after it.
    f.列表框_属性.addItem("");
    EXPECT_EQ(ItemFileText(f.form), kHead + "  Enchantments: \r\n"
                                            "  - DAMAGE_ALL:5\r\n"
                                            "  - DAMAGE_ALL:5\r\n"
                                            "  - DIG_SPEED:2\r\n"
                                            "  - :-3\r\n"
                                            "  Options: \r\n"
                                            "    Damage: 10\r\n"
                                            "    KnockbackResistance: \r\n"
                                            "    Lore: \"a\\\"b\"\r\n"
                                            "    Lore: \"a\r\n"
                                            "    Solo: \r\n"
                                            "    : \r\n");
}

TEST(ItemWriter, SingleQuotesInNameAndLoreAreDoubled) {
    ItemFixture f;
    // The key stands outside quotes in the file, so its own quote is not doubled.
    f.编辑框_代号.setText("it's");
    f.编辑框_名称.setText("&bKing's \xD7\xEA'");
    f.列表框_描述.clear();
    f.列表框_描述.addItem("'");
    f.列表框_描述.addItem("");
    f.列表框_描述.addItem("a''b");
    f.列表框_描述.addItem("\x81'"); // a lead byte takes the quote along as its second byte
    // Doubling happens inside the enclosing quotes: a lore text of one quote becomes four in a
    // row, a''b becomes 'a''''b', and the quote at the end of the name meets the closing one to
    // make three.
    EXPECT_EQ(ItemFileText(f.form), "it's:\r\n"
                                    "  Id: 276\r\n"
                                    "  Data: 0\r\n"
                                    "  Display: '&bKing''s \xD7\xEA'''\r\n"
                                    "  Lore: \r\n"
                                    "    - ''''\r\n"
                                    "    - ''\r\n"
                                    "    - 'a''''b'\r\n"
                                    "    - '\x81''\r\n"
                                    "  Enchantments: \r\n"
                                    "  Options: \r\n");
}

TEST(ItemWriter, EmptyFormStillHasEveryHead) {
    ItemFixture f;
    for (MemEditBox* box : {&f.编辑框_代号, &f.编辑框_物品ID, &f.编辑框_物品数据值, &f.编辑框_名称})
        box->setText("");
    // The form starts with a lore line, which would otherwise appear below its head.
    f.列表框_描述.clear();
    // An empty name keeps its pair of quotes, while the key line shrinks to a bare colon.
    EXPECT_EQ(ItemFileText(f.form),
              ":\r\n  Id: \r\n  Data: \r\n  Display: ''\r\n  Lore: \r\n  Enchantments: \r\n  Options: \r\n");
}

} // namespace
} // namespace mmg::test
