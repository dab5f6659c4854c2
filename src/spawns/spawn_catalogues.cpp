/*
 * Turns a fixed table of spawn conditions into rows of item, code and prompt, converted through
 * Gbk. The combo's item texts are drawn from the same rows, so an index in the combo is also an
 * index in the catalogue.
 */
#include "spawns/spawn_catalogues.h"

#include "core/catalogue.h"
#include "core/gbk.h"

namespace mmg {

namespace {

struct RowSource {
    const char* item;
    const char* prompt;
};

constexpr RowSource kConditions[] = {
    {"inregion|限定在区域(需WorldGuard)", "请输入区域"},
    {"notinregion|限定不在区域(需WorldGuard)", "请输入区域"},
    {"lunarphase|月亮位置限定", "请输入月亮位置(输入数字1-7)"},
    {"outside|是否在非密集空间内生成", "输入true表示启用，false表示禁用"},
    {"playerwithin|玩家范围内生成", "请输入距离"},
    {"playernotwithin|玩家范围内不生成", "请输入距离"},
    {"raining|下雨才生成", "输入true表示启用，false表示禁用"},
    {"sunny|晴天才生成", "输入true表示启用，false表示禁用"},
    {"thundering|打雷才生成", "输入true表示启用，false表示禁用"},
};

} // namespace

const std::vector<ConditionRow>& ConditionCatalogue() {
    // Built once, at the first call; later calls return the same vector, so references to its rows
    // stay valid.
    static const std::vector<ConditionRow> rows = [] {
        std::vector<ConditionRow> out;
        for (const auto& source : kConditions) {
            Text item = Gbk(source.item);
            // Must come before the item is moved into the row, or the code would be cut from a
            // moved-from text.
            Text code = CodeOfChoice(item);
            out.push_back({std::move(item), std::move(code), Gbk(source.prompt)});
        }
        return out;
    }();
    return rows;
}

std::vector<Text> ConditionItems() {
    return ItemTexts(ConditionCatalogue());
}

} // namespace mmg
