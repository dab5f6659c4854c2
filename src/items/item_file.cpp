#include "items/item_file.h"

#include "core/catalogue.h"
#include "core/numbers.h"
#include "core/quoting.h"
#include "items/item_catalogues.h"
#include "items/item_memory_form.h"

#include <cstddef>

namespace mmg {

namespace {

// t without its first `front` and last `back` bytes; empty when too short.
Text Trimmed(const Text& t, int front, int back) {
    return RightText(LeftText(t, TextLength(t) - back), TextLength(t) - back - front);
}

// A plain YAML value that the server's parser (YAML 1.1) reads as false, blanks around it aside.
// A quoted 'false' is a text, not false.
bool MeansFalse(const Text& value) {
    static const Text kFalse[] = {"false", "False", "FALSE", "no", "No", "NO", "off", "Off", "OFF"};
    const std::size_t first = value.find_first_not_of(' ');
    if (first == Text::npos) return false;
    const Text bare = value.substr(first, value.find_last_not_of(' ') + 1 - first);
    for (const Text& f : kFalse)
        if (bare == f) return true;
    return false;
}

void ReadLore(const Text& t, ListEntries& lore) {
    // The section runs from the line after the head to the CR LF before the next head; without
    // the first "    - '" and the last closing quote, the lines are parted by quote, CR LF and
    // the next line's "    - '".
    const Text section = TextBetween(t, "Lore: \r\n", "\r\n  Enchantments:");
    for (const Text& line : SplitText(Trimmed(section, 7, 1), "'\r\n    - '"))
        lore.push_back({UndoubleSingleQuotes(line, QuoteWalk::Characters)});
}

void ReadEnchantments(const Text& t, ListEntries& enchantments) {
    const Text section = TextBetween(t, "Enchantments: \r\n", "\r\n  Options: ");
    for (const Text& line : SplitText(Trimmed(section, 4, 0), "\r\n  - ")) {
        if (FindText(line, ":") == -1) continue; // not "name:level"
        const std::vector<Text> fields = SplitText(line, ":");
        const Text& name = fields[0];
        const Text level = fields.size() > 1 ? fields[1] : Text{};
        enchantments.push_back({EnchantmentEntry(name + '|' + EnchantmentLabel(name), level),
                                TruncateToInteger(TextToNumber(level))});
    }
}

void ReadOptions(const Text& t, ListEntries& attributes) {
    const int p = FindText(t, "Options: ");
    if (p == -1) return; // no options head, so nothing marks where options would start
    // What follows "Options: ", its CR LF and the four blanks of the first option line.
    Text rest = RightText(t, TextLength(t) - p - 14);
    if (RightText(rest, 2) == kLineEnd) rest.resize(rest.size() - 2);
    for (const Text& line : SplitText(rest, "\r\n    ")) {
        const std::vector<Text> fields = SplitText(line, ": ");
        const AttributeRow* row = AttributeRowOfKey(fields.empty() ? Text{} : fields[0]);
        if (!row) continue;
        if (row->prompts.empty()) {
            // The entry stands for true; a false flag is as if its line were missing.
            if (!MeansFalse(fields.size() > 1 ? fields[1] : Text{}))
                attributes.push_back({AttributeEntry(*row, row->fixedValue, {})});
        } else if (FindText(line, ": ") != -1) {
            const Text value = fields.size() > 1 ? fields[1] : Text{};
            attributes.push_back({AttributeEntry(*row, value, value)});
        }
    }
}

} // namespace

Text ItemFileText(const ItemForm& form) {
    const ListBox& lore = form.列表框_描述;
    const ListBox& enchantments = form.列表框_附魔;
    const ListBox& attributes = form.列表框_属性;

    Text out;
    out.reserve(128 +
                32 * static_cast<std::size_t>(lore.count() + enchantments.count() + attributes.count()));
    out.append(form.编辑框_代号.text()).append(":\r\n");
    out.append("  Id: ").append(form.编辑框_物品ID.text()).append(kLineEnd);
    out.append("  Data: ").append(form.编辑框_物品数据值.text()).append(kLineEnd);
    out.append("  Display: '")
        .append(DoubleSingleQuotes(form.编辑框_名称.text(), QuoteWalk::Characters))
        .append("'\r\n");

    out.append("  Lore: \r\n");
    for (int i = 0; i < lore.count(); ++i)
        out.append("    - '")
            .append(DoubleSingleQuotes(lore.itemText(i), QuoteWalk::Characters))
            .append("'\r\n");

    out.append("  Enchantments: \r\n");
    for (int i = 0; i < enchantments.count(); ++i) {
        const Text entry = enchantments.itemText(i);
        // The level is the number kept beside the entry, not the text shown in it.
        out.append("  - ").append(CodeOfChoice(entry)).append(1, ':');
        out.append(NumberToText(enchantments.itemValue(i))).append(kLineEnd);
    }

    out.append("  Options: \r\n");
    for (int i = 0; i < attributes.count(); ++i) {
        // key|value|label: the label is for the user only. A missing part is written empty.
        const std::vector<Text> parts = SplitText(attributes.itemText(i), "|");
        out.append("    ").append(parts.empty() ? Text{} : parts[0]).append(": ");
        out.append(parts.size() > 1 ? parts[1] : Text{}).append(kLineEnd);
    }
    return out;
}

ItemFileContent ParseItemFile(const Text& t) {
    ItemFileContent c;
    c.code = LeftText(t, FindText(t, ":") - 1);
    c.id = TextBetween(t, "Id: ", kLineEnd);
    c.data = TextBetween(t, "Data: ", kLineEnd);
    c.name = UndoubleSingleQuotes(TextBetween(t, "Display: '", "'\r\n"), QuoteWalk::Characters);
    ReadLore(t, c.lore);
    ReadEnchantments(t, c.enchantments);
    ReadOptions(t, c.attributes);
    return c;
}

void ApplyItemFile(const ItemFileContent& c, ItemForm& form) {
    form.列表框_属性.clear();
    form.列表框_附魔.clear();
    form.列表框_描述.clear();

    form.编辑框_代号.setText(c.code);
    form.编辑框_物品ID.setText(c.id);
    form.编辑框_物品数据值.setText(c.data);
    form.编辑框_名称.setText(c.name);

    AddItems(form.列表框_描述, c.lore);
    AddItems(form.列表框_附魔, c.enchantments);
    AddItems(form.列表框_属性, c.attributes);
}

void ReadItemFile(const Text& t, ItemForm& form) {
    ApplyItemFile(ParseItemFile(t), form);
}

Text ItemFileRewritten(const Text& t) {
    return ItemFileRewritten(ParseItemFile(t));
}

Text ItemFileRewritten(const ItemFileContent& content) {
    ItemMemoryForm scratch;
    ApplyItemFile(content, scratch.form);
    return ItemFileText(scratch.form);
}

} // namespace mmg
