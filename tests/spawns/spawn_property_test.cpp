// Round trip of the random-spawn file over random forms: write, read into a fresh form, write
// again gives the same bytes. The generator avoids only what the file cannot carry, each named
// below with its reason; the second test shows that each of those really does not come back.

#include "spawns/spawn_catalogues.h"
#include "spawns/spawn_file.h"
#include "support/random_texts.h"
#include "support/spawn_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace mmg::test {
namespace {

// What the file holds after a trip through the disk: files are read up to their first zero byte.
Text WriteReadWrite(const SpawnForm& form) {
    SpawnFixture fresh;
    ReadSpawnFile(TextFromBytes(BytesOfText(SpawnFileText(form))), fresh.form);
    return SpawnFileText(fresh.form);
}

// Not carried, and so never generated:
// - a zero byte: a file is read up to its first zero byte;
// - a ":" in the code: the code is what stands before the file's first ":";
// - a blank and a line end (" \r\n") in a value: the reader ends each value at the first one;
// - a value holding the key of a later line ("Worlds: ", "Chance: ", "Priority: ",
//   "Conditions: "), also through the blank that closes its line: the reader takes each key's
//   first occurrence in the file;
// - a last condition that is empty or ends with the separator (blank, line end, "  - "): the
//   reader's split drops a trailing empty part.
// The separator elsewhere in a condition only splits it into two entries that are written as
// the same bytes again.
const char* const kKeys[] = {"Mobname: ", "Worlds: ", "Chance: ", "Priority: ", "Conditions: "};
const Text kSeparator = " \r\n  - ";

// The value of line `line` (0 for the monster code) and its closing blank hold no line end and no
// later key.
bool ValueAllowed(const Text& value, int line) {
    if (Holds(value, " \r\n")) return false;
    for (int later = line + 1; later < 5; ++later)
        if (Holds(value + " ", kKeys[later])) return false;
    return true;
}

class SpawnFormGenerator {
public:
    explicit SpawnFormGenerator(std::uint32_t seed)
        : m_r(seed, {"Mobname: ", "Worlds: ", "Chance: ", "Priority: ", "Conditions: ", "Worlds:", "Chance:",
                     "Priority:", "Conditions:", " \r\n", "\r\n", kSeparator, " \r\n  -", "  - ", ":"}) {}

    void fill(SpawnFixture& f) {
        f.编辑框_代号.setText(m_r.text(12, [](const Text& t) { return !Holds(t, ":"); }));
        EditBox* values[] = {&f.编辑框_怪物代号, &f.编辑框_世界名称, &f.编辑框_几率, &f.编辑框_优先权};
        for (int line = 0; line < 4; ++line)
            values[line]->setText(m_r.text(10, [line](const Text& t) { return ValueAllowed(t, line); }));
        for (int i = m_r.count(); i > 0; --i)
            f.列表框_条件.addItem(condition(i == 1));
    }

private:
    // "code answer" of a catalogue row, or now and then any text, as a hand-edited file gives it.
    Text condition(bool last) {
        const std::vector<ConditionRow>& rows = ConditionCatalogue();
        for (;;) {
            const ConditionRow& row =
                rows[static_cast<std::size_t>(m_r.number(0, static_cast<int>(rows.size()) - 1))];
            const Text entry = m_r.chance(20) ? m_r.text(12) : row.code + " " + m_r.text(8);
            if (!last || (!entry.empty() && !EndsWith(entry, kSeparator))) return entry;
        }
    }

    RandomTexts m_r;
};

TEST(SpawnRoundTrip, WritingWhatWasReadGivesTheSameBytes) {
    for (std::uint32_t seed = 0; seed < 3000; ++seed) {
        SpawnFixture f;
        SpawnFormGenerator(seed).fill(f);
        const Text written = SpawnFileText(f.form);
        ASSERT_EQ(WriteReadWrite(f.form), written) << "seed " << seed;
    }
}

TEST(SpawnRoundTrip, WhatTheGeneratorAvoidsDoesNotComeBack) {
    const std::vector<std::pair<const char*, std::function<void(SpawnFixture&)>>> cases = {
        {"zero byte",
         [](SpawnFixture& f) {
             f.编辑框_几率.setText(std::string("0\0"
                                               "1",
                                               3));
         }},
        {"blank and line end in a value", [](SpawnFixture& f) { f.编辑框_世界名称.setText("wor \r\nld"); }},
        {"separator at the end of the last condition",
         [](SpawnFixture& f) { f.列表框_条件.addItem("sunny \r\n  - "); }},
        {"colon in the code", [](SpawnFixture& f) { f.编辑框_代号.setText("a:b"); }},
        {"Chance: in the monster code", [](SpawnFixture& f) { f.编辑框_怪物代号.setText("Chance: 9"); }},
        {"Conditions: through the priority's blank",
         [](SpawnFixture& f) { f.编辑框_优先权.setText("Conditions:"); }},
        {"empty last condition", [](SpawnFixture& f) { f.列表框_条件.addItem(""); }},
    };
    for (const auto& [what, change] : cases) {
        SpawnFixture f;
        change(f);
        EXPECT_NE(WriteReadWrite(f.form), SpawnFileText(f.form)) << what;
    }
}

} // namespace
} // namespace mmg::test
