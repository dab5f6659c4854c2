#include "check/check_rules.h"

#include "check/game_names.h"
#include "core/encoding.h"
#include "core/gbk.h"
#include "core/gbk_system.h"

#include <algorithm>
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

class FileRules {
public:
    FileRules(const std::string& file, FileFacts& facts) : m_file(file), m_facts(facts) {}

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
            if (skills && skills->kind == NodeKind::Sequence)
                for (const Node& element : skills->items)
                    textElement(element);
        }
        if (const Node* drops = Find(mob, "Drops"); drops && drops->kind == NodeKind::Sequence)
            for (const Node& element : drops->items)
                if (textElement(element)) drop(element);
        if (const Node* gear = Find(mob, "Equipment"); gear && gear->kind == NodeKind::Sequence)
            for (const Node& element : gear->items)
                if (textElement(element)) equipment(element);
    }

    void spawn(const KeyValue& entry) {
        if (const Node* mob = Find(entry.value, "Mobname"))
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

    static bool IsGameItemId(std::string_view name) {
        // "276" or "35:15"
        const auto digits = [](std::string_view s) {
            return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
        };
        const std::size_t colon = name.find(':');
        if (colon == std::string_view::npos) return digits(name);
        return digits(name.substr(0, colon)) && digits(name.substr(colon + 1));
    }

    void drop(const Node& element) {
        const std::string& text = element.value;
        const std::size_t end = text.find_first_of(" \t");
        item(text.substr(0, end), element.mark, ItemUse::Drop);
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
};

void ApplyRules(const YamlDocument& doc, FolderKind kind, const std::string& file, FileFacts& facts) {
    FileRules rules(file, facts);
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
                         const std::string& file) {
    FileFacts facts;
    const Decoded decoded = Decode(bytes, expected, file, facts.findings);
    ApplyRules(LoadYaml(decoded.utf8), kind, file, facts);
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
