#include "spawns/spawn_file.h"

#include "spawns/spawn_memory_form.h"

#include <string_view>
#include <utility>

namespace mmg {

namespace {

// The texts of the file, named once for the writer and the reader. A value line is the indent,
// the key (with its colon and blank), the value and the value end.
const Text kCodeEnd = ":";
const Text kIndent = "  ";
const Text kMobNameKey = "Mobname: ";
const Text kWorldsKey = "Worlds: ";
const Text kChanceKey = "Chance: ";
const Text kPriorityKey = "Priority: ";
// Every value line ends with a blank before its line end; the reader cuts there.
const Text kValueEnd = " " + kLineEnd;
const Text kConditionsKey = "Conditions: ";
// A condition line is the item start, the condition and the value end.
const Text kItemStart = "  - ";
// The end of one condition line and the item start of the next.
const Text kConditionSeparator = kValueEnd + kItemStart;

void AppendValueLine(Text& out, const Text& key, const Text& value) {
    out += kIndent;
    out += key;
    out += value;
    out += kValueEnd;
}

} // namespace

Text SpawnFileText(const SpawnForm& form, PluginFormat /*format*/, Unconverted* /*unconverted*/) {
    const int conditions = form.列表框_条件.count();
    Text out;
    out.reserve(128 + static_cast<std::size_t>(conditions) * 32);
    out += form.编辑框_代号.text();
    out += kCodeEnd;
    out += kLineEnd;
    AppendValueLine(out, kMobNameKey, form.编辑框_怪物代号.text());
    AppendValueLine(out, kWorldsKey, form.编辑框_世界名称.text());
    AppendValueLine(out, kChanceKey, form.编辑框_几率.text());
    AppendValueLine(out, kPriorityKey, form.编辑框_优先权.text());
    out += kIndent;
    out += kConditionsKey;
    out += kLineEnd;
    for (int i = 0; i < conditions; ++i) {
        out += kItemStart;
        out += form.列表框_条件.itemText(i);
        out += kValueEnd;
    }
    return out;
}

SpawnFileContent ParseSpawnFile(const Text& t) {
    SpawnFileContent c;
    // The code is everything before the first colon (nothing when there is none).
    c.code = LeftText(t, FindText(t, kCodeEnd) - 1);
    c.mobName = TextBetween(t, kMobNameKey, kValueEnd);
    c.worlds = TextBetween(t, kWorldsKey, kValueEnd);
    c.chance = TextBetween(t, kChanceKey, kValueEnd);
    c.priority = TextBetween(t, kPriorityKey, kValueEnd);

    // Without the conditions key the rest of the file is no condition list at all.
    const auto fromKey = FromFirst(t, kConditionsKey);
    if (!fromKey) return c;
    // The first entry begins after the key, its line end and the item start; the last condition
    // line ends with the value end, which no entry holds. Cut by their length, not compared.
    const std::string_view lines = DropBack(
        DropFront(*fromKey, kConditionsKey.size() + kLineEnd.size() + kItemStart.size()), kValueEnd.size());
    for (Text& part : SplitText(Text(lines), kConditionSeparator))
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
    return SpawnFileText(scratch.form);
}

} // namespace mmg
