/*
 * Drives AddDrop and AddEquipment with scripted answers in place of input dialogs and checks both
 * the questions asked and the list entries that result. The combo box selection decides which
 * questions come, so it has to be set before the handler is called; without one the handler asks
 * nothing. Answers are queued first and used up in order, one per prompt. A finished series
 * appends one entry to the list, and a cancel at any tested step leaves the list as it was.
 */
#include "core/gbk.h"
#include "mobs/mob_handlers.h"
#include "support/mob_fixture.h"
#include "support/scripted_services.h"

#include <gtest/gtest.h>

#include <optional>

namespace mmg::test {
namespace {

const Prompt kExperience{Gbk("掉落经验的数量"), "5", InputMode::Integer};
const Prompt kMoney{Gbk("掉落钱的数量"), "5", InputMode::Integer};
const Prompt kPluginName{Gbk("请输入掉落物品的名称(必须是本插件生成的武器！)"), "", InputMode::AnyText};
const Prompt kGameId{Gbk("请输入掉落物品的物品ID以及数据值，如276、35:15等(冒号是半角的不要输入错)"), "276",
                     InputMode::AnyText};
const Prompt kGameAmount{Gbk("请输入掉落物品的数量，如1、1-3等"), "1", InputMode::Decimal};
const Prompt kChance{Gbk("请输入掉落物品的几率，例如：0.1就是10%的几率掉落"), "0.1", InputMode::Decimal};

// Row numbers of the drop combo box, passed to setSelection as they are.
constexpr int kExp = 0, kMoneyDrop = 1, kPlugin = 2, kGame = 3;
// A one-byte text that no case types as a real answer. It keeps a plain OK, which accepts the
// offered text, apart from an empty answer and from a cancel.
const std::optional<Text> kConfirmed = std::string("\x01", 1); // marks "OK without typing"

struct DropCase {
    const char* what;
    int kind;
    // No value means cancel, kConfirmed means OK on the offered text, and the rest is typed in.
    std::vector<std::optional<Text>> answers;
    // Ends with the prompt that was cancelled: a game item cancelled at its amount lists two
    // prompts, not three.
    std::vector<Prompt> prompts;
    std::optional<Text> entry; // nothing: no entry added
};

// An entry holds the raw answers between bars and a readable text at the end. The chance appears
// in both forms: 0.333 stays 0.333 and is shown as 33.3%, while abc stays abc and is shown as 0%.
// A plugin item asks for no amount and gets 1. A bar in a name is not escaped, so a|b adds a part
// to its entry.
const DropCase kDrops[] = {
    {"experience confirmed",
     kExp,
     {kConfirmed},
     {kExperience},
     "exp|5|\xB5\xF4\xC2\xE4"
     "5\xBE\xAD\xD1\xE9"},
    {"money confirmed",
     kMoneyDrop,
     {kConfirmed},
     {kMoney},
     "money|5|\xB5\xF4\xC2\xE4"
     "5\xBF\xE9\xC7\xAE"},
    {"experience left empty", kExp, {""}, {kExperience}, "exp||\xB5\xF4\xC2\xE4\xBE\xAD\xD1\xE9"},
    {"plugin item",
     kPlugin,
     {"Test", kConfirmed},
     {kPluginName, kChance},
     "Test|1|0.1|10%\xB5\xC4\xBC\xB8\xC2\xCA\xB5\xF4\xC2\xE4Test"},
    {"plugin item with a bar in its name and a chance of 0.15",
     kPlugin,
     {"a|b", "0.15"},
     {kPluginName, kChance},
     "a|b|1|0.15|15%\xB5\xC4\xBC\xB8\xC2\xCA\xB5\xF4\xC2\xE4"
     "a|b"},
    {"game item confirmed",
     kGame,
     {kConfirmed, kConfirmed, kConfirmed},
     {kGameId, kGameAmount, kChance},
     "276|1|0.1|10%\xB5\xC4\xBC\xB8\xC2\xCA\xB5\xF4\xC2\xE4"
     "1\xB8\xF6"
     "276"},
    {"game item 1-3 at 0.5",
     kGame,
     {kConfirmed, "1-3", "0.5"},
     {kGameId, kGameAmount, kChance},
     "276|1-3|0.5|50%\xB5\xC4\xBC\xB8\xC2\xCA\xB5\xF4\xC2\xE4"
     "1-3\xB8\xF6"
     "276"},
    {"game item at 0.333",
     kGame,
     {"x", "2", "0.333"},
     {kGameId, kGameAmount, kChance},
     "x|2|0.333|33.3%\xB5\xC4\xBC\xB8\xC2\xCA\xB5\xF4\xC2\xE4"
     "2\xB8\xF6x"},
    {"unreadable chance",
     kGame,
     {"x", "2", "abc"},
     {kGameId, kGameAmount, kChance},
     "x|2|abc|0%\xB5\xC4\xBC\xB8\xC2\xCA\xB5\xF4\xC2\xE4"
     "2\xB8\xF6x"},
    {"experience cancelled", kExp, {std::nullopt}, {kExperience}, std::nullopt},
    {"plugin chance cancelled after the name",
     kPlugin,
     {"Test", std::nullopt},
     {kPluginName, kChance},
     std::nullopt},
    {"game amount cancelled", kGame, {"276", std::nullopt}, {kGameId, kGameAmount}, std::nullopt},
    {"game chance cancelled last",
     kGame,
     {"276", "1", std::nullopt},
     {kGameId, kGameAmount, kChance},
     std::nullopt},
};

TEST(AddDrop, EachKindAsksItsPromptsAndAnyCancelAddsNothing) {
    for (const DropCase& c : kDrops) {
        SCOPED_TRACE(c.what);
        MobFixture f;
        ScriptedServices s;
        for (const auto& a : c.answers) {
            // The empty optional has to be sorted out first, since the last branch dereferences
            // the answer.
            if (!a)
                s.cancel();
            else if (a == kConfirmed)
                s.confirm();
            else
                s.answer(*a);
        }
        f.组合框_掉落.setSelection(c.kind);
        AddDrop(f.form, s);
        EXPECT_EQ(s.prompts, c.prompts);
        // A leftover answer would mean that the handler stopped asking too early.
        EXPECT_EQ(s.pendingAnswers(), 0u);
        EXPECT_TRUE(s.messages.empty());
        if (c.entry)
            EXPECT_EQ(f.列表框_掉落物品.items(), (std::vector<MemListBox::Item>{{*c.entry, 0}}));
        else
            EXPECT_EQ(f.列表框_掉落物品.count(), 0);
        EXPECT_EQ(f.组合框_掉落.selection(), c.kind);
    }
}

TEST(AddDrop, NoSelectionAsksNothingAndEntriesAppendInOrder) {
    MobFixture f;
    ScriptedServices s;
    AddDrop(f.form, s);
    EXPECT_TRUE(s.prompts.empty());

    f.组合框_掉落.setSelection(kMoneyDrop);
    // Two equal answers for two calls with the same selection: the handler keeps the selection and
    // does not merge equal entries.
    s.answer("10").answer("10");
    AddDrop(f.form, s);
    AddDrop(f.form, s);
    f.组合框_掉落.setSelection(kExp);
    s.answer("1");
    AddDrop(f.form, s);
    EXPECT_EQ(f.列表框_掉落物品.texts(), (std::vector<Text>{"money|10|\xB5\xF4\xC2\xE4"
                                                            "10\xBF\xE9\xC7\xAE",
                                                            "money|10|\xB5\xF4\xC2\xE4"
                                                            "10\xBF\xE9\xC7\xAE",
                                                            "exp|1|\xB5\xF4\xC2\xE4"
                                                            "1\xBE\xAD\xD1\xE9"}));
}

TEST(AddEquipment, TheSlotNumberIsTheValueAndCancelAddsNothing) {
    const Prompt name{Gbk("请输入装备的名称(只能使用此插件定制的装备)"), "", InputMode::AnyText};
    MobFixture f;
    ScriptedServices s;
    AddEquipment(f.form, s);
    EXPECT_TRUE(s.prompts.empty());

    // Queued for the four calls below: the first answer goes to slot 4, and the empty one, the
    // cancel and the last one go to slot 0.
    s.answer("Test").answer("").cancel().answer("Test");
    f.组合框_装备.setSelection(4);
    AddEquipment(f.form, s);
    f.组合框_装备.setSelection(0);
    AddEquipment(f.form, s);
    AddEquipment(f.form, s);
    AddEquipment(f.form, s);
    EXPECT_EQ(s.prompts, std::vector<Prompt>(4, name));
    // The number beside the text is the selected row, 4 or 0. An empty name still makes an entry,
    // whereas the cancelled third call leaves no trace but its prompt.
    EXPECT_EQ(f.列表框_装备.items(),
              (std::vector<MemListBox::Item>{
                  {"Test|\xC3\xB1\xD7\xD3\xB4\xA6\xD7\xB0\xB1\xB8\xCE\xAA\xA3\xBATest", 4},
                  {"|\xCA\xD6\xB3\xD6\xB4\xA6\xD7\xB0\xB1\xB8\xCE\xAA\xA3\xBA", 0},
                  {"Test|\xCA\xD6\xB3\xD6\xB4\xA6\xD7\xB0\xB1\xB8\xCE\xAA\xA3\xBATest", 0}}));
}

} // namespace
} // namespace mmg::test
