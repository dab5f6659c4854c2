// The random-spawn file in today's format (plugin 5.x), byte for byte, and what the reader takes
// back from it and from files written by hand.

#include "core/gbk.h"
#include "spawns/spawn_catalogues.h"
#include "spawns/spawn_file.h"
#include "support/spawn_fixture.h"

#include <gtest/gtest.h>

namespace mmg::test {
namespace {

using Texts = std::vector<Text>;

// What a spawn form shows, held as one value so that a single EXPECT_EQ covers the five boxes and
// the conditions, which must also agree in order.
struct ReadBack {
    Text code, mob, worlds, chance, priority;
    Texts conditions;
    bool operator==(const ReadBack&) const = default;
};

ReadBack FormOf(const SpawnFixture& f) {
    return {f.编辑框_代号.text(), f.编辑框_怪物代号.text(), f.编辑框_世界名称.text(),
            f.编辑框_几率.text(), f.编辑框_优先权.text(),   f.列表框_条件.texts()};
}

ReadBack Read(const Text& file) {
    SpawnFixture f;
    // The list starts with an entry that stands in no file, so a reader that adds to the list
    // without emptying it first fails the comparisons of whole forms.
    f.列表框_条件.addItem("old entry");
    ReadSpawnFile(file, f.form);
    return FormOf(f);
}

// Every condition of the catalogue once, with an answer of the kind its prompt asks for.
const Text kEveryCondition = "TestRandom:\r\n"
                             "  Type: \xBD\xA9\xCA\xAC\xCD\xF5 \r\n" // 僵尸王
                             "  Worlds: world,world_nether \r\n"
                             "  Chance: 0.1 \r\n"
                             "  Priority: 1 \r\n"
                             "  Conditions: \r\n"
                             "  - inregion arena \r\n"
                             "  - notinregion spawn \r\n"
                             "  - lunarphase 1 \r\n"
                             "  - outside true \r\n"
                             "  - playerwithin 20 \r\n"
                             "  - playernotwithin 5 \r\n"
                             "  - raining true \r\n"
                             "  - sunny false \r\n"
                             "  - thundering true \r\n";

// The code, chance and priority are not set here: TestRandom, 0.1 and 1 in the expected file are
// what a new fixture holds.
TEST(SpawnModernWriter, EveryConditionByteForByteAndBack) {
    const char* const answers[] = {"arena", "spawn", "1", "true", "20", "5", "true", "false", "true"};
    // Answers and catalogue rows pair up by index, so a difference in length must stop the test
    // before the loop below reads past an end. A row added to the catalogue needs an answer here
    // and a line in kEveryCondition, both at the same place.
    ASSERT_EQ(ConditionCatalogue().size(), std::size(answers));
    SpawnFixture f;
    f.编辑框_怪物代号.setText(Gbk("僵尸王"));
    f.编辑框_世界名称.setText("world,world_nether");
    for (std::size_t i = 0; i < std::size(answers); ++i)
        f.列表框_条件.addItem(ConditionCatalogue()[i].code + " " + answers[i]);
    Unconverted unconverted;
    EXPECT_EQ(SpawnFileText(f.form, PluginFormat::Modern, &unconverted), kEveryCondition);
    EXPECT_TRUE(unconverted.empty());
    EXPECT_EQ(Read(kEveryCondition), FormOf(f));
    EXPECT_EQ(ParseSpawnFile(kEveryCondition).format, PluginFormat::Modern);
    EXPECT_EQ(SpawnFileRewritten(kEveryCondition), kEveryCondition);
}

// The writer puts one blank after each text and the reader takes off just that one. So "world " is
// written with two blanks and comes back with one, and " x" keeps its leading blank because only
// the first blank after the dash belongs to the format. An empty code leaves a line with a lone
// colon and is read back as empty.
TEST(SpawnModernWriter, TypedBlanksAndEmptyTextsComeBack) {
    SpawnFixture f;
    f.编辑框_代号.setText("");
    f.编辑框_怪物代号.setText("");
    f.编辑框_世界名称.setText("world ");
    f.列表框_条件.addItem("sunny ");
    f.列表框_条件.addItem(" x");
    const Text file = ":\r\n  Type:  \r\n  Worlds: world  \r\n  Chance: 0.1 \r\n  Priority: 1 \r\n"
                      "  Conditions: \r\n  - sunny  \r\n  -  x \r\n";
    EXPECT_EQ(SpawnFileText(f.form, PluginFormat::Modern), file);
    EXPECT_EQ(Read(file), FormOf(f));
}

struct ReaderCase {
    const char* name;
    Text file;
    ReadBack expected;
};

// A key that the file lacks gives an empty box, not the fixture's 0.1 or 1, as the cases without
// Chance or Priority show. Other keys such as Action and Biomes are passed over, and a dash with
// nothing after it adds no condition. With two spawns in the file, the second one's Type: N does
// not replace M.
TEST(SpawnModernReader, HandWrittenFilesGiveWhatTheFormHolds) {
    const ReaderCase cases[] = {
        {"as the documentation writes it: no blank before the line end, another order, more keys",
         "# night spawns\r\nNight:\r\n  Type: Boss\r\n  Action: ADD\r\n  Conditions:\r\n    - raining "
         "true\r\n"
         "    -\r\n\r\n  Worlds: world\r\n  Chance: 0.5\r\n  Biomes: PLAINS\r\n  Priority: 2\r\n",
         {"Night", "Boss", "world", "0.5", "2", {"raining true"}}},
        {"four blanks of indent, the conditions at the keys' indent",
         "R:\r\n    Type: M\r\n    Conditions:\r\n    - sunny true\r\n    Chance: 1\r\n",
         {"R", "M", "", "1", "", {"sunny true"}}},
        {"list items of another key are no conditions",
         "R:\r\n  Type: M\r\n  Structures:\r\n  - village\r\n  Conditions: []\r\n",
         {"R", "M", "", "", "", {}}},
        {"the file's next spawn is not read",
         "R:\r\n  Type: M\r\n  Conditions:\r\n  - raining true\r\nS:\r\n  Type: N\r\n  Conditions:\r\n  - "
         "sunny\r\n",
         {"R", "M", "", "", "", {"raining true"}}},
        {"GBK texts",
         "\xCB\xA2\xB9\xD6:\r\n  Type: \xC1\xD2\xD1\xE6\r\n  Conditions:\r\n  - inregion \xCB\xA2\r\n",
         {"\xCB\xA2\xB9\xD6", "\xC1\xD2\xD1\xE6", "", "", "", {"inregion \xCB\xA2"}}},
        {"no line end after the last line",
         "R:\r\n  Type: M\r\n  Conditions:\r\n  - sunny true",
         {"R", "M", "", "", "", {"sunny true"}}},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseSpawnFile(c.file).format, PluginFormat::Modern);
        EXPECT_EQ(Read(c.file), c.expected);
    }
}

// Type means today's format and Mobname the 2014 one, whichever stands first inside the spawn;
// with neither, the result is Legacy. The last check shows what the choice does to the text: the
// legacy reader ends a value at the first blank and line end, which here stands after N, so the
// Type line becomes part of the monster code.
TEST(SpawnModernReader, TheFirstKeyThatNamesTheMonsterTellsTheFormat) {
    const struct {
        const char* name;
        Text file;
        PluginFormat format;
    } cases[] = {
        {"today's writer", kEveryCondition, PluginFormat::Modern},
        {"the 2014 writer", "R:\r\n  Mobname: M \r\n  Worlds: w \r\n  Conditions: \r\n",
         PluginFormat::Legacy},
        // The 2014 writer's values may hold line ends; its Mobname line comes first.
        {"a 2014 file with a line like today's key", "R:\r\n  Mobname: M\r\n  Type: N \r\n  Conditions: \r\n",
         PluginFormat::Legacy},
        {"a hand-written file with both", "R:\r\n  Type: N\r\n  Mobname: M\r\n", PluginFormat::Modern},
        {"a top-level key is no spawn's key", "Type: N\r\n", PluginFormat::Legacy},
        {"nothing", "", PluginFormat::Legacy},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseSpawnFile(c.file).format, c.format) << c.name;
    // The one that wins is read: a 2014 file by its own rules.
    EXPECT_EQ(Read("R:\r\n  Mobname: M\r\n  Type: N \r\n  Conditions: \r\n").mob, "M\r\n  Type: N");
}

} // namespace
} // namespace mmg::test
