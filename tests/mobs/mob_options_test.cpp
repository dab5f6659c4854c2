/*
 * Checks the mob option catalogue together with AddOption, which turns a selected row and an
 * answer into a list entry. The row number ties things together: the combo box, the catalogue and
 * the table here must be in the same order. For each row the handler shows the row's own prompt
 * and initial text, then appends the code, a colon, a space and the answer. Answers are not
 * checked or tidied on the way, and a cancel adds nothing.
 */
#include "core/gbk.h"
#include "mobs/mob_catalogues.h"
#include "mobs/mob_handlers.h"
#include "support/mob_fixture.h"
#include "support/scripted_services.h"

#include <gtest/gtest.h>

namespace mmg::test {
namespace {

struct OptionCase {
    const char* code;
    const char* label;
    const char* prompt;
    const char* initial;
};

// Keep these in catalogue order, since the position is used as the combo box row.
const OptionCase kRows[] = {
    {"PreventRenaming", "防命名牌", "防止玩家使用命名牌更改生物名称，true为开启，false为关闭", "true"},
    {"PreventItemPickup", "不捡东西", "防止怪物捡取地面的东西，true为开启，false为关闭", "true"},
    {"PreventBlockInfection", "囊虫不破坏方块", "防止蠹虫破坏方块，true为开启，false为关闭", "true"},
    {"PreventLeashing", "防止被拴绳牵走", "防止生物被缰绳牵走，true为开启，false为关闭", "true"},
    {"PreventOtherDrops", "防止自身掉落", "防止生物掉落怪物自身的掉落，true为开启，false为关闭", "false"},
    {"PreventSlimeSplit", "防止史莱姆分裂", "防止史莱姆的分裂，true为开启，false为关闭", "false"},
    {"PreventTeleporting", "防止末影人传送", "防止魔影人的传送，true为开启，false为关闭", "false"},
    {"RepeatAllSkills", "重复技能", "生物的技能是否再次触发，true为开启，false为关闭", "false"},
    {"AlwaysShowName", "一直显示名字", "生物是否永远显示头上的名字，true为开启，false为关闭", "false"},
    {"FollowRange", "检测到玩家距离", "怪物检测到玩家的距离", "1"},
    {"MovementSpeed", "移动速度", "怪物移动速度", "0.2"},
    {"MaxCombatDistance", "远程武器最大距离",
     "最远用远程武器打到怪物的距离，设置25就是25格外远程武器攻击不到", "25"},
    {"KnockbackResistance", "击退抗性(%)", "击退抗性，设置为1怪物永远都不会被击退。", "0.1"},
    {"HorseTamed", "马是否被驯服", "马是否会被驯服", "true"},
    {"HorseColor", "马的颜色",
     "马的颜色。可设置：BLACK, BROWN, CHESTNUT, CREAMY, DARK_BROWN, GRAY, WHITE(黑色 , 棕色 , 栗色 , 奶油色 "
     ", 暗棕色 , 灰色 或 白色)",
     "BLACK"},
    {"HorseType", "马的种类",
     "马的种类。可设置：DONKEY, HORSE, MULE, SKELETON_HORSE, UNDEAD_HORSE(驴 , 马 , 骡 , 骷髅马 , 僵尸馬)",
     "HORSE"},
    {"HorseStyle", "马的斑点",
     "马的斑点。可输入：BLACK_DOTS, WHITE, WHITE_DOTS, WHITEFIELD(黑点 , 白色 , 白点 , 白斑纹)",
     "BLACK_DOTS"},
    {"Size", "史莱姆大小", "史莱姆的大小。", "4"},
    {"Ocelot", "猫的种类",
     "猫的种类。可輸入：BLACK_CAT, RED_CAT, SIAMESE_CAT, WILD_OCELOT(黑猫 , 红猫 , ？？猫 , 野猫)",
     "BLACK_CAT"},
    {"Color", "羊或狼项圈颜色", "羊或狼項圈的顏色。输入0~15，对应的羊", "0"},
};

TEST(OptionCatalogue, EveryRowOffersItsInitialTextAndAppendsCodeColonAnswer) {
    // Has to hold before the loop, which uses the table's index as a combo box row.
    ASSERT_EQ(OptionItems().size(), std::size(kRows));
    for (int row = 0; row < static_cast<int>(std::size(kRows)); ++row) {
        const OptionCase& c = kRows[row];
        SCOPED_TRACE(c.code);
        MobFixture f;
        EXPECT_EQ(f.组合框_属性.itemText(row), Gbk(c.code) + "|" + Gbk(c.label));
        ScriptedServices s;
        // The first call accepts the offered text and the second replaces it, so Size yields
        // "Size: 4" and then "Size: typed value".
        s.confirm().answer("typed value");
        f.组合框_属性.setSelection(row);
        AddOption(f.form, s);
        AddOption(f.form, s);
        // Both calls must offer the same initial text: the answer given before is not remembered.
        EXPECT_EQ(s.prompts, (std::vector<Prompt>(2, {Gbk(c.prompt), Gbk(c.initial), InputMode::AnyText})));
        EXPECT_EQ(f.列表框_属性.items(),
                  (std::vector<MemListBox::Item>{{Text(c.code) + ": " + c.initial, 0},
                                                 {Text(c.code) + ": typed value", 0}}));
    }
}

TEST(OptionCatalogue, ThePromptsKeepTheirMixedCharactersAsBytes) {
    // 可輸入 with a traditional character, full-width question marks, 僵尸馬.
    EXPECT_NE(OptionRows()[18].prompt.find("\xBF\xC9\xDD\x94\xC8\xEB"), Text::npos);
    // Row 18 is Ocelot, and row 15 below is HorseType. Searching for bytes bypasses Gbk, so a
    // character lost in conversion would be noticed here. The last pair ends in 0x52, since the
    // second byte of a GBK character may lie in the ASCII range.
    EXPECT_NE(OptionRows()[18].prompt.find("\xA3\xBF\xA3\xBF\xC3\xA8"), Text::npos);
    EXPECT_NE(OptionRows()[15].prompt.find("\xBD\xA9\xCA\xAC\xF1\x52"), Text::npos);
}

TEST(OptionCatalogue, CancelEmptyAnswerAndNoSelection) {
    MobFixture f;
    ScriptedServices s;
    AddOption(f.form, s);
    EXPECT_TRUE(s.prompts.empty());

    f.组合框_属性.setSelection(12);
    // One reply for each of the three calls below. The cancel adds no entry, the empty answer adds
    // a bare code and colon, and the spaces around 0.5 are kept, which leaves two spaces after the
    // colon.
    s.cancel().answer("").answer(" 0.5 ");
    AddOption(f.form, s);
    EXPECT_EQ(f.列表框_属性.count(), 0);
    AddOption(f.form, s);
    AddOption(f.form, s);
    EXPECT_EQ(f.列表框_属性.texts(),
              (std::vector<Text>{"KnockbackResistance: ", "KnockbackResistance:  0.5 "}));
    EXPECT_TRUE(s.messages.empty());
}

} // namespace
} // namespace mmg::test
