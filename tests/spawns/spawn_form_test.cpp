/*
 * Exercises the random-spawn form in memory: its opening state, and adding and deleting
 * conditions. AddCondition takes the chosen catalogue item, asks for a value through the services
 * and appends the result to the list, while DeleteCondition works on the list's own selection. The
 * services are scripted, so an answer or a cancel has to be queued before the handler runs.
 */
#include "core/gbk.h"
#include "core/services.h"
#include "spawns/spawn_catalogues.h"
#include "spawns/spawn_handlers.h"
#include "support/scripted_services.h"
#include "support/spawn_fixture.h"

#include <gtest/gtest.h>

namespace mmg::test {
namespace {

using Texts = std::vector<Text>;

TEST(SpawnForm, OpensWithDefaultTextsNineConditionsNoneChosenAndAnEmptyList) {
    // The path is merely joined into the dialog's initial folder, so it does not have to exist.
    SpawnFixture f("/srv/tool");
    EXPECT_EQ(f.编辑框_代号.text(), "TestRandom");
    EXPECT_EQ(f.编辑框_怪物代号.text(), "Test");
    EXPECT_EQ(f.编辑框_世界名称.text(), "world");
    EXPECT_EQ(f.编辑框_几率.text(), "0.1");
    EXPECT_EQ(f.编辑框_优先权.text(), "1");
    EXPECT_EQ(f.组合框_条件.count(), 9);
    // A selection of -1 means that nothing is chosen, in the combo box and in the list alike.
    EXPECT_EQ(f.组合框_条件.selection(), -1);
    // Item 0 and 8 as bytes: "inregion|限定在区域(需WorldGuard)", "thundering|打雷才生成".
    EXPECT_EQ(f.组合框_条件.itemText(0),
              "inregion|\xCF\xDE\xB6\xA8\xD4\xDA\xC7\xF8\xD3\xF2(\xD0\xE8WorldGuard)");
    EXPECT_EQ(f.组合框_条件.itemText(8), "thundering|\xB4\xF2\xC0\xD7\xB2\xC5\xC9\xFA\xB3\xC9");
    EXPECT_EQ(f.列表框_条件.count(), 0);
    EXPECT_EQ(f.列表框_条件.selection(), -1);
    EXPECT_EQ(f.通用对话框1.filter, ConfigFileFilter());
    EXPECT_EQ(f.通用对话框1.initialFolder, Path("/srv/tool") / "MythicMobs" / "RandomSpawns");
}

// The texts are plain literals from this source file and go through Gbk when they are used,
// because the form holds GBK text. The index is the item's position in the catalogue, so
// reordering the catalogue breaks these cases.
struct ConditionCase {
    int index;
    const char* item;
    const char* prompt;
    const char* answer;
    const char* entry;
};

const ConditionCase kConditionCases[] = {
    {0, "inregion|限定在区域(需WorldGuard)", "请输入区域", "spawnarea", "inregion spawnarea"},
    {1, "notinregion|限定不在区域(需WorldGuard)", "请输入区域", "arena", "notinregion arena"},
    {2, "lunarphase|月亮位置限定", "请输入月亮位置(输入数字1-7)", "3", "lunarphase 3"},
    {3, "outside|是否在非密集空间内生成", "输入true表示启用，false表示禁用", "false", "outside false"},
    {4, "playerwithin|玩家范围内生成", "请输入距离", "20", "playerwithin 20"},
    {5, "playernotwithin|玩家范围内不生成", "请输入距离", "8", "playernotwithin 8"},
    {6, "raining|下雨才生成", "输入true表示启用，false表示禁用", "true", "raining true"},
    // An empty answer leaves the code and its blank; any other answer is taken as typed.
    {7, "sunny|晴天才生成", "输入true表示启用，false表示禁用", "", "sunny "},
    {8, "thundering|打雷才生成", "输入true表示启用，false表示禁用", " a:b #c ", "thundering  a:b #c "},
};

TEST(SpawnForm, EachConditionAsksItsPromptWithAnEmptyLineAndAppendsCodeBlankAnswer) {
    for (const auto& c : kConditionCases) {
        SCOPED_TRACE(c.item);
        SpawnFixture f;
        // An assertion that stops the test, because with a wrong item at this index the prompt and
        // entry checks below would say nothing useful.
        ASSERT_EQ(f.组合框_条件.itemText(c.index), Gbk(c.item));
        f.组合框_条件.setSelection(c.index);
        ScriptedServices s;
        s.answer(Gbk(c.answer));
        AddCondition(f.form, s);
        EXPECT_EQ(s.prompts, (std::vector<Prompt>{{Gbk(c.prompt), "", InputMode::AnyText}}));
        // The part of the item before the bar, one blank and the answer form the entry: " a:b #c "
        // after thundering gives two blanks in a row. The number stored with the entry is 0, and
        // the new entry is not selected.
        EXPECT_EQ(f.列表框_条件.items(), (std::vector<MemListBox::Item>{{Gbk(c.entry), 0}}));
        EXPECT_EQ(f.列表框_条件.selection(), -1);
        EXPECT_EQ(f.组合框_条件.selection(), c.index);
        EXPECT_TRUE(s.messages.empty());
    }
}

TEST(SpawnForm, AddingWithNoConditionChosenOrCancelledChangesNothing) {
    SpawnFixture f;
    ScriptedServices s;
    AddCondition(f.form, s);
    // With nothing chosen the handler has to return before it asks. The cancelled call below does
    // ask once, but adds nothing.
    EXPECT_TRUE(s.prompts.empty());

    f.组合框_条件.setSelection(6);
    s.cancel();
    AddCondition(f.form, s);
    EXPECT_EQ(s.prompts.size(), 1u);
    EXPECT_EQ(f.列表框_条件.count(), 0);
}

TEST(SpawnForm, TheSameConditionCanBeAddedTwiceAndEachPromptStartsEmpty) {
    SpawnFixture f;
    f.组合框_条件.setSelection(6);
    ScriptedServices s;
    s.answer("true").answer("true");
    AddCondition(f.form, s);
    AddCondition(f.form, s);
    EXPECT_EQ(f.列表框_条件.texts(), (Texts{"raining true", "raining true"}));
    ASSERT_EQ(s.prompts.size(), 2u);
    // The previous answer must not be offered again as the starting text.
    EXPECT_EQ(s.prompts[1].initial, "");
}

TEST(SpawnForm, DeleteRemovesOnlyTheSelectedEntry) {
    SpawnFixture f;
    for (const char* e : {"raining true", "sunny ", "playerwithin 20"})
        f.列表框_条件.addItem(e);

    // Nothing is selected yet, so this call must leave all three entries alone.
    DeleteCondition(f.form);
    EXPECT_EQ(f.列表框_条件.count(), 3);

    f.列表框_条件.select(1);
    DeleteCondition(f.form);
    EXPECT_EQ(f.列表框_条件.texts(), (Texts{"raining true", "playerwithin 20"}));
    // The selection is cleared, not moved to the next entry, so a second delete in a row would
    // remove nothing.
    EXPECT_EQ(f.列表框_条件.selection(), -1);
}

} // namespace
} // namespace mmg::test
