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
};

// The rows, in the order of 组合框_属性.
const std::vector<AttributeRow>& AttributeRows();
std::vector<Text> AttributeItems();
// The row whose key is exactly this one (case included), or null.
const AttributeRow* AttributeRowOfKey(const Text& key);

// The list entry of a row: key "|" value "|" label, where the label shows `shown` (or, for a
// percentage row, NumberToText of its number times 100 followed by "%").
Text AttributeEntry(const AttributeRow& row, const Text& value, const Text& shown);

} // namespace mmg
