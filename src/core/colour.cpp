/*
 * Keeps the colour codes in one table and serves it two ways: as combo items, converted to GBK on
 * first use, and as the colour of a code character. The combo handler cuts the code back out of
 * the item text and looks it up again.
 */
#include "core/colour.h"

#include "core/catalogue.h"

#include <array>
#include <string_view>

namespace mmg {

namespace {

struct ColourCode {
    char code;
    std::string_view item; // UTF-8
    Colour colour;
};

// Each item must start with "&" and its row's own code, since the handler reads the code from the
// text, not from the selection index.
constexpr std::array<ColourCode, 15> kCodes{{
    {'0', "&0黑色", RGB(0, 0, 0)},
    {'1', "&1中蓝", RGB(0, 0, 190)},
    {'2', "&2绿色", RGB(0, 190, 0)},
    {'3', "&3松石", RGB(0, 190, 190)},
    {'4', "&4深红", RGB(190, 0, 0)},
    {'5', "&5洋红", RGB(190, 0, 190)},
    {'6', "&6原木", RGB(217, 163, 52)},
    {'7', "&7浅灰", RGB(190, 190, 190)},
    {'8', "&8深灰", RGB(63, 63, 63)},
    {'9', "&9蓝色", RGB(63, 63, 254)},
    {'a', "&a黄绿", RGB(63, 254, 63)},
    {'b', "&b青色", RGB(63, 254, 254)},
    {'c', "&c珊瑚", RGB(254, 63, 63)},
    {'d', "&d紫红", RGB(254, 63, 254)},
    {'e', "&e柠檬", RGB(254, 254, 63)},
}};

} // namespace

const std::vector<Text>& ColourItems() {
    static const std::vector<Text> items = ItemTexts(kCodes);
    return items;
}

Colour CodeColour(char code) {
    for (const ColourCode& c : kCodes)
        if (c.code == code) return c.colour;
    return RGB(0, 0, 0);
}

void AppendColourCode(const ComboBox& combo, EditBox& target) {
    const int selection = combo.selection();
    if (selection < 0) return;
    // The code character is the second byte of the item text, "&c珊瑚" -> "c".
    const Text code = RightText(LeftText(combo.itemText(selection), 2), 1);
    target.append("&" + code);
    // An empty item text gives '\0', which no row has, so the tint is black.
    target.setTextColour(CodeColour(code.empty() ? '\0' : code[0]));
}

} // namespace mmg
