/*
 * Checks the fifteen colour items, the colour behind each code, and how picking an item changes a
 * name box. CodeColour is tested directly first; AppendColourCode is then run on in-memory
 * controls, where the selected item supplies both the two-character code added to the text and the
 * tint. Calls build on each other within a test, so each expected text includes the codes appended
 * before it.
 */
#include "core/colour.h"

#include "support/memory_controls.h"

#include <gtest/gtest.h>

namespace mmg {
namespace {

using test::MemComboBox;
using test::MemEditBox;

TEST(Colour, ItemsInOrderWithTheirColours) {
    const auto& items = ColourItems();
    const std::vector<Text> wantItems = {
        "&0\xBA\xDA\xC9\xAB", // &0黑色
        "&1\xD6\xD0\xC0\xB6", // &1中蓝
        "&2\xC2\xCC\xC9\xAB", // &2绿色
        "&3\xCB\xC9\xCA\xAF", // &3松石
        "&4\xC9\xEE\xBA\xEC", // &4深红
        "&5\xD1\xF3\xBA\xEC", // &5洋红
        "&6\xD4\xAD\xC4\xBE", // &6原木
        "&7\xC7\xB3\xBB\xD2", // &7浅灰
        "&8\xC9\xEE\xBB\xD2", // &8深灰
        "&9\xC0\xB6\xC9\xAB", // &9蓝色
        "&a\xBB\xC6\xC2\xCC", // &a黄绿
        "&b\xC7\xE0\xC9\xAB", // &b青色
        "&c\xC9\xBA\xBA\xF7", // &c珊瑚
        "&d\xD7\xCF\xBA\xEC", // &d紫红
        "&e\xC4\xFB\xC3\xCA", // &e柠檬
    };
    // The loop below reads fifteen items by index, so a shorter list must stop the test here.
    ASSERT_EQ(items, wantItems);

    const Colour want[15] = {RGB(0, 0, 0),     RGB(0, 0, 190),    RGB(0, 190, 0),    RGB(0, 190, 190),
                             RGB(190, 0, 0),   RGB(190, 0, 190),  RGB(217, 163, 52), RGB(190, 190, 190),
                             RGB(63, 63, 63),  RGB(63, 63, 254),  RGB(63, 254, 63),  RGB(63, 254, 254),
                             RGB(254, 63, 63), RGB(254, 63, 254), RGB(254, 254, 63)};
    const char codes[] = "0123456789abcde";
    for (int i = 0; i < 15; ++i) {
        // Byte 0 of an item is "&" and byte 1 its code: item 10 is "&a...", which matches
        // codes[10].
        EXPECT_EQ(items[static_cast<std::size_t>(i)][1], codes[i]);
        EXPECT_EQ(CodeColour(codes[i]), want[i]) << codes[i];
    }
    // A code that is not in the list gives black, the same as code 0.
    EXPECT_EQ(CodeColour('f'), RGB(0, 0, 0));
    // Red sits in the lowest byte: 254 + 16128 + 4128768 = 4145150. Swapping red and blue would
    // fail here.
    EXPECT_EQ(RGB(254, 63, 63), 254u + 256u * 63u + 65536u * 63u);
}

TEST(AppendColourCode, AppendsAtTheEndAndTintsTheBox) {
    MemComboBox combo(ColourItems());
    MemEditBox name("&c\xC1\xD2\xD1\xE6\xC8\xCB"); // &c烈焰人
    combo.setSelection(12);                        // &c珊瑚
    AppendColourCode(combo, name);
    EXPECT_EQ(name.text(), "&c\xC1\xD2\xD1\xE6\xC8\xCB&c");
    EXPECT_EQ(name.textColour(), RGB(254, 63, 63));

    combo.setSelection(14); // &e柠檬
    AppendColourCode(combo, name);
    EXPECT_EQ(name.text(), "&c\xC1\xD2\xD1\xE6\xC8\xCB&c&e");
    EXPECT_EQ(name.textColour(), RGB(254, 254, 63));

    AppendColourCode(combo, name); // the same item again: once per pick
    EXPECT_EQ(name.text(), "&c\xC1\xD2\xD1\xE6\xC8\xCB&c&e&e");
}

TEST(AppendColourCode, EmptyBoxAndNoSelection) {
    MemComboBox combo(ColourItems());
    MemEditBox box;
    AppendColourCode(combo, box); // nothing selected: nothing happens
    EXPECT_EQ(box.text(), "");
    EXPECT_EQ(box.textColour(), RGB(0, 0, 0));

    combo.setSelection(6); // &6原木
    AppendColourCode(combo, box);
    EXPECT_EQ(box.text(), "&6");
    EXPECT_EQ(box.textColour(), RGB(217, 163, 52));
}

} // namespace
} // namespace mmg
