// The attributes: prompts asked, answers given, the entry added.

#include "core/gbk.h"
#include "items/item_handlers.h"
#include "support/item_fixture.h"
#include "support/scripted_services.h"

#include <gtest/gtest.h>

#include <optional>

namespace mmg::test {
namespace {

// Runs AddAttribute against an in-memory item form with scripted prompt answers, then checks the
// prompts asked and the entry added to the attribute list. The table tests pass their rows to
// Click, which gives every case a fresh form and a fresh answer queue, so no case sees another's
// entries. An entry is key, value and label joined by bars; numbers, escapes and percentages in it
// are derived from the typed answer. All expected text is written as UTF-8 and converted to GBK
// before it is compared.
constexpr InputMode kInt = InputMode::Integer;
constexpr InputMode kText = InputMode::AnyText;

// The enumerators serve as combo box indexes, Damage 0 to Lore 8, so their order must follow the
// attribute catalogue's rows. Inserting one in the middle would make every later case pick the
// wrong row.
enum Row { Damage, Health, Knockback, Movement, Color, Player, Unbreakable, HideFlags, Lore };

struct AttributeCase {
    const char* name;
    Row row;
    std::vector<std::optional<std::string>> answers; // UTF-8; nothing is Cancel
    std::vector<Prompt> prompts;                     // expected, as GBK
    std::optional<std::string> entry;                // UTF-8; nothing: no entry added
};

Prompt Asked(const char* prompt, const char* initial, InputMode mode) {
    return {Gbk(prompt), Gbk(initial), mode};
}

const Prompt kKnockback = Asked("请输入抗性值(按百分比计算，如果输入1则为不被击退)", "0.1", kText);
const Prompt kMovement = Asked("请输入增加的速度(按百分比计算，0.2就是增加20%的速度)", "0.2", kText);
const Prompt kRed = Asked("请输入R值", "255", kInt);
const Prompt kGreen = Asked("请输入G值", "255", kInt);
const Prompt kBlue = Asked("请输入B值", "255", kInt);
const Prompt kLore = Asked("请输入Lore内容", "这是一条Lore提示", kText);

void Click(const AttributeCase& c) {
    SCOPED_TRACE(c.name);
    ItemFixture f;
    ScriptedServices s;
    // The whole script is queued before the handler runs, because the handler asks its questions
    // and consumes the answers within the one call below.
    for (const auto& a : c.answers)
        if (a)
            s.answer(Gbk(*a));
        else
            s.cancel();
    f.组合框_属性.setSelection(c.row);
    AddAttribute(f.form, s);

    EXPECT_EQ(s.prompts, c.prompts);
    // A handler that stopped asking early would leave answers queued.
    EXPECT_EQ(s.pendingAnswers(), 0u);
    // Comparing the whole list also proves that exactly one entry was added, with item data 0.
    if (c.entry)
        EXPECT_EQ(f.列表框_属性.items(), (std::vector<MemListBox::Item>{{Gbk(*c.entry), 0}}));
    else
        EXPECT_TRUE(f.列表框_属性.items().empty());
}

// Integer answers are parsed leniently: " -7.9x" gives -7, and "07" gives 7. Knockback keeps the
// typed text as its value and works out a percentage only for the label, so "abc" stays as it is
// beside 0%. The 0.07 case guards the rounding: in binary floating point 0.07 * 100 comes out
// slightly above 7, yet the label must read 7%.
TEST(ItemAttributes, EachRowAsksItsPromptsAndBuildsItsEntry) {
    const AttributeCase cases[] = {
        {"damage", Damage, {"10"}, {Asked("请输入伤害值", "10", kInt)}, "Damage|10|伤害：10"},
        {"damage is an integer",
         Damage,
         {" -7.9x"},
         {Asked("请输入伤害值", "10", kInt)},
         "Damage|-7|伤害：-7"},
        {"health", Health, {"25"}, {Asked("请输入血量值", "10", kInt)}, "Health|25|增加血量：25"},
        {"knockback", Knockback, {"0.1"}, {kKnockback}, "KnockbackResistance|0.1|击退抗性：10%"},
        {"knockback 1", Knockback, {"1"}, {kKnockback}, "KnockbackResistance|1|击退抗性：100%"},
        {"knockback 0.07 is 7", Knockback, {"0.07"}, {kKnockback}, "KnockbackResistance|0.07|击退抗性：7%"},
        {"knockback 0.333", Knockback, {"0.333"}, {kKnockback}, "KnockbackResistance|0.333|击退抗性：33.3%"},
        {"knockback empty", Knockback, {""}, {kKnockback}, "KnockbackResistance||击退抗性：0%"},
        {"knockback text kept", Knockback, {"abc"}, {kKnockback}, "KnockbackResistance|abc|击退抗性：0%"},
        {"movement, no colon", Movement, {"0.2"}, {kMovement}, "MovementSpeed|0.2|速度加成20%"},
        {"colour", Color, {"255", "0", "0"}, {kRed, kGreen, kBlue}, "Color|255,0,0|皮革颜色：255,0,0"},
        {"colour not limited",
         Color,
         {"300", "-1", "07"},
         {kRed, kGreen, kBlue},
         "Color|300,-1,7|皮革颜色：300,-1,7"},
        {"player", Player, {"197"}, {Asked("请输入生物ID或者玩家ID", "197", kInt)}, "Player|197|头颅ID：197"},
        {"unbreakable", Unbreakable, {}, {}, "Unbreakable|true|无限耐久度"},
        {"hide flags", HideFlags, {}, {}, "HideFlags|true|隐藏属性"},
        {"lore", Lore, {"abc"}, {kLore}, "Lore|\"abc\"|Lore：abc"},
        {"lore escapes quote and backslash",
         Lore,
         {R"(say "hi" \o/)"},
         {kLore},
         R"(Lore|"say \"hi\" \\o/"|Lore：say "hi" \o/)"},
        {"lore with a bar", Lore, {"a|b"}, {kLore}, "Lore|\"a|b\"|Lore：a|b"},
    };
    for (const AttributeCase& c : cases)
        Click(c);
}

// The prompt list shows where asking stops. With 255 and then Cancel, red and green are asked,
// blue is not, and the red value already given leaves no partial entry behind.
TEST(ItemAttributes, AnyCancelAddsNothing) {
    const AttributeCase cases[] = {
        {"damage", Damage, {std::nullopt}, {Asked("请输入伤害值", "10", kInt)}, std::nullopt},
        {"knockback", Knockback, {std::nullopt}, {kKnockback}, std::nullopt},
        {"colour first", Color, {std::nullopt}, {kRed}, std::nullopt},
        {"colour second", Color, {"255", std::nullopt}, {kRed, kGreen}, std::nullopt},
        {"colour third", Color, {"255", "0", std::nullopt}, {kRed, kGreen, kBlue}, std::nullopt},
        {"lore", Lore, {std::nullopt}, {kLore}, std::nullopt},
    };
    for (const AttributeCase& c : cases)
        Click(c);
}

// A fresh form has no attribute row selected, so the first call must return before any prompt.
// HideFlags has a fixed value, so it needs no scripted answer, and adding it twice gives two equal
// entries: duplicates are not filtered.
TEST(ItemAttributes, NothingChosenAsksNothingAndFixedRowsRepeat) {
    ItemFixture f;
    ScriptedServices s;
    AddAttribute(f.form, s);
    EXPECT_TRUE(s.prompts.empty());
    EXPECT_TRUE(f.列表框_属性.items().empty());

    f.组合框_属性.setSelection(HideFlags);
    AddAttribute(f.form, s);
    AddAttribute(f.form, s);
    const Text entry = Gbk("HideFlags|true|隐藏属性");
    EXPECT_EQ(f.列表框_属性.texts(), (std::vector<Text>{entry, entry}));
}

} // namespace
} // namespace mmg::test
