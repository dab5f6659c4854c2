// The folder check over folders written here by hand: one fault of each rule gives exactly its
// finding, a clean folder and a folder as real servers have it give only their true findings,
// and hostile folders (link loops, pipes, unreadable and huge files) end in findings.

#include "check/folder_check.h"
#include "check/rule_table.h"
#include "core/gbk.h"
#include "ruled.h"
#include "support/command_run.h"
#include "support/platform.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mmg::check {

// Where a finding stands and how grave it is: what the tables below pin.
struct Where {
    std::string file;
    std::size_t line = 0;
    std::size_t column = 0;
    Level level = Level::Error;
    bool operator==(const Where&) const = default;
};

void PrintTo(const Where& w, std::ostream* os) {
    *os << w.file << ":" << w.line << ":" << w.column << (w.level == Level::Error ? " error" : " warning");
}

namespace {

// The colour-code sign that servers' own files write before a colour letter (U+00A7), as UTF-8
// bytes: a macro, so that it joins the literals around it.
#define MMG_COLOUR_SIGN "\xC2\xA7"

namespace fs = std::filesystem;
using test::CommandRun;
using test::RunCommand;
using test::TempDir;

constexpr Level E = Level::Error;
constexpr Level W = Level::Warning;

struct FileAt {
    std::string path; // under the checked folder
    std::string bytes;
};

void Plant(const Path& root, const std::vector<FileAt>& files) {
    for (const FileAt& f : files) {
        const Path path = root / fs::u8path(f.path);
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << f.bytes;
    }
}

std::vector<Where> Places(const std::vector<Finding>& findings) {
    std::vector<Where> out;
    for (const Finding& f : findings) {
        EXPECT_FALSE(f.text.empty()) << f.file << ":" << f.line;
        out.push_back({f.file, f.line, f.column, f.level});
    }
    return out;
}

CheckReport Check(const Path& folder, FileEncoding expected = FileEncoding::Gbk,
                  PluginFormat plugin = PluginFormat::Legacy) {
    std::error_code failure;
    CheckOptions options;
    options.expected = expected;
    options.plugin = plugin;
    const std::optional<CheckReport> report = CheckFolder(folder, options, failure);
    EXPECT_TRUE(report) << failure.message();
    return report.value_or(CheckReport{});
}

struct RuleCase {
    const char* name;
    FileEncoding expected;
    std::vector<FileAt> files;
    std::vector<Ruled> want;
};

void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

const Text& Gbk烈焰() {
    static const Text t = "\xC1\xD2\xD1\xE6";
    return t;
}

// One fault of each rule, each in a folder of its own with what it needs around it.
const std::vector<RuleCase>& RuleCases() {
    static const std::vector<RuleCase> cases = {
        {"TabIndent",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n\tType: ZOMBIE\n"}},
         {{"Mobs/a.yml", 2, 1, E, "yaml-syntax"}}},
        {"ColonInPlainValue",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Display: Boss: King\n"}},
         {{"Mobs/a.yml", 3, 16, E, "yaml-syntax"}}},
        {"UnclosedQuote",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Display: 'King\n  Type: ZOMBIE\n"}},
         {{"Mobs/a.yml", 4, 1, E, "yaml-syntax"}}},
        {"BadIndent",
         FileEncoding::Gbk,
         {{"Items/a.yml", "Sword:\n  Id: 276\n Data: 0\n"}},
         {{"Items/a.yml", 3, 2, E, "yaml-syntax"}}},
        {"BytesNeitherUtf8NorGbk",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Display: '" + Gbk烈焰() + "\xFF'\n"}},
         {{"Mobs/a.yml", 3, 15, E, "bad-bytes"}}},
        {"GbkWhereUtf8IsChosen",
         FileEncoding::Utf8,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Display: '" + Gbk烈焰() + "'\n"}},
         {{"Mobs/a.yml", 3, 13, W, "encoding-gbk"}}},
        {"Utf8WhereGbkIsChosen",
         FileEncoding::Gbk,
         {{"Items/a.yml", "Sword:\n  Id: 276\n  Lore:\n  - '\xE7\x83\x88\xE7\x84\xB0'\n"}},
         {{"Items/a.yml", 4, 6, W, "encoding-utf8"}}},
        {"NameTwiceInOneFile",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\nBoss:\n  Type: SKELETON\nBoss:\n  Type: PIG\n"}},
         {{"Mobs/a.yml", 3, 1, E, "name-twice"}, {"Mobs/a.yml", 5, 1, E, "name-twice"}}},
        // Names of other folder kinds are no repeats.
        {"NameTwiceAcrossFiles",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n"},
          {"Mobs/sub/b.txt", "Other:\n  Type: PIG\nBoss:\n  Type: COW\n"},
          {"Items/Boss.yml", "Boss:\n  Id: 276\n"}},
         {{"Mobs/sub/b.txt", 3, 1, E, "name-twice-across"}}},
        {"KeyTwiceInOneMapping",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Health: 20\n  Health: 30\n"}},
         {{"Mobs/a.yml", 4, 3, W, "key-twice"}}},
        {"NoType",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Health: 20\n"}},
         {{"Mobs/a.yml", 1, 1, W, "type-missing"}}},
        {"EmptyType",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type:\n  Health: 20\n"}},
         {{"Mobs/a.yml", 2, 8, W, "type-missing"}}},
        {"TypeNoEntity",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBEE\n"}},
         {{"Mobs/a.yml", 2, 9, W, "type-unknown"}}},
        {"HealthNotNumber",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Health: lots\n  Damage: 5\n"}},
         {{"Mobs/a.yml", 3, 11, E, "not-number"}}},
        {"DamageQuoted",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Health: 20\n  Damage: '5'\n"}},
         {{"Mobs/a.yml", 4, 11, E, "not-number"}}},
        {"SpawnOfNoMonster",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n"},
          {"RandomSpawns/s.yml", "Night:\n  Mobname: Bosss\n  Worlds: world\n  Chance: 0.1\n"}},
         {{"RandomSpawns/s.yml", 2, 12, E, "spawn-monster-undefined"}}},
        // Every other way of naming a drop is accepted: exp, money, ids, a material name, an item
        // of the folder, a drop table of the folder.
        {"DropOfNothingKnown",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Drops:\n  - exp 10\n  - money 5\n  - 276 1 0.5\n"
                         "  - 35:15 1 1\n  - DIAMOND_SWORD 1 0.1\n  - Sword 1 1\n  - BossLoot\n"
                         "  - diamnod_sword 1 1\n"},
          {"Items/i.yml", "Sword:\n  Id: 276\n"},
          {"DropTables/t.yml", "BossLoot:\n  Drops:\n  - exp 5\n"}},
         {{"Mobs/a.yml", 11, 5, W, "drop-unknown"}}},
        // A drop table is no equipment.
        {"EquipmentOfNothingKnown",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Equipment:\n  - Sword:0\n  - DIAMOND_HELMET:4\n"
                         "  - BossLoot:3\n"},
          {"Items/i.yml", "Sword:\n  Id: 276\n"},
          {"DropTables/t.yml", "BossLoot:\n  Drops:\n  - exp 5\n"}},
         {{"Mobs/a.yml", 6, 5, W, "equipment-unknown"}}},
        // 5 is the off hand since 2.4.
        {"SlotBeyondFive",
         FileEncoding::Gbk,
         {{"Mobs/a.yml",
           "Boss:\n  Type: ZOMBIE\n  Equipment:\n  - IRON_SWORD:0\n  - IRON_HELMET:6\n  - SHIELD:5\n"}},
         {{"Mobs/a.yml", 5, 5, E, "equipment-slot"}}},
        // YAML 1.1 reads 276:4 as a number in base 60: the slot is gone.
        {"SlotReadAsNumber",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Equipment:\n  - 276:4\n"}},
         {{"Mobs/a.yml", 4, 5, E, "equipment-base-60"}}},
        // So it reads a drop without its amount, in a monster and in a drop table alike.
        {"DropReadAsNumber",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Drops:\n  - 35:14\n  - 35:14 1\n  - '35:14'\n"},
          {"DropTables/t.yml", "Loot:\n  Drops:\n  - 351:4\n"}},
         {{"DropTables/t.yml", 3, 5, E, "drop-base-60"}, {"Mobs/a.yml", 4, 5, E, "drop-base-60"}}},
        {"SkillReadAsMap",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Skills:\n  - damage{a=10} @target ~onAttack\n"
                         "  - message{m=Hi: there} @self ~onSpawn\n"}},
         {{"Mobs/a.yml", 5, 5, W, "element-map"}}},
        {"DropReadAsNothing",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Drops:\n  - exp 10\n  -\n  - money 1\n"}},
         {{"Mobs/a.yml", 5, 4, W, "element-empty"}}},
        {"LegacySkillReadAsList",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  LegacySkills:\n  - [ignite, 5]\n"}},
         {{"Mobs/a.yml", 4, 5, W, "element-list"}}},
        {"UnquotedAnchor",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Display: &cBoss\n"}},
         {{"Mobs/a.yml", 3, 12, E, "yaml-anchor"}}},
        // The alias needs an anchor on a text, which is a fault of its own.
        {"UnquotedAlias",
         FileEncoding::Gbk,
         {{"Items/a.yml", "Sword:\n  Id: &i 276\n  Display: *i\n"}},
         {{"Items/a.yml", 2, 7, E, "yaml-anchor"}, {"Items/a.yml", 3, 12, E, "yaml-alias"}}},
    };
    return cases;
}

class RuleTable : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RuleTable, GivesExactlyItsFinding) {
    const RuleCase& c = GetParam();
    TempDir tmp;
    Plant(tmp.path(), c.files);
    const std::vector<Finding> found = Check(tmp.path(), c.expected).findings;
    EXPECT_EQ(RuledPlaces(found), c.want);
    // Each finding's level is its rule's.
    for (const Finding& f : found)
        EXPECT_EQ(f.level, RowOf(f.rule).level) << RowOf(f.rule).name;
}

std::string CaseName(const ::testing::TestParamInfo<RuleCase>& c) {
    return c.param.name;
}

INSTANTIATE_TEST_SUITE_P(EachRule, RuleTable, ::testing::ValuesIn(RuleCases()), CaseName);

// A finding of the format's rules: where it stands, and a part of its text that names what to
// write instead (UTF-8).
struct Told {
    std::string file;
    std::size_t line = 0;
    std::size_t column = 0;
    Level level = Level::Error;
    std::string says;
    std::string rule;
    bool operator==(const Told&) const = default;
};

void PrintTo(const Told& t, std::ostream* os) {
    PrintTo(Where{t.file, t.line, t.column, t.level}, os);
    *os << " \"" << t.says << "\" [" << t.rule << "]";
}

std::vector<Told> ToldOf(const std::vector<Finding>& findings, const std::vector<Told>& want) {
    // Each finding with the part of the wanted one at its place when its text holds it, so a
    // wrong text shows as the whole text.
    std::vector<Told> out;
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const Finding& f = findings[i];
        const std::string text = GbkToUtf8Lossy(f.text);
        const std::string& part = i < want.size() ? want[i].says : text;
        out.push_back({f.file, f.line, f.column, f.level, text.find(part) != std::string::npos ? part : text,
                       std::string(RowOf(f.rule).name)});
    }
    return out;
}

struct FormatCase {
    const char* name;
    std::vector<FileAt> files;
    std::vector<Told> legacy; // with the 2014 format, the check's findings as they have always been
    std::vector<Told> today;  // with today's
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

// What today's plugin ignores of the 2014 format, hand-written as the plugin's documentation has
// each era's grammar, beside what both read; every file's references defined.
const std::vector<FormatCase>& FormatCases() {
    static const std::vector<FormatCase> cases = {
        // An empty LegacySkills loses nothing.
        {"LegacySkills",
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  LegacySkills:\n  - damage 5:10:true <0.5 1\n"
                         "Calm:\n  Type: PIG\n  LegacySkills: \n"}},
         {},
         {{"Mobs/a.yml", 3, 3, E, "Skills", "legacy-skills"}}},
        {"OptionsAsAList",
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Options:\n  - FollowRange: 1\n  - MovementSpeed: 0.2\n"
                         "Map:\n  Type: PIG\n  Options:\n    FollowRange: 1\n"
                         "None:\n  Type: PIG\n  Options: []\n"
                         "Empty:\n  Type: PIG\n  Options: {}\n"},
          {"Items/i.yml", "Sword:\n  Id: DIAMOND_SWORD\n  Options:\n  - Unbreakable: true\n"}},
         {},
         {{"Items/i.yml", 3, 3, E, "FollowRange: 1", "options-list"},
          {"Mobs/a.yml", 3, 3, E, "FollowRange: 1", "options-list"}}},
        // Slot 5 is the off hand since 2.4; today each digit has its word.
        {"SlotsAsDigits",
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Equipment:\n  - Sword:0\n  - Shield:5\n"
                         "  - IRON_HELMET:4\n  - IRON_BOOTS:1\n"},
          {"Items/i.yml", "Sword:\n  Id: DIAMOND_SWORD\nShield:\n  Id: SHIELD\n"}},
         {},
         {{"Mobs/a.yml", 4, 5, E, "- Sword HAND", "equipment-slot-digit"},
          {"Mobs/a.yml", 5, 5, E, "- Shield OFFHAND", "equipment-slot-digit"},
          {"Mobs/a.yml", 6, 5, E, "- IRON_HELMET HEAD", "equipment-slot-digit"},
          {"Mobs/a.yml", 7, 5, E, "- IRON_BOOTS FEET", "equipment-slot-digit"}}},
        // Slot words and digits, after a ":" or a blank, in any case: 2.x and 4.x read both.
        {"SlotsAsWords",
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Equipment:\n  - IRON_HELMET HEAD\n"
                         "  - DIAMOND_SWORD:HAND\n  - Sword offhand 1 0.5\n"
                         "  - DIAMOND_BOOTS{name=\"a b\"} FEET\n  - Sword\n  - Sword 1\n  - Sword HEDA\n"},
          {"Items/i.yml", "Sword:\n  Id: DIAMOND_SWORD\n"}},
         {{"Mobs/a.yml", 8, 5, E, ":0", "equipment-no-slot"},
          {"Mobs/a.yml", 10, 5, E, "“HEDA”", "equipment-slot"}},
         {{"Mobs/a.yml", 8, 5, E, "IRON_HELMET HEAD", "equipment-no-slot-today"},
          {"Mobs/a.yml", 9, 5, E, "IRON_HELMET HEAD", "equipment-no-slot-today"},
          {"Mobs/a.yml", 10, 5, E, "“HEDA”", "equipment-slot-today"}}},
        {"ItemAttributesUnderOptions",
         {{"Items/i.yml", "Sword:\n  Id: DIAMOND_SWORD\n  Options:\n    Damage: 8\n    Unbreakable: true\n"
                          "    movementspeed: 0.2\n    HideFlags: true\n"
                          "Today:\n  Id: DIAMOND_SWORD\n  Attributes:\n    MainHand:\n      Damage: 8\n"
                          "  Options:\n    Unbreakable: true\n"}},
         {},
         {{"Items/i.yml", 4, 5, W, "Damage: 8", "item-attribute-option"},
          {"Items/i.yml", 6, 5, W, "movementspeed: 0.2", "item-attribute-option"}}},
        // Names that are today's keys as well are found by today's servers.
        {"LegacyEnchantmentNames",
         {{"Items/i.yml", "Sword:\n  Id: DIAMOND_SWORD\n  Enchantments:\n  - DAMAGE_ALL:5\n  - durability 3\n"
                          "  - LUCK:2\n  - ARROW_FIRE\n  - KNOCKBACK:2\n  - sharpness 5\n  - SHARPNESS:5\n"
                          "  - thorns 1\n"}},
         {},
         {{"Items/i.yml", 4, 5, W, "- sharpness 5", "enchantment-legacy-name"},
          {"Items/i.yml", 5, 5, W, "- unbreaking 3", "enchantment-legacy-name"},
          {"Items/i.yml", 6, 5, W, "- luck_of_the_sea 2", "enchantment-legacy-name"},
          {"Items/i.yml", 7, 5, W, "- flame 1", "enchantment-legacy-name"}}},
        {"NumericItemIds",
         {{"Items/i.yml", "Sword:\n  Id: 276\nWool:\n  Material: 35:15\nBlade:\n  Id: IRON_SWORD\n"},
          {"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Drops:\n  - 276 1 0.5\n  - 35:15 1 1\n"
                         "  - DIAMOND_SWORD 1 0.5\n  - exp 10\n  - Sword 1 1\n"
                         "  - DIAMOND_SWORD{name=\"A b\"} 1 1\n  Equipment:\n  - 276 HAND\n"}},
         {},
         {{"Items/i.yml", 2, 7, W, "276", "item-numeric-id"},
          {"Items/i.yml", 4, 13, W, "35:15", "item-numeric-id"},
          {"Mobs/a.yml", 4, 5, W, "276", "item-numeric-id"},
          {"Mobs/a.yml", 5, 5, W, "35:15", "item-numeric-id"},
          {"Mobs/a.yml", 11, 5, W, "276", "item-numeric-id"}}},
        {"LegacyLinesUnderSkills",
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Skills:\n  - damage 3:10:true <0.1 0.5\n"
                         "  - msg 10:'hi' =0 1\n  - skill{s=Fireball} @target ~onTimer:100\n"
                         "  - message{m=\"a:b\"} @PIR{r=10}\n  - heal{amount=5} @self <50% 0.5\n"
                         "  - suicide\n  - teleport @target\n"
                         "  - damage{amount=10;ignoreArmor=true} @PlayersInRadius{r=3} <10% 0.5\n"
                         "  - message{m=\"hi\"} @PlayersOnServer ~onDeath 1\n"},
          {"Skills/s.yml", "Fireball:\n  Skills:\n  - damage{amount=5} @target\n"}},
         {},
         {{"Mobs/a.yml", 4, 5, W, "damage{amount=10;ignoreArmor=true}", "legacy-skill-line"},
          {"Mobs/a.yml", 5, 5, W, "damage{amount=10;ignoreArmor=true}", "legacy-skill-line"}}},
        // The 2014 window's weather line, in either format.
        {"WeatherWithoutSeparator",
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  LegacySkills:\n  - weather rain600 <1 1\n"
                         "  - weather thunder:100 <1 1\n"
                         "  Skills:\n  - weather clear20\n  - weather{type=stormy;duration=100}\n"}},
         {{"Mobs/a.yml", 4, 5, W, "weather{type=rainy;duration=600}", "weather-joined"},
          {"Mobs/a.yml", 7, 5, W, "weather{type=sunny;duration=20}", "weather-joined"}},
         {{"Mobs/a.yml", 3, 3, E, "LegacySkills", "legacy-skills"},
          {"Mobs/a.yml", 4, 5, W, "weather rain:600", "weather-joined"},
          {"Mobs/a.yml", 7, 5, W, "weather clear:20", "weather-joined"}}},
        // The random spawn's monster under Type, as today's documentation writes it, or as a list
        // of Types; both read by the plugin since 4.x.
        {"SpawnMonsterUnderType",
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n"},
          {"RandomSpawns/s.yml", "Day:\n  Type: Boss\n  Worlds: world\nNight:\n  Type: Bosss\n"
                                 "Both:\n  Types:\n  - Boss 1\n  - Nobody 2\n"}},
         {{"RandomSpawns/s.yml", 5, 9, E, "Bosss", "spawn-monster-undefined"},
          {"RandomSpawns/s.yml", 9, 5, E, "Nobody", "spawn-monster-undefined"}},
         {{"RandomSpawns/s.yml", 5, 9, E, "Bosss", "spawn-monster-undefined"},
          {"RandomSpawns/s.yml", 9, 5, E, "Nobody", "spawn-monster-undefined"}}},
        // A drop table as equipment: today's plugin equips what it drops; 4.x's is not known.
        {"DropTableAsEquipment",
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Equipment:\n  - BossGear HEAD\n"},
          {"DropTables/t.yml", "BossGear:\n  Drops:\n  - IRON_HELMET\n"}},
         {{"Mobs/a.yml", 4, 5, W, "BossGear", "equipment-unknown"}},
         {}},
        // A drop table's drops name items as a monster's do: items, other tables, keywords.
        {"DropTableDrops",
         {{"DropTables/t.yml", "Loot:\n  Drops:\n  - exp 5\n  - Sword 1 1\n  - Other\n  - diamnod_sword 1 1\n"
                               "  - 276 1 0.5\nOther:\n  Drops:\n  - gold_nugget 1 1\n"},
          {"Items/i.yml", "Sword:\n  Id: DIAMOND_SWORD\n"}},
         {{"DropTables/t.yml", 6, 5, W, "diamnod_sword", "drop-unknown"}},
         {{"DropTables/t.yml", 6, 5, W, "diamnod_sword", "drop-unknown"},
          {"DropTables/t.yml", 7, 5, W, "276", "item-numeric-id"}}},
        // What the plugin of every era reads and the check once took for faults: equipment by
        // slot word or digit after ":" or a blank, in any case, with amount and chance after it;
        // materials in lower case, inline items, other plugins' drops and drop tables; vanilla
        // overrides without a type and MobType; entity types without underscores, in any case,
        // and MPET before 5.x. Only the misspelt material and, today, the digit slot and MPET
        // (no type of today's plugin) are faults.
        {"WhatEveryEraReads",
         {{"Mobs/a.yml", "King:\n  Type: ZOMBIE\n  Equipment:\n  - IRON_HELMET HEAD\n  - diamond_sword HAND\n"
                         "  - iron_sword:hand\n  - KingsCrown head\n  - iron_sword hand 1 0.1\n"
                         "  - leather_chestplate{color=BLACK} CHEST\n  - Shield:OFFHAND\n  - Shield:5\n"
                         "  Drops:\n  - diamond_sword\n  - gold_nugget 2 1\n"
                         "  - GOLD_NUGGET{display=\"Gold Coin\"} 1to2 0.5\n  - mcmmo-exp 10\n"
                         "  - skillapi-exp 5\n  - heroesexp 3\n  - mmoitems{type=SWORD;id=X} 1 1\n"
                         "  - droptable Loot\n  - Loot 1 1\n  - XP 5\n  - diamnod_sword 1 1\n"
                         "CAVE_SPIDER:\n  Health: 30\nCreeper:\n  Damage: 4\n"
                         "Old:\n  MobType: pigzombie\nOlder:\n  Mobtype: witherskeleton\n"
                         "Caves:\n  Type: cavespider\nRenamed:\n  Type: Zombie_Pigman\nPet:\n  Type: MPET\n"
                         "Golem:\n  Type: villager_golem\n"},
          {"Items/i.yml", "KingsCrown:\n  Id: GOLDEN_HELMET\nShield:\n  Id: SHIELD\n"},
          {"DropTables/t.yml", "Loot:\n  Drops:\n  - exp 5\n"}},
         {{"Mobs/a.yml", 23, 5, W, "diamnod_sword", "drop-unknown"}},
         {{"Mobs/a.yml", 11, 5, E, "- Shield OFFHAND", "equipment-slot-digit"},
          {"Mobs/a.yml", 23, 5, W, "diamnod_sword", "drop-unknown"},
          {"Mobs/a.yml", 37, 9, W, "“MPET”", "type-unknown"}}},
        // A name defined again with the same content loses nothing; with other content it does.
        {"NameAgainSameOrOther",
         {{"Mobs/a.yml", "Guard:\n  Type: ZOMBIE\n  Health: 20\nGuard:\n  Type: ZOMBIE\n  Health: 20\n"
                         "  # a comment\n\n"
                         "Archer:\n  Type: SKELETON\n"},
          {"Mobs/b.yml", "# the same archer\nArcher:\n  Type: SKELETON\nGuard:\n  Type: HUSK\n"}},
         {{"Mobs/a.yml", 4, 1, W, "内容相同", "name-copy"},
          {"Mobs/b.yml", 2, 1, W, "Mobs/a.yml 第 9 行定义过，内容相同", "name-copy-across"},
          {"Mobs/b.yml", 4, 1, E, "另一个会丢失", "name-twice-across"}},
         {{"Mobs/a.yml", 4, 1, W, "内容相同", "name-copy"},
          {"Mobs/b.yml", 2, 1, W, "Mobs/a.yml 第 9 行定义过，内容相同", "name-copy-across"},
          {"Mobs/b.yml", 4, 1, E, "另一个会丢失", "name-twice-across"}}},
        // The same content written with other line ends, blanks at the ends of lines and comments
        // between them is the same; a line ended by a CR alone ends there, as the server reads it.
        // Two names on one line are never taken for copies.
        {"NameAgainInOtherLayout",
         {{"Mobs/a.yml", "Guard:\r\n  Type: ZOMBIE  \r\n  Health: 20\r\n"},
          {"Mobs/b.yml", "Guard:\n  # the same guard\n  Type: ZOMBIE\n\n  Health: 20\t\n"},
          {"Mobs/c.yml", "Archer:\r  Type: SKELETON\rArcher:\r  Type: SKELETON \r"
                         "Knight:\r  Type: ZOMBIE\rKnight:\r  Type: HUSK\r"},
          // Names on one line: what each defines is not told apart by lines.
          {"Mobs/d.yml", "{Boss: {Type: ZOMBIE}, Boss: {Type: SKELETON}}\n"}},
         {{"Mobs/b.yml", 1, 1, W, "Mobs/a.yml 第 1 行定义过，内容相同", "name-copy-across"},
          {"Mobs/c.yml", 3, 1, W, "内容相同", "name-copy"},
          {"Mobs/c.yml", 7, 1, E, "另一个会丢失", "name-twice"},
          {"Mobs/d.yml", 1, 24, E, "另一个会丢失", "name-twice"}},
         {{"Mobs/b.yml", 1, 1, W, "Mobs/a.yml 第 1 行定义过，内容相同", "name-copy-across"},
          {"Mobs/c.yml", 3, 1, W, "内容相同", "name-copy"},
          {"Mobs/c.yml", 7, 1, E, "另一个会丢失", "name-twice"},
          {"Mobs/d.yml", 1, 24, E, "另一个会丢失", "name-twice"}}},
        // Skills called by name and monsters summoned that nothing defines, in monsters' and
        // skills' lines; random spawns' monsters under every key, as lists, or not given at all.
        {"CallsSummonsAndSpawns",
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Skills:\n  - skill{s=Fireball} @target ~onAttack\n"
                         "  - skill{skill=Firebal} @target ~onAttack\n  - skill:Nova ~onSpawn\n"
                         "  - randomskill{skills=Fireball,Frost} @self\n"
                         "  - projectile{onTick=Trail;onHit=Fireball;onEnd=Boom} @target\n"
                         "  - summon{type=Minion;amount=2} @self\n  - summon{type=SKELETON} @self\n"
                         "  - summon{type=Minon} @self\n  - skill{s=[ - damage{a=1} ]} @self\n"
                         "  - skill{s=<caster.var.next>} @self\n"
                         "Minion:\n  Type: ZOMBIE\n"},
          {"Skills/s.yml", "Fireball:\n  Skills:\n  - damage{amount=5} @target\n  - skill{s=Ghost}\n"},
          {"RandomSpawns/s.yml",
           "A:\n  Type: Boss,Minion,Nobody\nB:\n  MobType: Boss\nC:\n  Worlds: world\n"}},
         {{"Mobs/a.yml", 5, 5, W, "Firebal", "skill-undefined"},
          {"Mobs/a.yml", 6, 5, W, "Nova", "skill-undefined"},
          {"Mobs/a.yml", 7, 5, W, "Frost", "skill-undefined"},
          {"Mobs/a.yml", 8, 5, W, "Trail", "skill-undefined"},
          {"Mobs/a.yml", 8, 5, W, "Boom", "skill-undefined"},
          {"Mobs/a.yml", 11, 5, W, "Minon", "summon-undefined"},
          {"RandomSpawns/s.yml", 2, 9, E, "Nobody", "spawn-monster-undefined"},
          {"RandomSpawns/s.yml", 5, 1, E, "没有写要生成的怪物", "spawn-monster-missing"},
          {"Skills/s.yml", 4, 5, W, "Ghost", "skill-undefined"}},
         {{"Mobs/a.yml", 5, 5, W, "Firebal", "skill-undefined"},
          {"Mobs/a.yml", 6, 5, W, "Nova", "skill-undefined"},
          {"Mobs/a.yml", 7, 5, W, "Frost", "skill-undefined"},
          {"Mobs/a.yml", 8, 5, W, "Trail", "skill-undefined"},
          {"Mobs/a.yml", 8, 5, W, "Boom", "skill-undefined"},
          {"Mobs/a.yml", 11, 5, W, "Minon", "summon-undefined"},
          {"RandomSpawns/s.yml", 2, 9, E, "Nobody", "spawn-monster-undefined"},
          {"RandomSpawns/s.yml", 5, 1, E, "没有写要生成的怪物", "spawn-monster-missing"},
          {"Skills/s.yml", 4, 5, W, "Ghost", "skill-undefined"}}},
        // Without a Skills folder, said once.
        {"NoSkillsFolder",
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Skills:\n  - skill{s=A}\n  - skill{s=B}\n"}},
         {{"Mobs/a.yml", 4, 5, W, "“A”", "skills-folder-missing"}},
         {{"Mobs/a.yml", 4, 5, W, "“A”", "skills-folder-missing"}}},
        // A skill's keys in another case: read by today's plugin, not by 4.x.
        {"SkillKeysInAnyCase",
         {{"Skills/s.yml", "Smash:\n  cooldown: 5\n  skills:\n  - skill{s=Missing} @target\n"
                           "  Conditions:\n  - incombat true\n"}},
         {{"Skills/s.yml", 2, 3, W, "“Cooldown”", "key-case"},
          {"Skills/s.yml", 3, 3, W, "“Skills”", "key-case"}},
         {{"Skills/s.yml", 4, 5, W, "Missing", "skill-undefined"}}},
        // The packs' folders are read like the main ones, their names shared with them.
        {"Packs",
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\nPackMob:\n  Type: HUSK\n"},
          {"Packs/demo/Mobs/p.yml", "PackMob:\n  Type: ZOMBIE\n  Skills:\n  - skill{s=PackSkill}\n"},
          {"Packs/demo/Skills/s.yml", "PackSkill:\n  Skills:\n  - skill{s=Missing}\n"},
          {"Packs/demo/randomspawns/r.yml", "R:\n  Type: PackMob\nS:\n  Type: Nobody\n"},
          {"Packs/demo/Items/i.YAML", "Gem:\n  Id: DIAMOND\n"},
          {"Packs/demo/Mobs/notes.md", "not: [yaml"},
          {"Mobs/gear.yml", "Knight:\n  Type: ZOMBIE\n  Equipment:\n  - Gem HEAD\n"}},
         {{"Packs/demo/Mobs/p.yml", 1, 1, E, "Mobs/a.yml 第 3 行", "name-twice-across"},
          {"Packs/demo/Skills/s.yml", 3, 5, W, "Missing", "skill-undefined"},
          {"Packs/demo/randomspawns/r.yml", 4, 9, E, "Nobody", "spawn-monster-undefined"}},
         {{"Packs/demo/Mobs/p.yml", 1, 1, E, "Mobs/a.yml 第 3 行", "name-twice-across"},
          {"Packs/demo/Skills/s.yml", 3, 5, W, "Missing", "skill-undefined"},
          {"Packs/demo/randomspawns/r.yml", 4, 9, E, "Nobody", "spawn-monster-undefined"}}},
        // 4.x reads Health and Damage as YAML numbers only; today's plugin parses the text, a
        // placeholder too.
        {"NumbersAsText",
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Health: '30'\n  Damage: <random.5to8>\n"
                         "Odd:\n  Type: ZOMBIE\n  Health: lots\n"}},
         {{"Mobs/a.yml", 3, 11, E, "“30”", "not-number"},
          {"Mobs/a.yml", 4, 11, E, "<random.5to8>", "not-number"},
          {"Mobs/a.yml", 7, 11, E, "lots", "not-number"}},
         {{"Mobs/a.yml", 7, 11, E, "lots", "not-number"}}},
        // Keys the plugin does not read where they stand: a final "s" missing, an option at the
        // top level, a key in another case (read by 5.x, which ignores case, not by 4.x). Keys
        // of add-ons are left alone.
        {"KeysNeverRead",
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Skill:\n  - damage{amount=1} @target\n  Drop:\n  - exp 5\n"
                         "  NoAI: true\n  Despawn: false\n  Persistent: true\n  Options:\n    noAI: true\n"
                         "    MovementSpeed: 0.2\n    AlwaysShowname: true\n    SomeAddonKey: 1\n  Level: 3\n"
                         "Lower:\n  type: SKELETON\n"}},
         {{"Mobs/a.yml", 3, 3, W, "“Skills”", "key-unread"},
          {"Mobs/a.yml", 5, 3, W, "“Drops”", "key-unread"},
          {"Mobs/a.yml", 7, 3, W, "“NoAI”", "option-at-top-level"},
          {"Mobs/a.yml", 11, 5, W, "“NoAI”", "key-case"},
          {"Mobs/a.yml", 13, 5, W, "“AlwaysShowName”", "key-case"},
          {"Mobs/a.yml", 15, 3, W, "“Level”", "option-at-top-level"},
          {"Mobs/a.yml", 16, 1, W, "“Lower”", "type-missing"},
          {"Mobs/a.yml", 17, 3, W, "“Type”", "key-case"}},
         {{"Mobs/a.yml", 3, 3, W, "“Skills”", "key-unread"},
          {"Mobs/a.yml", 5, 3, W, "“Drops”", "key-unread"},
          {"Mobs/a.yml", 7, 3, W, "“NoAI”", "option-at-top-level"}}},
        // An empty Template gives no type; the type is read in any case, as the plugin upper-cases
        // it; only an equipment line YAML reads as a base-60 number loses its slot to it, a bare
        // id is a line without a slot.
        {"TypeAndEquipmentEdges",
         {{"Mobs/a.yml", "Blank:\n  Template:\n  Health: 20\n"
                         "Lower:\n  Type: zombie\n  Equipment:\n  - 276\n  - 276:4\n"}},
         {{"Mobs/a.yml", 1, 1, W, "“Blank”", "type-missing"},
          {"Mobs/a.yml", 7, 5, E, "", "equipment-no-slot"},
          {"Mobs/a.yml", 8, 5, E, "276:4", "equipment-base-60"}},
         {{"Mobs/a.yml", 1, 1, W, "“Blank”", "type-missing"},
          {"Mobs/a.yml", 7, 5, E, "", "equipment-no-slot-today"},
          {"Mobs/a.yml", 7, 5, W, "“276”", "item-numeric-id"},
          {"Mobs/a.yml", 8, 5, E, "276:4", "equipment-base-60"}}},
        // Today's format's own shapes: empty sections written flow, options as a map, skills in
        // today's grammar, items with attributes and today's enchantments.
        {"TodaysShapes",
         {{"Mobs/a.yml", "Empty:\n  Type: ZOMBIE\n  Display: 'x'\n  Health: 20\n  Damage: 2\n  Skills: []\n"
                         "  Drops: []\n  Equipment: []\n  Options: {}\n"
                         "Full:\n  Type: SKELETON\n  Health: 20\n  Damage: 2\n  Skills:\n"
                         "  - damage{amount=10;ignoreArmor=true} @PlayersInRadius{r=3} <10% 0.5\n"
                         "  - message{m=\"hi\"} @PlayersOnServer ~onDeath 1\n"
                         "  - weather{type=rainy;duration=600} ~onSpawn\n"
                         "  Drops:\n  - DIAMOND_SWORD 1 0.5\n  - BLACK_WOOL 2 1\n  - exp 5\n  - Sword 1 1\n"
                         "  Options:\n    FollowRange: 1\n    MovementSpeed: 0.2\n"},
          {"Items/i.yml", "Sword:\n  Id: DIAMOND_SWORD\n  Display: 'x'\n  Lore: []\n  Enchantments: []\n"
                          "  Attributes: {}\n  Options: {}\n"
                          "Helm:\n  Id: IRON_HELMET\n  Lore:\n  - 'a'\n  Enchantments:\n  - sharpness 5\n"
                          "  - protection 2\n  Attributes:\n    Head:\n      Armor: 3\n      Health: 4\n"
                          "  Options:\n    Unbreakable: true\n    HideFlags: true\n"},
          {"RandomSpawns/s.yml", "Night:\n  Type: Full\n  Worlds: world\n  Chance: 0.1\n  Priority: 1\n"
                                 "  Conditions: []\n"}},
         {},
         {}},
    };
    return cases;
}

class FormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTable, GivesItsFindingsInEachFormat) {
    const FormatCase& c = GetParam();
    TempDir tmp;
    Plant(tmp.path(), c.files);
    const std::vector<Finding> legacy = Check(tmp.path(), FileEncoding::Gbk, PluginFormat::Legacy).findings;
    EXPECT_EQ(ToldOf(legacy, c.legacy), c.legacy) << "the 2014 format";
    const std::vector<Finding> today = Check(tmp.path(), FileEncoding::Gbk, PluginFormat::Modern).findings;
    EXPECT_EQ(ToldOf(today, c.today), c.today) << "today's format";
}

std::string FormatCaseName(const ::testing::TestParamInfo<FormatCase>& c) {
    return c.param.name;
}

INSTANTIATE_TEST_SUITE_P(EachFormat, FormatTable, ::testing::ValuesIn(FormatCases()), FormatCaseName);

// The findings of one file take the format too, for the fuzz target and the parser agreement.
TEST(CheckFileBytes, TakesTheFormat) {
    const std::string mob = "Boss:\n  Type: ZOMBIE\n  LegacySkills:\n  - ignite 5:60\n";
    EXPECT_EQ(Places(CheckFileBytes(mob, FolderKind::Mobs, FileEncoding::Gbk, "Mobs/a.yml")),
              std::vector<Where>{});
    EXPECT_EQ(
        Places(CheckFileBytes(mob, FolderKind::Mobs, FileEncoding::Gbk, "Mobs/a.yml", PluginFormat::Modern)),
        (std::vector<Where>{{"Mobs/a.yml", 3, 3, E}}));
}

// What the program writes (CR LF, two-byte GBK or UTF-8 text, a byte-order mark from another
// editor), in files of all five folders, with every reference defined.
TEST(CleanFolder, GivesNoFinding) {
    const std::string mob = "Boss:\r\n  Type: ZOMBIE\r\n  Display: '&c" + Gbk烈焰() +
                            "''s Boss'\r\n  Health: 20\r\n  Damage: 5.5\r\n  LegacySkills: \r\n"
                            "  - damage 5:10:true <0.5 1 \r\n  Drops: \r\n  - exp 5 \r\n  - Sword 1 0.1 \r\n"
                            "  - 276 1-3 0.5 \r\n  Equipment: \r\n  - Sword:0 \r\n  Options: \r\n"
                            "  - MovementSpeed: 0.3\r\n";
    TempDir tmp;
    Plant(tmp.path(),
          {{"Mobs/boss.yml", mob},
           {"Items/sword.yml", "Sword:\r\n  Id: 276\r\n  Data: 0\r\n  Display: 'x'\r\n  Lore: \r\n"
                               "    - '" +
                                   Gbk烈焰() +
                                   ": #1'\r\n  Enchantments: \r\n"
                                   "  - DAMAGE_ALL:3\r\n  Options: \r\n    Unbreakable: true\r\n"},
           {"RandomSpawns/night.yml", "Night:\r\n  Mobname: Boss \r\n  Worlds: world \r\n"
                                      "  Chance: 0.1 \r\n  Priority: 1 \r\n  Conditions: \r\n"
                                      "  - night \r\n"},
           {"Skills/s.yml", "\xEF\xBB\xBF"
                            "Fire:\n  Skills:\n  - ignite @target\n"},
           {"DropTables/t.yml", ""},
           {"Mobs/notes.md", "not: [yaml"}});
    const CheckReport report = Check(tmp.path());
    EXPECT_EQ(Places(report.findings), std::vector<Where>{});
    EXPECT_EQ(report.files, 5u);
}

// A folder as a server of today has it, written by hand: templates, factions, mechanics with
// braces, targeters and triggers, options as a map, both kinds of colour code, comments, drop
// tables and skills of their own, random spawns of today's keys. Its only faults are planted and
// named in the comments.
TEST(ServerFolder, GivesOnlyItsTrueFindings) {
    const std::string mobs = R"(# Bosses of the castle
CastleGuard:
  Type: WITHER_SKELETON
  Display: '&8Castle Guard'
  Health: 80
  Damage: 6
  Faction: castle
  Options:
    MovementSpeed: 0.25
    PreventOtherDrops: true
    AlwaysShowName: true
  Equipment:
  - GuardBlade:0
  - IRON_HELMET:4
  Skills:
  - damage{a=10} @target ~onAttack
  - potion{type=SLOW;duration=60;level=1} @target ~onAttack 0.3
  - message{m=")" MMG_COLOUR_SIGN R"(cYou shall not pass"} @PlayersInRadius{r=20} ~onSpawn
  - skill{s=GuardFlame} @self ~onTimer:100
  Drops:
  - GuardLoot
  - exp 30
  - GuardBlade 1 0.05
CastleCaptain:
  Template: CastleGuard
  Display: '&4&lCastle Captain'
  Health: 300
  Skills:
  - summon{type=CastleGuard;amount=2} @self ~onDamaged 0.1
  # the colon and blank inside the braces make this line a map: a true finding
  - message{m=Guards: to me} @PlayersInRadius{r=30} ~onDamaged 0.2
)";
    const std::string polar =
        "# 北极熊\nIceBear:\n  Type: POLAR_BEAR\n  Display: '" MMG_COLOUR_SIGN "b冰霜巨熊'\n  Health: 120.5\n"
        "  Damage: 8\n  Options:\n    KnockbackResistance: 0.8\n  Drops:\n"
        "  - PACKED_ICE 1-4 1\n  - money 20\n";
    const std::string items = R"(GuardBlade:
  Id: 267
  Data: 0
  Display: '&7Guard''s Blade'
  Lore:
  - '&8Forged in the castle'
  - '&8Damage: +5'
  Enchantments:
  - DAMAGE_ALL:2
  Options:
    Unbreakable: true
)";
    const std::string spawns = R"(CastleNight:
  Mobname: CastleGuard
  Worlds: world
  Chance: 0.05
  Priority: 1
  Action: add
  Reason: natural
  Biomes:
  - PLAINS
  Conditions:
  - night true
  - lightlevel 0-7
)";
    const std::string drops =
        "GuardLoot:\n  TotalItems: 2\n  Drops:\n  - IRON_INGOT 1-3 0.5\n  - GOLD_NUGGET 2 1\n";
    const std::string skills = "GuardFlame:\n  Cooldown: 10\n  Conditions:\n  - incombat true\n  Skills:\n"
                               "  - ignite{ticks=60} @PlayersInRadius{r=5}\n"
                               "  - effect:particles{p=flame;amount=50} @self\n";
    TempDir tmp;
    Plant(tmp.path(), {{"Mobs/castle.yml", mobs},
                       {"Mobs/north/ice.yml", polar},
                       {"Items/weapons.yml", items},
                       {"RandomSpawns/castle.yml", spawns},
                       {"DropTables/loot.yml", drops},
                       {"Skills/castle.yml", skills}});
    EXPECT_EQ(Places(Check(tmp.path(), FileEncoding::Utf8).findings),
              (std::vector<Where>{{"Mobs/castle.yml", 31, 5, W}}));
}

TEST(CheckFileBytes, GivesTheFileOwnFindingsOnly) {
    // The spawn's monster is nowhere, but that takes the other files to know.
    EXPECT_EQ(Places(CheckFileBytes("Night:\n  Mobname: Nobody\n  Mobname: Boss\n", FolderKind::RandomSpawns,
                                    FileEncoding::Gbk, "RandomSpawns/n.yml")),
              (std::vector<Where>{{"RandomSpawns/n.yml", 3, 3, W}}));
}

TEST(SummaryLine, CountsFilesErrorsAndWarnings) {
    CheckReport report;
    report.files = 3;
    EXPECT_EQ(SummaryLine(report), Gbk("检查了 3 个文件：没有发现问题"));
    report.findings = {{"a", 1, 1, E, "x"}, {"a", 2, 1, W, "y"}, {"b", 1, 1, W, "z"}};
    EXPECT_EQ(SummaryLine(report), Gbk("检查了 3 个文件：1 个错误，2 个警告"));
    // Warnings without an error are still told: "nothing found" would hide them.
    report.findings = {{"a", 2, 1, W, "y"}, {"b", 1, 1, W, "z"}};
    EXPECT_EQ(SummaryLine(report), Gbk("检查了 3 个文件：0 个错误，2 个警告"));
}

TEST(CheckFolder, RefusesWhatIsNoFolder) {
    TempDir tmp;
    Plant(tmp.path(), {{"file.yml", "a: 1\n"}});
    for (const Path& p : {tmp.path() / "missing", tmp.path() / "file.yml"}) {
        std::error_code failure;
        EXPECT_FALSE(CheckFolder(p, {}, failure)) << p;
        EXPECT_TRUE(failure) << p;
    }
}

// Progress after each file; a stop between files keeps what was found and reports no name as
// missing, since the files that define it may not have been read.
TEST(CheckFolder, TellsProgressAndStopsBetweenFiles) {
    TempDir tmp;
    Plant(tmp.path(), {{"Mobs/a.yml", "A:\n  Type: ZOMBIE\n  Health: x\n"},
                       {"Mobs/b.yml", "B:\n  Type: ZOMBIE\n"},
                       {"RandomSpawns/c.yml", "C:\n  Mobname: Nobody\n"}});
    std::vector<std::pair<std::size_t, std::size_t>> told;
    std::atomic<bool> stop = false;
    CheckOptions options;
    options.progress = [&](std::size_t done, std::size_t total) {
        told.emplace_back(done, total);
        if (done == 2) stop = true;
    };
    std::error_code failure;
    std::optional<CheckReport> report = CheckFolder(tmp.path(), options, failure);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->files, 3u);
    EXPECT_EQ(told, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 3}, {2, 3}, {3, 3}}));

    told.clear();
    options.stop = &stop;
    stop = false;
    report = CheckFolder(tmp.path(), options, failure);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->files, 2u);
    EXPECT_EQ(Places(report->findings), (std::vector<Where>{{"Mobs/a.yml", 3, 11, E}}));
}

// Links: a loop is walked once, a link out of the checked folder is not followed (a warning
// says so), a link to a folder inside is walked once under the folder's own name.
TEST(HostileFolder, LinksNeitherLoopNorLeave) {
    TempDir tmp;
    const Path root = tmp.path() / "MythicMobs";
    Plant(root, {{"Mobs/a.yml", "A:\n  Type: ZOMBIE\n"}, {"Items/i.yml", "I:\n  Id: 1\n"}});
    Plant(tmp.path(), {{"outside/x.yml", "A:\n  Type: ZOMBIE\n"}});
    if (!test::MakeSymlink("..", root / "Mobs" / "loop") ||
        !test::MakeSymlink(tmp.path() / "outside", root / "Mobs" / "away") ||
        !test::MakeSymlink("../Items", root / "Mobs" / "again"))
        GTEST_SKIP() << "this system makes no links for this user";
    const CheckReport report = Check(root);
    EXPECT_EQ(Places(report.findings), (std::vector<Where>{{"Mobs/away", 0, 0, W}}));
    EXPECT_EQ(report.files, 2u);
}

TEST(HostileFolder, HugeFileIsAFinding) {
    TempDir tmp;
    Plant(tmp.path(), {{"Mobs/a.yml", "A:\n  Type: ZOMBIE\n"}});
    test::PutSparseFile(tmp.path() / "Mobs" / "huge.yml", kMaxFileBytes + 1);
    EXPECT_EQ(Places(Check(tmp.path()).findings), (std::vector<Where>{{"Mobs/huge.yml", 0, 0, E}}));
}

#ifdef _WIN32
// A file another program holds without sharing cannot be read: a finding, as on POSIX a file
// without read permission.
TEST(HostileFolder, LockedFileIsAFinding) {
    TempDir tmp;
    Plant(tmp.path(), {{"Mobs/a.yml", "A:\n  Type: ZOMBIE\n"}, {"Mobs/locked.yml", "L:\n  Type: ZOMBIE\n"}});
    const HANDLE h = ::CreateFileW((tmp.path() / "Mobs" / "locked.yml").c_str(), GENERIC_READ, 0, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    const std::vector<Where> found = Places(Check(tmp.path()).findings);
    ::CloseHandle(h);
    EXPECT_EQ(found, (std::vector<Where>{{"Mobs/locked.yml", 0, 0, E}}));
}
#else
TEST(HostileFolder, PipeIsAFindingAndNoWait) {
    TempDir tmp;
    Plant(tmp.path(), {{"Mobs/a.yml", "A:\n  Type: ZOMBIE\n"}});
    ASSERT_EQ(::mkfifo((tmp.path() / "Mobs" / "x.yml").c_str(), 0644), 0);
    EXPECT_EQ(Places(Check(tmp.path()).findings), (std::vector<Where>{{"Mobs/x.yml", 0, 0, E}}));
}

// A name that is not UTF-8 (GBK, from an archive made on Chinese Windows) is reported as its own
// bytes: a decoding could make it another file's name.
TEST(HostileFolder, NamesKeepTheirOwnBytes) {
    TempDir tmp;
    fs::create_directories(tmp.path() / "Mobs");
    std::ofstream(tmp.path() / "Mobs" / (Gbk烈焰() + ".yml"), std::ios::binary) << "A:\n  Health: 1\n";
    std::ofstream(tmp.path() / "Mobs" / "\xFF.yml", std::ios::binary) << "B:\n  Health: 1\n";
    const CheckReport report = Check(tmp.path());
    EXPECT_EQ(Places(report.findings),
              (std::vector<Where>{{"Mobs/" + Gbk烈焰() + ".yml", 1, 1, W}, {"Mobs/\xFF.yml", 1, 1, W}}));
}

// Root checking the server account's folder reads nothing through a link that the account planted
// to a file that is not the account's: the rule the writes follow. The account's links to its own
// files, and root's own links, are read.
TEST(HostileFolder, PlantedLinkToAnotherUsersFileIsNotRead) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give links to another user";
    TempDir tmp;
    fs::permissions(tmp.path(), fs::perms(0755));
    Plant(tmp.path(), {{"secret.yml", "Secret:\n  Type: ROOTONLY\n"},
                       {"own.yml", "Own:\n  Type: NOBODYS\n"},
                       {"Mobs/a.yml", "A:\n  Type: ZOMBIE\n"}});
    ASSERT_EQ(::chown((tmp.path() / "own.yml").c_str(), 65534, 65534), 0);
    const struct {
        const char* name;
        const char* leadsTo;
        uid_t owner;
        bool read;
    } links[] = {{"planted.yml", "secret.yml", 65534, false},
                 {"its_own.yml", "own.yml", 65534, true},
                 {"roots.yml", "secret.yml", 0, true}};
    for (const auto& link : links) {
        const Path at = tmp.path() / "Mobs" / link.name;
        ASSERT_TRUE(test::MakeSymlink(tmp.path() / link.leadsTo, at));
        ASSERT_EQ(::lchown(at.c_str(), link.owner, link.owner), 0);
    }
    const CheckReport report = Check(tmp.path());
    // A read link gives the finding of the type it names; the planted one gives a warning that
    // quotes nothing of the file.
    for (const auto& link : links) {
        SCOPED_TRACE(link.name);
        const std::string name = std::string("Mobs/") + link.name;
        std::vector<Finding> of;
        for (const Finding& f : report.findings)
            if (f.file == name) of.push_back(f);
        ASSERT_EQ(of.size(), 1u);
        EXPECT_EQ(of[0].line != 0, link.read);
        EXPECT_EQ(of[0].level, W);
        EXPECT_EQ(of[0].text.find("ROOTONLY") != std::string::npos, link.read && link.owner == 0);
    }
}

// An unreadable file, for an ordinary user: nobody (through setpriv) when the tests run as root,
// who reads every file; otherwise the user running them.
TEST(HostileFolder, UnreadableFileIsAFinding) {
    TempDir tmp;
    fs::permissions(tmp.path(), fs::perms(0755));
    Plant(tmp.path(), {{"Mobs/a.yml", "A:\n  Type: ZOMBIE\n"}, {"Mobs/secret.yml", "S:\n  Type: ZOMBIE\n"}});
    ASSERT_EQ(::chmod((tmp.path() / "Mobs" / "secret.yml").c_str(), 0), 0);
    std::vector<std::string> args;
    if (::geteuid() == 0) args = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    args.insert(args.end(), {MMG_CHECK_AS_USER, tmp.path().string()});
    const CommandRun run = RunCommand(args);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "Mobs/secret.yml:0:0: E\n");
    // Root reads it, as a server run as root would.
    if (::geteuid() == 0) {
        EXPECT_EQ(Places(Check(tmp.path()).findings), std::vector<Where>{});
    }
}

// A program run to its end: what it printed, or "exit N: ..." when it did not end with 0.
std::string RunToEnd(const std::vector<std::string>& args) {
    const CommandRun run = RunCommand(args);
    if (run.status != 0) return "exit " + std::to_string(run.status) + ": " + run.out + run.err;
    return run.out;
}

// check_as_user run as nobody (through setpriv) when the tests run as root, else as the user
// running them.
std::string CheckAsUser(const Path& folder, bool text) {
    std::vector<std::string> args;
    if (::geteuid() == 0) args = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    args.push_back(MMG_CHECK_AS_USER);
    if (text) args.push_back("--text");
    args.push_back(folder.string());
    return RunToEnd(args);
}

// Whether any finding quotes the root-only files' type.
bool QuotesRootsFile(const CheckReport& report) {
    for (const Finding& f : report.findings)
        if (f.text.find("ROOTONLY") != std::string::npos) return true;
    return false;
}

// The race of a planted link, made certain: between the listing and the open, the account swaps
// its own regular file for a link to root's file. What is opened is judged, not what was listed:
// the account's link is not read, root's own link is.
TEST(HostileFolder, ALinkSwappedInAfterTheListingIsJudgedAsOpened) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give links to another user";
    for (const uid_t owner : {uid_t{65534}, uid_t{0}}) {
        SCOPED_TRACE(owner);
        TempDir tmp;
        fs::permissions(tmp.path(), fs::perms(0755));
        Plant(tmp.path(), {{"secret.yml", "Secret:\n  Type: ROOTONLY\n"},
                           {"Mobs/a.yml", "A:\n  Type: ZOMBIE\n"},
                           {"Mobs/zzz.yml", "Z:\n  Type: ZOMBIE\n"}});
        const Path zzz = tmp.path() / "Mobs" / "zzz.yml";
        ASSERT_EQ(::chown((tmp.path() / "Mobs").c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(zzz.c_str(), 65534, 65534), 0);
        CheckOptions options;
        int swapped = 0;
        options.beforeOpen = [&](const Path& path) {
            if (path != zzz) return;
            fs::remove(zzz);
            ASSERT_TRUE(test::MakeSymlink(tmp.path() / "secret.yml", zzz));
            ASSERT_EQ(::lchown(zzz.c_str(), owner, owner), 0);
            ++swapped;
        };
        std::error_code failure;
        const std::optional<CheckReport> report = CheckFolder(tmp.path(), options, failure);
        ASSERT_TRUE(report) << failure.message();
        EXPECT_EQ(swapped, 1);
        EXPECT_EQ(report->files, 2u);
        EXPECT_EQ(QuotesRootsFile(*report), owner == 0);
        std::vector<std::string> rules;
        for (const Finding& f : report->findings)
            rules.push_back(f.file + " " + std::string(RowOf(f.rule).name));
        EXPECT_EQ(rules, owner == 0 ? std::vector<std::string>{"Mobs/zzz.yml type-unknown"}
                                    : std::vector<std::string>{"Mobs/zzz.yml link-not-followed"});
    }
}

// A link that the account planted at a folder inside the checked folder, leading to a root-only
// folder inside it too: at a folder of Mobs (Mobs/sub -> ../private) and at Mobs itself. Root does
// not walk it (one warning, the folder's, and nothing of the folder read); nobody cannot open it
// (an error); root's own link there is walked.
TEST(HostileFolder, APlantedLinkToARootOnlyFolderInsideIsNotWalked) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give links to another user";
    const struct {
        const char* name;
        const char* link;    // under the checked folder
        const char* leadsTo; // relative to the link's folder
        const char* finding; // the folder's finding
    } cases[] = {
        {"a folder of Mobs", "Mobs/sub", "../private", "Mobs/sub"},
        {"Mobs itself", "Mobs", "private", "Mobs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        fs::permissions(tmp.path(), fs::perms(0755));
        Plant(tmp.path(),
              {{"private/secret.yml", "Secret:\n  Type: ROOTONLY\n"}, {"Items/i.yml", "I:\n  Id: 1\n"}});
        fs::create_directories(tmp.path() / "Mobs");
        fs::permissions(tmp.path() / "private", fs::perms(0700));
        const Path link = tmp.path() / c.link;
        if (fs::is_directory(fs::symlink_status(link))) fs::remove(link);
        ASSERT_TRUE(test::MakeSymlink(c.leadsTo, link));

        ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
        CheckReport report = Check(tmp.path());
        EXPECT_FALSE(QuotesRootsFile(report));
        EXPECT_EQ(report.files, 1u);
        ASSERT_EQ(report.findings.size(), 1u);
        EXPECT_EQ(report.findings[0].file, c.finding);
        EXPECT_EQ(report.findings[0].rule, Rule::LinkNotFollowed);
        EXPECT_EQ(CheckAsUser(tmp.path(), false), std::string(c.finding) + ":0:0: E\n");

        ASSERT_EQ(::lchown(link.c_str(), 0, 0), 0);
        report = Check(tmp.path());
        EXPECT_TRUE(QuotesRootsFile(report));
        EXPECT_EQ(report.files, 2u);
    }
}

// The system's reasons are told in Chinese: a file that is a loop of links, a folder that nobody
// may open.
TEST(HostileFolder, TheSystemsReasonsAreChinese) {
    TempDir tmp;
    fs::permissions(tmp.path(), fs::perms(0755));
    Plant(tmp.path(), {{"Mobs/a.yml", "A:\n  Type: ZOMBIE\n"}, {"Items/closed/i.yml", "I:\n  Id: 1\n"}});
    ASSERT_TRUE(test::MakeSymlink("loop.yml", tmp.path() / "Mobs" / "loop.yml"));
    ASSERT_EQ(::chmod((tmp.path() / "Items" / "closed").c_str(), 0), 0);
    const std::string shown = CheckAsUser(tmp.path(), true);
    EXPECT_EQ(shown, "Items/closed:0:0: E 无法打开这个文件夹，里面的文件没有检查：没有读取它的权限。\n"
                     "Mobs/loop.yml:0:0: E 无法读取这个文件：路径上的符号链接层次太多（也许链接成了环）。\n");
}

// A deep tree is walked with each level resolved once: the real path of a folder that is no link
// is its parent's and its name, not a resolution of the whole path at every level (which read
// each link of the path again, level after level). Counted in the system calls that read a link,
// under strace.
TEST(HostileFolder, ADeepTreeResolvesEachLevelOnce) {
    TempDir tmp;
    fs::permissions(tmp.path(), fs::perms(0755));
    constexpr int kLevels = 300;
    Path deepest = tmp.path() / "Mobs";
    for (int i = 0; i < kLevels; ++i)
        deepest /= "d";
    Plant(deepest, {{"a.yml", "A:\n  Type: ZOMBIE\n"}});
    const Path trace = tmp.path() / "trace";
    // The leak check of a sanitizer build cannot work under a tracer, and would fail the program.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string shown =
        RunToEnd({"strace", "-f", "-qq", "-e", "trace=readlink,readlinkat", "-o", trace.string(), "-E",
                  "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0", MMG_CHECK_AS_USER,
                  tmp.path().string()});
    EXPECT_EQ(shown, "");
    std::ifstream in(trace);
    ASSERT_TRUE(in) << shown;
    int calls = 0;
    for (std::string line; std::getline(in, line);)
        calls += line.find("readlink") != std::string::npos ? 1 : 0;
    EXPECT_LT(calls, kLevels) << "readlink calls";
}
#endif

} // namespace
} // namespace mmg::check
