/*
 * Holds a fixed table of plugin commands with their descriptions and turns it into rows for
 * display. The literals pass through Gbk once, on the first request, and later requests share the
 * same list; CommandCell then indents a row's command to show its place in the hierarchy.
 */
#include "commands/command_catalogue.h"

#include "core/gbk.h"

namespace mmg {

namespace {

struct RowSource {
    // Counts leading spaces, not tree depth: the table steps 0, 2, 4.
    int level;
    const char* command;
    const char* description;
};

// Order matters: rows are copied out as they stand, and nothing but position ties a command to the
// group heading above it.
constexpr RowSource kCommands[] = {
    {0, "/mm", "插件总指令"},
    {2, "/mm mobs", "怪物总指令"},
    {4, "/mm mobs list <查找条件>", "查看所有怪物"},
    {4, "/mm mobs info [代号]", "查看怪物信息"},
    {4, "/mm mobs kill [代号]", "杀死某种怪物"},
    {4, "/mm mobs killall", "杀死所有插件生成的怪物"},
    {4, "/mm mobs spawn [代号] <参数> <坐标>", "生成一个怪物，如果不填坐标，则为所在坐标。"},
    {2, "/mm egg", "蛋总指令"},
    {4, "/mm egg get [代号] <参数>", "获得某个蛋"},
    {4, "/mm egg give [玩家] [代号] <参数>", "给某个玩家某个怪物的蛋"},
    {2, "/mm items", "物品总指令"},
    {4, "/mm items list <查找条件>", "列出所有物品"},
    {4, "/mm items info [代号]", "查看某个物品的信息"},
    {4, "/mm get [代号]", "获得某个物品"},
    {4, "/mm give [玩家] [代号]", "给某人某物"},
    {2, "/mm test", "调试总指令"},
    {4, "/mm test effect [字符]", "分析影响字符串并执行它"},
    {4, "/test skill [技能]", "调试某个技能"},
    {4, "/test mob [代号]", "把自己变成怪物"},
    {4, "/mm test stop", "停止所有调试"},
    {2, "/mm utility", "有用的帮助总命令"},
    {4, "/mm utility GetBlockCoords", "获得当前坐标"},
    {4, "/mm utility GetTargetInfo", "获得你所指向的实体信息"},
    {4, "/mm utility ListItemNBT", "获得手持物品的NBT"},
    {4, "/mm utility ListRegisteredEntities", "列出所有在bukkit记录的实体种类"},
    {4, "/mm utility PrintVoidList", "在空列表打印怪物的UUID"},
    {4, "/mm utility GetSpawnLevel", "查看你所在的位置为生成什么类型的怪物"},
    {4, "/mm reload", "重新加载插件"},
    {2, "/mm spawners", "刷怪点总指令"},
    {4, "/mm spawners create [刷怪点代号] [怪物代号]", "创建刷怪点"},
    {4, "/mm spawners copy [A代号] [B代号]", "复制刷怪点"},
    {4, "/mm spawners delete [代号]", "删除刷怪点"},
    {4, "/mm spawners info [代号]", "查看刷怪点信息"},
    {4, "/mm spawners listnear <范围>", "查看附近刷怪点"},
    {4, "/mm spawners set [代号] [属性] [变量]", "设置刷怪点属性"},
    {4, "/mm spawners addcondition [代号] [条件] [变量]", "添加生成条件"},
    {4, "/mm spawners removecondition [代号] [条件]", "移除生成条件"},
};

} // namespace

const std::vector<CommandRow>& CommandCatalogue() {
    // Built by the first call, under the language's thread-safe initialisation of local statics;
    // the returned reference stays valid until program exit.
    static const std::vector<CommandRow> rows = [] {
        std::vector<CommandRow> out;
        for (const auto& source : kCommands)
            out.push_back({source.level, Gbk(source.command), Gbk(source.description)});
        return out;
    }();
    return rows;
}

Text CommandCell(const CommandRow& row) {
    // Level 2 with "/mm egg" gives two spaces, then "/mm egg". A level must not be negative, since
    // the cast would make it a huge count.
    return Text(static_cast<std::size_t>(row.level), ' ') + row.command;
}

} // namespace mmg
