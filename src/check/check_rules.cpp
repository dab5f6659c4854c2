#include "check/check_rules.h"

#include "check/game_names.h"
#include "check/skill_lines.h"
#include "core/encoding.h"
#include "core/gbk.h"
#include "core/gbk_system.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace mmg::check {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The findings' sentences, UTF-8 here and GBK once; "%1" and "%2" stand for what the finding
// names.
struct Sentences {
    Text badBytes =
        Gbk("这里的字节既不是有效的 UTF-8 也不是有效的 GBK（文件可能已损坏）：服务器会把它读成乱码。"
            "请重新输入这里的文字，再把文件存为 UTF-8 或 GBK 编码。");
    Text gbkNotUtf8 =
        Gbk("这个文件是 GBK 编码，而选择的是 UTF-8：按 UTF-8 读取的服务器（1.9 起）会把这里的中文"
            "显示成问号方块。请把文件另存为 UTF-8 编码，或把编码改选为 GBK。");
    Text utf8NotGbk =
        Gbk("这个文件是 UTF-8 编码，而选择的是 GBK：按 GBK 读取的老服务器会把这里的中文显示成乱码。"
            "请把文件另存为 GBK 编码，或把编码改选为 UTF-8。");
    Text yamlError = Gbk("YAML 格式错误，服务器读不了这个文件，其中的内容全部不会加载：");
    Text nameAgainHere = Gbk("名字“%1”在本文件第 %2 行已经定义过：服务器只保留其中一个，另一个会丢失。"
                             "请给其中一个改名，或删掉重复的那个。");
    Text nameAgainThere = Gbk("名字“%1”已经在 %2 定义过：服务器只保留其中一个，另一个会丢失。"
                              "请给其中一个改名，或删掉重复的那个。");
    Text keyAgain = Gbk("键“%1”在这一层第 %2 行已经出现过：服务器只用后面这个值，前面的被忽略。"
                        "请删掉多余的一个。");
    Text noType = Gbk("怪物“%1”没有写种类（Type）：服务器不知道要生成什么生物。请加上一行 Type，"
                      "例如 Type: ZOMBIE。");
    Text unknownType = Gbk("“%1”不是游戏里的生物种类：服务器会生成一个替代的生物，或者不加载这个怪物。"
                           "请检查拼写，例如 ZOMBIE、SKELETON、POLAR_BEAR。");
    Text notNumber = Gbk("%1 的值“%2”不是数字：服务器读不到它，只会用默认值。请写一个数字，例如 %1: 20。");
    Text noMonster = Gbk("刷怪点要生成的怪物“%1”没有在 Mobs 文件夹里定义：插件会不声不响地跳过这个刷怪点。"
                         "请检查怪物代号的拼写，或先生成这个怪物。");
    Text noMonsterGiven = Gbk("刷怪点没有写要生成的怪物（Mobname）：插件会不声不响地跳过这个刷怪点。"
                              "请填上怪物代号。");
    Text unknownDrop =
        Gbk("掉落的“%1”既不是 exp 或 money，也不是物品 ID（如 276、35:15）、本文件夹定义的物品或"
            "掉落表，也不是游戏物品名的写法（如 DIAMOND_SWORD）：服务器很可能什么也不掉落。"
            "请检查拼写。");
    Text unknownEquipment =
        Gbk("装备的“%1”既不是物品 ID（如 276、35:15）、本文件夹定义的物品，也不是游戏物品名"
            "的写法（如 DIAMOND_SWORD）：服务器很可能不给怪物穿上它。请检查拼写。");
    Text badSlot = Gbk("装备位置“%1”不在 0 到 4 之间：服务器不会给怪物穿上这件装备。请写 0（手持）、"
                       "1（鞋子）、2（裤子）、3（衣服）或 4（帽子）。");
    Text noSlot = Gbk("这行装备没有写位置（“名称:位置”）：服务器不会给怪物穿上这件装备。请在名称后面加上"
                      "“:0”到“:4”。");
    Text slotAsNumber = Gbk("YAML 把“%1”读成了一个六十进制的数字，而不是“名称:位置”：服务器看不到装备位置，"
                            "不会穿上这件装备。请给这一行加上引号，例如 - '%1'。");
    Text elementMap = Gbk("这一项被 YAML 读成了映射（里面的“: ”被当成了键和值的分隔），而不是一行文字："
                          "服务器会把它从列表里丢掉。请给整行加上引号。");
    Text elementList = Gbk("这一项被 YAML 读成了列表，而不是一行文字：服务器会把它从列表里丢掉。"
                           "请给整行加上引号。");
    Text elementNothing = Gbk("这一项是空的：服务器会把它从列表里丢掉。请写上内容，或删掉这一行。");
    Text anchor = Gbk("没加引号的值以“&”开头：YAML 把“&%1”读成了锚点，这段文字会丢失。"
                      "请给整个值加上引号，例如 '&%2'。");
    Text placeInFile = Gbk("%1 第 %2 行");
    Text alias = Gbk("没加引号的值以“*”开头：YAML 把“*%1”读成了别名，这段文字会丢失。"
                     "请给整个值加上引号，例如 '*%1'。");
    // Either format: the 2014 window's weather line.
    Text weatherJoined = Gbk("天气技能的参数“%1”把天气类型和时长连在了一起：插件要的是“类型:时长”，"
                             "读不出来，天气不会改变。旧写法请写成 weather %2:%3；今天的写法是 "
                             "weather{type=%4;duration=%3}，写在 Skills 下。");
    // Today's format: what today's plugin ignores of the 2014 one.
    Text legacySkills = Gbk("LegacySkills 是 2014 年插件的技能写法：今天的插件（5.x）不读它，这里的技能一个也"
                            "不会施放。请把它们按今天的写法写到 Skills 下，例如 - damage{amount=10} @target "
                            "~onAttack。");
    Text optionsList = Gbk("Options 写成了列表（每项以“- ”开头）：今天的插件（4.x 起）只按映射读选项，"
                           "这里的每一个选项都会被忽略。请写成映射：去掉每项前面的“- ”，让各项缩进写在 "
                           "Options: 之下，例如 FollowRange: 1。");
    Text digitSlot = Gbk("装备位置“%1”是数字：今天的插件（5.x）只认位置的名字，不会给怪物穿上这件装备。"
                         "请改写成 - %2 %3。");
    Text noSlotToday = Gbk("这行装备没有写位置：服务器不会给怪物穿上这件装备。请在名称后面写上位置 HEAD、"
                           "CHEST、LEGS、FEET、HAND 或 OFFHAND，例如 - IRON_HELMET HEAD。");
    Text badSlotToday =
        Gbk("“%1”不是装备位置：服务器不会给怪物穿上这件装备。请写 HEAD（帽子）、CHEST（衣服）、"
            "LEGS（裤子）、FEET（鞋子）、HAND（手持）或 OFFHAND（副手）。");
    Text itemAttribute =
        Gbk("物品属性“%1”写在了 Options 下：今天的插件（5.x）不在 Options 里读属性，它不会"
            "生效。请把它写到 Attributes 下、按位置分组：Attributes: 下写位置（如 MainHand:），"
            "位置下写 %1: %2。");
    Text legacyEnchantment =
        Gbk("附魔“%1”是 1.13 以前的旧名字：1.20.3 起的服务器找不到这个附魔，物品上不会有它。"
            "请写今天的名字，例如 - %2 %3。");
    Text numericId = Gbk("物品 ID“%1”是数字：游戏从 1.13 起不再有数字 ID，插件只能换算其中一部分，换算不了的"
                         "服务器认不出。请写物品名，例如 DIAMOND_SWORD（276）、BLACK_WOOL（35:15）。");
    Text legacySkillLine =
        Gbk("这行技能是 LegacySkills 的旧写法（参数用“:”连起来，或带引号）：今天的插件按今天"
            "的写法读它，不报错，意思却不同（参数被忽略，目标和触发时机也变了）。请按今天的"
            "写法改写，例如 - damage{amount=10;ignoreArmor=true} @PlayersInRadius{r=3} "
            "~onAttack。");
};

const Sentences& Say() {
    static const Sentences sentences;
    return sentences;
}

Text Number(std::size_t n) {
    return std::to_string(n);
}

std::size_t FirstBadUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t length = Utf8SequenceAt(s, i);
        if (length == 0) return i;
        i += length;
    }
    return s.size();
}

// UTF-8 with every byte that starts no character replaced, as Java's decoder does.
std::string LossyUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t length = Utf8SequenceAt(s, i);
        if (length == 0) {
            out += kReplacement;
            ++i;
        } else {
            out.append(s.substr(i, length));
            i += length;
        }
    }
    return out;
}

// The length of the GBK character at s[i] as the text rules walk it.
std::size_t GbkCharacterAt(std::string_view s, std::size_t i) {
    return static_cast<unsigned char>(s[i]) >= 0x80 && i + 1 < s.size() ? 2 : 1;
}

// Where the byte at offset stands: its line (libyaml's breaks: LF, CR LF, a lone CR) and its
// column in characters of the given reading.
Mark MarkOfOffset(std::string_view s, std::size_t offset, FileEncoding reading) {
    Mark mark{1, 1};
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset && i < s.size(); ++i) {
        if (s[i] == '\n' || (s[i] == '\r' && (i + 1 >= s.size() || s[i + 1] != '\n'))) {
            ++mark.line;
            lineStart = i + 1;
        }
    }
    for (std::size_t i = lineStart; i < offset;) {
        std::size_t length = 1;
        if (reading == FileEncoding::Utf8) {
            length = std::max<std::size_t>(Utf8SequenceAt(s, i), 1);
        } else {
            length = GbkCharacterAt(s, i);
        }
        i += length;
        ++mark.column;
    }
    return mark;
}

struct Decoded {
    std::string utf8;
    FileEncoding encoding = FileEncoding::Gbk;
};

// The file's text as UTF-8 for libyaml, as the server will read it; bytes that neither encoding
// can read, and an encoding other than the expected one, are findings.
Decoded Decode(std::string_view bytes, FileEncoding expected, const std::string& file,
               std::vector<Finding>& findings) {
    Decoded d;
    std::string_view body = bytes;
    const bool marked = body.starts_with(kUtf8Mark);
    if (marked) body.remove_prefix(kUtf8Mark.size());

    std::optional<std::size_t> bad;
    if (marked) {
        d.encoding = FileEncoding::Utf8;
        const std::size_t first = FirstBadUtf8(body);
        if (first < body.size()) bad = first;
        d.utf8 = bad ? LossyUtf8(body) : std::string(body);
    } else if (IsUtf8(body)) {
        d.encoding = RecogniseEncoding(body, expected);
        std::optional<std::string> fromGbk;
        if (d.encoding == FileEncoding::Gbk) fromGbk = GbkToUtf8(Text(body));
        if (fromGbk) {
            d.utf8 = std::move(*fromGbk);
        } else {
            d.encoding = FileEncoding::Utf8;
            d.utf8 = std::string(body);
        }
    } else if (std::optional<std::string> fromGbk = GbkToUtf8(Text(body))) {
        d.encoding = FileEncoding::Gbk;
        d.utf8 = std::move(*fromGbk);
    } else {
        // Neither reading gets through. The fault is where the reading that gets further stops:
        // a damaged GBK file stops being UTF-8 at its first Chinese character, a damaged UTF-8
        // file stops being GBK wherever its three-byte characters stop pairing.
        std::size_t gbkEnd = 0;
        std::string scratch;
        detail::DecodeGbkPrefix(body, gbkEnd, scratch);
        const std::size_t utf8End = FirstBadUtf8(body);
        d.encoding = utf8End > gbkEnd ? FileEncoding::Utf8 : FileEncoding::Gbk;
        bad = std::max(utf8End, gbkEnd);
        d.utf8 = d.encoding == FileEncoding::Utf8 ? LossyUtf8(body) : GbkToUtf8Lossy(Text(body));
    }

    if (bad) {
        const Mark at = MarkOfOffset(body, *bad, d.encoding);
        findings.push_back({file, at.line, at.column, Level::Error, Say().badBytes});
    }
    if (d.encoding != expected) {
        const auto high = std::find_if(body.begin(), body.end(),
                                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        if (high != body.end()) {
            const Mark at = MarkOfOffset(body, static_cast<std::size_t>(high - body.begin()), d.encoding);
            findings.push_back({file, at.line, at.column, Level::Warning,
                                d.encoding == FileEncoding::Gbk ? Say().gbkNotUtf8 : Say().utf8NotGbk});
        }
    }
    return d;
}

const Node* Find(const Node& mapping, std::string_view key) {
    if (mapping.kind != NodeKind::Mapping) return nullptr;
    for (const KeyValue& entry : mapping.entries)
        if (entry.key.kind == NodeKind::Scalar && entry.key.value == key) return &entry.value;
    return nullptr;
}

bool IsNull(const Node& node) {
    return node.kind == NodeKind::Scalar && ResolveScalar(node) == ScalarType::Null;
}

// The text of a scalar as the plugin reads it; empty for what is no scalar or null.
std::string TextOf(const Node& node) {
    if (node.kind != NodeKind::Scalar || IsNull(node)) return {};
    return node.value;
}

const KeyValue* FindEntry(const Node& mapping, std::string_view key) {
    if (mapping.kind != NodeKind::Mapping) return nullptr;
    for (const KeyValue& entry : mapping.entries)
        if (entry.key.kind == NodeKind::Scalar && entry.key.value == key) return &entry;
    return nullptr;
}

bool SameWithoutCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// "276" or "35:15": the game's numeric item ids, gone since 1.13.
bool IsGameItemId(std::string_view name) {
    const auto digits = [](std::string_view s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos) return digits(name);
    return digits(name.substr(0, colon)) && digits(name.substr(colon + 1));
}

// The name of a drop's or equipment's item without the inline item's braces: DIAMOND_SWORD of
// "DIAMOND_SWORD{name="X"}".
std::string_view WithoutBraces(std::string_view name) {
    return name.substr(0, name.find('{'));
}

// Where a ":" stands outside the braces of an inline item; npos when none does.
std::size_t ColonOutsideBraces(std::string_view token) {
    int depth = 0;
    for (std::size_t i = 0; i < token.size(); ++i) {
        if (token[i] == '{') ++depth;
        if (token[i] == '}' && depth > 0) --depth;
        if (token[i] == ':' && depth == 0) return i;
    }
    return std::string_view::npos;
}

// The slot words today's plugin equips in, case ignored.
bool IsSlotWord(std::string_view slot) {
    static constexpr std::string_view kWords[] = {
        "HEAD", "HELMET", "HELM",     "HAT",     "CHEST",  "CHESTPIECE", "CHESTPLATE",
        "BODY", "LEGS",   "LEGGINGS", "PANTS",   "FEET",   "BOOTS",      "SHOES",
        "HAND", "WEAPON", "MAINHAND", "OFFHAND", "SHIELD",
    };
    return std::any_of(std::begin(kWords), std::end(kWords),
                       [slot](std::string_view w) { return SameWithoutCase(w, slot); });
}

// The 2014 format's slot digits (and the plugin's 5 for the off hand) as today's slot words.
constexpr std::array<std::string_view, 6> kSlotOfDigit = {"HAND", "FEET", "LEGS", "CHEST", "HEAD", "OFFHAND"};

// What a plain amount or chance looks like: digits with ".", "-" or "%".
bool LooksLikeAmount(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '%';
    });
}

// The item attributes the plugin read under an item's Options before 2.4, and reads under
// Attributes today.
bool IsItemAttribute(std::string_view key) {
    static constexpr std::string_view kAttributes[] = {
        "Armor",  "ArmorToughness",      "AttackSpeed", "Damage",        "FollowRange",
        "Health", "KnockbackResistance", "Luck",        "MovementSpeed",
    };
    return std::any_of(std::begin(kAttributes), std::end(kAttributes),
                       [key](std::string_view a) { return SameWithoutCase(a, key); });
}

// A list with something in it: an empty one loses nothing.
bool FilledList(const Node* node) {
    return node && node->kind == NodeKind::Sequence && !node->items.empty();
}

class FileRules {
public:
    FileRules(const std::string& file, FileFacts& facts, PluginFormat plugin)
        : m_file(file), m_facts(facts), m_today(plugin == PluginFormat::Modern) {}

    void add(Mark at, Level level, Text text) {
        m_facts.findings.push_back({m_file, at.line, at.column, level, std::move(text)});
    }

    // Values that an anchor or an alias took from the text: a scalar written "&name text" or
    // "*name". Collections given an anchor, or standing where an alias of one was written, are
    // YAML used on purpose.
    void anchorsAndAliases(const Node& root) {
        std::vector<const Node*> pending{&root};
        while (!pending.empty()) {
            const Node* node = pending.back();
            pending.pop_back();
            if (node->kind == NodeKind::Scalar) {
                if (node->fromAlias) {
                    add(node->aliasMark, Level::Error,
                        FillIn(Say().alias, {GbkForMessage(AliasName(*node))}));
                } else if (!node->anchor.empty()) {
                    // "&cBoss" is an anchor and nothing; "&c Boss" an anchor on "Boss".
                    const std::string written =
                        node->value.empty() ? node->anchor : node->anchor + " " + node->value;
                    add(node->mark, Level::Error,
                        FillIn(Say().anchor, {GbkForMessage(node->anchor), GbkForMessage(written)}));
                }
                continue;
            }
            if (node->fromAlias) continue; // checked where its anchor stands
            for (auto it = node->items.rbegin(); it != node->items.rend(); ++it)
                pending.push_back(&*it);
            for (auto it = node->entries.rbegin(); it != node->entries.rend(); ++it) {
                pending.push_back(&it->value);
                pending.push_back(&it->key);
            }
        }
    }

    // A list element that the plugin's text list drops.
    bool textElement(const Node& element) {
        if (element.kind == NodeKind::Mapping) {
            add(element.mark, Level::Warning, Say().elementMap);
        } else if (element.kind == NodeKind::Sequence) {
            add(element.mark, Level::Warning, Say().elementList);
        } else if (IsNull(element)) {
            add(element.mark, Level::Warning, Say().elementNothing);
        } else {
            return true;
        }
        return false;
    }

    void monster(const KeyValue& entry) {
        const Node& mob = entry.value;
        const Node* type = Find(mob, "Type");
        const std::string typeText = type ? TextOf(*type) : std::string();
        if (typeText.empty()) {
            // A template gives its type to the monsters made from it.
            const Node* base = Find(mob, "Template");
            if (!base || TextOf(*base).empty())
                add(type ? type->mark : entry.key.mark, Level::Warning,
                    FillIn(Say().noType, {GbkForMessage(entry.key.value)}));
        } else if (!IsEntityType(typeText)) {
            add(type->mark, Level::Warning, FillIn(Say().unknownType, {GbkForMessage(typeText)}));
        }
        for (const char* key : {"Health", "Damage"}) {
            const Node* value = Find(mob, key);
            if (!value) continue;
            const ScalarType t = value->kind == NodeKind::Scalar ? ResolveScalar(*value) : ScalarType::Other;
            if (t != ScalarType::Int && t != ScalarType::Float)
                add(value->mark, Level::Error, FillIn(Say().notNumber, {key, GbkForMessage(value->value)}));
        }
        for (const char* key : {"Skills", "LegacySkills"}) {
            const Node* skills = Find(mob, key);
            if (!skills || skills->kind != NodeKind::Sequence) continue;
            const bool today = std::string_view(key) == "Skills";
            for (const Node& element : skills->items)
                if (textElement(element)) skillLine(element, today);
        }
        if (m_today) {
            // Today's plugin reads no LegacySkills, and options only as a map.
            if (const KeyValue* legacy = FindEntry(mob, "LegacySkills"); legacy && FilledList(&legacy->value))
                add(legacy->key.mark, Level::Error, Say().legacySkills);
            if (const KeyValue* options = FindEntry(mob, "Options"); options && FilledList(&options->value))
                add(options->key.mark, Level::Error, Say().optionsList);
        }
        if (const Node* drops = Find(mob, "Drops"); drops && drops->kind == NodeKind::Sequence)
            for (const Node& element : drops->items)
                if (textElement(element)) drop(element);
        if (const Node* gear = Find(mob, "Equipment"); gear && gear->kind == NodeKind::Sequence)
            for (const Node& element : gear->items)
                if (textElement(element)) m_today ? todaysEquipment(element) : equipment(element);
    }

    // What today's plugin makes of an item: its material by name, its attributes under
    // Attributes, its enchantments by today's keys, its options as a map.
    void definedItem(const KeyValue& entry) {
        if (!m_today) return;
        const Node& item = entry.value;
        for (const char* key : {"Id", "Material"})
            if (const Node* id = Find(item, key); id && IsGameItemId(TextOf(*id)))
                add(id->mark, Level::Warning, FillIn(Say().numericId, {GbkForMessage(id->value)}));
        if (const KeyValue* options = FindEntry(item, "Options")) {
            if (FilledList(&options->value)) add(options->key.mark, Level::Error, Say().optionsList);
            if (options->value.kind == NodeKind::Mapping)
                for (const KeyValue& option : options->value.entries)
                    if (option.key.kind == NodeKind::Scalar && IsItemAttribute(option.key.value))
                        add(option.key.mark, Level::Warning,
                            FillIn(Say().itemAttribute,
                                   {GbkForMessage(option.key.value), GbkForMessage(TextOf(option.value))}));
        }
        if (const Node* enchantments = Find(item, "Enchantments");
            enchantments && enchantments->kind == NodeKind::Sequence)
            for (const Node& element : enchantments->items)
                enchantment(element);
    }

    // The monster of a random spawn: of the keys the plugin reads it from, the last one given
    // (the 2014 format's Mobname; Type, as today's documentation writes it).
    void spawn(const KeyValue& entry) {
        const Node* mob = nullptr;
        for (const char* key : {"Mobname", "MobName", "MobType", "Type", "Types"})
            if (const Node* given = Find(entry.value, key)) mob = given;
        if (!mob) return;
        if (mob->kind == NodeKind::Sequence) {
            // Types as a list of "Monster weight" lines.
            for (const Node& element : mob->items) {
                const std::string line = TextOf(element);
                const std::vector<std::string_view> parts = LineTokens(line);
                m_facts.monsters.push_back(
                    {parts.empty() ? std::string() : std::string(parts[0]), element.mark});
            }
            return;
        }
        m_facts.monsters.push_back({TextOf(*mob), mob->mark});
    }

private:
    static std::string AliasName(const Node& node) {
        // The tree keeps the anchor of the node an alias stands for.
        return node.anchor;
    }

    // An item that a drop or equipment line names: what is neither one of the game's ways of
    // naming an item nor "exp" or "money" is left to the folder's items and drop tables.
    void item(const std::string& name, Mark at, ItemUse use) {
        if (IsGameItemId(name) || LooksLikeMaterialName(name)) return;
        if (use == ItemUse::Drop && (name == "exp" || name == "money")) return;
        m_facts.items.push_back({{name, at}, use});
    }

    void skillLine(const Node& element, bool underSkills) {
        if (const std::optional<JoinedWeather> weather = JoinedWeatherOf(element.value)) {
            add(element.mark, Level::Warning,
                FillIn(Say().weatherJoined,
                       {GbkForMessage(weather->type + weather->duration), GbkForMessage(weather->type),
                        GbkForMessage(weather->duration), GbkForMessage(weather->today)}));
        } else if (m_today && underSkills && IsLegacySkillLine(element.value)) {
            add(element.mark, Level::Warning, Say().legacySkillLine);
        }
    }

    void drop(const Node& element) {
        const std::string& text = element.value;
        if (m_today) {
            const std::vector<std::string_view> parts = LineTokens(text);
            const std::string name(WithoutBraces(parts.empty() ? std::string_view() : parts[0]));
            if (IsGameItemId(name))
                add(element.mark, Level::Warning, FillIn(Say().numericId, {GbkForMessage(name)}));
            item(name, element.mark, ItemUse::Drop);
            return;
        }
        const std::size_t end = text.find_first_of(" \t");
        item(text.substr(0, end), element.mark, ItemUse::Drop);
    }

    // "NAME:SLOT" or "NAME SLOT [amount] [chance]", the slot a word.
    void todaysEquipment(const Node& element) {
        const std::string& text = element.value;
        if (text.find(':') != std::string::npos && ResolveScalar(element) == ScalarType::Int) {
            add(element.mark, Level::Error, FillIn(Say().slotAsNumber, {GbkForMessage(text)}));
            return;
        }
        const std::vector<std::string_view> parts = LineTokens(text);
        std::string_view name = parts.empty() ? std::string_view() : parts[0];
        std::string_view slot;
        const std::size_t colon = ColonOutsideBraces(name);
        const bool joined = colon != std::string_view::npos;
        if (joined) {
            slot = name.substr(colon + 1);
            name = name.substr(0, colon);
        } else if (parts.size() > 1) {
            slot = parts[1];
        }
        // A digit after a blank is the amount, today as in 4.x: no slot.
        if (joined && slot.size() == 1 && slot[0] >= '0' &&
            static_cast<std::size_t>(slot[0] - '0') < kSlotOfDigit.size()) {
            add(element.mark, Level::Error,
                FillIn(Say().digitSlot, {GbkForMessage(slot), GbkForMessage(name),
                                         Text(kSlotOfDigit[static_cast<std::size_t>(slot[0] - '0')])}));
        } else if (slot.empty() || (!joined && LooksLikeAmount(slot))) {
            add(element.mark, Level::Error, Say().noSlotToday);
        } else if (!IsSlotWord(slot)) {
            add(element.mark, Level::Error, FillIn(Say().badSlotToday, {GbkForMessage(slot)}));
        }
        const std::string base(WithoutBraces(name));
        if (IsGameItemId(base))
            add(element.mark, Level::Warning, FillIn(Say().numericId, {GbkForMessage(base)}));
        item(base, element.mark, ItemUse::Equipment);
    }

    // "NAME:LEVEL" or "key level".
    void enchantment(const Node& element) {
        const std::string text = TextOf(element);
        const std::size_t end = text.find_first_of(": \t");
        const std::optional<std::string_view> key = TodaysEnchantmentKey(text.substr(0, end));
        if (!key) return;
        std::string level = end == std::string::npos ? std::string() : text.substr(end + 1);
        level.erase(0, level.find_first_not_of(" \t"));
        if (level.empty()) level = "1";
        add(element.mark, Level::Warning,
            FillIn(Say().legacyEnchantment,
                   {GbkForMessage(text.substr(0, end)), GbkForMessage(*key), GbkForMessage(level)}));
    }

    void equipment(const Node& element) {
        const std::string& text = element.value;
        const std::size_t colon = text.rfind(':');
        if (colon != std::string::npos && ResolveScalar(element) == ScalarType::Int) {
            // YAML 1.1 reads "276:4" as 276 * 60 + 4.
            add(element.mark, Level::Error, FillIn(Say().slotAsNumber, {GbkForMessage(text)}));
            return;
        }
        if (colon == std::string::npos) {
            add(element.mark, Level::Error, Say().noSlot);
        } else {
            const std::string slot = text.substr(colon + 1);
            if (slot.size() != 1 || slot[0] < '0' || slot[0] > '4')
                add(element.mark, Level::Error, FillIn(Say().badSlot, {GbkForMessage(slot)}));
        }
        item(text.substr(0, colon), element.mark, ItemUse::Equipment);
    }

    const std::string& m_file;
    FileFacts& m_facts;
    bool m_today; // today's plugin reads the files
};

void ApplyRules(const YamlDocument& doc, FolderKind kind, const std::string& file, PluginFormat plugin,
                FileFacts& facts) {
    FileRules rules(file, facts, plugin);
    if (doc.error) {
        const YamlError& e = *doc.error;
        Text text = e.explanation;
        if (text.empty()) text = Say().yamlError + GbkForMessage(e.problem);
        rules.add(e.mark, Level::Error, std::move(text));
        return;
    }
    if (!doc.root) return;
    const Node& root = *doc.root;

    // The top-level names, repeats included: a key given again at the top is a name defined twice
    // in one file, one given again further in is a key given twice in one mapping. The mapping
    // keeps the last of a key's repeats (in the first one's place), so a repeat is at the top
    // when the last of its chain is a key of the root.
    const auto last = [&doc](const DuplicateKey& dup) {
        Mark end = dup.again;
        for (const DuplicateKey& other : doc.duplicates)
            if (other.key == dup.key && other.first == dup.first &&
                std::tie(other.again.line, other.again.column) > std::tie(end.line, end.column))
                end = other.again;
        return end;
    };
    const auto rootKeyAt = [&root](const std::string& key, Mark at) {
        return root.kind == NodeKind::Mapping &&
               std::any_of(root.entries.begin(), root.entries.end(), [&](const KeyValue& e) {
                   return e.key.kind == NodeKind::Scalar && e.key.value == key && e.key.mark == at;
               });
    };
    std::vector<NameAt> names;
    std::vector<Mark> chainEnds;
    for (const DuplicateKey& dup : doc.duplicates) {
        const Mark end = last(dup);
        if (rootKeyAt(dup.key, end)) {
            if (std::find(chainEnds.begin(), chainEnds.end(), end) == chainEnds.end()) {
                chainEnds.push_back(end);
                names.push_back({dup.key, dup.first});
            }
            if (!(dup.again == end)) names.push_back({dup.key, dup.again});
            rules.add(dup.again, Level::Error,
                      FillIn(Say().nameAgainHere, {GbkForMessage(dup.key), Number(dup.first.line)}));
        } else {
            rules.add(dup.again, Level::Warning,
                      FillIn(Say().keyAgain, {GbkForMessage(dup.key), Number(dup.first.line)}));
        }
    }
    if (root.kind == NodeKind::Mapping) {
        for (const KeyValue& entry : root.entries)
            if (entry.key.kind == NodeKind::Scalar) names.push_back({entry.key.value, entry.key.mark});
        std::stable_sort(names.begin(), names.end(), [](const NameAt& a, const NameAt& b) {
            return std::tie(a.mark.line, a.mark.column) < std::tie(b.mark.line, b.mark.column);
        });
        facts.names = std::move(names);
    }

    rules.anchorsAndAliases(root);
    if (root.kind != NodeKind::Mapping) return;
    for (const KeyValue& entry : root.entries) {
        if (kind == FolderKind::Mobs) rules.monster(entry);
        if (kind == FolderKind::RandomSpawns) rules.spawn(entry);
        if (kind == FolderKind::Items) rules.definedItem(entry);
    }
}

} // namespace

Text GbkForMessage(std::string_view utf8) {
    if (std::optional<Text> gbk = Utf8ToGbk(utf8)) return *gbk;
    Text out;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length = std::max<std::size_t>(Utf8SequenceAt(utf8, i), 1);
        const std::optional<Text> one = Utf8ToGbk(utf8.substr(i, length));
        out += one ? *one : Text("?");
        i += length;
    }
    return out;
}

Text FillIn(const Text& sentence, std::initializer_list<Text> parts) {
    // The sentences are the program's own: "%1" to "%9" are never part of a GBK character (their
    // bytes are ASCII), and the texts put in are not looked at again.
    const std::vector<Text> given(parts);
    Text out;
    for (std::size_t i = 0; i < sentence.size(); ++i) {
        const auto c = static_cast<unsigned char>(sentence[i]);
        if (c >= 0x80 && i + 1 < sentence.size()) {
            out += sentence.substr(i, 2);
            ++i;
        } else if (c == '%' && i + 1 < sentence.size() && sentence[i + 1] >= '1' &&
                   static_cast<std::size_t>(sentence[i + 1] - '1') < given.size()) {
            out += given[static_cast<std::size_t>(sentence[i + 1] - '1')];
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

FileFacts CheckFileFacts(std::string_view bytes, FolderKind kind, FileEncoding expected,
                         const std::string& file, PluginFormat plugin) {
    FileFacts facts;
    const Decoded decoded = Decode(bytes, expected, file, facts.findings);
    ApplyRules(LoadYaml(decoded.utf8), kind, file, plugin, facts);
    return facts;
}

std::vector<Finding> CrossReferenceFindings(const std::vector<CheckedFile>& files, bool references) {
    std::vector<Finding> findings;
    struct Place {
        const std::string* file;
        Mark mark;
    };
    // Per folder kind, each name's first place in the folder's order (files sorted by path).
    std::map<std::pair<FolderKind, std::string>, Place> first;
    std::vector<const CheckedFile*> sorted;
    sorted.reserve(files.size());
    for (const CheckedFile& f : files)
        sorted.push_back(&f);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CheckedFile* a, const CheckedFile* b) { return a->file < b->file; });
    for (const CheckedFile* f : sorted) {
        for (const NameAt& name : f->facts.names) {
            const auto [it, fresh] = first.try_emplace({f->kind, name.name}, Place{&f->file, name.mark});
            // A repeat within one file is the file's own finding.
            if (fresh || *it->second.file == f->file) continue;
            const Text there =
                FillIn(Say().placeInFile, {GbkForMessage(*it->second.file), Number(it->second.mark.line)});
            findings.push_back({f->file, name.mark.line, name.mark.column, Level::Error,
                                FillIn(Say().nameAgainThere, {GbkForMessage(name.name), there})});
        }
    }
    if (!references) return findings;

    const auto defined = [&first](FolderKind kind, const std::string& name) {
        return first.contains({kind, name});
    };
    for (const CheckedFile* f : sorted) {
        for (const NameAt& mob : f->facts.monsters) {
            if (mob.name.empty()) {
                findings.push_back(
                    {f->file, mob.mark.line, mob.mark.column, Level::Error, Say().noMonsterGiven});
            } else if (!defined(FolderKind::Mobs, mob.name)) {
                findings.push_back({f->file, mob.mark.line, mob.mark.column, Level::Error,
                                    FillIn(Say().noMonster, {GbkForMessage(mob.name)})});
            }
        }
        for (const ItemReference& ref : f->facts.items) {
            const std::string& name = ref.item.name;
            if (defined(FolderKind::Items, name)) continue;
            if (ref.use == ItemUse::Drop && defined(FolderKind::DropTables, name)) continue;
            findings.push_back({f->file, ref.item.mark.line, ref.item.mark.column, Level::Warning,
                                FillIn(ref.use == ItemUse::Drop ? Say().unknownDrop : Say().unknownEquipment,
                                       {GbkForMessage(name)})});
        }
    }
    return findings;
}

} // namespace mmg::check
