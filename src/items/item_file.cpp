#include "items/item_file.h"

#include "core/catalogue.h"
#include "core/numbers.h"
#include "core/quoting.h"
#include "items/item_catalogues.h"
#include "items/item_memory_form.h"

#include <cstddef>

namespace mmg {

namespace {

// The texts of the file, named once for the writer and the reader. A head line is the indent,
// the key with its colon, a blank and the line end.
const Text kCodeEnd = ":";
const Text kIndent = "  ";
const Text kBlank = " ";
const Text kIdKey = "Id: ";
const Text kDataKey = "Data: ";
const Text kDisplayKey = "Display: ";
const Text kQuote = "'";
const Text kLoreKey = "Lore:";
const Text kEnchantmentsKey = "Enchantments:";
const Text kOptionsKey = "Options:";
// A lore line is its start, the quoted text and its end.
const Text kLoreStart = "    - " + kQuote;
const Text kLoreEnd = kQuote + kLineEnd;
const Text kEnchantmentStart = "  - ";
const Text kLevelSeparator = ":";
// An option line is its indent, the key, the separator, the value and the line end.
const Text kOptionIndent = "    ";
const Text kValueSeparator = ": ";

void AppendHeadLine(Text& out, const Text& key) {
    out.append(kIndent).append(key).append(kBlank).append(kLineEnd);
}

// What a section's lines start after: the key and the rest of its head line.
Text SectionStart(const Text& key) {
    return key + kBlank + kLineEnd;
}

// What a section's lines end before: the CR LF of the last line and the next head, up to its key.
Text SectionEnd(const Text& nextKey) {
    return kLineEnd + kIndent + nextKey;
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
    // the start of the first line and the closing quote of the last, the lines are parted by the
    // end of one and the start of the next. The framing is cut by its length, not compared.
    const Text section = TextBetween(t, SectionStart(kLoreKey), SectionEnd(kEnchantmentsKey));
    const std::string_view lines = DropBack(DropFront(section, kLoreStart.size()), kQuote.size());
    for (const Text& line : SplitText(Text(lines), kLoreEnd + kLoreStart))
        lore.push_back({UndoubleSingleQuotes(line, QuoteWalk::Characters)});
}

void ReadEnchantments(const Text& t, ListEntries& enchantments) {
    // The next head with the blank after its key: a head "Options:" without it ends no section.
    const Text section = TextBetween(t, SectionStart(kEnchantmentsKey), SectionEnd(kOptionsKey + kBlank));
    const std::string_view lines = DropFront(section, kEnchantmentStart.size());
    for (const Text& line : SplitText(Text(lines), kLineEnd + kEnchantmentStart)) {
        if (FindText(line, kLevelSeparator) == -1) continue; // not "name:level"
        const std::vector<Text> fields = SplitText(line, kLevelSeparator);
        const Text& name = fields[0];
        const Text level = fields.size() > 1 ? fields[1] : Text{};
        enchantments.push_back({EnchantmentEntry(name + '|' + EnchantmentLabel(name), level),
                                TruncateToInteger(TextToNumber(level))});
    }
}

void ReadOptions(const Text& t, ListEntries& attributes) {
    const auto fromHead = FromFirst(t, kOptionsKey + kBlank);
    if (!fromHead) return; // no options head, so nothing marks where options would start
    // What follows the head line and the indent of the first option line, cut by their length;
    // then without the line end of the last.
    std::string_view rest = DropFront(*fromHead, SectionStart(kOptionsKey).size() + kOptionIndent.size());
    ConsumeBack(rest, kLineEnd);
    for (const Text& line : SplitText(Text(rest), kLineEnd + kOptionIndent)) {
        const std::vector<Text> fields = SplitText(line, kValueSeparator);
        const AttributeRow* row = AttributeRowOfKey(fields.empty() ? Text{} : fields[0]);
        if (!row) continue;
        if (row->prompts.empty()) {
            // The entry stands for true; a false flag is as if its line were missing.
            if (!MeansFalse(fields.size() > 1 ? fields[1] : Text{}))
                attributes.push_back({AttributeEntry(*row, row->fixedValue, {})});
        } else if (FindText(line, kValueSeparator) != -1) {
            const Text value = fields.size() > 1 ? fields[1] : Text{};
            attributes.push_back({AttributeEntry(*row, value, value)});
        }
    }
}

} // namespace

Text ItemFileText(const ItemForm& form, PluginFormat /*format*/, Unconverted* /*unconverted*/) {
    const ListBox& lore = form.列表框_描述;
    const ListBox& enchantments = form.列表框_附魔;
    const ListBox& attributes = form.列表框_属性;

    Text out;
    out.reserve(128 +
                32 * static_cast<std::size_t>(lore.count() + enchantments.count() + attributes.count()));
    out.append(form.编辑框_代号.text()).append(kCodeEnd).append(kLineEnd);
    out.append(kIndent).append(kIdKey).append(form.编辑框_物品ID.text()).append(kLineEnd);
    out.append(kIndent).append(kDataKey).append(form.编辑框_物品数据值.text()).append(kLineEnd);
    out.append(kIndent).append(kDisplayKey).append(kQuote);
    out.append(DoubleSingleQuotes(form.编辑框_名称.text(), QuoteWalk::Characters))
        .append(kQuote)
        .append(kLineEnd);

    AppendHeadLine(out, kLoreKey);
    for (int i = 0; i < lore.count(); ++i)
        out.append(kLoreStart)
            .append(DoubleSingleQuotes(lore.itemText(i), QuoteWalk::Characters))
            .append(kLoreEnd);

    AppendHeadLine(out, kEnchantmentsKey);
    for (int i = 0; i < enchantments.count(); ++i) {
        const Text entry = enchantments.itemText(i);
        // The level is the number kept beside the entry, not the text shown in it.
        out.append(kEnchantmentStart).append(CodeOfChoice(entry)).append(kLevelSeparator);
        out.append(NumberToText(enchantments.itemValue(i))).append(kLineEnd);
    }

    AppendHeadLine(out, kOptionsKey);
    for (int i = 0; i < attributes.count(); ++i) {
        // key|value|label: the label is for the user only. A missing part is written empty.
        const std::vector<Text> parts = SplitText(attributes.itemText(i), "|");
        out.append(kOptionIndent).append(parts.empty() ? Text{} : parts[0]).append(kValueSeparator);
        out.append(parts.size() > 1 ? parts[1] : Text{}).append(kLineEnd);
    }
    return out;
}

ItemFileContent ParseItemFile(const Text& t) {
    ItemFileContent c;
    c.code = LeftText(t, FindText(t, kCodeEnd) - 1);
    c.id = TextBetween(t, kIdKey, kLineEnd);
    c.data = TextBetween(t, kDataKey, kLineEnd);
    c.name =
        UndoubleSingleQuotes(TextBetween(t, kDisplayKey + kQuote, kQuote + kLineEnd), QuoteWalk::Characters);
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
