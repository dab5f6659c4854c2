/*
 * Checks the command catalogue against a hand-written table, then checks that copying a row puts
 * its bare command on the clipboard. The table holds readable literals with their leading blanks,
 * and Gbk converts each one before it is compared with the catalogue's text. The copy tests hand
 * CopyCommand a small list that draws its cells from the same catalogue, and read the outcome from
 * the clipboard and messages that ScriptedServices recorded.
 */
#include "commands/command_catalogue.h"
#include "commands/command_handlers.h"
#include "core/gbk.h"
#include "support/scripted_services.h"

#include <gtest/gtest.h>

namespace mmg::test {
namespace {

// The list as the window shows it, with the row the user picked.
class CatalogueList : public ReportList {
public:
    explicit CatalogueList(int current) : m_current(current) {}
    int currentRow() const override { return m_current; }
    Text cellText(int row, int column) const override {
        const auto& rows = CommandCatalogue();
        // Any row outside the catalogue gives empty text. The -1 for "no current row" must be
        // caught here, before the cast to size_t would turn it into a huge index.
        if (row < 0 || row >= static_cast<int>(rows.size())) return {};
        const auto& r = rows[static_cast<std::size_t>(row)];
        return column == 0 ? CommandCell(r) : column == 1 ? r.description : Text{};
    }

private:
    int m_current;
};

struct Expected {
    const char* cell; // as shown, leading blanks included
    const char* description;
};

// Order matters: row i of the catalogue is compared with entry i. Each cell needs a character
// other than a blank, because its position gives the expected level.
const Expected kRows[] = {
    {"/mm", "插件总指令"},
    {"  /mm mobs", "怪物总指令"},
    {"    /mm mobs list <查找条件>", "查看所有怪物"},
    {"    /mm mobs info [代号]", "查看怪物信息"},
    {"    /mm mobs kill [代号]", "杀死某种怪物"},
    {"    /mm mobs killall", "杀死所有插件生成的怪物"},
    {"    /mm mobs spawn [代号] <参数> <坐标>", "生成一个怪物，如果不填坐标，则为所在坐标。"},
    {"  /mm egg", "蛋总指令"},
    {"    /mm egg get [代号] <参数>", "获得某个蛋"},
    {"    /mm egg give [玩家] [代号] <参数>", "给某个玩家某个怪物的蛋"},
    {"  /mm items", "物品总指令"},
    {"    /mm items list <查找条件>", "列出所有物品"},
    {"    /mm items info [代号]", "查看某个物品的信息"},
    {"    /mm get [代号]", "获得某个物品"},
    {"    /mm give [玩家] [代号]", "给某人某物"},
    {"  /mm test", "调试总指令"},
    {"    /mm test effect [字符]", "分析影响字符串并执行它"},
    {"    /test skill [技能]", "调试某个技能"},
    {"    /test mob [代号]", "把自己变成怪物"},
    {"    /mm test stop", "停止所有调试"},
    {"  /mm utility", "有用的帮助总命令"},
    {"    /mm utility GetBlockCoords", "获得当前坐标"},
    {"    /mm utility GetTargetInfo", "获得你所指向的实体信息"},
    {"    /mm utility ListItemNBT", "获得手持物品的NBT"},
    {"    /mm utility ListRegisteredEntities", "列出所有在bukkit记录的实体种类"},
    {"    /mm utility PrintVoidList", "在空列表打印怪物的UUID"},
    {"    /mm utility GetSpawnLevel", "查看你所在的位置为生成什么类型的怪物"},
    {"    /mm reload", "重新加载插件"},
    {"  /mm spawners", "刷怪点总指令"},
    {"    /mm spawners create [刷怪点代号] [怪物代号]", "创建刷怪点"},
    {"    /mm spawners copy [A代号] [B代号]", "复制刷怪点"},
    {"    /mm spawners delete [代号]", "删除刷怪点"},
    {"    /mm spawners info [代号]", "查看刷怪点信息"},
    {"    /mm spawners listnear <范围>", "查看附近刷怪点"},
    {"    /mm spawners set [代号] [属性] [变量]", "设置刷怪点属性"},
    {"    /mm spawners addcondition [代号] [条件] [变量]", "添加生成条件"},
    {"    /mm spawners removecondition [代号] [条件]", "移除生成条件"},
};

TEST(CommandCatalogue, HoldsTheRowsInOrderWithTheirLevels) {
    const auto& rows = CommandCatalogue();
    // A different count has to end the test here, or the loop could index past the end of kRows.
    ASSERT_EQ(rows.size(), std::size(kRows));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        const Text cell = Gbk(kRows[i].cell);
        // The level is the number of blanks, not the depth: "    /mm egg get ..." has four blanks,
        // so level 4 although it is two steps below "/mm", and its command starts at byte 4.
        const int blanks = static_cast<int>(cell.find_first_not_of(' '));
        EXPECT_EQ(rows[i].level, blanks);
        EXPECT_EQ(CommandCell(rows[i]), cell);
        EXPECT_EQ(rows[i].command, cell.substr(static_cast<std::size_t>(blanks)));
        EXPECT_EQ(rows[i].description, Gbk(kRows[i].description));
    }
}

TEST(CopyCommand, CopiesTheCommandOfTheCurrentRowWithoutItsBlanks) {
    struct Case {
        int row;
        Text copied;
    };
    // Rows count from 0, so 17 is the eighteenth entry of kRows.
    const Case cases[] = {
        {0, "/mm"},
        {2, "/mm mobs list <\xB2\xE9\xD5\xD2\xCC\xF5\xBC\xFE>"}, // <查找条件>
        {17, "/test skill [\xBC\xBC\xC4\xDC]"},                  // [技能]
        {27, "/mm reload"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        ScriptedServices s;
        CopyCommand(CatalogueList(c.row), s);
        // Comparing the whole vector also catches a command copied twice.
        EXPECT_EQ(s.clipboard, std::vector<Text>{c.copied});
        EXPECT_TRUE(s.messages.empty());
    }
}

TEST(CopyCommand, NoCurrentRowLeavesTheClipboardAlone) {
    ScriptedServices s;
    CopyCommand(CatalogueList(-1), s);
    EXPECT_TRUE(s.clipboard.empty());
}

} // namespace
} // namespace mmg::test
