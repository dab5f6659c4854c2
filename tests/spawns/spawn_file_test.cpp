/*
 * Checks the text format of random-spawn files in both directions, without touching the disk.
 * SpawnFileText turns a form into bytes, and ReadSpawnFile fills a form from such bytes. Both
 * sides share one worked example, so writer and reader cannot drift apart unnoticed. The blank
 * before each CRLF carries the format: the writer adds it after a value, and the reader takes a
 * value to end there.
 */
#include "spawns/spawn_file.h"
#include "support/spawn_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace mmg::test {
namespace {

using Texts = std::vector<Text>;

// The code line is the one line with no blank before its CRLF; its colon ends the value instead.
// The four values above the conditions are the form's default texts.
const Text kWorkedExample = "TestRandom:\r\n"
                            "  Mobname: Test \r\n"
                            "  Worlds: world \r\n"
                            "  Chance: 0.1 \r\n"
                            "  Priority: 1 \r\n"
                            "  Conditions: \r\n"
                            "  - raining true \r\n"
                            "  - playerwithin 20 \r\n";

TEST(SpawnWriter, WorkedExampleByteForByte) {
    SpawnFixture f;
    f.列表框_条件.addItem("raining true");
    f.列表框_条件.addItem("playerwithin 20");
    EXPECT_EQ(SpawnFileText(f.form), kWorkedExample);
}

// The edit is applied to a new form, so expected must include the default text of each box that
// the edit leaves alone.
struct WriterCase {
    const char* name;
    std::function<void(SpawnFixture&)> edit;
    Text expected;
};

TEST(SpawnWriter, CopiesEveryTextVerbatim) {
    const WriterCase cases[] = {
        {"an empty list still has its head", [](SpawnFixture&) {},
         "TestRandom:\r\n  Mobname: Test \r\n  Worlds: world \r\n  Chance: 0.1 \r\n  Priority: 1 \r\n"
         "  Conditions: \r\n"},
        {"empty texts keep their blanks",
         [](SpawnFixture& f) {
             // An empty value leaves two blanks in a row, the one after the key's colon and the
             // one before the CRLF. The condition "sunny " ends in two blanks for a similar
             // reason: its own and the writer's.
             f.编辑框_代号.setText("");
             f.编辑框_怪物代号.setText("");
             f.列表框_条件.addItem("sunny ");
         },
         ":\r\n  Mobname:  \r\n  Worlds: world \r\n  Chance: 0.1 \r\n  Priority: 1 \r\n"
         "  Conditions: \r\n  - sunny  \r\n"},
        {"GBK, blanks, colons and hashes unchanged; duplicates in list order",
         [](SpawnFixture& f) {
             f.编辑框_代号.setText("\xCB\xA2\xB9\xD6\xB5\xE3");     // 刷怪点
             f.编辑框_怪物代号.setText("\xC1\xD2\xD1\xE6\xC8\xCB"); // 烈焰人
             f.编辑框_世界名称.setText("world #2 ");
             f.编辑框_几率.setText("1.2.3");
             f.编辑框_优先权.setText("--1");
             f.列表框_条件.addItem("inregion a: b");
             f.列表框_条件.addItem("raining true");
             f.列表框_条件.addItem("raining true");
         },
         "\xCB\xA2\xB9\xD6\xB5\xE3:\r\n  Mobname: \xC1\xD2\xD1\xE6\xC8\xCB \r\n  Worlds: world #2  \r\n"
         "  Chance: 1.2.3 \r\n  Priority: --1 \r\n  Conditions: \r\n"
         "  - inregion a: b \r\n  - raining true \r\n  - raining true \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpawnFixture f;
        c.edit(f);
        EXPECT_EQ(SpawnFileText(f.form), c.expected);
    }
}

// An empty string means that the box must be empty after reading, not that it keeps its default
// text.
struct ReaderCase {
    const char* name;
    Text file;
    Text code, mob, world, chance, priority;
    Texts conditions;
};

TEST(SpawnReader, TakesEachValueBetweenItsKeyAndBlankCrLf) {
    // A value runs up to the blank and CRLF, and just that one blank is taken off. "Worlds: world
    // " with two blanks thus gives "world " with one, and "  -  x " gives " x". This keeps blanks
    // typed by the user through a save and a load. Without a Conditions key the list stays empty,
    // even if lines starting with a dash follow.
    const ReaderCase cases[] = {
        {"worked example",
         kWorkedExample,
         "TestRandom",
         "Test",
         "world",
         "0.1",
         "1",
         {"raining true", "playerwithin 20"}},
        {"head without condition lines",
         "R:\r\n  Mobname: M \r\n  Worlds: w \r\n  Chance: 0.5 \r\n  Priority: 2 \r\n  Conditions: \r\n",
         "R",
         "M",
         "w",
         "0.5",
         "2",
         {}},
        {"a typed trailing blank stays, an empty answer keeps its blank",
         "R:\r\n  Mobname: M \r\n  Worlds: world  \r\n  Chance: 0.5 \r\n  Priority: 2 \r\n"
         "  Conditions: \r\n  - sunny  \r\n  -  x \r\n",
         "R",
         "M",
         "world ",
         "0.5",
         "2",
         {"sunny ", " x"}},
        {"the code ends at the first colon",
         "a:b:\r\n  Mobname: M \r\n  Worlds: w \r\n  Chance: 1 \r\n  Priority: 1 \r\n  Conditions: \r\n",
         "a",
         "M",
         "w",
         "1",
         "1",
         {}},
        {"GBK texts",
         "\xCB\xA2\xB9\xD6\xB5\xE3:\r\n  Mobname: \xC1\xD2\xD1\xE6\xC8\xCB \r\n  Conditions: \r\n"
         "  - inregion \xCB\xA2\xB9\xD6\xB5\xE3 \r\n",
         "\xCB\xA2\xB9\xD6\xB5\xE3",
         "\xC1\xD2\xD1\xE6\xC8\xCB",
         "",
         "",
         "",
         {"inregion \xCB\xA2\xB9\xD6\xB5\xE3"}},
        {"a missing key empties only its own box",
         "R:\r\n  Mobname: M \r\n  Chance: 0.5 \r\n  Priority: 2 \r\n  Conditions: \r\n  - raining true \r\n",
         "R",
         "M",
         "",
         "0.5",
         "2",
         {"raining true"}},
        // Outside the written format: values are still read, but no conditions are guessed.
        {"no conditions key",
         "R:\r\n  Mobname: M \r\n  Worlds: w \r\n  Chance: 0.5 \r\n  Priority: 2 \r\n  - raining true \r\n",
         "R",
         "M",
         "w",
         "0.5",
         "2",
         {}},
        // Further text after the last condition line stays part of that entry.
        {"text after the conditions",
         "R:\r\n  Conditions: \r\n  - raining true \r\n  Extra: 1 \r\n",
         "R",
         "",
         "",
         "",
         "",
         {"raining true \r\n  Extra: 1"}},
        {"no colon, no keys", "just text", "", "", "", "", "", {}},
        {"empty file", "", "", "", "", "", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpawnFixture f;
        // The old entry must vanish in each case, even for an empty file, because reading replaces
        // the list. The chosen item of the condition box is not part of the file and has to
        // survive.
        f.列表框_条件.addItem("old entry");
        f.组合框_条件.setSelection(4);
        ReadSpawnFile(c.file, f.form);
        EXPECT_EQ(f.编辑框_代号.text(), c.code);
        EXPECT_EQ(f.编辑框_怪物代号.text(), c.mob);
        EXPECT_EQ(f.编辑框_世界名称.text(), c.world);
        EXPECT_EQ(f.编辑框_几率.text(), c.chance);
        EXPECT_EQ(f.编辑框_优先权.text(), c.priority);
        EXPECT_EQ(f.列表框_条件.texts(), c.conditions);
        EXPECT_EQ(f.组合框_条件.selection(), 4);
    }
}

TEST(SpawnReader, ReadingTwiceGivesTheSameFormAndWritingItAgainTheSameBytes) {
    SpawnFixture f;
    ReadSpawnFile(kWorkedExample, f.form);
    // A reader that appended to the list would leave four conditions after the second call.
    ReadSpawnFile(kWorkedExample, f.form);
    EXPECT_EQ(f.列表框_条件.texts(), (Texts{"raining true", "playerwithin 20"}));
    EXPECT_EQ(SpawnFileText(f.form), kWorkedExample);
}

TEST(SpawnReader, SurvivesEveryCutOfAFileAndStrayLeadBytes) {
    // The added lead byte has no second byte, so a scan that steps over whole GBK characters could
    // run past the end here.
    const Text file = kWorkedExample + "  - \xB0";
    // Each cut gives two broken files, one without its end and one without its start. The upper
    // bound is inclusive, since substr accepts the full size and returns an empty text. There are
    // no expectations in the loop: it passes if no read throws or crashes.
    for (std::size_t n = 0; n <= file.size(); ++n) {
        SpawnFixture f;
        ReadSpawnFile(file.substr(0, n), f.form);
        ReadSpawnFile(file.substr(n), f.form);
    }
    SpawnFixture f;
    // Keys and values are mixed with FF bytes, which start no GBK character. The text holds no
    // line with a dash, so no condition may come out of it.
    ReadSpawnFile("\xFF:\xFFMobname: \xFF \r\nConditions: \xFF", f.form);
    EXPECT_EQ(f.列表框_条件.count(), 0);
}

} // namespace
} // namespace mmg::test
