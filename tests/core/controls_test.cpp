/*
 * Checks an in-memory combo box and list box, the deletion of a selected item, integer questions,
 * the filters for typed characters and the filter string for configuration files. The control
 * tests push indexes past both ends and expect a clamped selection, -1 or empty text, never a
 * failure. The question test queues its replies first; the askInteger calls then use them up in
 * that order, so queue and calls must be changed together.
 */
#include "core/controls.h"
#include "core/services.h"

#include "support/memory_controls.h"
#include "support/scripted_services.h"

#include <gtest/gtest.h>

namespace mmg {
namespace {

using test::MemComboBox;
using test::MemListBox;
using test::ScriptedServices;

TEST(MemComboBox, SelectionOutOfRange) {
    MemComboBox combo({"a", "b", "c"});
    EXPECT_EQ(combo.selection(), -1);
    combo.setSelection(1);
    EXPECT_EQ(combo.selection(), 1);
    combo.setSelection(7); // beyond the end selects the last
    EXPECT_EQ(combo.selection(), 2);
    combo.setSelection(-1);
    EXPECT_EQ(combo.selection(), -1);
    combo.setSelection(1);
    combo.setSelection(-5); // below -1 also clears
    EXPECT_EQ(combo.selection(), -1);
    EXPECT_EQ(combo.itemText(3), "");
    EXPECT_EQ(combo.itemText(-1), "");

    // With no last item to fall back on, index 0 leaves the selection at -1.
    MemComboBox empty;
    empty.setSelection(0);
    EXPECT_EQ(empty.selection(), -1);
}

TEST(MemListBox, ItemsOutOfRange) {
    MemListBox list;
    list.addItem("a");
    // An item added without a value holds 0, which keeps it distinct from the -1 given for an
    // index outside the list.
    list.addItem("b", 7);
    EXPECT_EQ(list.itemValue(0), 0);
    EXPECT_EQ(list.itemValue(1), 7);
    EXPECT_EQ(list.selection(), -1); // a new item is not selected
    EXPECT_EQ(list.itemText(2), "");
    EXPECT_EQ(list.itemText(-1), "");
    EXPECT_EQ(list.itemValue(2), -1);
    EXPECT_EQ(list.itemValue(-1), -1);
    list.deleteItem(-1);
    list.deleteItem(2);
    EXPECT_EQ(list.texts(), (std::vector<Text>{"a", "b"}));
}

TEST(DeleteSelected, RemovesOnlyTheSelectedItem) {
    MemListBox list;
    // The text "a" occurs twice, so a deletion that went by text and not by index would take the
    // wrong one or both.
    for (const char* t : {"a", "b", "a"})
        list.addItem(t);
    DeleteSelected(list); // nothing selected
    EXPECT_EQ(list.count(), 3);
    list.select(2);
    DeleteSelected(list);
    EXPECT_EQ(list.texts(), (std::vector<Text>{"a", "b"}));
    EXPECT_EQ(list.selection(), -1);
}

TEST(AskInteger, OkGivesIntegerAnswerCancelKeepsTheAnswer) {
    ScriptedServices services;
    // "12.7" is cut to 12, an empty reply counts as 0, confirm() accepts the offered "-7", and
    // cancel() makes the call return false.
    services.answer("12.7").answer("").confirm().cancel();
    std::int32_t answer = 42;
    EXPECT_TRUE(services.askInteger("p1", "", InputMode::Integer, answer));
    EXPECT_EQ(answer, 12);
    EXPECT_TRUE(services.askInteger("p2", "", InputMode::Integer, answer));
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(services.askInteger("p3", "-7", InputMode::AnyText, answer));
    EXPECT_EQ(answer, -7);
    // 5 differs from both the offered 9 and the earlier -7, so a cancelled call that wrote either
    // would show.
    answer = 5;
    EXPECT_FALSE(services.askInteger("p4", "9", InputMode::Integer, answer));
    EXPECT_EQ(answer, 5);
    EXPECT_EQ(services.prompts[2], (test::Prompt{"p3", "-7", InputMode::AnyText}));
    EXPECT_EQ(services.prompts[3], (test::Prompt{"p4", "9", InputMode::Integer}));
}

TEST(InputFilter, ModesAndTypedCharacters) {
    EXPECT_EQ(FilterOfMode(InputMode::AnyText), InputFilter::None);
    EXPECT_EQ(FilterOfMode(InputMode::Integer), InputFilter::IntegerCharacters);
    EXPECT_EQ(FilterOfMode(InputMode::Decimal), InputFilter::DecimalCharacters);

    struct Case {
        // One typed character at a time: "12" is refused by both number filters although each
        // digit alone passes.
        std::string typed;
        bool none, integer, decimal;
    };
    const Case cases[] = {
        {"0", true, true, true},    {"9", true, true, true},    {"-", true, true, true},
        {".", true, false, true},   {"a", true, false, false},  {"+", true, false, false},
        {"e", true, false, false},  {" ", true, false, false},  {"１", true, false, false},
        {"中", true, false, false}, {"12", true, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilterAccepts(InputFilter::None, c.typed), c.none) << c.typed;
        EXPECT_EQ(FilterAccepts(InputFilter::IntegerCharacters, c.typed), c.integer) << c.typed;
        EXPECT_EQ(FilterAccepts(InputFilter::DecimalCharacters, c.typed), c.decimal) << c.typed;
    }
}

TEST(ConfigFileFilter, DescriptionAndPattern) {
    EXPECT_EQ(ConfigFileFilter(), "\xC5\xE4\xD6\xC3\xCE\xC4\xBC\xFE\xA3\xA8*.yml\xA3\xA9|*.yml");
}

} // namespace
} // namespace mmg
