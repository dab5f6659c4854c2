// The item form as the window opens it, the colour combos, lore lines, enchantments and deletes.

#include "core/colour.h"
#include "core/gbk.h"
#include "items/item_folder.h"
#include "items/item_handlers.h"
#include "support/item_fixture.h"
#include "support/scripted_services.h"

#include <gtest/gtest.h>

namespace mmg::test {
namespace {

using Items = std::vector<MemListBox::Item>;

// Collects the entries in index order, so comparing the result checks their order and number as
// well as their texts.
std::vector<Text> ComboItems(const MemComboBox& combo) {
    std::vector<Text> items;
    for (int i = 0; i < combo.count(); ++i)
        items.push_back(combo.itemText(i));
    return items;
}

TEST(ItemForm, OpensWithTheSampleSwordAndNothingChosen) {
    ItemFixture f("/programs/tool");

    EXPECT_EQ(f.编辑框_代号.text(), "Test");
    EXPECT_EQ(f.编辑框_物品ID.text(), "276");
    EXPECT_EQ(f.编辑框_物品数据值.text(), "0");
    EXPECT_EQ(f.编辑框_名称.text(), "&b\xD7\xEA\xCA\xAF\xBD\xA3"); // &b钻石剑
    EXPECT_EQ(f.编辑框_名称.textColour(), RGB(0, 0, 128));
    EXPECT_EQ(f.编辑框_描述.text(), "");
    EXPECT_EQ(f.编辑框_描述.textColour(), RGB(0, 0, 0));
    EXPECT_EQ(f.列表框_描述.items(),
              (Items{{"&c\xC7\xBF\xB4\xF3\xB5\xC4\xB1\xA6\xBD\xA3", 0}})); // &c强大的宝剑
    EXPECT_TRUE(f.列表框_附魔.items().empty());
    EXPECT_TRUE(f.列表框_属性.items().empty());

    // Both colour combos must offer the same list, since the handlers treat a selected index as a
    // colour.
    EXPECT_EQ(ComboItems(f.组合框_颜色a), ColourItems());
    EXPECT_EQ(ComboItems(f.组合框_颜色b), ColourItems());
    // -1 means no selection. The add handlers depend on it: with nothing chosen they neither
    // prompt nor add an entry.
    for (const MemComboBox* combo : {&f.组合框_颜色a, &f.组合框_颜色b, &f.组合框_附魔, &f.组合框_属性})
        EXPECT_EQ(combo->selection(), -1);
    for (const MemListBox* list : {&f.列表框_描述, &f.列表框_附魔, &f.列表框_属性})
        EXPECT_EQ(list->selection(), -1);

    EXPECT_EQ(f.通用对话框1.filter, "\xC5\xE4\xD6\xC3\xCE\xC4\xBC\xFE\xA3\xA8*.yml\xA3\xA9|*.yml");
    EXPECT_EQ(f.通用对话框1.initialFolder, ItemsFolder("/programs/tool"));
}

// The order is part of what is checked, because callers select by index: 4 is DAMAGE_ALL, 7 is
// DIG_SPEED, and attribute 6 is Unbreakable. The part before the bar is the key written to the
// file, the part after it the label. The FIRE_ASPECT label has a lead byte of 9F, which is outside
// GB2312 and needs full GBK.
TEST(ItemForm, EnchantmentAndAttributeCatalogues) {
    ItemFixture f;
    const std::vector<Text> enchantments = {
        "ARROW_DAMAGE|\xC1\xA6\xC1\xBF",                                  // 力量
        "ARROW_FIRE|\xBB\xF0\xCA\xA7",                                    // 火失
        "ARROW_INFINITE|\xCE\xDE\xCF\xDE",                                // 无限
        "ARROW_KNOCKBACK|\xB3\xE5\xBB\xF7",                               // 冲击
        "DAMAGE_ALL|\xB7\xE6\xC0\xFB",                                    // 锋利
        "DAMAGE_ARTHROPODS|\xBD\xD8\xD6\xAB\xC9\xB1\xCA\xD6",             // 截肢杀手
        "DAMAGE_UNDEAD|\xCD\xF6\xC1\xE9\xC9\xB1\xCA\xD6",                 // 亡灵杀手
        "DIG_SPEED|\xD0\xA7\xC2\xCA",                                     // 效率
        "DURABILITY|\xC4\xCD\xBE\xC3",                                    // 耐久
        "FIRE_ASPECT|\xC8\xBC\x9F\xFD",                                   // 燃燒
        "KNOCKBACK|\xBB\xF7\xCD\xCB",                                     // 击退
        "LOOT_BONUS_BLOCKS|\xCA\xB1\xD4\xCB",                             // 时运
        "LOOT_BONUS_MOBS|\xC2\xD3\xB6\xE1",                               // 掠夺
        "OXYGEN|\xCB\xAE\xD6\xD0\xBA\xF4\xCE\xFC",                        // 水中呼吸
        "PROTECTION_ENVIRONMENTAL|\xB1\xA3\xBB\xA4",                      // 保护
        "PROTECTION_EXPLOSIONS|\xB1\xAC\xD5\xA8\xBF\xB9\xD0\xD4",         // 爆炸抗性
        "PROTECTION_FALL|\xC7\xE1\xD3\xAF",                               // 轻盈
        "PROTECTION_FIRE|\xBF\xB9\xBB\xF0\xD0\xD4",                       // 抗火性
        "PROTECTION_PROJECTILE|\xB5\xAF\xC9\xE4\xCE\xEF\xB1\xA3\xBB\xA4", // 弹射物保护
        "SILK_TOUCH|\xBE\xAB\xC8\xB7\xB2\xC9\xBC\xAF",                    // 精确采集
        "THORNS|\xBE\xA3\xBC\xAC",                                        // 荆棘
        "WATER_WORKER|\xCB\xAE\xD6\xD0\xCD\xDA\xBE\xF2",                  // 水中挖掘
    };
    const std::vector<Text> attributes = {
        "Damage|\xC9\xCB\xBA\xA6",                                           // 伤害
        "Health|\xB8\xBD\xBC\xD3\xD1\xAA\xC1\xBF",                           // 附加血量
        "KnockbackResistance|\xBB\xF7\xCD\xCB\xBF\xB9\xD0\xD4(%)",           // 击退抗性(%)
        "MovementSpeed|\xD4\xF6\xBC\xD3\xD2\xC6\xB6\xAF\xCB\xD9\xB6\xC8(%)", // 增加移动速度(%)
        "Color|\xC6\xA4\xB8\xEF\xD1\xD5\xC9\xAB(RGB)",                       // 皮革颜色(RGB)
        "Player|\xCD\xB7\xC2\xAD",                                           // 头颅
        "Unbreakable|\xCE\xDE\xCF\xDE\xC4\xCD\xBE\xC3\xB6\xC8",              // 无限耐久度
        "HideFlags|\xD2\xFE\xB2\xD8\xCA\xF4\xD0\xD4\xCC\xE1\xCA\xBE",        // 隐藏属性提示
        "Lore|\xB1\xEA\xC7\xA9",                                             // 标签
    };
    EXPECT_EQ(ComboItems(f.组合框_附魔), enchantments);
    EXPECT_EQ(ComboItems(f.组合框_属性), attributes);
}

TEST(ItemForm, ColourCombosAppendToNameAndLoreLine) {
    ItemFixture f;
    // The index equals the colour code's hexadecimal digit: 12 is &c, 14 is &e and 6 is &6.
    f.组合框_颜色a.setSelection(12); // &c珊瑚
    NameColour(f.form);
    f.组合框_颜色a.setSelection(14); // &e柠檬
    NameColour(f.form);
    // Codes are appended to the end of the text, so the opening &b stays and &c is not replaced by
    // &e. The box's text colour, in contrast, follows only the latest choice.
    EXPECT_EQ(f.编辑框_名称.text(), "&b\xD7\xEA\xCA\xAF\xBD\xA3&c&e");
    EXPECT_EQ(f.编辑框_名称.textColour(), RGB(254, 254, 63));

    f.组合框_颜色b.setSelection(6); // &6原木
    LoreColour(f.form);
    // The lore box was empty, so the appended code is its whole text.
    EXPECT_EQ(f.编辑框_描述.text(), "&6");
    EXPECT_EQ(f.编辑框_描述.textColour(), RGB(217, 163, 52));
    EXPECT_EQ(f.编辑框_名称.text(), "&b\xD7\xEA\xCA\xAF\xBD\xA3&c&e"); // each combo has its own box
    EXPECT_EQ(f.编辑框_名称.textColour(), RGB(254, 254, 63));
}

TEST(ItemForm, LoreLinesAreAddedAsTypedAndInOrder) {
    ItemFixture f;
    AddLoreLine(f.form); // an empty line is a line too
    // The box keeps its text after an add, so the two calls below add the same line twice.
    f.编辑框_描述.setText("&a'x'");
    AddLoreLine(f.form);
    AddLoreLine(f.form);
    // The sample line the form opens with stays first, followed by the empty line and the two
    // equal ones.
    EXPECT_EQ(f.列表框_描述.texts(),
              (std::vector<Text>{"&c\xC7\xBF\xB4\xF3\xB5\xC4\xB1\xA6\xBD\xA3", "", "&a'x'", "&a'x'"}));
    EXPECT_EQ(f.编辑框_描述.text(), "&a'x'");
}

TEST(ItemForm, AddEnchantmentAsksTheLevelIntoAnInteger) {
    ItemFixture f;
    ScriptedServices s;
    AddEnchantment(f.form, s); // nothing chosen: no prompt
    EXPECT_TRUE(s.prompts.empty());

    f.组合框_附魔.setSelection(4); // DAMAGE_ALL|锋利
    // Queued for the four DAMAGE_ALL calls and the DIG_SPEED one, in that order. The last,
    // confirm, accepts the prompt's initial value of 1 unchanged.
    s.cancel().answer("5").answer("5").answer("12.7").confirm();
    AddEnchantment(f.form, s);
    // Checked right after the cancelled call, before later entries could hide one added by
    // mistake.
    EXPECT_TRUE(f.列表框_附魔.items().empty());
    AddEnchantment(f.form, s);
    AddEnchantment(f.form, s);
    AddEnchantment(f.form, s);
    f.组合框_附魔.setSelection(7); // DIG_SPEED|效率
    AddEnchantment(f.form, s);

    const Text sharpness = "DAMAGE_ALL|\xB7\xE6\xC0\xFB|";
    // The level is held twice, in the text and as the item data, and the two must agree: "12.7" is
    // cut to 12 in both. Adding the same level again makes a second entry instead of merging with
    // the first.
    EXPECT_EQ(f.列表框_附魔.items(), (Items{{sharpness + "5\xBC\xB6", 5},
                                            {sharpness + "5\xBC\xB6", 5},
                                            {sharpness + "12\xBC\xB6", 12},
                                            {"DIG_SPEED|\xD0\xA7\xC2\xCA|1\xBC\xB6", 1}}));
    // Five prompts for six calls: the cancelled call did ask, the one with nothing chosen did not.
    ASSERT_EQ(s.prompts.size(), 5u);
    for (const Prompt& p : s.prompts)
        EXPECT_EQ(p,
                  (Prompt{"\xC7\xEB\xCA\xE4\xC8\xEB\xD0\xE8\xD2\xAA\xB8\xBD\xC4\xA7\xB5\xC4\xB5\xC8\xBC\xB6",
                          "1", InputMode::Integer})); // 请输入需要附魔的等级
}

TEST(ItemForm, DeleteRemovesOnlyTheSelectedEntry) {
    ItemFixture f;
    ScriptedServices s;
    f.组合框_附魔.setSelection(0);
    // Each list ends up with two entries, the lore list by counting its sample line. The two
    // attributes are identical, so a delete that matched by text instead of position would remove
    // both.
    s.answer("1").answer("2");
    AddEnchantment(f.form, s);
    AddEnchantment(f.form, s);
    f.组合框_属性.setSelection(6); // Unbreakable, no prompt
    AddAttribute(f.form, s);
    AddAttribute(f.form, s);
    f.编辑框_描述.setText("b");
    AddLoreLine(f.form);

    // Pairs a list with the handler meant to act on it, so the same steps run for all three. The
    // list is held by reference because the handler changes the form's own control.
    struct Case {
        MemListBox& list;
        void (*remove)(ItemForm&);
    };
    for (const Case& c : {Case{f.列表框_描述, DeleteLoreLine}, Case{f.列表框_附魔, DeleteEnchantment},
                          Case{f.列表框_属性, DeleteAttribute}}) {
        const Items before = c.list.items();
        // Adding entries does not select them, so this first call has to leave the list untouched.
        c.remove(f.form); // nothing selected
        EXPECT_EQ(c.list.items(), before);
        c.list.select(0);
        c.remove(f.form);
        // Only the first entry goes and the rest keep their order.
        EXPECT_EQ(c.list.items(), Items(before.begin() + 1, before.end()));
        // The selection does not move on to the next entry, so pressing delete again removes
        // nothing until the user picks another one.
        EXPECT_EQ(c.list.selection(), -1);
    }
}

} // namespace
} // namespace mmg::test
