#pragma once
// The item window's catalogues: the enchantment items and the attribute rows, as data tables.

#include "core/services.h"
#include "core/text.h"

#include <vector>

namespace mmg {

// The items of 组合框_附魔, "name|label" (the name goes into the file), as GBK.
const std::vector<Text>& EnchantmentItems();
// The label of the item whose name is exactly this one; empty when the catalogue has none.
Text EnchantmentLabel(const Text& name);
// The list entry of an enchantment: its item "name|label", "|", the level text and "级".
Text EnchantmentEntry(const Text& item, const Text& level);

// The window offers Bukkit's enchantment names from before 1.13; from 1.20.3 on the plugin finds
// an enchantment only by the game's own key. Today's key of a name of the window
// ("DAMAGE_ALL" -> "sharpness"), and the way back; empty when the table has none.
Text TodaysEnchantmentKey(const Text& legacyName);
Text LegacyEnchantmentName(const Text& todaysKey);

struct AttributePrompt {
    Text prompt;
    Text initial;
    InputMode mode; // Integer answers come back as their decimal text
};

// One item of 组合框_属性 and how its list entry "key|value|label" is made.
struct AttributeRow {
    Text item; // the combo item, "Damage|伤害"
    Text key;  // "Damage", as in the file
    // Asked in this order; their answers, joined by ",", are the value. None: fixedValue.
    std::vector<AttributePrompt> prompts;
    Text fixedValue;
    // The value is written between double quotes, with \ and " escaped inside.
    bool quoted;
    // The label: this text, then the value as typed, or as a percentage followed by "%".
    Text label;
    bool percent;
    // In today's format: the attribute the row becomes under Attributes (empty: the row stays an
    // option under Options), and what follows its value there: today's plugin adds a plain value
    // to the game's base, so a row whose prompt promises a percentage names its operation.
    Text attribute;
    Text operation;
    // An option that no plugin of today reads under Options: written as it is, and told.
    bool unreadOption;
};

// The rows, in the order of 组合框_属性.
const std::vector<AttributeRow>& AttributeRows();
std::vector<Text> AttributeItems();
// The row whose key is exactly this one (case included), or null.
const AttributeRow* AttributeRowOfKey(const Text& key);
// The row that becomes exactly this attribute of today's format, or null.
const AttributeRow* AttributeRowOfAttribute(const Text& attribute);

// The list entry of a row: key "|" value "|" label, where the label shows `shown` (or, for a
// percentage row, NumberToText of its number times 100 followed by "%").
Text AttributeEntry(const AttributeRow& row, const Text& value, const Text& shown);

} // namespace mmg
