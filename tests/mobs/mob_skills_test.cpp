/*
 * Drives AddSkill through the skill rows with scripted answers and checks the prompts asked, the
 * messages shown and the entry appended to the skill list. A table describes the rows that add an
 * entry, and SkillClick performs one such click in its constructor, leaving the form and the
 * services for the test to inspect. The remaining tests cover the rows that refuse, cancelled and
 * confirmed prompts, a missing selection and answers with special characters.
 */
#include "core/gbk.h"
#include "mobs/mob_catalogues.h"
#include "mobs/mob_handlers.h"
#include "support/mob_fixture.h"
#include "support/scripted_services.h"

#include <gtest/gtest.h>

#include <optional>

namespace mmg::test {
namespace {

// The trigger prompt pinned as bytes: three lines, its blanks exactly as the plugin's users know them.
const Text kHealthTriggerPrompt =
    "\xC7\xEB\xCA\xE4\xC8\xEB\xB9\xD6\xCE\xEF\xD4\xDA\xD1\xAA\xC1\xBF\xCE\xAA\xB6\xE0\xC9\xD9\xCA\xB1\xB4\xA5"
    "\xB7\xA2\r\n<0.1   \xD1\xAA\xC1\xBF\xD0\xA1\xD3\xDA"
    "10%\xCA\xB1\xB4\xA5\xB7\xA2   >0.1 \xD1\xAA\xC1\xBF\xB4\xF3\xD3\xDA"
    "10%\xCA\xB1\xB4\xA5\xB7\xA2  \r\n=0.1   \xD1\xAA\xC1\xBF\xB5\xC8\xD3\xDA"
    "10%\xCA\xB1\xB4\xA5\xB7\xA2   =0   \xD1\xAA\xC1\xBF\xCB\xC0\xCD\xF6\xBA\xF3\xB4\xA5\xB7\xA2";

// Asks for the range in blocks. Like the other shared prompts it gives an empty text when
// cancelled, unlike a row's own prompts, which fall back on the previous own answer.
Prompt R() {
    return {Gbk("请输入多少格范围内会被技能影响"), "", InputMode::AnyText};
}
// Asks for a duration in seconds. In the table only row 1 uses it; the other rows that need a time
// ask with their own prompt, in units of 20 to the second.
Prompt D() {
    return {Gbk("请输入技能的时长(s)"), "", InputMode::AnyText};
}
// Asks for the trigger. In every row of the table it comes second to last, straight before the
// chance.
Prompt H() {
    return {kHealthTriggerPrompt, "", InputMode::AnyText};
}
// Asks for the chance, where 1 means always, and ends every row of the table.
Prompt C() {
    return {Gbk("请输入触发概率，1为百分百触发"), "", InputMode::AnyText};
}
// A prompt worded for particular rows. The initial text is what the box offers at first, "true"
// for the yes or no questions; it is compared too, so a lost default fails the test.
Prompt Own(const char* text, const char* initial = "") {
    return {Gbk(text), initial, InputMode::AnyText};
}

// The click has already happened once the object exists, so a test only reads f and s afterwards.
// The answers are queued before AddSkill runs because it asks for them during the call.
struct SkillClick {
    MobFixture f;
    ScriptedServices s;

    explicit SkillClick(int row, const std::vector<std::optional<Text>>& answers) {
        // No value means that the prompt is cancelled, which differs from answering it with an
        // empty text.
        for (const auto& a : answers)
            a ? s.answer(*a) : s.cancel();
        f.组合框_技能.setSelection(row);
        AddSkill(f.form, s);
    }
};

// The answers match the prompts one to one. They differ within a row, so two answers swapped in
// the entry would show. The entry is the keyword, the parameter if the row has one, the trigger
// and the chance, each followed by a blank, and that last blank belongs to it.
struct SkillCase {
    int row;
    const char* item;
    std::vector<Prompt> prompts;
    std::vector<std::optional<Text>> answers;
    Text entry;
};

// Every row that adds an entry, each prompt answered with a distinct text.
const std::vector<SkillCase> kRows = {
    {0, "出生一个怪物", {Own("请输入被生成怪物的名称"), H(), C()}, {"p", "h", "c"}, "activatespawner p h c "},
    {1,
     "Boss血条信息(需要BarAPI)",
     {R(), D(), Own("请输入显示的信息"), H(), C()},
     {"r", "d", "a1", "h", "c"},
     "bartimer r:d:'a1' h c "},
    {2, "运行一个指令", {Own("请输入需要执行的命令"), H(), C()}, {"a1", "h", "c"}, "cmd 'a1' h c "},
    {4,
     "直接造成玩家伤害",
     {R(), Own("请输入伤害值"), Own("请输入是否无视装备 true为是 false为否", "true"), H(), C()},
     {"r", "a1", "a2", "h", "c"},
     "damage r:a1:a2 h c "},
    {5,
     "直接造成生物伤害",
     {R(), Own("请输入伤害值"), Own("请输入是否无视装备 true为是 false为否", "true"), H(), C()},
     {"r", "a1", "a2", "h", "c"},
     "damageall r:a1:a2 h c "},
    {6,
     "直接造成自己伤害",
     {Own("请输入伤害值"), Own("请输入是否无视装备 true为是 false为否", "true"), H(), C()},
     {"a1", "a2", "h", "c"},
     "damageself a1:a2 h c "},
    {7,
     "使怪物穿装备",
     {Own("请输入物品代码(仅限本插件生成的物品)"),
      Own("请输入穿戴的位置。0为手持，1为鞋子，2为裤子，3为衣服，4为帽子。"), H(), C()},
     {"a1", "a2", "h", "c"},
     "equip a1:a2 h c "},
    {8,
     "爆炸",
     {R(), Own("请输入爆炸威力)"), Own("请输入是否着火 true为是 false为否", "true"),
      Own("请输入是否破坏方块 true为是 false为否", "true"), H(), C()},
     {"r", "a1", "a2", "a3", "h", "c"},
     "explosion r:a1:a2:a3 h c "},
    {9, "传送所有生物到怪物身边", {R(), H(), C()}, {"r", "h", "c"}, "forcepull r h c "},
    {10,
     "传送玩家到怪物身边的随机位置",
     {R(), Own("请输入传送到的距离怪物的平行范围"), Own("请输入传送到的距离怪物的垂直范围"), H(), C()},
     {"r", "a1", "a2", "h", "c"},
     "forcepullnear r:a1:a2 h c "},
    {11, "治愈怪物本身", {Own("请输入回复的血量"), H(), C()}, {"a1", "h", "c"}, "healself a1 h c "},
    {12,
     "点燃",
     {R(), Own("请输入点燃的时间(每20为1秒)"), H(), C()},
     {"r", "a1", "h", "c"},
     "ignite r:a1 h c "},
    {13,
     "点燃所有生物",
     {R(), Own("请输入点燃的时间(每20为1秒)"), H(), C()},
     {"r", "a1", "h", "c"},
     "igniteall r:a1 h c "},
    {14, "打雷", {R(), Own("请输入雷击伤害"), H(), C()}, {"r", "a1", "h", "c"}, "lightning r:a1 h c "},
    {15,
     "雷击所有生物",
     {R(), Own("请输入雷击伤害"), H(), C()},
     {"r", "a1", "h", "c"},
     "lightningall r:a1 h c "},
    {16,
     "自定对话框信息",
     {R(), Own("请输入提示的信息"), H(), C()},
     {"r", "a1", "h", "c"},
     "msg r:'a1' h c "},
    {17, "注意力转移", {R(), H(), C()}, {"r", "h", "c"}, "newtarget r h c "},
    {18,
     "施加药水效果",
     {R(), Own("请输入药水类型(自行百度)"), Own("请输入药水时间(20=1秒)"), Own("请输入药水等级"), H(), C()},
     {"r", "a1", "a2", "a3", "h", "c"},
     "potion r:a1:a2:a3 h c "},
    {20,
     "给自己施加药水效果",
     {Own("请输入药水类型(自行百度)"), Own("请输入药水时间(20=1秒)"), Own("请输入药水等级"), H(), C()},
     {"a1", "a2", "a3", "h", "c"},
     "potionself a1:a2:a3 h c "},
    {21,
     "触发按钮",
     {Own("请输入按钮的xyz坐标，例如：200:150:15"), H(), C()},
     {"a1", "h", "c"},
     "pushbutton a1 h c "},
    {23, "自杀", {H(), C()}, {"h", "c"}, "suicide h c "},
    {24, "随机瞬移", {Own("请输入最大瞬移距离"), H(), C()}, {"a1", "h", "c"}, "teleport a1 h c "},
    {25,
     "定点瞬移",
     {Own("请输入瞬移的xyz坐标，例如：200:150:15"), H(), C()},
     {"a1", "h", "c"},
     "teleportlocation a1 h c "},
    {26,
     "限定空间内随机瞬移",
     {Own("请输入平行范围"), Own("请输入垂直范围"), Own("请输入最大瞬移距离"), H(), C()},
     {"a1", "a2", "a3", "h", "c"},
     "teleportnear a1:a2:a3 h c "},
    {27,
     "投掷玩家",
     {R(), Own("请输入丢的距离"), Own("请输入丢的高度"), H(), C()},
     {"r", "a1", "a2", "h", "c"},
     "throw r:a1:a2 h c "},
    {28,
     "暂时切换天气",
     {Own("请输入天气类型 rain为雨天、thunder为打雷、clear为晴天"), Own("请输入时间(20=1秒)"), H(), C()},
     {"a1", "a2", "h", "c"},
     "weather a1a2 h c "},
    {29,
     "强制乘骑",
     {Own("请输入怪物代码(仅限此插件生成的怪物)"), H(), C()},
     {"a1", "h", "c"},
     "mount a1 h c "},
    {30, "强制解除乘骑状态", {H(), C()}, {"h", "c"}, "dismount h c "},
    {31,
     "强制让BOSS骑上正在释放技能的BOSS",
     {Own("请输入怪物代码(仅限此插件生成的怪物)"), H(), C()},
     {"a1", "h", "c"},
     "spawnpassenger a1 h c "},
    {32, "强制接触被乘骑状态", {H(), C()}, {"h", "c"}, "ejectpassenger h c "},
    {33, "使BOSS乘骑玩家", {H(), C()}, {"h", "c"}, "mountplayer h c "},
    {34,
     "触发拉杆",
     {Own("请输入拉杆的xyz坐标，例如：200:150:15"), Own("请输入多少时间后会再拉一次(20=1秒)"), H(), C()},
     {"a1", "a2", "h", "c"},
     "togglelever a1:a2 h c "},
    {35, "设定血量", {Own("请输入血量"), H(), C()}, {"a1", "h", "c"}, "sethealth a1 h c "},
    {36, "设定最高血量", {Own("请输入最大血量"), H(), C()}, {"a1", "h", "c"}, "setmaxhealth a1 h c "},
};

// The 34 rows of the table and the 4 refused ones below make up the 38 items, so a new row needs a
// place in one of the two.
TEST(SkillCatalogue, EveryRowAsksItsPromptsInOrderAndAppendsItsEntry) {
    // A shorter catalogue must stop the test here, since the rows index it unchecked below.
    ASSERT_EQ(SkillItems().size(), 38u);
    for (const SkillCase& c : kRows) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(SkillItems()[static_cast<std::size_t>(c.row)], Gbk(c.item));
        SkillClick run(c.row, c.answers);
        // The whole lists are compared, so a missing, extra or reordered prompt fails as well as a
        // changed wording.
        EXPECT_EQ(run.s.prompts, c.prompts);
        EXPECT_TRUE(run.s.messages.empty());
        EXPECT_EQ(run.f.列表框_技能.items(), (std::vector<MemListBox::Item>{{c.entry, 0}}));
        // An answer left over would mean that the row asked less than expected.
        EXPECT_EQ(run.s.pendingAnswers(), 0u);
    }
}

// The messages are pinned as bytes because the rows do not share one text: 19 and 22 have the
// same, 3 and 37 each their own.
TEST(SkillCatalogue, RefusedRowsShowTheirMessageAndAskNothing) {
    const struct {
        int row;
        const char* item;
        Text message;
    } refused[] = {
        {3, "吸血术", "\xB4\xCB\xBC\xBC\xC4\xDC\xD4\xDD\xB2\xBB\xBF\xC9\xD3\xC3"},
        {19, "给特定生物施加药水效果", "\xB4\xCB\xB9\xA6\xC4\xDC\xD4\xDD\xB2\xBB\xBF\xC9\xD3\xC3"},
        {22, "个别命令提示字元?", "\xB4\xCB\xB9\xA6\xC4\xDC\xD4\xDD\xB2\xBB\xBF\xC9\xD3\xC3"},
        {37, "特效", "\xD4\xDD\xB2\xBB\xBF\xC9\xD3\xC3"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(SkillItems()[static_cast<std::size_t>(c.row)], Gbk(c.item));
        // No answers are queued, as a refused row has to stop before its first prompt.
        SkillClick run(c.row, {});
        EXPECT_TRUE(run.s.prompts.empty());
        EXPECT_EQ(run.s.messages, std::vector<Text>{c.message});
        EXPECT_EQ(run.f.列表框_技能.count(), 0);
    }
}

// These use realistic values. In row 1 the answers 10, 5 and boss is here are joined by ":" into
// one parameter, and the quotes around the message come from the row, not from the answer.
TEST(SkillCatalogue, WorkedExamples) {
    const struct {
        int row;
        std::vector<std::optional<Text>> answers;
        Text entry;
    } examples[] = {
        {1, {"10", "5", "boss is here", "<0.5", "1"}, "bartimer 10:5:'boss is here' <0.5 1 "},
        {4, {"3", "10", "true", "=0", "0.5"}, "damage 3:10:true =0 0.5 "},
        {28, {"rain", "600", "<1", "1"}, "weather rain600 <1 1 "},
        {23, {"=0", "1"}, "suicide =0 1 "},
    };
    for (const auto& c : examples) {
        SCOPED_TRACE(c.row);
        SkillClick run(c.row, c.answers);
        EXPECT_EQ(run.f.列表框_技能.texts(), std::vector<Text>{c.entry});
    }
}

// Cancelling never abandons the row: the remaining prompts are still asked and an entry is still
// added. With "3", "10" and a cancel, row 4 gives 3:10:10, repeating the damage and not the
// radius, since only own answers are carried on. Where no own answer came before, as in row 6, the
// text is empty.
TEST(SkillCatalogue, CancelledPromptsDoNotStopTheRowAndKeepThePreviousOwnAnswer) {
    const std::optional<Text> cancel;
    const struct {
        const char* what;
        int row;
        std::vector<std::optional<Text>> answers;
        Text entry;
    } cases[] = {
        {"row 0 all cancelled: the parameter stays empty",
         0,
         {cancel, cancel, cancel},
         "activatespawner    "},
        {"row 4 all cancelled: the radius and the own answers are empty",
         4,
         {cancel, cancel, cancel, cancel, cancel},
         "damage ::   "},
        {"a cancelled later own prompt repeats the previous own answer",
         4,
         {"3", "10", cancel, "=0", "1"},
         "damage 3:10:10 =0 1 "},
        {"a cancelled first own prompt leaves the first own answer empty",
         6,
         {cancel, "false", "h", "c"},
         "damageself :false h c "},
        {"a cancelled shared prompt gives the empty text",
         1,
         {cancel, "5", "x", cancel, "1"},
         "bartimer :5:'x'  1 "},
        {"a cancelled middle prompt of three repeats the first",
         26,
         {"1", cancel, "3", "h", "c"},
         "teleportnear 1:1:3 h c "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SkillClick run(c.row, c.answers);
        // Empty parts keep their separators: row 4 with everything cancelled still has both
        // colons, then one blank each after the parameter, the trigger and the chance.
        EXPECT_EQ(run.f.列表框_技能.texts(), std::vector<Text>{c.entry});
        EXPECT_EQ(run.s.pendingAnswers(), 0u);
    }
}

TEST(SkillCatalogue, TruePromptsOfferTrueAndConfirmingKeepsIt) {
    MobFixture f;
    ScriptedServices s;
    // Confirming accepts the text the box already offers, so the two questions about fire and
    // block damage both give "true" without an answer being typed.
    s.answer("4").answer("2").confirm().confirm().answer("=0").answer("1");
    f.组合框_技能.setSelection(8);
    AddSkill(f.form, s);
    EXPECT_EQ(f.列表框_技能.texts(), std::vector<Text>{"explosion 4:2:true:true =0 1 "});
}

// A fresh form has no skill selected, and the click then has to pass without a prompt or a
// message.
TEST(SkillCatalogue, NoSelectionDoesNothingAndRepeatedRowsAppendAgain) {
    MobFixture f;
    ScriptedServices s;
    AddSkill(f.form, s);
    EXPECT_TRUE(s.prompts.empty());
    EXPECT_TRUE(s.messages.empty());
    EXPECT_EQ(f.列表框_技能.count(), 0);

    // Two clicks on a row with two prompts need four answers. The selection survives the first
    // click, so the second one needs no new choice.
    s.answer("=0").answer("1").answer("=0").answer("1");
    f.组合框_技能.setSelection(23);
    AddSkill(f.form, s);
    AddSkill(f.form, s);
    EXPECT_EQ(f.列表框_技能.texts(), (std::vector<Text>{"suicide =0 1 ", "suicide =0 1 "}));
    EXPECT_EQ(f.组合框_技能.selection(), 23);
}

// Outer blanks, colons and quotes stay as typed. The quotes are not doubled here, unlike those in
// the monster's name when the file is written.
TEST(SkillCatalogue, AnswersGoInVerbatim) {
    MobFixture f;
    ScriptedServices s;
    s.answer(" a:b 'c' ").answer("h").answer("c");
    f.组合框_技能.setSelection(2);
    AddSkill(f.form, s);
    EXPECT_EQ(f.列表框_技能.texts(), std::vector<Text>{"cmd ' a:b 'c' ' h c "});
}

} // namespace
} // namespace mmg::test
