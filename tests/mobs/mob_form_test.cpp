/*
 * Pins the starting state of the mob form, the contents and order of its combo boxes, and the four
 * delete handlers. The fixture hands over a form that is already initialised; InitMobForm is then
 * called again on a changed form to show that it clears old state as well. Order matters in the
 * combo boxes because other code works with row numbers, so items are checked by index. Some items
 * are also compared as raw GBK bytes, which does not depend on the Gbk conversion used for the
 * rest.
 */
#include "core/gbk.h"
#include "core/services.h"
#include "mobs/mob_catalogues.h"
#include "mobs/mob_folder.h"
#include "mobs/mob_handlers.h"
#include "support/mob_fixture.h"

#include <gtest/gtest.h>

namespace mmg::test {
namespace {

TEST(MobForm, StartsWithTheInitialTextsBlackAndNothingSelected) {
    MobFixture f("/prog");
    EXPECT_EQ(f.编辑框_代号.text(), "Test");
    EXPECT_EQ(f.编辑框_名称.text(), "&c\xC1\xD2\xD1\xE6\xC8\xCB");
    EXPECT_EQ(f.编辑框_血量.text(), "30");
    EXPECT_EQ(f.编辑框_伤害.text(), "15");
    for (const MemEditBox* box : {&f.编辑框_代号, &f.编辑框_名称, &f.编辑框_血量, &f.编辑框_伤害})
        EXPECT_EQ(box->textColour(), RGB(0, 0, 0));

    // Expected number of rows per combo box. The member is a reference, so the form's own boxes
    // are examined and not copies.
    const struct {
        const MemComboBox& combo;
        int count;
    } combos[] = {{f.组合框_种类, 41}, {f.组合框_颜色, 15}, {f.组合框_掉落, 4},
                  {f.组合框_装备, 5},  {f.组合框_属性, 20}, {f.组合框_技能, 38}};
    for (const auto& c : combos) {
        EXPECT_EQ(c.combo.count(), c.count);
        EXPECT_EQ(c.combo.selection(), -1);
    }
    for (const MemListBox* list : {&f.列表框_掉落物品, &f.列表框_装备, &f.列表框_属性, &f.列表框_技能})
        EXPECT_EQ(list->count(), 0);

    EXPECT_EQ(f.通用对话框1.filter, ConfigFileFilter());
    EXPECT_EQ(f.通用对话框1.initialFolder, MobsFolder("/prog"));
    EXPECT_TRUE(f.通用对话框1.fileName.empty());
}

TEST(MobForm, ResettingAFilledFormGivesTheInitialStateAgain) {
    MobFixture f;
    // One change of each sort: text, colour, selection, list entry and chosen file. Calling
    // InitMobForm a second time must undo them without doubling anything.
    f.编辑框_名称.setText("x");
    f.编辑框_名称.setTextColour(RGB(254, 63, 63));
    f.组合框_种类.setSelection(6);
    f.列表框_技能.addItem("suicide =0 1 ");
    f.通用对话框1.fileName = "/somewhere/a.yml";
    InitMobForm(f.form, "/prog");
    EXPECT_EQ(f.编辑框_名称.text(), "&c\xC1\xD2\xD1\xE6\xC8\xCB");
    EXPECT_EQ(f.编辑框_名称.textColour(), RGB(0, 0, 0));
    EXPECT_EQ(f.组合框_种类.selection(), -1);
    EXPECT_EQ(f.列表框_技能.count(), 0);
    EXPECT_TRUE(f.通用对话框1.fileName.empty());
}

TEST(MobForm, MonsterTypesAreCodedChoicesInOrder) {
    const struct {
        const char* code;
        const char* label;
    } types[] = {
        {"ARMOR_STAND", "盔甲架"},
        {"BABY_PIG_ZOMBIE", "小僵尸猪人"},
        {"BABY_PIG_ZOMBIE_VILLAGER", "小猪人僵尸村民"},
        {"BABY_ZOMBIE", "小僵尸"},
        {"BABY_ZOMBIE_VILLAGER", "小僵尸村民"},
        {"BAT", "蝙蝠"},
        {"BLAZE", "烈焰人"},
        {"CAVE_SPIDER", "洞穴蜘蛛"},
        {"CHICKEN", "鸡"},
        {"COW", "牛"},
        {"CREEPER", "爬行者"},
        {"ELDER_GUARDIAN", "远古守卫者"},
        {"ENDER_DRAGON", "末影龙"},
        {"ENDERMAN", "末影人"},
        {"ENDERMITE", "末影螨"},
        {"GHAST", "幽魂"},
        {"GIANT", "巨人僵尸"},
        {"HORSE", "马"},
        {"IRON_GOLEM", "铁傀儡"},
        {"MAGMA_CUBE", "岩浆怪"},
        {"MUSHROOM_COW", "哞菇"},
        {"OCELOT", "豹猫"},
        {"PIG", "猪"},
        {"PIG_ZOMBIE", "僵尸猪人"},
        {"PIG_ZOMBIE_VILLAGER", "僵尸猪人村民"},
        {"PRIMED_TNT", "点燃的TNT"},
        {"RABBIT", "兔子"},
        {"SHEEP", "羊"},
        {"SILVERFISH", "蠹虫"},
        {"SKELETON", "骷髅弓箭手"},
        {"SLIME", "史莱姆"},
        {"SNOWMAN", "雪人"},
        {"SPIDER", "蜘蛛"},
        {"SQUID", "鱿鱼"},
        {"VILLAGER", "村民"},
        {"WITCH", "女巫"},
        {"WITHER", "凋零"},
        {"WITHER_SKELETON", "凋零骷髅"},
        {"WOLF", "狼"},
        {"ZOMBIE", "僵尸"},
        {"ZOMBIE_VILLAGER", "僵尸猪人"},
    };
    MobFixture f;
    // Stops the test on a mismatch, because the loop below runs to the combo box's count and would
    // otherwise index past the end of the table.
    ASSERT_EQ(f.组合框_种类.count(), static_cast<int>(std::size(types)));
    for (int i = 0; i < f.组合框_种类.count(); ++i)
        EXPECT_EQ(f.组合框_种类.itemText(i), Text(types[i].code) + "|" + Gbk(types[i].label)) << i;
    // Pinned as bytes: the first item, and item 40 that repeats the label of item 23.
    EXPECT_EQ(f.组合框_种类.itemText(0), "ARMOR_STAND|\xBF\xF8\xBC\xD7\xBC\xDC");
    EXPECT_EQ(f.组合框_种类.itemText(23), "PIG_ZOMBIE|\xBD\xA9\xCA\xAC\xD6\xED\xC8\xCB");
    // Only the code before the bar tells this row from row 23.
    EXPECT_EQ(f.组合框_种类.itemText(40), "ZOMBIE_VILLAGER|\xBD\xA9\xCA\xAC\xD6\xED\xC8\xCB");
}

TEST(MobForm, DropKindsSlotsAndColoursAsBytes) {
    MobFixture f;
    EXPECT_EQ(f.组合框_掉落.itemText(0), "\xBE\xAD\xD1\xE9");
    EXPECT_EQ(f.组合框_掉落.itemText(1), "\xBD\xF0\xB1\xD2");
    EXPECT_EQ(
        f.组合框_掉落.itemText(2),
        "\xC9\xFA\xB3\xC9\xCE\xEF\xC6\xB7(\xB4\xCB\xB2\xE5\xBC\xFE\xC9\xFA\xB3\xC9\xB5\xC4\xCE\xEF\xC6\xB7)");
    EXPECT_EQ(f.组合框_掉落.itemText(3),
              "\xC6\xD5\xCD\xA8\xCE\xEF\xC6\xB7(MC\xD7\xD4\xB4\xF8\xCE\xEF\xC6\xB7)");
    // Slot names by row, from the hand at 0 to the headgear at 4. AddEquipment stores this row as
    // the entry's number, so a changed order would change what stored numbers mean.
    const Text slots[] = {"\xCA\xD6\xB3\xD6", "\xD0\xAC\xD7\xD3", "\xBF\xE3\xD7\xD3", "\xD2\xC2\xB7\xFE",
                          "\xC3\xB1\xD7\xD3"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(f.组合框_装备.itemText(i), slots[i]) << i;
    // A colour item is its code followed directly by the label, with no bar between them.
    EXPECT_EQ(f.组合框_颜色.itemText(12), "&c" + Gbk("珊瑚"));
}

TEST(MobHandlers, DeleteButtonsRemoveOnlyTheSelectedEntryOfTheirList) {
    MobFixture f("/prog");
    // Pairs a list with the handler that should act on it; the reference makes select and count
    // work on the form's own list.
    struct Case {
        MemListBox& list;
        void (*remove)(MobForm&);
    };
    const Case cases[] = {{f.列表框_掉落物品, DeleteDrop},
                          {f.列表框_装备, DeleteEquipment},
                          {f.列表框_属性, DeleteOption},
                          {f.列表框_技能, DeleteSkill}};
    // The four lists are filled before the first deletion, so a handler that touches the wrong
    // list changes the total below.
    for (const Case& c : cases) {
        c.list.addItem("a");
        c.list.addItem("b");
    }
    for (const Case& c : cases) {
        // Without a selection the handler must leave both entries in place.
        c.remove(f.form); // nothing selected
        EXPECT_EQ(c.list.count(), 2);
        c.list.select(0);
        c.remove(f.form);
        ASSERT_EQ(c.list.count(), 1);
        EXPECT_EQ(c.list.itemText(0), "b");
        // The selection does not move on to the next entry, so a second press would delete
        // nothing.
        EXPECT_EQ(c.list.selection(), -1);
        // The other lists keep theirs.
        int entries = 0;
        for (const Case& other : cases)
            entries += other.list.count();
        // Eight entries at the start, less one for this list and one for each list handled before
        // it: 7 after the first case, 4 after the last. The pointer difference gives the case's
        // index, which works because c refers into the array.
        EXPECT_EQ(entries, 2 * 4 - 1 - static_cast<int>(&c - cases));
    }
}

} // namespace
} // namespace mmg::test
