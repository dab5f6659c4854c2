#include "items/item_file.h"

#include "core/catalogue.h"
#include "core/file_framing.h"
#include "core/file_lines.h"
#include "core/game_data.h"
#include "core/gbk_step.h"
#include "core/numbers.h"
#include "core/quoting.h"
#include "items/item_catalogues.h"
#include "items/item_memory_form.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace mmg {

namespace {

// The texts of the file, named once for the writer and the reader. A head line is the indent,
// the key with its colon, a blank and the line end.
const Text kIdKey = "Id: ";
const Text kDataKey = "Data: ";
const Text kDisplayKey = "Display: ";
const Text kLoreKey = "Lore:";
const Text kEnchantmentsKey = "Enchantments:";
const Text kOptionsKey = "Options:";
// A lore line is its start, the quoted text and its end.
const Text kLoreStart = kInnerIndent + kItemMark + kBlank + kQuote;
const Text kLoreEnd = kQuote + kLineEnd;
// An enchantment line is the item start, the name, the separator, the level and the line end.
const Text kLevelSeparator = ":";
// An option line is the inner indent, the key, the separator, the value and the line end.
const Text kValueSeparator = ": ";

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
    const std::string_view lines = DropFront(section, kItemStart.size());
    for (const Text& line : SplitText(Text(lines), kLineEnd + kItemStart)) {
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
    std::string_view rest = DropFront(*fromHead, SectionStart(kOptionsKey).size() + kInnerIndent.size());
    ConsumeBack(rest, kLineEnd);
    for (const Text& line : SplitText(Text(rest), kLineEnd + kInnerIndent)) {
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

// Today's format. Every line is its indent, the key and its colon, then a blank and the value
// where there is one; no line ends with a blank. The lists are items at the key's own indent. An
// empty section is YAML's empty list or map, so that the server loads it with its type and a
// reader sees the Attributes head, which the 2014 writer never writes.
const Text kModernIdKey = "Id";
const Text kModernDataKey = "Data";
const Text kModernDisplayKey = "Display";
const Text kModernLoreKey = "Lore";
const Text kModernEnchantmentsKey = "Enchantments";
const Text kModernAttributesKey = "Attributes";
const Text kModernOptionsKey = "Options";
const Text kAttributeIndent = kInnerIndent + kIndent;

// The slot whose attributes an item gives: armour where it is worn, anything else in the hand.
struct ArmourSlot {
    std::string_view suffix;
    const char* slot;
};
constexpr ArmourSlot kArmourSlots[] = {
    {"_HELMET", "Head"}, {"_CHESTPLATE", "Chest"}, {"_LEGGINGS", "Legs"}, {"_BOOTS", "Feet"}};
const Text kHandSlot = "MainHand";

Text SlotOf(std::string_view material) {
    for (const ArmourSlot& armour : kArmourSlots)
        if (material.ends_with(armour.suffix)) return armour.slot;
    return kHandSlot;
}

// The plugin upper-cases the Id: ASCII letters where a character begins; a two-byte character
// stays as it is, whatever its second byte looks like.
Text UpperCased(const Text& t) {
    Text out = t;
    for (std::size_t i = 0; i < out.size(); i += GbkCharLength(out, i))
        if (out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 'a' + 'A');
    return out;
}

// A data value that still says something beside a material name: not empty, not 0.
Text MeaningfulData(const Text& data) {
    return data.empty() || data == "0" ? Text() : data;
}

struct Material {
    Text id;   // the Id line's value
    Text data; // the Data line's value; empty: no Data line
    Text kind; // the material name that decides the attributes' slot
};

// The Id and Data lines of the form's id and data value. A legacy id ("276" with its data value,
// or "35:15", which carries its own) becomes today's name when the table knows the pair, and its
// data value goes with it. One it does not know is written as given, the id on the Id line and a
// data value other than 0 on the Data line, for the plugin's own converter, and told; YAML would
// read "35:15" as a number in base 60. A name is upper-cased and keeps a data value other than 0.
Material MaterialOf(const Text& id, const Text& data, Unconverted* unconverted) {
    const std::size_t colon = id.find(':');
    const std::string_view idPart = std::string_view(id).substr(0, colon);
    const std::optional<int> number = game::LegacyNumber(idPart);
    if (!number) {
        const Text name = UpperCased(id);
        return {name, MeaningfulData(data), name};
    }
    const Text dataText = colon == Text::npos ? data : id.substr(colon + 1);
    const std::optional<int> dataNumber = dataText.empty() ? 0 : game::LegacyNumber(dataText);
    if (dataNumber)
        if (const auto name = game::LegacyMaterial(*number, *dataNumber))
            return {Text(*name), {}, Text(*name)};
    const Text kept = MeaningfulData(dataText);
    if (unconverted) unconverted->push_back(kept.empty() ? Text(idPart) : Text(idPart) + kCodeEnd + kept);
    const auto kind = game::LegacyMaterial(*number, 0);
    return {Text(idPart), kept, kind ? Text(*kind) : Text()};
}

// A name of today's game already, as the plugin looks it up: lower case.
bool IsTodaysEnchantmentKey(const Text& name) {
    for (const char c : name)
        if (c >= 'A' && c <= 'Z') return false;
    return game::EnchantmentVersions(name) != 0;
}

void AppendKeyLine(Text& out, const Text& indent, const Text& key, const Text& value) {
    out.append(indent).append(key).append(kCodeEnd);
    if (!value.empty()) out.append(kBlank).append(value);
    out.append(kLineEnd);
}

struct AttributePart {
    const AttributeRow* row; // null: a key that the catalogue does not have
    Text key, value;
};

Text ModernItemFileText(const ItemForm& form, Unconverted* unconverted) {
    const ListBox& lore = form.列表框_描述;
    const ListBox& enchantments = form.列表框_附魔;
    const ListBox& attributes = form.列表框_属性;
    const Material material =
        MaterialOf(form.编辑框_物品ID.text(), form.编辑框_物品数据值.text(), unconverted);

    Text out;
    out.reserve(160 +
                32 * static_cast<std::size_t>(lore.count() + enchantments.count() + attributes.count()));
    out.append(form.编辑框_代号.text()).append(kCodeEnd).append(kLineEnd);
    AppendKeyLine(out, kIndent, kModernIdKey, material.id);
    if (!material.data.empty()) AppendKeyLine(out, kIndent, kModernDataKey, material.data);
    out.append(kIndent).append(kDisplayKey).append(kQuote);
    out.append(DoubleSingleQuotes(form.编辑框_名称.text(), QuoteWalk::Characters))
        .append(kQuote)
        .append(kLineEnd);

    AppendKeyLine(out, kIndent, kModernLoreKey, lore.count() == 0 ? kEmptyList : Text());
    for (int i = 0; i < lore.count(); ++i)
        out.append(kItemStart)
            .append(kQuote)
            .append(DoubleSingleQuotes(lore.itemText(i), QuoteWalk::Characters))
            .append(kQuote)
            .append(kLineEnd);

    AppendKeyLine(out, kIndent, kModernEnchantmentsKey, enchantments.count() == 0 ? kEmptyList : Text());
    for (int i = 0; i < enchantments.count(); ++i) {
        const Text name = CodeOfChoice(enchantments.itemText(i));
        const Text key = TodaysEnchantmentKey(name);
        const Text line = (key.empty() ? name : key) + kBlank + NumberToText(enchantments.itemValue(i));
        out.append(kItemStart).append(line).append(kLineEnd);
        if (key.empty() && unconverted && !IsTodaysEnchantmentKey(name)) unconverted->push_back(line);
    }

    // The attributes go under the item's slot, everything else stays an option; each in list order.
    std::vector<AttributePart> inSlot, options;
    for (int i = 0; i < attributes.count(); ++i) {
        // key|value|label: the label is for the user only. A missing part is written empty.
        const std::vector<Text> parts = SplitText(attributes.itemText(i), "|");
        AttributePart part{nullptr, parts.empty() ? Text{} : parts[0], parts.size() > 1 ? parts[1] : Text{}};
        part.row = AttributeRowOfKey(part.key);
        (part.row && !part.row->attribute.empty() ? inSlot : options).push_back(std::move(part));
    }
    AppendKeyLine(out, kIndent, kModernAttributesKey, inSlot.empty() ? kEmptyMap : Text());
    if (!inSlot.empty()) AppendKeyLine(out, kInnerIndent, SlotOf(material.kind), {});
    for (const AttributePart& part : inSlot) {
        const Text& operation = part.row->operation;
        AppendKeyLine(out, kAttributeIndent, part.row->attribute,
                      part.value.empty() || operation.empty() ? part.value : part.value + kBlank + operation);
    }
    AppendKeyLine(out, kIndent, kModernOptionsKey, options.empty() ? kEmptyMap : Text());
    for (const AttributePart& part : options) {
        AppendKeyLine(out, kInnerIndent, part.key, part.value);
        if (unconverted && (!part.row || part.row->unreadOption))
            unconverted->push_back(part.key + kCodeEnd + (part.value.empty() ? Text() : kBlank + part.value));
    }
    return out;
}

// A list item: "-" alone or followed by a blank. Its value is what follows the blank.
bool IsListItem(std::string_view content) {
    return content == kItemMark || content.starts_with(kItemMark + kBlank);
}

std::string_view ItemValue(std::string_view content) {
    return DropFront(content, kItemMark.size() + kBlank.size());
}

struct KeyValue {
    std::string_view key, value;
};

// "key: value" or "key:": the key before the first colon, the value after the colon and one
// blank, as the writer puts them. Nothing for another shape ("Color:9" is a text, not a key).
std::optional<KeyValue> KeyValueOf(std::string_view content) {
    const std::size_t colon = content.find(kCodeEnd);
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view value = content.substr(colon + kCodeEnd.size());
    if (!value.empty() && !ConsumeFront(value, kBlank)) return std::nullopt;
    return KeyValue{content.substr(0, colon), value};
}

// A single-quoted YAML string, blanks after it aside, with its quotes undoubled; any other value
// as it stands.
Text Unquoted(std::string_view value) {
    std::string_view quoted = value;
    while (ConsumeBack(quoted, kBlank)) {
    }
    if (quoted.size() >= 2 && ConsumeFront(quoted, kQuote) && ConsumeBack(quoted, kQuote))
        return UndoubleSingleQuotes(Text(quoted), QuoteWalk::Characters);
    return Text(value);
}

// "key level", or "NAME:LEVEL", which today's plugin reads too. Today's key of a window's name
// becomes that name again, so the entry is the one the window makes.
void ReadModernEnchantment(std::string_view line, ListEntries& enchantments) {
    while (ConsumeBack(line, kBlank)) {
    }
    std::size_t cut = line.rfind(kBlank);
    if (cut == std::string_view::npos) cut = line.find(kLevelSeparator);
    if (cut == std::string_view::npos) return; // no level
    Text name(line.substr(0, cut));
    const Text level(line.substr(cut + 1));
    if (const Text legacy = LegacyEnchantmentName(name); !legacy.empty()) name = legacy;
    enchantments.push_back({EnchantmentEntry(name + '|' + EnchantmentLabel(name), level),
                            TruncateToInteger(TextToNumber(level))});
}

// An attribute of a slot: the row that becomes it, its value without the row's operation. A value
// with another operation means something else than the row, and is not read.
void ReadModernAttribute(const KeyValue& line, ListEntries& attributes) {
    const AttributeRow* row = AttributeRowOfAttribute(Text(line.key));
    if (!row) return;
    std::string_view value = line.value;
    if (!value.empty() && !row->operation.empty() && !ConsumeBack(value, kBlank + row->operation)) return;
    attributes.push_back({AttributeEntry(*row, Text(value), Text(value))});
}

// An option: any row of the catalogue by its key, an attribute row too (today's plugin does not
// read it there, but the form holds it, and writes it where it does).
void ReadModernOption(const KeyValue& line, ListEntries& attributes) {
    const AttributeRow* row = AttributeRowOfKey(Text(line.key));
    if (!row) return;
    const Text value(line.value);
    if (row->prompts.empty()) {
        if (!MeansFalse(value)) attributes.push_back({AttributeEntry(*row, row->fixedValue, {})});
    } else {
        attributes.push_back({AttributeEntry(*row, value, value)});
    }
}

enum class Section { None, Lore, Enchantments, Attributes, Options };

// A key line of the item: a value into the content, or the section that the next lines belong to.
Section ReadModernKey(std::string_view content, ItemFileContent& c) {
    const std::optional<KeyValue> line = KeyValueOf(content);
    if (!line) return Section::None;
    if (line->key == kModernIdKey) c.id = line->value;
    if (line->key == kModernDataKey) c.data = line->value;
    if (line->key == kModernDisplayKey) c.name = Unquoted(line->value);
    if (line->key == kModernLoreKey) return Section::Lore;
    if (line->key == kModernEnchantmentsKey) return Section::Enchantments;
    if (line->key == kModernAttributesKey) return Section::Attributes;
    if (line->key == kModernOptionsKey) return Section::Options;
    return Section::None;
}

// Line by line, as YAML nests them: a hand-written file may order its keys otherwise. The item's
// keys are at the indent of its first line; what is deeper belongs to the section above it. The
// file's next item, and what the form does not hold, is not read.
ItemFileContent ParseModernItemFile(const Text& t) {
    ItemFileContent c;
    c.format = PluginFormat::Modern;
    c.data = "0"; // the window's own value, which no Data line means too
    const std::vector<std::string_view> lines = LinesOf(t);
    std::size_t k = 0;
    while (k < lines.size() && HoldsNothing(DropFront(lines[k], IndentOf(lines[k]))))
        ++k;
    if (k == lines.size()) return c;
    // The item's key: its line up to the first colon.
    const Text head(lines[k]);
    c.code = LeftText(head, FindText(head, kCodeEnd) - 1);

    constexpr std::size_t kNone = std::string_view::npos;
    std::size_t keyIndent = kNone, innerIndent = kNone; // a section's own keys: slots, options
    Section section = Section::None;
    for (++k; k < lines.size(); ++k) {
        const std::size_t indent = IndentOf(lines[k]);
        const std::string_view content = DropFront(lines[k], indent);
        if (HoldsNothing(content)) continue;
        if (indent == 0) break; // the file's next item
        if (keyIndent == kNone) keyIndent = indent;
        if (indent < keyIndent) continue;
        const bool item = IsListItem(content);
        if (indent == keyIndent && !item) {
            section = ReadModernKey(content, c);
            innerIndent = kNone;
            continue;
        }
        if (section == Section::Lore && item) {
            if (const std::string_view value = ItemValue(content); !value.empty())
                c.lore.push_back({Unquoted(value)});
        } else if (section == Section::Enchantments && item) {
            ReadModernEnchantment(ItemValue(content), c.enchantments);
        } else if ((section == Section::Attributes || section == Section::Options) && !item) {
            if (innerIndent == kNone) innerIndent = indent;
            const std::optional<KeyValue> line = KeyValueOf(content);
            if (!line) continue;
            // An attribute is a key of a slot, an option a key of the section itself.
            if (section == Section::Attributes && indent > innerIndent)
                ReadModernAttribute(*line, c.attributes);
            if (section == Section::Options && indent == innerIndent) ReadModernOption(*line, c.attributes);
        }
    }
    return c;
}

// The 2014 writer always writes its three heads with a blank after the colon, which today's
// writer never does: such a line tells a 2014 file. Otherwise a section head tells today's format:
// the Attributes head, which only today's writer writes, or a head without that blank, as files
// are written by hand for today's plugin. A file with neither is taken as 2014's, the default.
bool IsModernItemFile(const Text& t) {
    // The head lines as AppendHeadLine writes them, without their line end.
    static const Text legacyHeads[] = {kIndent + kLoreKey + kBlank, kIndent + kEnchantmentsKey + kBlank,
                                       kIndent + kOptionsKey + kBlank};
    static const Text modernHeads[] = {kModernLoreKey, kModernEnchantmentsKey, kModernAttributesKey,
                                       kModernOptionsKey};
    bool modern = false;
    for (const std::string_view line : LinesOf(t)) {
        for (const Text& head : legacyHeads)
            if (line == head) return false;
        const std::size_t indent = IndentOf(line);
        const std::optional<KeyValue> key = KeyValueOf(DropFront(line, indent));
        for (const Text& head : modernHeads)
            if (indent > 0 && key && key->key == head) modern = true;
    }
    return modern;
}

// The 2014 format, byte for byte as the program has always written it.
Text LegacyItemFileText(const ItemForm& form) {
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
        out.append(kItemStart).append(CodeOfChoice(entry)).append(kLevelSeparator);
        out.append(NumberToText(enchantments.itemValue(i))).append(kLineEnd);
    }

    AppendHeadLine(out, kOptionsKey);
    for (int i = 0; i < attributes.count(); ++i) {
        // key|value|label: the label is for the user only. A missing part is written empty.
        const std::vector<Text> parts = SplitText(attributes.itemText(i), "|");
        out.append(kInnerIndent).append(parts.empty() ? Text{} : parts[0]).append(kValueSeparator);
        out.append(parts.size() > 1 ? parts[1] : Text{}).append(kLineEnd);
    }
    return out;
}

} // namespace

Text ItemFileText(const ItemForm& form, PluginFormat format, Unconverted* unconverted) {
    if (format == PluginFormat::Modern) return ModernItemFileText(form, unconverted);
    return LegacyItemFileText(form);
}

ItemFileContent ParseItemFile(const Text& t) {
    if (IsModernItemFile(t)) return ParseModernItemFile(t);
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
    return ItemFileText(scratch.form, content.format);
}

} // namespace mmg
