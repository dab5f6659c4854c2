#include "spawns/spawn_file.h"

#include "core/file_framing.h"
#include "core/file_lines.h"

#include "spawns/spawn_memory_form.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace mmg {

namespace {

// The texts of the file, named once for the writer and the reader. A value line is the indent,
// the key (with its colon and blank), the value and the blank line end, which the reader cuts at.
const Text kMobNameKey = "Mobname: ";
// Today's documentation names the monster under Type; the rest is as the 2014 writer has it,
// which today's plugin reads the same way (YAML drops the blank before the line end).
const Text kTypeKey = "Type: ";
const Text kWorldsKey = "Worlds: ";
const Text kChanceKey = "Chance: ";
const Text kPriorityKey = "Priority: ";
// A condition line under this head is the item start, the condition and the blank line end.
const Text kConditionsKey = "Conditions: ";

void AppendValueLine(Text& out, const Text& key, const Text& value) {
    out += kIndent;
    out += key;
    out += value;
    out += kBlankLineEnd;
}

// The key of "key: value" or "key:" (before the first colon) and its value without the blank
// after the colon and the one before the line end, which the writer puts around it; nothing for
// another shape. A typed blank at either end stays.
struct KeyValue {
    std::string_view key, value;
};
std::optional<KeyValue> KeyValueOf(std::string_view content) {
    const std::size_t colon = content.find(kCodeEnd);
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view value = content.substr(colon + kCodeEnd.size());
    if (!value.empty() && !ConsumeFront(value, kBlank)) return std::nullopt;
    ConsumeBack(value, kBlank);
    return KeyValue{content.substr(0, colon), value};
}

// Whether the key of a line is this one, given with its colon and blank ("Type: ").
bool IsKey(std::string_view key, const Text& keyText) {
    return key.size() + kCodeEnd.size() + kBlank.size() == keyText.size() && keyText.starts_with(key);
}

// The first line that names the monster tells the format: Type for today's, Mobname for 2014's.
// What stands before the 2014 writer's Mobname line is the code, which holds no colon.
PluginFormat FormatOfSpawnFile(const Text& t) {
    for (const std::string_view line : LinesOf(t)) {
        const std::size_t indent = IndentOf(line);
        const std::optional<KeyValue> key = KeyValueOf(DropFront(line, indent));
        if (indent == 0 || !key) continue;
        if (IsKey(key->key, kTypeKey)) return PluginFormat::Modern;
        if (IsKey(key->key, kMobNameKey)) return PluginFormat::Legacy;
    }
    return PluginFormat::Legacy;
}

// Line by line, as YAML nests them: a hand-written file may order its keys otherwise, or leave
// out the blank before the line end. The keys are at the indent of the line after the code; the
// file's next spawn, and what the form does not hold, is not read.
SpawnFileContent ParseModernSpawnFile(const Text& t) {
    SpawnFileContent c;
    c.format = PluginFormat::Modern;
    const std::vector<std::string_view> lines = LinesOf(t);
    std::size_t k = 0;
    while (k < lines.size() && HoldsNothing(DropFront(lines[k], IndentOf(lines[k]))))
        ++k;
    if (k == lines.size()) return c;
    const Text head(lines[k]);
    c.code = LeftText(head, FindText(head, kCodeEnd) - 1);

    const std::pair<const Text*, Text*> values[] = {{&kTypeKey, &c.mobName},
                                                    {&kWorldsKey, &c.worlds},
                                                    {&kChanceKey, &c.chance},
                                                    {&kPriorityKey, &c.priority}};
    std::size_t keyIndent = std::string_view::npos;
    bool inConditions = false;
    for (++k; k < lines.size(); ++k) {
        const std::size_t indent = IndentOf(lines[k]);
        const std::string_view content = DropFront(lines[k], indent);
        if (HoldsNothing(content)) continue;
        if (indent == 0) break; // the file's next spawn
        if (keyIndent == std::string_view::npos) keyIndent = indent;
        if (indent < keyIndent) continue;
        // A condition: "- " and the text, without the blank before the line end; YAML reads an
        // empty one as nothing.
        if (content == kItemMark || content.starts_with(kItemMark + kBlank)) {
            std::string_view condition = DropFront(content, kItemMark.size() + kBlank.size());
            ConsumeBack(condition, kBlank);
            if (inConditions && !condition.empty()) c.conditions.push_back({Text(condition)});
            continue;
        }
        if (indent != keyIndent) continue;
        const std::optional<KeyValue> line = KeyValueOf(content);
        inConditions = line && IsKey(line->key, kConditionsKey);
        if (!line) continue;
        for (const auto& [key, value] : values)
            if (IsKey(line->key, *key)) *value = line->value;
    }
    return c;
}

} // namespace

Text SpawnFileText(const SpawnForm& form, PluginFormat format, Unconverted* /*unconverted*/) {
    const int conditions = form.列表框_条件.count();
    Text out;
    out.reserve(128 + static_cast<std::size_t>(conditions) * 32);
    out += form.编辑框_代号.text();
    out += kCodeEnd;
    out += kLineEnd;
    AppendValueLine(out, format == PluginFormat::Modern ? kTypeKey : kMobNameKey,
                    form.编辑框_怪物代号.text());
    AppendValueLine(out, kWorldsKey, form.编辑框_世界名称.text());
    AppendValueLine(out, kChanceKey, form.编辑框_几率.text());
    AppendValueLine(out, kPriorityKey, form.编辑框_优先权.text());
    out += kIndent;
    out += kConditionsKey;
    out += kLineEnd;
    for (int i = 0; i < conditions; ++i) {
        out += kItemStart;
        out += form.列表框_条件.itemText(i);
        out += kBlankLineEnd;
    }
    return out;
}

SpawnFileContent ParseSpawnFile(const Text& t) {
    if (FormatOfSpawnFile(t) == PluginFormat::Modern) return ParseModernSpawnFile(t);
    SpawnFileContent c;
    // The code is everything before the first colon (nothing when there is none).
    c.code = LeftText(t, FindText(t, kCodeEnd) - 1);
    c.mobName = TextBetween(t, kMobNameKey, kBlankLineEnd);
    c.worlds = TextBetween(t, kWorldsKey, kBlankLineEnd);
    c.chance = TextBetween(t, kChanceKey, kBlankLineEnd);
    c.priority = TextBetween(t, kPriorityKey, kBlankLineEnd);

    // Without the conditions key the rest of the file is no condition list at all.
    const auto fromKey = FromFirst(t, kConditionsKey);
    if (!fromKey) return c;
    // The first entry begins after the key, its line end and the item start; the last condition
    // line ends with the blank line end, which no entry holds. Cut by their length, not compared.
    const std::string_view lines =
        DropBack(DropFront(*fromKey, kConditionsKey.size() + kLineEnd.size() + kItemStart.size()),
                 kBlankLineEnd.size());
    for (Text& part : SplitText(Text(lines), kItemSeparator))
        c.conditions.push_back({std::move(part)});
    return c;
}

void ApplySpawnFile(const SpawnFileContent& c, SpawnForm& form) {
    form.列表框_条件.clear();
    form.编辑框_代号.setText(c.code);
    form.编辑框_怪物代号.setText(c.mobName);
    form.编辑框_世界名称.setText(c.worlds);
    form.编辑框_几率.setText(c.chance);
    form.编辑框_优先权.setText(c.priority);
    AddItems(form.列表框_条件, c.conditions);
}

void ReadSpawnFile(const Text& t, SpawnForm& form) {
    ApplySpawnFile(ParseSpawnFile(t), form);
}

Text SpawnFileRewritten(const Text& t) {
    return SpawnFileRewritten(ParseSpawnFile(t));
}

Text SpawnFileRewritten(const SpawnFileContent& content) {
    SpawnMemoryForm scratch;
    ApplySpawnFile(content, scratch.form);
    return SpawnFileText(scratch.form, content.format);
}

} // namespace mmg
