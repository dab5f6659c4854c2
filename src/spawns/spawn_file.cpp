#include "spawns/spawn_file.h"

#include "spawns/spawn_memory_form.h"

#include <utility>

namespace mmg {

namespace {

// Every value line ends with a blank before its line end; the reader cuts there.
constexpr const char* kValueEnd = " \r\n";
constexpr const char* kConditionsKey = "Conditions: ";
// The end of one condition line and the item prefix of the next.
constexpr const char* kConditionSeparator = " \r\n  - ";

void AppendValueLine(Text& out, const char* key, const Text& value) {
    out += "  ";
    out += key;
    out += value;
    out += kValueEnd;
}

} // namespace

Text SpawnFileText(const SpawnForm& form) {
    const int conditions = form.列表框_条件.count();
    Text out;
    out.reserve(128 + static_cast<std::size_t>(conditions) * 32);
    out += form.编辑框_代号.text();
    out += ":";
    out += kLineEnd;
    AppendValueLine(out, "Mobname: ", form.编辑框_怪物代号.text());
    AppendValueLine(out, "Worlds: ", form.编辑框_世界名称.text());
    AppendValueLine(out, "Chance: ", form.编辑框_几率.text());
    AppendValueLine(out, "Priority: ", form.编辑框_优先权.text());
    out += "  ";
    out += kConditionsKey;
    out += kLineEnd;
    for (int i = 0; i < conditions; ++i) {
        out += "  - ";
        out += form.列表框_条件.itemText(i);
        out += kValueEnd;
    }
    return out;
}

SpawnFileContent ParseSpawnFile(const Text& t) {
    SpawnFileContent c;
    // The code is everything before the first colon (nothing when there is none).
    c.code = LeftText(t, FindText(t, ":") - 1);
    c.mobName = TextBetween(t, "Mobname: ", kValueEnd);
    c.worlds = TextBetween(t, "Worlds: ", kValueEnd);
    c.chance = TextBetween(t, "Chance: ", kValueEnd);
    c.priority = TextBetween(t, "Priority: ", kValueEnd);

    // Without the conditions key the rest of the file is no condition list at all.
    const int e = FindText(t, kConditionsKey);
    if (e == -1) return c;
    // The first entry begins after the key (12 bytes), its line end (2) and the item prefix (4).
    const Text r = RightText(t, TextLength(t) - e - 17);
    // The last condition line ends with a blank and CR LF, which no entry holds.
    const Text s = LeftText(r, TextLength(r) - 3);
    for (Text& part : SplitText(s, kConditionSeparator))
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
