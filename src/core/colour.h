#pragma once
// Colour codes of display names: "&" and one code character.

#include "core/controls.h"

#include <vector>

namespace mmg {

// The items of every colour combo, "&0黑色" to "&e柠檬", as GBK.
const std::vector<Text>& ColourItems();
// The display colour of a code character 0-9, a-e; black for any other.
Colour CodeColour(char code);
// The item-selected handler of a colour combo: appends "&" and the code of the selected item to
// the end of target and tints the whole box in the code's colour.
void AppendColourCode(const ComboBox& combo, EditBox& target);

} // namespace mmg
