#include "check/check_rules.h"

#include "check/game_names.h"
#include "check/rule_table.h"
#include "check/server_gbk.h"
#include "check/skill_lines.h"
#include "check/visible_text.h"
#include "core/encoding.h"
#include "core/gbk.h"
#include "core/gbk_step.h"
#include "core/gbk_system.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <utility>

namespace mmg::check {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Where a name was defined before, as a finding names it.
const Text& PlaceInFile() {
    static const Text place = Gbk("%1 第 %2 行");
    return place;
}

// A finding of the rule at the place, its sentence filled in with the parts; FoundWithText gives
// it another text (the sentence with what libyaml said after it, a YAML fault's own words).
Finding Found(const std::string& file, Mark at, Rule rule, std::initializer_list<Text> parts = {}) {
    return {file, at.line, at.column, RowOf(rule).level, FillIn(SentenceOf(rule), parts), rule};
}
Finding FoundWithText(const std::string& file, Mark at, Rule rule, Text text) {
    return {file, at.line, at.column, RowOf(rule).level, std::move(text), rule};
}

Text Number(std::size_t n) {
    return std::to_string(n);
}

// Where s stops being UTF-8 (its size when it never does), and whether a character from U+0800
// up (Chinese) comes before: one pass that takes ASCII eight bytes at a time, for every file is
// read through it.
struct Utf8Scan {
    std::size_t end = 0;
    bool wide = false;
};
Utf8Scan ScanUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    Utf8Scan scan;
    std::size_t i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            std::uint64_t word = 0;
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080u) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Most of a Chinese text: three bytes whose lead allows every continuation.
        if (((lead >= 0xE1 && lead <= 0xEC) || lead >= 0xEE) && lead <= 0xEF && i + 3 <= n &&
            (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80) {
            scan.wide = true;
            i += 3;
            continue;
        }
        const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 0;
        if (length == 0 || i + length > n) break;
        bool continued = true;
        for (std::size_t k = 1; k < length; ++k)
            continued = continued && (p[i + k] & 0xC0) == 0x80;
        // Overlong forms, surrogates and code points past U+10FFFF, as Utf8SequenceAt refuses them.
        const unsigned char second = p[i + 1];
        if (!continued || (lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
            (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
            break;
        scan.wide = scan.wide || length >= 3;
        i += length;
    }
    scan.end = std::min(i, n);
    return scan;
}

std::size_t FirstBadUtf8(std::string_view s) {
    return ScanUtf8(s).end;
}

// Whether a skill line's first word may be "weather" (in any case): JoinedWeatherOf splits the
// whole line into words, and few lines are weather.
bool MayBeWeather(std::string_view line) {
    constexpr std::string_view kWeather = "weather";
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line.size() - start < kWeather.size()) return false;
    for (std::size_t k = 0; k < kWeather.size(); ++k) {
        char c = line[start + k];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kWeather[k]) return false;
    }
    return true;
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
            length = GbkCharLength(s, i);
        }
        i += length;
        ++mark.column;
    }
    return mark;
}

struct Decoded {
    std::string converted; // the text, when it is not the file's own bytes
    std::string_view own;  // else those bytes (after a byte-order mark)
    bool asRead = false;   // the text is own
    FileEncoding encoding = FileEncoding::Gbk;
    std::string_view utf8() const { return asRead ? own : std::string_view(converted); }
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
        if (bad) {
            d.converted = LossyUtf8(body);
        } else {
            d.own = body;
            d.asRead = true;
        }
    } else if (const Utf8Scan scan = ScanUtf8(body); scan.end == body.size()) {
        // As RecogniseEncoding judges a text without a mark, from the same pass.
        d.encoding = scan.wide ? FileEncoding::Utf8 : expected;
        std::optional<std::string> fromGbk;
        if (d.encoding == FileEncoding::Gbk) fromGbk = ServerGbkToUtf8(body);
        if (fromGbk) {
            d.converted = std::move(*fromGbk);
        } else {
            d.encoding = FileEncoding::Utf8;
            d.own = body;
            d.asRead = true;
        }
    } else if (std::optional<std::string> fromGbk = ServerGbkToUtf8(body)) {
        d.encoding = FileEncoding::Gbk;
        d.converted = std::move(*fromGbk);
    } else {
        // Neither reading gets through. The fault is where the reading that gets further stops:
        // a damaged GBK file stops being UTF-8 at its first Chinese character, a damaged UTF-8
        // file stops being GBK wherever its three-byte characters stop pairing.
        std::size_t gbkEnd = 0;
        std::string scratch;
        DecodeServerGbkPrefix(body, gbkEnd, scratch);
        const std::size_t utf8End = FirstBadUtf8(body);
        d.encoding = utf8End > gbkEnd ? FileEncoding::Utf8 : FileEncoding::Gbk;
        bad = std::max(utf8End, gbkEnd);
        d.converted = d.encoding == FileEncoding::Utf8 ? LossyUtf8(body) : ServerGbkToUtf8Lossy(body);
    }

    if (bad) {
        const Mark at = MarkOfOffset(body, *bad, d.encoding);
        findings.push_back(Found(file, at, Rule::BadBytes));
    }
    if (d.encoding != expected) {
        const auto high = std::find_if(body.begin(), body.end(),
                                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        if (high != body.end()) {
            const Mark at = MarkOfOffset(body, static_cast<std::size_t>(high - body.begin()), d.encoding);
            findings.push_back(
                Found(file, at, d.encoding == FileEncoding::Gbk ? Rule::GbkFile : Rule::Utf8File));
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

// A number as a text: digits with one "." at most, a sign before them.
bool IsDecimalText(std::string_view s) {
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
    const std::size_t dot = s.find('.');
    const auto digits = [](std::string_view d) {
        return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (dot == std::string_view::npos) return !s.empty() && digits(s);
    return s.size() > 1 && digits(s.substr(0, dot)) && digits(s.substr(dot + 1));
}

// What a drop line may name besides items: the plugin's keywords of every era and the drops that
// other plugins add, case ignored.
bool IsDropKeyword(std::string_view name) {
    static constexpr std::string_view kKeywords[] = {
        "nothing",
        "none",
        "null",
        "command",
        "cmd",
        "experience",
        "exp",
        "xp",
        "vault",
        "money",
        "currency",
        "heroesexp",
        "heroes-exp",
        "mcmmoexp",
        "mcmmo-exp",
        "mythicdrop",
        "md",
        "phatloot",
        "phatloots",
        "pl",
        "skillapiexp",
        "skillapi-exp",
        "mythicmob",
        "mythicmobs",
        "mm",
        "vanillaloottable",
        "vanilladroptable",
        "itemvariable",
        "itemvar",
        "mmoitems",
        "mmoitem",
        "champions-exp",
        "championsexp",
    };
    return std::any_of(std::begin(kKeywords), std::end(kKeywords),
                       [name](std::string_view k) { return SameWithoutCase(k, name); });
}

// The keys the plugin reads at a monster's top level, in any era (and the options of
// ReadAtTopLevel).
constexpr std::string_view kMonsterKeys[] = {
    "Type",
    "MobType",
    "Mobtype",
    "Display",
    "DisplayName",
    "Health",
    "Damage",
    "Armor",
    "Armour",
    "Faction",
    "Mount",
    "Riding",
    "Rider",
    "Passenger",
    "Despawn",
    "Persistent",
    "Skills",
    "LegacySkills",
    "Drops",
    "Equipment",
    "DropOptions",
    "AIGoalSelectors",
    "AITargetSelectors",
    "AIGoals",
    "AITargets",
    "AIPathfindingMalus",
    "AINavigator",
    "BossBar",
    "Disguise",
    "KillMessages",
    "LevelModifiers",
    "DamageModifiers",
    "EntityDamageModifiers",
    "Modules",
    "ThreatTable",
    "ThreatTables",
    "ImmunityTable",
    "Nameplate",
    "HealthBar",
    "ShowHealth",
    "Hearing",
    "Totem",
    "Variables",
    "SkillVariables",
    "Stats",
    "StepHeight",
    "Model",
    "Egg",
    "MetaSkills",
    "Hidden",
    "Speech",
    "SpawnModifiers",
    "Template",
    "Templates",
    "Exclude",
    "MobStack",
    "Trades",
    "Options",
};

// The options the plugin reads under Options: today's plugin's own and 4.x's per entity type.
constexpr std::string_view kOptionNames[] = {
    "AttackSpeed",
    "MovementSpeed",
    "FlyingSpeed",
    "KnockbackResistance",
    "FollowRange",
    "Scale",
    "Level",
    "ReviveHealth",
    "Invincible",
    "Invulnerable",
    "Despawn",
    "Persistent",
    "Glowing",
    "Collidable",
    "NoGravity",
    "Interactable",
    "Silent",
    "NoAI",
    "AsyncPathfinding",
    "Aware",
    "HealOnReload",
    "NoDamageTicks",
    "LockPitch",
    "ExecutionAudience",
    "UseThreatTable",
    "UseImmunityTable",
    "MaxAttackRange",
    "MaxCombatDistance",
    "MaxAttackableRange",
    "MaxThreatDistance",
    "AlwaysShowName",
    "ShowNameOnDamaged",
    "RepeatAllSkills",
    "PreventVanillaDamage",
    "PreventOtherDrops",
    "PreventRandomEquipment",
    "PreventLeashing",
    "PreventKnockback",
    "PreventRenaming",
    "PreventSunburn",
    "PreventTeleport",
    "PreventTeleporting",
    "PreventTransformation",
    "PreventTransforming",
    "PreventTransform",
    "PreventMounts",
    "PreventJockey",
    "PreventJockeyMounts",
    "PreventItemPickup",
    "PreventMobKillDrops",
    "PassthroughDamage",
    "ApplyInvisibility",
    "Invisibility",
    "Invisible",
    "RandomizeProperties",
    "VisibleByDefault",
    "DigOutOfGround",
    "Age",
    "AgeLock",
    "Angry",
    "Baby",
    "Block",
    "BlockData",
    "BodyColor",
    "CarryingChest",
    "CatType",
    "Color",
    "Derp",
    "DropsItem",
    "ExplosionRadius",
    "ExplosionYield",
    "FuseTicks",
    "HasArms",
    "HasGravity",
    "HasTrades",
    "HorseArmor",
    "HorseCarryingChest",
    "HorseColor",
    "HorseSaddled",
    "HorseStyle",
    "HorseTamed",
    "HorseType",
    "HurtsEntities",
    "Incendiary",
    "IsKillerBunny",
    "ItemBody",
    "ItemFeet",
    "ItemHand",
    "ItemHead",
    "ItemLegs",
    "ItemOffhand",
    "Jockey",
    "Marker",
    "Ocelot",
    "OcelotType",
    "Pattern",
    "PatternColor",
    "PlayerCreated",
    "PreventBlockInfection",
    "PreventSnowFormation",
    "PreventSuicide",
    "Profession",
    "RabbitType",
    "ReinforcementsChance",
    "Saddled",
    "Sheared",
    "Size",
    "Small",
    "SuperCharged",
    "Tameable",
    "Tamed",
    "TradingLevel",
    "Variant",
    "VillagerType",
};

// The options that the plugin also reads at the top level: Despawn and Persistent, and in 5.x
// the level and the audience.
bool ReadAtTopLevel(std::string_view option, bool today) {
    return option == "Despawn" || option == "Persistent" ||
           (today && (option == "Level" || option == "MobLevel" || option == "ExecutionAudience"));
}

// The name of known that key most likely means: the same in another case, or with a final "s"
// more or less (Skill, Drop); nothing when none is that near.
std::optional<std::string_view> MeantName(std::string_view key, std::span<const std::string_view> known) {
    for (const std::string_view k : known) {
        if (SameWithoutCase(k, key)) return k;
        if (k.size() == key.size() + 1 && (k.back() == 's' || k.back() == 'S') &&
            SameWithoutCase(k.substr(0, key.size()), key))
            return k;
        if (key.size() == k.size() + 1 && (key.back() == 's' || key.back() == 'S') &&
            SameWithoutCase(key.substr(0, k.size()), k))
            return k;
    }
    return std::nullopt;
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

    void add(Mark at, Rule rule, std::initializer_list<Text> parts = {}) {
        m_facts.findings.push_back(Found(m_file, at, rule, parts));
    }
    void addText(Mark at, Rule rule, Text text) {
        m_facts.findings.push_back(FoundWithText(m_file, at, rule, std::move(text)));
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
                    add(node->aliasMark, Rule::YamlAlias, {GbkForMessage(AliasName(*node))});
                } else if (!node->anchor().empty()) {
                    // "&cBoss" is an anchor and nothing; "&c Boss" an anchor on "Boss".
                    const std::string written =
                        node->value.empty() ? node->anchor() : node->anchor() + " " + node->value;
                    add(node->mark, Rule::YamlAnchor,
                        {GbkForMessage(node->anchor()), GbkForMessage(written)});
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
            add(element.mark, Rule::ElementMap);
        } else if (element.kind == NodeKind::Sequence) {
            add(element.mark, Rule::ElementList);
        } else if (IsNull(element)) {
            add(element.mark, Rule::ElementEmpty);
        } else {
            return true;
        }
        return false;
    }

    void monster(const KeyValue& entry) {
        const Node& mob = entry.value;
        unreadKeys(mob);
        // Type, MobType and Mobtype are one key: 4.x takes the last of them given, today's plugin
        // the first.
        const Node* type = nullptr;
        for (const char* key : {"Type", "MobType", "Mobtype"})
            if (const Node* given = mobKey(mob, key); given && (!type || !m_today)) type = given;
        const std::string typeText = type ? TextOf(*type) : std::string();
        if (typeText.empty()) {
            // A template gives its type to the monsters made from it; a monster named after an
            // entity type changes the game's own (a vanilla override).
            const Node* base = mobKey(mob, "Template");
            if (!base) base = mobKey(mob, "Templates");
            if ((!base || TextOf(*base).empty()) && !IsEntityType(entry.key.value))
                add(type ? type->mark : entry.key.mark, Rule::TypeMissing, {GbkForMessage(entry.key.value)});
        } else if (!IsEntityType(typeText) || (m_today && IsMiniaturePetType(typeText))) {
            // MiniaturePets' type was read from 2.5 to 4.x; today's plugin has none such.
            add(type->mark, Rule::TypeUnknown, {GbkForMessage(typeText)});
        }
        for (const char* key : {"Health", "Damage"}) {
            const Node* value = mobKey(mob, key);
            if (!value) continue;
            const ScalarType t = value->kind == NodeKind::Scalar ? ResolveScalar(*value) : ScalarType::Other;
            // Today's plugin parses the text: a quoted number or a placeholder is read too.
            const bool readAsText =
                m_today && value->kind == NodeKind::Scalar &&
                (IsDecimalText(value->value) || value->value.find('<') != std::string::npos);
            if (t != ScalarType::Int && t != ScalarType::Float && !readAsText)
                add(value->mark, Rule::NotNumber, {key, GbkForMessage(value->value)});
        }
        for (const char* key : {"Skills", "LegacySkills"}) {
            const Node* skills = mobKey(mob, key);
            if (!skills || skills->kind != NodeKind::Sequence) continue;
            const bool today = std::string_view(key) == "Skills";
            for (const Node& element : skills->items)
                if (textElement(element)) {
                    skillLine(element, today);
                    if (today) references(element);
                }
        }
        if (m_today) {
            // Today's plugin reads no LegacySkills, and options only as a map.
            if (const KeyValue* legacy = mobKeyEntry(mob, "LegacySkills");
                legacy && FilledList(&legacy->value))
                add(legacy->key.mark, Rule::LegacySkillsSection);
            if (const KeyValue* options = mobKeyEntry(mob, "Options"); options && FilledList(&options->value))
                add(options->key.mark, Rule::OptionsList);
        }
        if (const Node* drops = mobKey(mob, "Drops"); drops && drops->kind == NodeKind::Sequence)
            for (const Node& element : drops->items)
                if (textElement(element)) drop(element);
        if (const Node* gear = mobKey(mob, "Equipment"); gear && gear->kind == NodeKind::Sequence)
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
                add(id->mark, Rule::ItemNumericId, {GbkForMessage(id->value)});
        if (const KeyValue* options = FindEntry(item, "Options")) {
            if (FilledList(&options->value)) add(options->key.mark, Rule::OptionsList);
            if (options->value.kind == NodeKind::Mapping)
                for (const KeyValue& option : options->value.entries)
                    if (option.key.kind == NodeKind::Scalar && IsItemAttribute(option.key.value))
                        add(option.key.mark, Rule::ItemAttributeOption,
                            {GbkForMessage(option.key.value), GbkForMessage(TextOf(option.value))});
        }
        if (const Node* enchantments = Find(item, "Enchantments");
            enchantments && enchantments->kind == NodeKind::Sequence)
            for (const Node& element : enchantments->items)
                enchantment(element);
    }

    // The monster of a random spawn: of the keys the plugin reads it from, the last one given
    // (the 2014 format's Mobname; Type, as today's documentation writes it), one name or several
    // parted by ","; none given is a spawn of nothing.
    void spawn(const KeyValue& entry) {
        const Node* mob = nullptr;
        for (const char* key : {"Mobname", "MobName", "MobType", "Type", "Types"})
            if (const Node* given = Find(entry.value, key)) mob = given;
        if (!mob) {
            if (entry.value.kind == NodeKind::Mapping)
                m_facts.monsters.push_back({std::string(), entry.key.mark});
            return;
        }
        if (mob->kind == NodeKind::Sequence) {
            // Types as a list of "Monster weight" lines.
            for (const Node& element : mob->items) {
                const std::string line = TextOf(element);
                const LeadingTokens parts = FirstTokens(line);
                m_facts.monsters.push_back(
                    {parts.count == 0 ? std::string() : std::string(parts[0]), element.mark});
            }
            return;
        }
        // The plugin parts the names at "," and trims nothing: " B" is no monster.
        const std::string names = TextOf(*mob);
        for (std::size_t start = 0;;) {
            const std::size_t end = names.find(',', start);
            m_facts.monsters.push_back({names.substr(start, end - start), mob->mark});
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }

    // A skill of the Skills folder: its lines call skills and summon monsters too.
    void definedSkill(const KeyValue& entry) {
        static constexpr std::string_view kSkillKeys[] = {"Skills", "Cooldown", "Conditions",
                                                          "TargetConditions", "TriggerConditions"};
        // 4.x and before read a skill's keys in their exact case only.
        if (!m_today && entry.value.kind == NodeKind::Mapping)
            for (const KeyValue& key : entry.value.entries)
                if (key.key.kind == NodeKind::Scalar)
                    for (const std::string_view k : kSkillKeys)
                        if (k != key.key.value && SameWithoutCase(k, key.key.value)) unread(key.key, k);
        if (const Node* lines = mobKey(entry.value, "Skills"); lines && lines->kind == NodeKind::Sequence)
            for (const Node& element : lines->items)
                if (element.kind == NodeKind::Scalar) references(element);
    }

    // A drop table: its drops name items as a monster's do.
    void dropTable(const KeyValue& entry) {
        if (const Node* drops = mobKey(entry.value, "Drops"); drops && drops->kind == NodeKind::Sequence)
            for (const Node& element : drops->items)
                if (textElement(element)) drop(element);
    }

private:
    static std::string AliasName(const Node& node) {
        // The tree keeps the anchor of the node an alias stands for.
        return node.anchor();
    }

    // An item that a drop or equipment line names: what is neither one of the game's ways of
    // naming an item nor "exp" or "money" is left to the folder's items and drop tables.
    void item(const std::string& name, Mark at, ItemUse use) {
        if (IsGameItemId(name) || IsMaterialName(name)) return;
        if (use == ItemUse::Drop && IsDropKeyword(name)) return;
        m_facts.items.push_back({{name, at}, use, use == ItemUse::Drop || m_today});
    }

    // A key of a monster, a skill or a drop table as the plugin finds it: today's ignores case,
    // 4.x and before do not.
    const Node* mobKey(const Node& mob, std::string_view name) const {
        const KeyValue* entry = mobKeyEntry(mob, name);
        return entry ? &entry->value : nullptr;
    }
    const KeyValue* mobKeyEntry(const Node& mob, std::string_view name) const {
        if (const KeyValue* exact = FindEntry(mob, name)) return exact;
        if (!m_today || mob.kind != NodeKind::Mapping) return nullptr;
        for (const KeyValue& entry : mob.entries)
            if (entry.key.kind == NodeKind::Scalar && SameWithoutCase(entry.key.value, name)) return &entry;
        return nullptr;
    }

    // The keys of a monster and of its Options that the plugin does not read there: an option at
    // the top level, a key in another case (read by today's plugin only) or with a final "s" more
    // or less. Other keys are left alone: add-ons read keys of their own.
    void unreadKeys(const Node& mob) {
        if (mob.kind != NodeKind::Mapping) return;
        for (const KeyValue& entry : mob.entries) {
            if (entry.key.kind != NodeKind::Scalar) continue;
            const std::string& k = entry.key.value;
            if (std::find(std::begin(kMonsterKeys), std::end(kMonsterKeys), k) != std::end(kMonsterKeys))
                continue;
            if (ReadAtTopLevel(k, m_today)) continue;
            if (const std::optional<std::string_view> meant = MeantName(k, kMonsterKeys)) {
                unread(entry.key, *meant);
            } else if (const std::optional<std::string_view> option = MeantName(k, kOptionNames);
                       option && SameWithoutCase(*option, k) && !ReadAtTopLevel(*option, m_today)) {
                add(entry.key.mark, Rule::OptionAtTopLevel, {GbkForMessage(k)});
            }
        }
        if (const Node* options = mobKey(mob, "Options"); options && options->kind == NodeKind::Mapping)
            for (const KeyValue& entry : options->entries) {
                if (entry.key.kind != NodeKind::Scalar) continue;
                const std::string& k = entry.key.value;
                if (std::find(std::begin(kOptionNames), std::end(kOptionNames), k) != std::end(kOptionNames))
                    continue;
                if (const std::optional<std::string_view> meant = MeantName(k, kOptionNames))
                    unread(entry.key, *meant);
            }
    }

    // A key that differs from the one meant: in case only, today's plugin reads it.
    void unread(const Node& written, std::string_view meant) {
        if (SameWithoutCase(written.value, meant)) {
            if (!m_today)
                add(written.mark, Rule::KeyCase, {GbkForMessage(written.value), GbkForMessage(meant)});
            return;
        }
        add(written.mark, Rule::KeyUnread, {GbkForMessage(written.value), GbkForMessage(meant)});
    }

    // The skills a line of today's grammar calls by name, and the monsters it summons.
    void references(const Node& element) {
        for (const SkillCall& call : SkillCallsOf(element.value)) {
            if (call.summons)
                m_facts.summons.push_back({call.name, element.mark});
            else
                m_facts.skills.push_back({call.name, element.mark});
        }
    }

    void skillLine(const Node& element, bool underSkills) {
        if (const std::optional<JoinedWeather> weather =
                MayBeWeather(element.value) ? JoinedWeatherOf(element.value) : std::nullopt) {
            add(element.mark, Rule::WeatherJoined,
                {GbkForMessage(weather->type + weather->duration), GbkForMessage(weather->type),
                 GbkForMessage(weather->duration), GbkForMessage(weather->today)});
        } else if (m_today && underSkills && IsLegacySkillLine(element.value)) {
            add(element.mark, Rule::LegacySkillLine);
        }
    }

    // "NAME[{inline}] [amount] [chance]", split as the plugin splits it; "droptable NAME" names
    // a drop table.
    void drop(const Node& element) {
        if (element.value.find(':') != std::string::npos && ResolveScalar(element) == ScalarType::Int) {
            // YAML 1.1 reads "35:14" as 35 * 60 + 14: the server looks for item 2114.
            add(element.mark, Rule::DropAsNumber, {GbkForMessage(element.value)});
            return;
        }
        const LeadingTokens parts = FirstTokens(element.value);
        const std::string name(WithoutBraces(parts.count == 0 ? std::string_view() : parts[0]));
        if (SameWithoutCase(name, "droptable") && parts.count > 1) {
            item(std::string(parts[1]), element.mark, ItemUse::Drop);
            return;
        }
        if (m_today && IsGameItemId(name)) add(element.mark, Rule::ItemNumericId, {GbkForMessage(name)});
        item(name, element.mark, ItemUse::Drop);
    }

    // "NAME:SLOT" or "NAME SLOT [amount] [chance]", the slot a word.
    void todaysEquipment(const Node& element) {
        const std::string& text = element.value;
        if (text.find(':') != std::string::npos && ResolveScalar(element) == ScalarType::Int) {
            add(element.mark, Rule::EquipmentSlotAsNumber, {GbkForMessage(text)});
            return;
        }
        const LeadingTokens parts = FirstTokens(text);
        std::string_view name = parts.count == 0 ? std::string_view() : parts[0];
        std::string_view slot;
        const std::size_t colon = ColonOutsideBraces(name);
        const bool joined = colon != std::string_view::npos;
        if (joined) {
            slot = name.substr(colon + 1);
            name = name.substr(0, colon);
        } else if (parts.count > 1) {
            slot = parts[1];
        }
        // A digit after a blank is the amount, today as in 4.x: no slot.
        if (joined && slot.size() == 1 && slot[0] >= '0' &&
            static_cast<std::size_t>(slot[0] - '0') < kSlotOfDigit.size()) {
            add(element.mark, Rule::EquipmentSlotDigit,
                {GbkForMessage(slot), GbkForMessage(name),
                 Text(kSlotOfDigit[static_cast<std::size_t>(slot[0] - '0')])});
        } else if (slot.empty() || (!joined && LooksLikeAmount(slot))) {
            add(element.mark, Rule::EquipmentNoSlotToday);
        } else if (!IsSlotWord(slot)) {
            add(element.mark, Rule::EquipmentSlotToday, {GbkForMessage(slot)});
        }
        const std::string base(WithoutBraces(name));
        if (IsGameItemId(base)) add(element.mark, Rule::ItemNumericId, {GbkForMessage(base)});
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
        add(element.mark, Rule::EnchantmentLegacyName,
            {GbkForMessage(text.substr(0, end)), GbkForMessage(*key), GbkForMessage(level)});
    }

    // "NAME:SLOT" or "NAME SLOT [amount] [chance]", the slot a digit from 0 to 5 (5 the off hand
    // since 2.4) or a slot word, in any case.
    void equipment(const Node& element) {
        const std::string& text = element.value;
        if (text.find(':') != std::string::npos && ResolveScalar(element) == ScalarType::Int) {
            // YAML 1.1 reads "276:4" as 276 * 60 + 4.
            add(element.mark, Rule::EquipmentSlotAsNumber, {GbkForMessage(text)});
            return;
        }
        const LeadingTokens parts = FirstTokens(text);
        std::string_view name = parts.count == 0 ? std::string_view() : parts[0];
        std::string_view slot;
        if (const std::size_t colon = ColonOutsideBraces(name); colon != std::string_view::npos) {
            slot = name.substr(colon + 1);
            name = name.substr(0, colon);
        } else if (parts.count > 1) {
            slot = parts[1];
        }
        const bool digit = slot.size() == 1 && slot[0] >= '0' &&
                           static_cast<std::size_t>(slot[0] - '0') < kSlotOfDigit.size();
        if (slot.empty())
            add(element.mark, Rule::EquipmentNoSlot);
        else if (!digit && !IsSlotWord(slot))
            add(element.mark, Rule::EquipmentSlot, {GbkForMessage(slot)});
        item(std::string(WithoutBraces(name)), element.mark, ItemUse::Equipment);
    }

    const std::string& m_file;
    FileFacts& m_facts;
    bool m_today; // today's plugin reads the files
};

// The first LF or CR at or after i (the size when none), eight bytes at a time over words with no
// byte below 0x0E: of such bytes a plugin file holds only tabs besides the two.
std::size_t NextBreak(std::string_view text, std::size_t i) {
    const char* const p = text.data();
    const std::size_t n = text.size();
    while (i < n) {
        if (i + 8 <= n) {
            std::uint64_t word = 0;
            std::memcpy(&word, p + i, 8);
            if (((word - 0x0E0E0E0E0E0E0E0EULL) & ~word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        if (p[i] == '\n' || p[i] == '\r') return i;
        ++i;
    }
    return n;
}

// What each top-level name of a block mapping defines, as a fingerprint: its lines up to the next
// name's, without blank and comment lines and trailing blanks. names are in source order. One pass
// over the text, each kept line hashed where it stands and the hashes chained in order: no copy.
void FingerprintDefinitions(std::string_view text, std::vector<NameAt>& names) {
    // Each line's bytes mixed in eight at a time, its length with them: a fingerprint for telling
    // copies apart, not a defence against a file made to collide.
    const auto chain = [](std::size_t h, std::string_view line) {
        constexpr std::uint64_t kOdd = 0x9e3779b97f4a7c15ULL;
        std::uint64_t x = (h ^ line.size()) * kOdd;
        const auto mix = [&x](std::uint64_t word) {
            x = (x ^ word) * kOdd;
            x ^= x >> 29;
        };
        std::size_t i = 0;
        for (; i + 8 <= line.size(); i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, line.data() + i, 8);
            mix(word);
        }
        if (i < line.size()) {
            std::uint64_t word = 0;
            std::memcpy(&word, line.data() + i, line.size() - i);
            mix(word);
        }
        return static_cast<std::size_t>(x);
    };
    constexpr std::size_t kNothing = 0x51ed27f3a91c4b6dULL; // a name of no line
    const std::size_t size = text.size();
    std::size_t group = 0, groupEnd = 0; // the names that start on the line being read
    std::size_t h = kNothing;
    const auto finish = [&] {
        // Names that share a line ("{A: 1, A: 2}") share its text: which part is whose is not
        // told, so none of them is taken for a copy of another.
        for (std::size_t k = group; k < groupEnd; ++k)
            names[k].content = groupEnd - group == 1 ? h : chain(h, std::string_view(names[k].name)) ^ k;
    };
    std::size_t line = 1;
    for (std::size_t begin = 0;; ++line) {
        // The line's end: an LF, a CR LF or a CR alone, as libyaml breaks lines.
        const std::size_t end = NextBreak(text, begin);
        if (groupEnd < names.size() && names[groupEnd].mark.line <= line) {
            finish();
            group = groupEnd;
            while (groupEnd < names.size() && names[groupEnd].mark.line <= line)
                ++groupEnd;
            h = kNothing;
        }
        if (groupEnd > group) {
            std::string_view l = text.substr(begin, end - begin);
            while (!l.empty() && (l.back() == ' ' || l.back() == '\t'))
                l.remove_suffix(1);
            std::size_t start = 0;
            while (start < l.size() && (l[start] == ' ' || l[start] == '\t'))
                ++start;
            if (start < l.size() && l[start] != '#') h = chain(h, l);
        }
        if (end >= size) break;
        begin = end + (text[end] == '\r' && end + 1 < size && text[end + 1] == '\n' ? 2 : 1);
    }
    finish();
    for (std::size_t k = groupEnd; k < names.size(); ++k)
        names[k].content = kNothing; // beyond the last line
}

void ApplyRules(const YamlDocument& doc, std::string_view source, FolderKind kind, const std::string& file,
                PluginFormat plugin, FileFacts& facts) {
    FileRules rules(file, facts, plugin);
    if (doc.error) {
        const YamlError& e = *doc.error;
        Text text = e.explanation;
        if (text.empty()) text = SentenceOf(Rule::YamlSyntax) + GbkForMessage(e.problem);
        rules.addText(e.mark, Rule::YamlSyntax, std::move(text));
        return;
    }
    if (!doc.root) return;
    const Node& root = *doc.root;

    // The top-level names, repeats included: a key given again at the top is a name defined twice
    // in one file, one given again further in is a key given twice in one mapping. The mapping
    // keeps the last of a key's repeats (in the first one's place), so a repeat is at the top
    // when the last of its chain is a key of the root.
    // Each repeat knows its chain's last key and whether it is the root's (LoadYaml): no search.
    std::vector<NameAt> names;
    std::set<std::pair<std::size_t, std::size_t>> chainEnds;
    std::vector<bool> atTop;
    for (const DuplicateKey& dup : doc.duplicates) {
        const Mark end = dup.last;
        atTop.push_back(dup.inRoot);
        if (!atTop.back()) continue;
        if (chainEnds.emplace(end.line, end.column).second) names.push_back({dup.key, dup.first});
        if (!(dup.again == end)) names.push_back({dup.key, dup.again});
    }
    if (root.kind == NodeKind::Mapping)
        for (const KeyValue& entry : root.entries)
            if (entry.key.kind == NodeKind::Scalar) names.push_back({entry.key.value, entry.key.mark});
    std::stable_sort(names.begin(), names.end(), [](const NameAt& a, const NameAt& b) {
        return std::tie(a.mark.line, a.mark.column) < std::tie(b.mark.line, b.mark.column);
    });
    FingerprintDefinitions(source, names);
    // names are in source order: the first name at a place is found by a binary search.
    const auto contentAt = [&names](Mark at) {
        const auto it = std::lower_bound(names.begin(), names.end(), at, [](const NameAt& n, Mark m) {
            return std::tie(n.mark.line, n.mark.column) < std::tie(m.line, m.column);
        });
        return it != names.end() && it->mark.line == at.line && it->mark.column == at.column ? it->content
                                                                                             : std::size_t{0};
    };
    for (std::size_t i = 0; i < doc.duplicates.size(); ++i) {
        const DuplicateKey& dup = doc.duplicates[i];
        if (!atTop[i]) {
            rules.add(dup.again, Rule::KeyTwice, {GbkForMessage(dup.key), Number(dup.first.line)});
        } else if (contentAt(dup.first) == contentAt(dup.again)) {
            rules.add(dup.again, Rule::NameCopyInFile, {GbkForMessage(dup.key), Number(dup.first.line)});
        } else {
            rules.add(dup.again, Rule::NameTwiceInFile, {GbkForMessage(dup.key), Number(dup.first.line)});
        }
    }
    if (root.kind == NodeKind::Mapping) facts.names = std::move(names);

    if (doc.anchored) rules.anchorsAndAliases(root);
    if (root.kind != NodeKind::Mapping) return;
    for (const KeyValue& entry : root.entries) {
        if (kind == FolderKind::Mobs) rules.monster(entry);
        if (kind == FolderKind::RandomSpawns) rules.spawn(entry);
        if (kind == FolderKind::Items) rules.definedItem(entry);
        if (kind == FolderKind::Skills) rules.definedSkill(entry);
        if (kind == FolderKind::DropTables) rules.dropTable(entry);
    }
}

} // namespace

Text GbkForMessage(std::string_view text) {
    // A finding quotes a file's text: what would act on a terminal or a row is shown, not obeyed.
    const std::string visible = VisibleUtf8(text);
    const std::string_view utf8 = visible;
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
        if (GbkCharLength(sentence, i) == 2) {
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
    bool stopped = false;
    return CheckFileFacts(bytes, kind, expected, file, FileFactsRun{plugin, nullptr}, stopped);
}

FileFacts CheckFileFacts(std::string_view bytes, FolderKind kind, FileEncoding expected,
                         const std::string& file, const FileFactsRun& run, bool& stopped) {
    FileFacts facts;
    const Decoded decoded = Decode(bytes, expected, file, facts.findings);
    const YamlDocument doc = LoadYaml(decoded.utf8(), run.stop);
    stopped = doc.stopped;
    if (stopped) return {};
    ApplyRules(doc, decoded.utf8(), kind, file, run.plugin, facts);
    return facts;
}

std::vector<Finding> CrossReferenceFindings(const std::vector<CheckedFile>& files, bool references) {
    std::vector<Finding> findings;
    struct Place {
        const std::string* file;
        Mark mark;
        std::size_t content;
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
            const auto [it, fresh] =
                first.try_emplace({f->kind, name.name}, Place{&f->file, name.mark, name.content});
            // A repeat within one file is the file's own finding.
            if (fresh || *it->second.file == f->file) continue;
            const Text there =
                FillIn(PlaceInFile(), {GbkForMessage(*it->second.file), Number(it->second.mark.line)});
            const bool same = it->second.content == name.content;
            findings.push_back(Found(f->file, name.mark, same ? Rule::NameCopyAcross : Rule::NameTwiceAcross,
                                     {GbkForMessage(name.name), there}));
        }
    }
    if (!references) return findings;

    const auto defined = [&first](FolderKind kind, const std::string& name) {
        return first.contains({kind, name});
    };
    const bool anySkills = std::any_of(files.begin(), files.end(),
                                       [](const CheckedFile& f) { return f.kind == FolderKind::Skills; });
    bool toldNoSkills = false;
    for (const CheckedFile* f : sorted) {
        for (const NameAt& mob : f->facts.monsters) {
            if (mob.name.empty()) {
                findings.push_back(Found(f->file, mob.mark, Rule::SpawnMonsterMissing));
            } else if (!defined(FolderKind::Mobs, mob.name)) {
                findings.push_back(
                    Found(f->file, mob.mark, Rule::SpawnMonsterUndefined, {GbkForMessage(mob.name)}));
            }
        }
        for (const NameAt& skill : f->facts.skills) {
            if (defined(FolderKind::Skills, skill.name)) continue;
            if (!anySkills) {
                // Without a Skills folder every call misses: said once, at the first.
                if (!toldNoSkills)
                    findings.push_back(
                        Found(f->file, skill.mark, Rule::SkillsFolderMissing, {GbkForMessage(skill.name)}));
                toldNoSkills = true;
                continue;
            }
            findings.push_back(Found(f->file, skill.mark, Rule::SkillUndefined, {GbkForMessage(skill.name)}));
        }
        for (const NameAt& mob : f->facts.summons)
            if (!defined(FolderKind::Mobs, mob.name) && !IsEntityType(mob.name))
                findings.push_back(
                    Found(f->file, mob.mark, Rule::SummonUndefined, {GbkForMessage(mob.name)}));
        for (const ItemReference& ref : f->facts.items) {
            const std::string& name = ref.item.name;
            if (defined(FolderKind::Items, name)) continue;
            if (ref.dropTable && defined(FolderKind::DropTables, name)) continue;
            findings.push_back(Found(f->file, ref.item.mark,
                                     ref.use == ItemUse::Drop ? Rule::DropUnknown : Rule::EquipmentUnknown,
                                     {GbkForMessage(name)}));
        }
    }
    return findings;
}

} // namespace mmg::check
