// Round trip of the random-spawn file in today's format over random complete forms: written and
// read into a fresh form, they give the same form, and writing that again gives the same bytes.
// The generator avoids only what the format cannot carry, each named below with its reason; the
// second test shows that each of those really does not come back.

#include "spawns/spawn_catalogues.h"
#include "spawns/spawn_file.h"
#include "support/random_texts.h"
#include "support/spawn_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace mmg::test {
namespace {

Text Write(const SpawnForm& form) {
    return SpawnFileText(form, PluginFormat::Modern);
}

std::vector<Text> ShownIn(const SpawnFixture& f) {
    std::vector<Text> shown = {f.编辑框_代号.text(), f.编辑框_怪物代号.text(), f.编辑框_世界名称.text(),
                               f.编辑框_几率.text(), f.编辑框_优先权.text()};
    for (const Text& condition : f.列表框_条件.texts())
        shown.push_back("- " + condition);
    return shown;
}

// Read from the bytes of the file, up to the first zero byte, as the disk gives it.
void ReadInto(const Text& file, SpawnFixture& fresh) {
    ReadSpawnFile(TextFromBytes(BytesOfText(file)), fresh.form);
}

// Not carried, and so never generated:
// - a zero byte: a file is read up to its first zero byte;
// - a line end (CR LF) in any text: the reader goes line by line;
// - a ":" in the code: the code is what stands before its line's first ":";
// - a code that YAML passes over, "#" first after its blanks: the code is the first line it reads;
// - an empty condition: YAML reads "- " as nothing.
bool CodeAllowed(const Text& t) {
    const std::size_t first = t.find_first_not_of(' ');
    return !Holds(t, ":") && !Holds(t, "\r\n") && !(first != Text::npos && t[first] == '#');
}

class SpawnFormGenerator {
public:
    explicit SpawnFormGenerator(std::uint32_t seed)
        : m_r(seed, {"Type: ", "Mobname: ", "Worlds: ", "Chance: ", "Priority: ", "Conditions: ",
                     "Conditions:", " \r\n", "\r\n", "- ", "  - ", "#", ":", "[]"}) {}

    void fill(SpawnFixture& f) {
        const auto noLineEnd = [](const Text& t) { return !Holds(t, "\r\n"); };
        f.编辑框_代号.setText(m_r.text(12, CodeAllowed));
        for (EditBox* box : {&f.编辑框_怪物代号, &f.编辑框_世界名称, &f.编辑框_几率, &f.编辑框_优先权})
            box->setText(m_r.text(10, noLineEnd));
        for (int i = m_r.count(); i > 0; --i)
            f.列表框_条件.addItem(condition());
    }

private:
    // "code answer" of a catalogue row, or now and then any text, as a hand-edited file gives it.
    Text condition() {
        const std::vector<ConditionRow>& rows = ConditionCatalogue();
        for (;;) {
            const ConditionRow& row =
                rows[static_cast<std::size_t>(m_r.number(0, static_cast<int>(rows.size()) - 1))];
            const Text entry = m_r.chance(20) ? m_r.text(12) : row.code + " " + m_r.text(8);
            if (!entry.empty() && !Holds(entry, "\r\n")) return entry;
        }
    }

    RandomTexts m_r;
};

TEST(SpawnModernRoundTrip, ReadingWhatWasWrittenGivesTheSameFormAndBytes) {
    for (std::uint32_t seed = 0; seed < 3000; ++seed) {
        SpawnFixture f;
        SpawnFormGenerator(seed).fill(f);
        const Text written = Write(f.form);
        SpawnFixture fresh;
        ReadInto(written, fresh);
        ASSERT_EQ(ShownIn(fresh), ShownIn(f)) << "seed " << seed;
        ASSERT_EQ(Write(fresh.form), written) << "seed " << seed;
    }
}

TEST(SpawnModernRoundTrip, WhatTheGeneratorAvoidsDoesNotComeBack) {
    const std::vector<std::pair<const char*, std::function<void(SpawnFixture&)>>> cases = {
        {"zero byte",
         [](SpawnFixture& f) {
             f.编辑框_几率.setText(std::string("0\0"
                                               "1",
                                               3));
         }},
        {"line end in a value", [](SpawnFixture& f) { f.编辑框_世界名称.setText("wor\r\nld"); }},
        {"line end in a condition", [](SpawnFixture& f) { f.列表框_条件.addItem("sunny\r\n  Chance: 2"); }},
        {"colon in the code", [](SpawnFixture& f) { f.编辑框_代号.setText("a:b"); }},
        {"a code YAML passes over", [](SpawnFixture& f) { f.编辑框_代号.setText("#R"); }},
        {"empty condition", [](SpawnFixture& f) { f.列表框_条件.addItem(""); }},
    };
    for (const auto& [what, change] : cases) {
        SpawnFixture f;
        change(f);
        SpawnFixture fresh;
        ReadInto(Write(f.form), fresh);
        EXPECT_NE(ShownIn(fresh), ShownIn(f)) << what;
    }
}

} // namespace
} // namespace mmg::test
