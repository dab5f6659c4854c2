/*
 * Holds the fixed tables of enchantments and item attributes, and turns a chosen row and the
 * user's values into entry lines whose fields are separated by "|". Both tables are built on first
 * use and then kept, so lookups scan the same rows the lists are made from. Enchantment names are
 * also converted between the legacy and today's keys through the game table, limited to names the
 * list offers.
 */
#include "items/item_catalogues.h"

#include "core/catalogue.h"
#include "core/game_data.h"
#include "core/gbk.h"
#include "core/numbers.h"

namespace mmg {

namespace {

// One attribute row as plain literals, before AttributeRows converts them to GBK. The rows are
// filled by position, so a field added or moved here must be moved in every row too.
struct RowSource {
    const char* comboItem; // key "|" label
    std::vector<AttributePrompt> prompts;
    // "true" in the rows that ask nothing, empty in the rows with prompts.
    const char* fixedValue;
    bool quoted;
    const char* label;
    bool percent;
    const char* attribute;
    const char* operation;
    bool unreadOption;
};

// The window's enchantment names and the game's keys for them (minecraft-data's enchantments of
// 1.21), in the order of EnchantmentItems.
AttributePrompt Ask(const char* prompt, const char* initial, InputMode mode) {
    return {Gbk(prompt), Gbk(initial), mode};
}

} // namespace

const std::vector<Text>& EnchantmentItems() {
    static const std::vector<Text> items = GbkList({
        "ARROW_DAMAGE|力量",
        "ARROW_FIRE|火失",
        "ARROW_INFINITE|无限",
        "ARROW_KNOCKBACK|冲击",
        "DAMAGE_ALL|锋利",
        "DAMAGE_ARTHROPODS|截肢杀手",
        "DAMAGE_UNDEAD|亡灵杀手",
        "DIG_SPEED|效率",
        "DURABILITY|耐久",
        "FIRE_ASPECT|燃燒",
        "KNOCKBACK|击退",
        "LOOT_BONUS_BLOCKS|时运",
        "LOOT_BONUS_MOBS|掠夺",
        "OXYGEN|水中呼吸",
        "PROTECTION_ENVIRONMENTAL|保护",
        "PROTECTION_EXPLOSIONS|爆炸抗性",
        "PROTECTION_FALL|轻盈",
        "PROTECTION_FIRE|抗火性",
        "PROTECTION_PROJECTILE|弹射物保护",
        "SILK_TOUCH|精确采集",
        "THORNS|荆棘",
        "WATER_WORKER|水中挖掘",
    });
    return items;
}

// An empty result also means that the list does not offer the name; both key conversions below
// rely on that.
Text EnchantmentLabel(const Text& name) {
    for (const Text& item : EnchantmentItems()) {
        const auto bar = item.find('|'); // the names are ASCII, so a byte search is exact here
        // Compares the whole part before the bar, so "DIG_SPEED" gives 效率 while "DIG" matches
        // nothing.
        if (item.compare(0, bar, name) == 0) return item.substr(bar + 1);
    }
    return {};
}

// The window's own names only: the table also holds an older name it never offers.
Text TodaysEnchantmentKey(const Text& legacyName) {
    for (const game::BukkitEnchantment& e : game::BukkitEnchantments())
        if (legacyName == e.bukkit && !EnchantmentLabel(legacyName).empty()) return Text(e.key);
    return {};
}

// The reverse lookup. An entry whose legacy name is not offered is passed over and the scan goes
// on, so a key shared by two legacy names still yields the offered one.
Text LegacyEnchantmentName(const Text& todaysKey) {
    for (const game::BukkitEnchantment& e : game::BukkitEnchantments())
        if (todaysKey == e.key && !EnchantmentLabel(Text(e.bukkit)).empty()) return Text(e.bukkit);
    return {};
}

// The item goes in unchanged: "DIG_SPEED|效率" with level "3" becomes "DIG_SPEED|效率|3级".
Text EnchantmentEntry(const Text& item, const Text& level) {
    static const Text kLevelUnit = Gbk("级");
    Text entry;
    entry.reserve(item.size() + level.size() + kLevelUnit.size() + 1);
    return entry.append(item).append(1, '|').append(level).append(kLevelUnit);
}

const std::vector<AttributeRow>& AttributeRows() {
    static const std::vector<AttributeRow> rows = [] {
        constexpr InputMode kInt = InputMode::Integer;
        constexpr InputMode kText = InputMode::AnyText;
        // clang-format off
        const RowSource sources[] = {
            // combo item, prompts, fixed value, quoted, label, percent; today: attribute,
            // operation, an option no plugin reads
            {"Damage|伤害", {Ask("请输入伤害值", "10", kInt)}, "", false, "伤害：", false, "Damage", "", false},
            {"Health|附加血量", {Ask("请输入血量值", "10", kInt)}, "", false, "增加血量：", false, "Health", "",
             false},
            // 1 is no knockback at all: the game's resistance is itself a fraction, added as it is.
            {"KnockbackResistance|击退抗性(%)",
             {Ask("请输入抗性值(按百分比计算，如果输入1则为不被击退)", "0.1", kText)}, "", false, "击退抗性：", true,
             "KnockbackResistance", "", false},
            // 0.2 is 20% faster: a share of the base speed, not 0.2 added to it.
            {"MovementSpeed|增加移动速度(%)",
             {Ask("请输入增加的速度(按百分比计算，0.2就是增加20%的速度)", "0.2", kText)}, "", false, "速度加成", true,
             "MovementSpeed", "MULTIPLY_BASE", false},
            {"Color|皮革颜色(RGB)",
             {Ask("请输入R值", "255", kInt), Ask("请输入G值", "255", kInt), Ask("请输入B值", "255", kInt)},
             "", false, "皮革颜色：", false, "", "", false},
            {"Player|头颅", {Ask("请输入生物ID或者玩家ID", "197", kInt)}, "", false, "头颅ID：", false, "", "", false},
            {"Unbreakable|无限耐久度", {}, "true", false, "无限耐久度", false, "", "", false},
            {"HideFlags|隐藏属性提示", {}, "true", false, "隐藏属性", false, "", "", false},
            {"Lore|标签", {Ask("请输入Lore内容", "这是一条Lore提示", kText)}, "", true, "Lore：", false, "", "", true},
        };
        // clang-format on
        std::vector<AttributeRow> out;
        for (const RowSource& s : sources) {
            const Text item = Gbk(s.comboItem);
            // Filled by position, so this order must match the fields of AttributeRow. The key is
            // derived from the combo item rather than written twice, which keeps the two in step.
            out.push_back({item, CodeOfChoice(item), s.prompts, Gbk(s.fixedValue), s.quoted, Gbk(s.label),
                           s.percent, Gbk(s.attribute), Gbk(s.operation), s.unreadOption});
        }
        return out;
    }();
    return rows;
}

std::vector<Text> AttributeItems() {
    return ItemTexts(AttributeRows());
}

// The pointer leads into the static table and stays valid while the program runs; it is null when
// no row has the key.
const AttributeRow* AttributeRowOfKey(const Text& key) {
    for (const AttributeRow& row : AttributeRows())
        if (row.key == key) return &row;
    return nullptr;
}

// Rows such as Color and Lore have an empty attribute. Without the check for it, an empty argument
// would return the Color row instead of null.
const AttributeRow* AttributeRowOfAttribute(const Text& attribute) {
    for (const AttributeRow& row : AttributeRows())
        if (!row.attribute.empty() && row.attribute == attribute) return &row;
    return nullptr;
}

// The value is stored as given, and only the shown text after the label is turned into a
// percentage. The Health row with "10" for both gives "Health|10|增加血量：10".
Text AttributeEntry(const AttributeRow& row, const Text& value, const Text& shown) {
    Text entry;
    entry.reserve(row.key.size() + value.size() + row.label.size() + shown.size() + 4);
    entry.append(row.key).append(1, '|').append(value).append(1, '|').append(row.label);
    if (row.percent)
        entry.append(PercentText(shown)).append(1, '%');
    else
        entry.append(shown);
    return entry;
}

} // namespace mmg
