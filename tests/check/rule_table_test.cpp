// The check's rule table: names fit for the command line, each sentence pinned here once, and the
// documentation's table made from it.

#include "check/rule_table.h"
#include "core/gbk.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace mmg::check {
namespace {

// Holds the rule table to its outside uses: names that can be typed and looked up, levels and
// sentences equal to a second copy written out here, and a documentation file equal to the
// generated Markdown. The tests share no state, but they read the same table, so a new rule needs
// a pinned entry here and a freshly generated document before they pass again.
TEST(RuleTable, NamesAreDistinctWordsOfTheCommandLine) {
    std::set<std::string_view> names;
    for (const RuleRow& row : RuleTable()) {
        // insert gives false in second when the name is already in the set, so a name used by two
        // rows fails at its second row.
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_FALSE(row.name.empty());
        // Lower-case letters, digits and hyphens need no quoting in a shell. For example
        // "drop-base-60" passes, while a capital, a blank or an underscore would fail.
        for (const char c : row.name)
            EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') << row.name;
        // Looking a name up must lead back to the rule of the very row it came from. Two rows
        // sharing a name could not both pass this.
        EXPECT_EQ(RuleNamed(row.name), row.rule);
        EXPECT_FALSE(row.checks.empty()) << row.name;
        // The description has to stay on one line, because a line end inside a row of a Markdown
        // table would cut the row in two.
        EXPECT_EQ(row.checks.find('\n'), std::string_view::npos) << row.name;
    }
    // An unknown name gives an empty optional, not some default rule, so a caller can tell a
    // misspelt name from a real one.
    EXPECT_EQ(RuleNamed("no-such-rule"), std::nullopt);
}

// Each rule's level and sentence (UTF-8), as the user reads them.
TEST(RuleTable, EachRuleSaysItsSentence) {
    // Keyed by the rule's name, with the level first and the sentence second. The placeholders %1
    // to %4 stand unfilled, as SentenceOf gives them, so renumbering one counts as a change of the
    // sentence. In "yaml-alias" %1 comes twice, while "yaml-anchor" uses %1 and then %2, and such
    // differences are pinned too. Neighbouring literals are joined with nothing between them, so a
    // line break in this source adds no blank to the sentence.
    const std::map<std::string, std::pair<Level, std::string>> pinned = {
        {"bad-bytes",
         {Level::Error,
          "这里的字节既不是有效的 UTF-8 也不是有效的 GBK（文件可能已损坏）：服务器会把它读成乱码。"
          "请重新输入这里的文字，再把文件存为 UTF-8 或 GBK 编码。"}},
        {"encoding-gbk",
         {Level::Warning,
          "这个文件是 GBK 编码，而选择的是 UTF-8：按 UTF-8 读取的服务器（1.9 起）会把这里的中文"
          "显示成问号方块。请把文件另存为 UTF-8 编码，或把编码改选为 GBK。"}},
        {"encoding-utf8",
         {Level::Warning,
          "这个文件是 UTF-8 编码，而选择的是 GBK：按 GBK 读取的老服务器会把这里的中文显示成乱码。"
          "请把文件另存为 GBK 编码，或把编码改选为 UTF-8。"}},
        {"yaml-syntax", {Level::Error, "YAML 格式错误，服务器读不了这个文件，其中的内容全部不会加载："}},
        {"yaml-anchor",
         {Level::Error, "没加引号的值以“&”开头：YAML 把“&%1”读成了锚点，这段文字会丢失。"
                        "请给整个值加上引号，例如 '&%2'。"}},
        {"yaml-alias",
         {Level::Error, "没加引号的值以“*”开头：YAML 把“*%1”读成了别名，这段文字会丢失。"
                        "请给整个值加上引号，例如 '*%1'。"}},
        {"name-twice",
         {Level::Error, "名字“%1”在本文件第 %2 行已经定义过：服务器只保留其中一个，另一个会丢失。"
                        "请给其中一个改名，或删掉重复的那个。"}},
        {"name-twice-across",
         {Level::Error, "名字“%1”已经在 %2定义过：服务器只保留其中一个，另一个会丢失。"
                        "请给其中一个改名，或删掉重复的那个。"}},
        {"name-copy",
         {Level::Warning, "名字“%1”在本文件第 %2 行已经定义过，内容相同：服务器只保留其中一个，"
                          "不会丢失什么。可以删掉重复的那个。"}},
        {"name-copy-across",
         {Level::Warning, "名字“%1”已经在 %2定义过，内容相同：服务器只保留其中一个，不会丢失什么。"
                          "可以删掉重复的那个。"}},
        {"key-twice",
         {Level::Warning, "键“%1”在这一层第 %2 行已经出现过：服务器只用后面这个值，前面的被忽略。"
                          "请删掉多余的一个。"}},
        {"type-missing",
         {Level::Warning,
          "怪物“%1”没有写种类（Type）：服务器不知道要生成什么生物。请加上一行 Type，"
          "例如 Type: ZOMBIE（名字本身是生物种类的怪物，如 ZOMBIE:，改的是原版生物，不用写）。"}},
        {"type-unknown",
         {Level::Warning, "“%1”不是游戏里的生物种类：服务器会生成一个替代的生物，或者不加载这个怪物。"
                          "请检查拼写，例如 ZOMBIE、SKELETON、POLAR_BEAR。"}},
        {"not-number",
         {Level::Error, "%1 的值“%2”不是数字：服务器读不到它，只会用默认值。请写一个数字，例如 %1: 20。"}},
        {"spawn-monster-undefined",
         {Level::Error, "刷怪点要生成的怪物“%1”没有在 Mobs 文件夹里定义：插件会不声不响地跳过这个刷怪点。"
                        "请检查怪物代号的拼写，或先生成这个怪物。"}},
        {"spawn-monster-missing",
         {Level::Error, "刷怪点没有写要生成的怪物（Mobname）：插件会不声不响地跳过这个刷怪点。"
                        "请填上怪物代号。"}},
        {"drop-unknown",
         {Level::Warning,
          "掉落的“%1”既不是 exp 或 money，也不是物品 ID（如 276、35:15）、本文件夹定义的物品或"
          "掉落表，也不是游戏物品名的写法（如 DIAMOND_SWORD）：服务器很可能什么也不掉落。"
          "请检查拼写。"}},
        {"equipment-unknown",
         {Level::Warning, "装备的“%1”既不是物品 ID（如 276、35:15）、本文件夹定义的物品，也不是游戏物品名"
                          "的写法（如 DIAMOND_SWORD）：服务器很可能不给怪物穿上它。请检查拼写。"}},
        {"equipment-slot",
         {Level::Error, "装备位置“%1”不是插件认得的位置：服务器不会给怪物穿上这件装备。请写 0（手持）、"
                        "1（鞋子）、2（裤子）、3（衣服）、4（帽子）、5（副手），或 HAND、FEET、LEGS、CHEST、"
                        "HEAD、OFFHAND。"}},
        {"equipment-no-slot",
         {Level::Error, "这行装备没有写位置（“名称:位置”或“名称 位置”）：服务器不会给怪物穿上这件装备。"
                        "请在名称后面加上“:0”到“:5”，或空一格写位置的名字，例如 - IRON_HELMET HEAD。"}},
        {"equipment-base-60",
         {Level::Error, "YAML 把“%1”读成了一个六十进制的数字，而不是“名称:位置”：服务器看不到装备位置，"
                        "不会穿上这件装备。请给这一行加上引号，例如 - '%1'。"}},
        {"drop-base-60",
         {Level::Error,
          "YAML 把“%1”读成了一个六十进制的数字，而不是“物品 ID:数据值”：服务器不会掉落这件物品。"
          "请给这一行加上引号，例如 - '%1'，或在后面写上数量。"}},
        {"element-map",
         {Level::Warning, "这一项被 YAML 读成了映射（里面的“: ”被当成了键和值的分隔），而不是一行文字："
                          "服务器会把它从列表里丢掉。请给整行加上引号。"}},
        {"element-list",
         {Level::Warning, "这一项被 YAML 读成了列表，而不是一行文字：服务器会把它从列表里丢掉。"
                          "请给整行加上引号。"}},
        {"element-empty",
         {Level::Warning, "这一项是空的：服务器会把它从列表里丢掉。请写上内容，或删掉这一行。"}},
        {"weather-joined",
         {Level::Warning, "天气技能的参数“%1”把天气类型和时长连在了一起：插件要的是“类型:时长”，"
                          "读不出来，天气不会改变。旧写法请写成 weather %2:%3；今天的写法是 "
                          "weather{type=%4;duration=%3}，写在 Skills 下。"}},
        {"legacy-skills",
         {Level::Error, "LegacySkills 是 2014 年插件的技能写法：今天的插件（5.x）不读它，这里的技能一个也"
                        "不会施放。请把它们按今天的写法写到 Skills 下，例如 - damage{amount=10} @target "
                        "~onAttack。"}},
        {"options-list",
         {Level::Error, "Options 写成了列表（每项以“- ”开头）：今天的插件（4.x 起）只按映射读选项，"
                        "这里的每一个选项都会被忽略。请写成映射：去掉每项前面的“- ”，让各项缩进写在 "
                        "Options: 之下，例如 FollowRange: 1。"}},
        {"equipment-slot-digit",
         {Level::Error, "装备位置“%1”是数字：今天的插件（5.x）只认位置的名字，不会给怪物穿上这件装备。"
                        "请改写成 - %2 %3。"}},
        {"equipment-no-slot-today",
         {Level::Error, "这行装备没有写位置：服务器不会给怪物穿上这件装备。请在名称后面写上位置 HEAD、"
                        "CHEST、LEGS、FEET、HAND 或 OFFHAND，例如 - IRON_HELMET HEAD。"}},
        {"equipment-slot-today",
         {Level::Error, "“%1”不是装备位置：服务器不会给怪物穿上这件装备。请写 HEAD（帽子）、CHEST（衣服）、"
                        "LEGS（裤子）、FEET（鞋子）、HAND（手持）或 OFFHAND（副手）。"}},
        {"item-attribute-option",
         {Level::Warning, "物品属性“%1”写在了 Options 下：今天的插件（5.x）不在 Options 里读属性，它不会"
                          "生效。请把它写到 Attributes 下、按位置分组：Attributes: 下写位置（如 MainHand:），"
                          "位置下写 %1: %2。"}},
        {"enchantment-legacy-name",
         {Level::Warning, "附魔“%1”是 1.13 以前的旧名字：1.20.3 起的服务器找不到这个附魔，物品上不会有它。"
                          "请写今天的名字，例如 - %2 %3。"}},
        {"item-numeric-id",
         {Level::Warning, "物品 ID“%1”是数字：游戏从 1.13 起不再有数字 ID，插件只能换算其中一部分，换算不了的"
                          "服务器认不出。请写物品名，例如 DIAMOND_SWORD（276）、BLACK_WOOL（35:15）。"}},
        {"legacy-skill-line",
         {Level::Warning, "这行技能是 LegacySkills 的旧写法（参数用“:”连起来，或带引号）：今天的插件按今天"
                          "的写法读它，不报错，意思却不同（参数被忽略，目标和触发时机也变了）。请按今天的"
                          "写法改写，例如 - damage{amount=10;ignoreArmor=true} @PlayersInRadius{r=3} "
                          "~onAttack。"}},
        {"file-no-access",
         {Level::Error, "没有读取这个文件的权限：服务器若以同一个用户运行，也读不到它。请检查文件的权限。"}},
        {"file-too-large",
         {Level::Error,
          "这个文件太大（超过 1 MB），不像是插件的配置文件，没有检查。请确认它是否应该放在这里。"}},
        {"file-not-regular",
         {Level::Error, "这不是普通文件（而是设备、管道之类），没有读取。请把它移出插件文件夹。"}},
        {"file-unreadable", {Level::Error, "无法读取这个文件："}},
        {"folder-unreadable", {Level::Error, "无法打开这个文件夹，里面的文件没有检查："}},
        {"link-outside",
         {Level::Warning, "这个链接指向检查的文件夹之外，里面的文件没有检查。请把文件放进插件文件夹本身。"}},
        {"link-not-followed",
         {Level::Warning,
          "没有读取这个文件：路上的链接“%1”是用户 %2 建立的，指向“%3”，而那里不属于这个用户。"
          "别人建立的这种链接，检查不会跟随（以免替别人读到他读不到的文件）。请确认这个链接是否应该存在。"}},
        {"skill-undefined",
         {Level::Warning, "技能“%1”没有在 Skills 文件夹里定义：插件会跳过这次调用，这个技能不会施放。"
                          "请检查技能名的拼写（大小写也要一致），或在 Skills 文件夹里定义它。"}},
        {"skills-folder-missing",
         {Level::Warning,
          "这里调用了技能“%1”，而插件文件夹里没有 Skills 文件夹（或其中没有文件）：调用的技能一个也找不到，"
          "都不会施放。这样的调用只在这里说一次。请把技能文件放进 Skills 文件夹。"}},
        {"summon-undefined",
         {Level::Warning,
          "要召唤的“%1”既不是本文件夹定义的怪物，也不是游戏里的生物种类：插件召唤不出它。请检查拼写。"}},
        {"key-unread", {Level::Warning, "插件不读键“%1”，这里的值被忽略：多半是想写“%2”。请改成 %2。"}},
        {"key-case",
         {Level::Warning,
          "键“%1”和插件读的“%2”大小写不同：4.x 及以前的插件区分大小写，读不到它，这里的值被忽略"
          "（5.x 不区分）。请改成 %2。"}},
        {"option-at-top-level",
         {Level::Warning,
          "“%1”是怪物的选项，却写在了怪物的最上层：插件只在 Options 下读它（最上层只读 Despawn、"
          "Persistent，5.x 还有 Level），这里的值被忽略。请把它缩进写到 Options: 之下。"}},
    };
    // The loop below starts from the table and would never visit a pinned entry whose rule is
    // gone. Comparing the sizes catches that: with one entry too many, each row still finds its
    // match, but the counts differ. A key written twice here collapses into one map entry and
    // shows up as a count too small.
    EXPECT_EQ(pinned.size(), RuleTable().size());
    for (const RuleRow& row : RuleTable()) {
        // The map's keys are std::string and its default ordering takes no string_view in find,
        // hence the conversion.
        const auto it = pinned.find(std::string(row.name));
        // This must be an ASSERT, since the next lines read through the iterator. With EXPECT the
        // test would go on and dereference the end of the map for a rule that has no entry.
        ASSERT_NE(it, pinned.end()) << row.name;
        // The level is pinned apart from the sentence, so turning a warning into an error fails
        // even when the words stay the same.
        EXPECT_EQ(row.level, it->second.first) << row.name;
        // The table's sentence is GBK and the pinned one UTF-8. Converting the former lets the two
        // be compared and makes a failure readable.
        EXPECT_EQ(GbkToUtf8Lossy(SentenceOf(row.rule)), it->second.second) << row.name;
    }
}

// docs/check-rules.md is the table as the command prints it.
TEST(RuleTable, TheDocumentationIsTheTable) {
    // The path comes from a macro that this source does not define, so the build has to supply it.
    // Binary mode keeps the line ends as they are on disk; in text mode Windows would turn CR LF
    // into LF, and the comparison would no longer be byte for byte.
    std::ifstream in(MMG_CHECK_RULES_DOC, std::ios::binary);
    // Stops here when the file cannot be opened, as the comparison would otherwise report an empty
    // document instead of the path that is wrong.
    ASSERT_TRUE(in) << MMG_CHECK_RULES_DOC;
    std::ostringstream doc;
    // Copies the whole stream buffer, blanks and line ends included, which reading word by word
    // would lose.
    doc << in.rdbuf();
    // The whole text is compared, so a row added, reordered or reworded in the table fails until
    // the document is generated again. The message carries the command that does so.
    EXPECT_EQ(doc.str(), RuleTableMarkdown()) << "run: mobforge-check --rules > docs/check-rules.md";
}

} // namespace
} // namespace mmg::check
