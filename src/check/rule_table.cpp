/*
 * Keeps one compile-time table with a row for each rule of the folder check and answers lookups in
 * it. A row's position equals its rule's enum value, which the static asserts enforce while
 * compiling, so going from a rule to its row or sentence is plain indexing, while going from a
 * name to a rule is a scan. The table's text is UTF-8 and is handed out that way, except by
 * SentenceOf, which converts the sentences to GBK once and shares the result. The Markdown
 * description of the rules is built from the same rows, so a changed row changes both the
 * findings' wording and the documentation.
 */
#include "check/rule_table.h"

#include "core/gbk.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

namespace mmg::check {

namespace {

// The rules in the order of the enumeration: each with its name, its level, its sentence (UTF-8;
// "%1", "%2"... stand for what the finding names) and what it checks.
// clang-format off
constexpr RuleRow kRules[] = {
    {Rule::BadBytes, "bad-bytes", Level::Error,
     "这里的字节既不是有效的 UTF-8 也不是有效的 GBK（文件可能已损坏）：服务器会把它读成乱码。"
     "请重新输入这里的文字，再把文件存为 UTF-8 或 GBK 编码。",
     "字节既不是有效的 UTF-8 也不是有效的 GBK"},
    {Rule::GbkFile, "encoding-gbk", Level::Warning,
     "这个文件是 GBK 编码，而选择的是 UTF-8：按 UTF-8 读取的服务器（1.9 起）会把这里的中文"
     "显示成问号方块。请把文件另存为 UTF-8 编码，或把编码改选为 GBK。",
     "选择 UTF-8 时，文件是 GBK 编码"},
    {Rule::Utf8File, "encoding-utf8", Level::Warning,
     "这个文件是 UTF-8 编码，而选择的是 GBK：按 GBK 读取的老服务器会把这里的中文显示成乱码。"
     "请把文件另存为 GBK 编码，或把编码改选为 UTF-8。",
     "选择 GBK 时，文件是 UTF-8 编码"},
    {Rule::YamlSyntax, "yaml-syntax", Level::Error,
     "YAML 格式错误，服务器读不了这个文件，其中的内容全部不会加载：",
     "YAML 读不了的文件（缩进、引号、冒号、制表符……），后面跟着 libyaml 的原话"},
    {Rule::YamlAnchor, "yaml-anchor", Level::Error,
     "没加引号的值以“&”开头：YAML 把“&%1”读成了锚点，这段文字会丢失。"
     "请给整个值加上引号，例如 '&%2'。",
     "没加引号、以“&”开头的值（颜色代码被读成锚点）"},
    {Rule::YamlAlias, "yaml-alias", Level::Error,
     "没加引号的值以“*”开头：YAML 把“*%1”读成了别名，这段文字会丢失。"
     "请给整个值加上引号，例如 '*%1'。",
     "没加引号、以“*”开头的值（被读成别名）"},
    {Rule::NameTwiceInFile, "name-twice", Level::Error,
     "名字“%1”在本文件第 %2 行已经定义过：服务器只保留其中一个，另一个会丢失。"
     "请给其中一个改名，或删掉重复的那个。",
     "一个文件里同一个名字定义了两次，内容不同"},
    {Rule::NameTwiceAcross, "name-twice-across", Level::Error,
     "名字“%1”已经在 %2定义过：服务器只保留其中一个，另一个会丢失。"
     "请给其中一个改名，或删掉重复的那个。",
     "同一类文件夹的两个文件定义了同一个名字，内容不同"},
    {Rule::NameCopyInFile, "name-copy", Level::Warning,
     "名字“%1”在本文件第 %2 行已经定义过，内容相同：服务器只保留其中一个，"
     "不会丢失什么。可以删掉重复的那个。",
     "一个文件里同一个名字定义了两次，内容相同"},
    {Rule::NameCopyAcross, "name-copy-across", Level::Warning,
     "名字“%1”已经在 %2定义过，内容相同：服务器只保留其中一个，不会丢失什么。"
     "可以删掉重复的那个。",
     "同一类文件夹的两个文件定义了同一个名字，内容相同"},
    {Rule::KeyTwice, "key-twice", Level::Warning,
     "键“%1”在这一层第 %2 行已经出现过：服务器只用后面这个值，前面的被忽略。"
     "请删掉多余的一个。",
     "同一层里一个键写了两次"},
    {Rule::TypeMissing, "type-missing", Level::Warning,
     "怪物“%1”没有写种类（Type）：服务器不知道要生成什么生物。请加上一行 Type，"
     "例如 Type: ZOMBIE（名字本身是生物种类的怪物，如 ZOMBIE:，改的是原版生物，不用写）。",
     "怪物没有 Type（MobType、Mobtype），既没有 Template，名字也不是生物种类"},
    {Rule::TypeUnknown, "type-unknown", Level::Warning,
     "“%1”不是游戏里的生物种类：服务器会生成一个替代的生物，或者不加载这个怪物。"
     "请检查拼写，例如 ZOMBIE、SKELETON、POLAR_BEAR。",
     "Type 不是任何版本的生物种类或插件的别名（大小写、下划线不计）；"
     "5.x：也不是 MiniaturePets 的 MPET"},
    {Rule::NotNumber, "not-number", Level::Error,
     "%1 的值“%2”不是数字：服务器读不到它，只会用默认值。请写一个数字，例如 %1: 20。",
     "Health、Damage 不是 YAML 的数字"},
    {Rule::SpawnMonsterUndefined, "spawn-monster-undefined", Level::Error,
     "刷怪点要生成的怪物“%1”没有在 Mobs 文件夹里定义：插件会不声不响地跳过这个刷怪点。"
     "请检查怪物代号的拼写，或先生成这个怪物。",
     "刷怪点要生成的怪物没有定义"},
    {Rule::SpawnMonsterMissing, "spawn-monster-missing", Level::Error,
     "刷怪点没有写要生成的怪物（Mobname）：插件会不声不响地跳过这个刷怪点。"
     "请填上怪物代号。",
     "刷怪点写了怪物的键，却是空的"},
    {Rule::DropUnknown, "drop-unknown", Level::Warning,
     "掉落的“%1”既不是 exp 或 money，也不是物品 ID（如 276、35:15）、本文件夹定义的物品或"
     "掉落表，也不是游戏物品名的写法（如 DIAMOND_SWORD）：服务器很可能什么也不掉落。"
     "请检查拼写。",
     "掉落的名字既不是任何版本的物品、物品 ID、掉落关键字，也不是本文件夹的物品或掉落表"},
    {Rule::EquipmentUnknown, "equipment-unknown", Level::Warning,
     "装备的“%1”既不是物品 ID（如 276、35:15）、本文件夹定义的物品，也不是游戏物品名"
     "的写法（如 DIAMOND_SWORD）：服务器很可能不给怪物穿上它。请检查拼写。",
     "装备的名字既不是任何版本的物品、物品 ID，也不是本文件夹的物品"},
    {Rule::EquipmentSlot, "equipment-slot", Level::Error,
     "装备位置“%1”不是插件认得的位置：服务器不会给怪物穿上这件装备。请写 0（手持）、"
     "1（鞋子）、2（裤子）、3（衣服）、4（帽子）、5（副手），或 HAND、FEET、LEGS、CHEST、"
     "HEAD、OFFHAND。",
     "2.x、4.x：装备位置不是 0 到 5，也不是位置的名字"},
    {Rule::EquipmentNoSlot, "equipment-no-slot", Level::Error,
     "这行装备没有写位置（“名称:位置”或“名称 位置”）：服务器不会给怪物穿上这件装备。"
     "请在名称后面加上“:0”到“:5”，或空一格写位置的名字，例如 - IRON_HELMET HEAD。",
     "2.x、4.x：装备行没有位置"},
    {Rule::EquipmentSlotAsNumber, "equipment-base-60", Level::Error,
     "YAML 把“%1”读成了一个六十进制的数字，而不是“名称:位置”：服务器看不到装备位置，"
     "不会穿上这件装备。请给这一行加上引号，例如 - '%1'。",
     "没加引号的“数字:数字”装备行，被 YAML 读成六十进制的数字"},
    {Rule::DropAsNumber, "drop-base-60", Level::Error,
     "YAML 把“%1”读成了一个六十进制的数字，而不是“物品 ID:数据值”：服务器不会掉落这件物品。"
     "请给这一行加上引号，例如 - '%1'，或在后面写上数量。",
     "没加引号的“数字:数字”掉落行，被 YAML 读成六十进制的数字"},
    {Rule::ElementMap, "element-map", Level::Warning,
     "这一项被 YAML 读成了映射（里面的“: ”被当成了键和值的分隔），而不是一行文字："
     "服务器会把它从列表里丢掉。请给整行加上引号。",
     "列表的一项被读成映射（行内有“: ”）"},
    {Rule::ElementList, "element-list", Level::Warning,
     "这一项被 YAML 读成了列表，而不是一行文字：服务器会把它从列表里丢掉。"
     "请给整行加上引号。",
     "列表的一项被读成列表"},
    {Rule::ElementEmpty, "element-empty", Level::Warning,
     "这一项是空的：服务器会把它从列表里丢掉。请写上内容，或删掉这一行。",
     "列表的一项是空的"},
    {Rule::WeatherJoined, "weather-joined", Level::Warning,
     "天气技能的参数“%1”把天气类型和时长连在了一起：插件要的是“类型:时长”，"
     "读不出来，天气不会改变。旧写法请写成 weather %2:%3；今天的写法是 "
     "weather{type=%4;duration=%3}，写在 Skills 下。",
     "天气技能的类型和时长连在一起（rain600）"},
    {Rule::LegacySkillsSection, "legacy-skills", Level::Error,
     "LegacySkills 是 2014 年插件的技能写法：今天的插件（5.x）不读它，这里的技能一个也"
     "不会施放。请把它们按今天的写法写到 Skills 下，例如 - damage{amount=10} @target "
     "~onAttack。",
     "5.x：怪物有 LegacySkills，今天的插件不读"},
    {Rule::OptionsList, "options-list", Level::Error,
     "Options 写成了列表（每项以“- ”开头）：今天的插件（4.x 起）只按映射读选项，"
     "这里的每一个选项都会被忽略。请写成映射：去掉每项前面的“- ”，让各项缩进写在 "
     "Options: 之下，例如 FollowRange: 1。",
     "5.x：Options 写成了列表"},
    {Rule::EquipmentSlotDigit, "equipment-slot-digit", Level::Error,
     "装备位置“%1”是数字：今天的插件（5.x）只认位置的名字，不会给怪物穿上这件装备。"
     "请改写成 - %2 %3。",
     "5.x：装备位置是数字"},
    {Rule::EquipmentNoSlotToday, "equipment-no-slot-today", Level::Error,
     "这行装备没有写位置：服务器不会给怪物穿上这件装备。请在名称后面写上位置 HEAD、"
     "CHEST、LEGS、FEET、HAND 或 OFFHAND，例如 - IRON_HELMET HEAD。",
     "5.x：装备行没有位置"},
    {Rule::EquipmentSlotToday, "equipment-slot-today", Level::Error,
     "“%1”不是装备位置：服务器不会给怪物穿上这件装备。请写 HEAD（帽子）、CHEST（衣服）、"
     "LEGS（裤子）、FEET（鞋子）、HAND（手持）或 OFFHAND（副手）。",
     "5.x：装备位置不是位置的名字"},
    {Rule::ItemAttributeOption, "item-attribute-option", Level::Warning,
     "物品属性“%1”写在了 Options 下：今天的插件（5.x）不在 Options 里读属性，它不会"
     "生效。请把它写到 Attributes 下、按位置分组：Attributes: 下写位置（如 MainHand:），"
     "位置下写 %1: %2。",
     "5.x：物品属性写在 Options 下"},
    {Rule::EnchantmentLegacyName, "enchantment-legacy-name", Level::Warning,
     "附魔“%1”是 1.13 以前的旧名字：1.20.3 起的服务器找不到这个附魔，物品上不会有它。"
     "请写今天的名字，例如 - %2 %3。",
     "5.x：附魔是 1.13 以前的 Bukkit 名字"},
    {Rule::ItemNumericId, "item-numeric-id", Level::Warning,
     "物品 ID“%1”是数字：游戏从 1.13 起不再有数字 ID，插件只能换算其中一部分，换算不了的"
     "服务器认不出。请写物品名，例如 DIAMOND_SWORD（276）、BLACK_WOOL（35:15）。",
     "5.x：物品、掉落或装备用数字 ID"},
    {Rule::LegacySkillLine, "legacy-skill-line", Level::Warning,
     "这行技能是 LegacySkills 的旧写法（参数用“:”连起来，或带引号）：今天的插件按今天"
     "的写法读它，不报错，意思却不同（参数被忽略，目标和触发时机也变了）。请按今天的"
     "写法改写，例如 - damage{amount=10;ignoreArmor=true} @PlayersInRadius{r=3} "
     "~onAttack。",
     "5.x：Skills 下是 LegacySkills 的旧写法"},
    {Rule::FileNoAccess, "file-no-access", Level::Error,
     "没有读取这个文件的权限：服务器若以同一个用户运行，也读不到它。请检查文件的权限。",
     "没有读取文件的权限"},
    {Rule::FileTooLarge, "file-too-large", Level::Error,
     "这个文件太大（超过 1 MB），不像是插件的配置文件，没有检查。请确认它是否应该放在这里。",
     "文件超过 1 MB"},
    {Rule::FileNotRegular, "file-not-regular", Level::Error,
     "这不是普通文件（而是设备、管道之类），没有读取。请把它移出插件文件夹。",
     "不是普通文件（设备、管道）"},
    {Rule::FileUnreadable, "file-unreadable", Level::Error,
     "无法读取这个文件：",
     "读取文件失败，后面跟着原因"},
    {Rule::FolderUnreadable, "folder-unreadable", Level::Error,
     "无法打开这个文件夹，里面的文件没有检查：",
     "打不开文件夹，后面跟着原因"},
    {Rule::LinkOutside, "link-outside", Level::Warning,
     "这个链接指向检查的文件夹之外，里面的文件没有检查。请把文件放进插件文件夹本身。",
     "链接指向检查的文件夹之外"},
    {Rule::LinkNotFollowed, "link-not-followed", Level::Warning,
     "没有读取这个文件：路上的链接“%1”是用户 %2 建立的，指向“%3”，而那里不属于这个用户。"
     "别人建立的这种链接，检查不会跟随（以免替别人读到他读不到的文件）。请确认这个链接是否应该存在。",
     "路上有别的用户建立、指向别人文件的链接"},
    {Rule::SkillUndefined, "skill-undefined", Level::Warning,
     "技能“%1”没有在 Skills 文件夹里定义：插件会跳过这次调用，这个技能不会施放。"
     "请检查技能名的拼写（大小写也要一致），或在 Skills 文件夹里定义它。",
     "技能行调用的技能（skill{s=…}、skill:…、randomskill、onHit= 等）没有在 Skills 里定义"},
    {Rule::SkillsFolderMissing, "skills-folder-missing", Level::Warning,
     "这里调用了技能“%1”，而插件文件夹里没有 Skills 文件夹（或其中没有文件）：调用的技能一个也找不到，"
     "都不会施放。这样的调用只在这里说一次。请把技能文件放进 Skills 文件夹。",
     "调用了技能，文件夹里却没有 Skills（只说一次）"},
    {Rule::SummonUndefined, "summon-undefined", Level::Warning,
     "要召唤的“%1”既不是本文件夹定义的怪物，也不是游戏里的生物种类：插件召唤不出它。请检查拼写。",
     "summon{type=…} 召唤的既不是定义的怪物，也不是生物种类"},
    {Rule::KeyUnread, "key-unread", Level::Warning,
     "插件不读键“%1”，这里的值被忽略：多半是想写“%2”。请改成 %2。",
     "怪物或其 Options 的键和插件读的键只差大小写和末尾的“s”（Skill、Drop）"},
    {Rule::KeyCase, "key-case", Level::Warning,
     "键“%1”和插件读的“%2”大小写不同：4.x 及以前的插件区分大小写，读不到它，这里的值被忽略"
     "（5.x 不区分）。请改成 %2。",
     "2.x、4.x：怪物或其 Options、技能的键和插件读的键只差大小写"},
    {Rule::OptionAtTopLevel, "option-at-top-level", Level::Warning,
     "“%1”是怪物的选项，却写在了怪物的最上层：插件只在 Options 下读它（最上层只读 Despawn、"
     "Persistent，5.x 还有 Level），这里的值被忽略。请把它缩进写到 Options: 之下。",
     "选项（NoAI、MovementSpeed……）写在了怪物的最上层，而不在 Options 下"},
};
// clang-format on

static_assert(std::size(kRules) == static_cast<std::size_t>(Rule::OptionAtTopLevel) + 1);

// Compares each row's enum value with its index: BadBytes in row 0 must have the value 0, GbkFile
// in row 1 the value 1, and so on. The size assert above can't see this, since swapping two rows,
// or repeating one and dropping another, leaves the count right. That assert takes its count from
// OptionAtTopLevel, so a rule appended after it needs its row here and its name there, both in the
// same change.
constexpr bool InOrder() {
    for (std::size_t i = 0; i < std::size(kRules); ++i)
        if (static_cast<std::size_t>(kRules[i].rule) != i) return false;
    return true;
}
// Runs the comparison while compiling, so a row put in the wrong place stops the build instead of
// giving findings another rule's name, level and sentence.
static_assert(InOrder(), "the table follows the enumeration");

// A rule's level in the table's words.
std::string_view LevelWord(Level level) {
    // Whatever is not Error reads as a warning, so a further level would need a case of its own
    // here. The words stay UTF-8 because they go straight into the Markdown text.
    return level == Level::Error ? "错误" : "警告";
}

// A cell of a Markdown table: a "|" would end it.
std::string Cell(std::string_view text) {
    // Turns "a|b" into "a\|b". Going byte by byte is right for UTF-8, where the byte of "|" never
    // occurs inside a longer character; in GBK it can be the second byte of one, so text from
    // SentenceOf must not be passed in. A line break is copied as it is and would cut the row in
    // two, so the table's texts must stay on one line.
    std::string out;
    for (const char c : text) {
        if (c == '|') out += '\\';
        out += c;
    }
    return out;
}

} // namespace

// The span points into the constant array, which lasts as long as the program, so callers may keep
// it. Its order is that of the enumeration.
std::span<const RuleRow> RuleTable() {
    return kRules;
}

// Indexes without a bounds check: GbkFile has the value 1 and gets the second row, "encoding-gbk".
// The argument must be a real enumerator; a number cast to Rule from elsewhere could read past the
// array. Text from outside goes through RuleNamed first.
const RuleRow& RowOf(Rule rule) {
    return kRules[static_cast<std::size_t>(rule)];
}

// The sentence comes back with its %1, %2 still in place, and the reference is to a shared
// constant, so a caller fills them in on a copy of its own.
const Text& SentenceOf(Rule rule) {
    // Converted on the first call and then kept, so later calls cost one index and the references
    // stay valid. The language lets only one thread initialise a local static while others wait,
    // so the first call may come from a checking thread.
    static const std::array<Text, std::size(kRules)> sentences = [] {
        std::array<Text, std::size(kRules)> out;
        // Filled in the table's order, so the enum value that indexes kRules finds the same rule's
        // sentence here.
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = Gbk(kRules[i].sentence);
        return out;
    }();
    return sentences[static_cast<std::size_t>(rule)];
}

// The match is exact, case included: "yaml-syntax" gives YamlSyntax, while "YAML-Syntax" or an
// empty name gives nothing. The first match wins and the asserts don't compare names, so a new row
// needs a name no other row has, or its rule could not be reached by name.
std::optional<Rule> RuleNamed(std::string_view name) {
    const auto it = std::find_if(std::begin(kRules), std::end(kRules),
                                 [name](const RuleRow& row) { return row.name == name; });
    // An unknown name is an ordinary result that the caller has to handle; the end iterator has no
    // row to read.
    if (it == std::end(kRules)) return std::nullopt;
    return it->rule;
}

// Builds the whole document in memory as UTF-8, the introduction first and then the rules in table
// order. The %1, %2 of the sentences are left as they are, which the introduction explains to the
// reader.
std::string RuleTableMarkdown() {
    // The heading row and the separator under it set four columns; a column added or moved here
    // needs the same change in the loop below.
    std::string out =
        "# 文件夹检查的规则\n\n"
        "由 `mobforge-check --rules` 生成（src/check/rule_table.cpp），不要手改。每个问题的行末写着它的"
        "规则名，`--ignore=规则,...` 可以不报告某些规则。检查认得插件各个时代的写法：2.x（2014 年）、4.x 和"
        "今天的 5.x；标着 5.x 的规则只在 `--plugin=5` 时检查，标着 2.x、4.x 的只在 `--plugin=2` 时。"
        "说的话里的 %1、%2 是问题所在的名字、行号等。\n\n"
        "| 规则 | 级别 | 检查什么 | 说的话 |\n|---|---|---|---|\n";
    for (const RuleRow& row : kRules) {
        // The name is written without Cell, so rule names must hold neither "|" nor a backtick;
        // lowercase letters, digits and hyphens are fine.
        out.append("| `").append(row.name).append("` | ").append(LevelWord(row.level)).append(" | ");
        // What the rule checks comes before its sentence, the reverse of their order in a table
        // row, to match the headings. Both are free text, so both go through Cell.
        out.append(Cell(row.checks)).append(" | ").append(Cell(row.sentence)).append(" |\n");
    }
    return out;
}

} // namespace mmg::check
