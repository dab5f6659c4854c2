// The folder check over folders written here by hand: one fault of each rule gives exactly its
// finding, a clean folder and a folder as real servers have it give only their true findings,
// and hostile folders (link loops, pipes, unreadable and huge files) end in findings.

#include "check/folder_check.h"
#include "core/gbk.h"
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
#include <sys/wait.h>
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
    std::vector<Where> want;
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
         {{"Mobs/a.yml", 2, 1, E}}},
        {"ColonInPlainValue",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Display: Boss: King\n"}},
         {{"Mobs/a.yml", 3, 16, E}}},
        {"UnclosedQuote",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Display: 'King\n  Type: ZOMBIE\n"}},
         {{"Mobs/a.yml", 4, 1, E}}},
        {"BadIndent",
         FileEncoding::Gbk,
         {{"Items/a.yml", "Sword:\n  Id: 276\n Data: 0\n"}},
         {{"Items/a.yml", 3, 2, E}}},
        {"BytesNeitherUtf8NorGbk",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Display: '" + Gbk烈焰() + "\xFF'\n"}},
         {{"Mobs/a.yml", 3, 15, E}}},
        {"GbkWhereUtf8IsChosen",
         FileEncoding::Utf8,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Display: '" + Gbk烈焰() + "'\n"}},
         {{"Mobs/a.yml", 3, 13, W}}},
        {"Utf8WhereGbkIsChosen",
         FileEncoding::Gbk,
         {{"Items/a.yml", "Sword:\n  Id: 276\n  Lore:\n  - '\xE7\x83\x88\xE7\x84\xB0'\n"}},
         {{"Items/a.yml", 4, 6, W}}},
        {"NameTwiceInOneFile",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\nBoss:\n  Type: SKELETON\nBoss:\n  Type: PIG\n"}},
         {{"Mobs/a.yml", 3, 1, E}, {"Mobs/a.yml", 5, 1, E}}},
        // Names of other folder kinds are no repeats.
        {"NameTwiceAcrossFiles",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n"},
          {"Mobs/sub/b.txt", "Other:\n  Type: PIG\nBoss:\n  Type: COW\n"},
          {"Items/Boss.yml", "Boss:\n  Id: 276\n"}},
         {{"Mobs/sub/b.txt", 3, 1, E}}},
        {"KeyTwiceInOneMapping",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Health: 20\n  Health: 30\n"}},
         {{"Mobs/a.yml", 4, 3, W}}},
        {"NoType", FileEncoding::Gbk, {{"Mobs/a.yml", "Boss:\n  Health: 20\n"}}, {{"Mobs/a.yml", 1, 1, W}}},
        {"EmptyType",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type:\n  Health: 20\n"}},
         {{"Mobs/a.yml", 2, 8, W}}},
        {"TypeNoEntity",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBEE\n"}},
         {{"Mobs/a.yml", 2, 9, W}}},
        {"HealthNotNumber",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Health: lots\n  Damage: 5\n"}},
         {{"Mobs/a.yml", 3, 11, E}}},
        {"DamageQuoted",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Health: 20\n  Damage: '5'\n"}},
         {{"Mobs/a.yml", 4, 11, E}}},
        {"SpawnOfNoMonster",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n"},
          {"RandomSpawns/s.yml", "Night:\n  Mobname: Bosss\n  Worlds: world\n  Chance: 0.1\n"}},
         {{"RandomSpawns/s.yml", 2, 12, E}}},
        // Every other way of naming a drop is accepted: exp, money, ids, a material name, an item
        // of the folder, a drop table of the folder.
        {"DropOfNothingKnown",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Drops:\n  - exp 10\n  - money 5\n  - 276 1 0.5\n"
                         "  - 35:15 1 1\n  - DIAMOND_SWORD 1 0.1\n  - Sword 1 1\n  - BossLoot\n"
                         "  - diamond 1 1\n"},
          {"Items/i.yml", "Sword:\n  Id: 276\n"},
          {"DropTables/t.yml", "BossLoot:\n  Drops:\n  - exp 5\n"}},
         {{"Mobs/a.yml", 11, 5, W}}},
        // A drop table is no equipment.
        {"EquipmentOfNothingKnown",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Equipment:\n  - Sword:0\n  - DIAMOND_HELMET:4\n"
                         "  - BossLoot:3\n"},
          {"Items/i.yml", "Sword:\n  Id: 276\n"},
          {"DropTables/t.yml", "BossLoot:\n  Drops:\n  - exp 5\n"}},
         {{"Mobs/a.yml", 6, 5, W}}},
        {"SlotBeyondFour",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Equipment:\n  - IRON_SWORD:0\n  - IRON_HELMET:5\n"}},
         {{"Mobs/a.yml", 5, 5, E}}},
        // YAML 1.1 reads 276:4 as a number in base 60: the slot is gone.
        {"SlotReadAsNumber",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Equipment:\n  - 276:4\n"}},
         {{"Mobs/a.yml", 4, 5, E}}},
        {"SkillReadAsMap",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Skills:\n  - damage{a=10} @target ~onAttack\n"
                         "  - message{m=Hi: there} @self ~onSpawn\n"}},
         {{"Mobs/a.yml", 5, 5, W}}},
        {"DropReadAsNothing",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Drops:\n  - exp 10\n  -\n  - money 1\n"}},
         {{"Mobs/a.yml", 5, 4, W}}},
        {"LegacySkillReadAsList",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  LegacySkills:\n  - [ignite, 5]\n"}},
         {{"Mobs/a.yml", 4, 5, W}}},
        {"UnquotedAnchor",
         FileEncoding::Gbk,
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Display: &cBoss\n"}},
         {{"Mobs/a.yml", 3, 12, E}}},
        // The alias needs an anchor on a text, which is a fault of its own.
        {"UnquotedAlias",
         FileEncoding::Gbk,
         {{"Items/a.yml", "Sword:\n  Id: &i 276\n  Display: *i\n"}},
         {{"Items/a.yml", 2, 7, E}, {"Items/a.yml", 3, 12, E}}},
    };
    return cases;
}

class RuleTable : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RuleTable, GivesExactlyItsFinding) {
    const RuleCase& c = GetParam();
    TempDir tmp;
    Plant(tmp.path(), c.files);
    EXPECT_EQ(Places(Check(tmp.path(), c.expected).findings), c.want);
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
    bool operator==(const Told&) const = default;
};

void PrintTo(const Told& t, std::ostream* os) {
    PrintTo(Where{t.file, t.line, t.column, t.level}, os);
    *os << " \"" << t.says << "\"";
}

std::vector<Told> ToldOf(const std::vector<Finding>& findings, const std::vector<Told>& want) {
    // Each finding with the part of the wanted one at its place when its text holds it, so a
    // wrong text shows as the whole text.
    std::vector<Told> out;
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const Finding& f = findings[i];
        const std::string text = GbkToUtf8Lossy(f.text);
        const std::string& part = i < want.size() ? want[i].says : text;
        out.push_back(
            {f.file, f.line, f.column, f.level, text.find(part) != std::string::npos ? part : text});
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
         {{"Mobs/a.yml", 3, 3, E, "Skills"}}},
        {"OptionsAsAList",
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Options:\n  - FollowRange: 1\n  - MovementSpeed: 0.2\n"
                         "Map:\n  Type: PIG\n  Options:\n    FollowRange: 1\n"
                         "None:\n  Type: PIG\n  Options: []\n"
                         "Empty:\n  Type: PIG\n  Options: {}\n"},
          {"Items/i.yml", "Sword:\n  Id: DIAMOND_SWORD\n  Options:\n  - Unbreakable: true\n"}},
         {},
         {{"Items/i.yml", 3, 3, E, "FollowRange: 1"}, {"Mobs/a.yml", 3, 3, E, "FollowRange: 1"}}},
        // Slot 5 was beyond the 2014 window's slots; today each digit has its word.
        {"SlotsAsDigits",
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Equipment:\n  - Sword:0\n  - Shield:5\n"
                         "  - IRON_HELMET:4\n  - IRON_BOOTS:1\n"},
          {"Items/i.yml", "Sword:\n  Id: DIAMOND_SWORD\nShield:\n  Id: SHIELD\n"}},
         {{"Mobs/a.yml", 5, 5, E, "0 到 4"}},
         {{"Mobs/a.yml", 4, 5, E, "- Sword HAND"},
          {"Mobs/a.yml", 5, 5, E, "- Shield OFFHAND"},
          {"Mobs/a.yml", 6, 5, E, "- IRON_HELMET HEAD"},
          {"Mobs/a.yml", 7, 5, E, "- IRON_BOOTS FEET"}}},
        // Today's slot words, after a ":" or a blank, in any case; the 2014 format knew none.
        {"SlotsAsWords",
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Equipment:\n  - IRON_HELMET HEAD\n"
                         "  - DIAMOND_SWORD:HAND\n  - Sword offhand 1 0.5\n"
                         "  - DIAMOND_BOOTS{name=\"a b\"} FEET\n  - Sword\n  - Sword 1\n  - Sword HEDA\n"},
          {"Items/i.yml", "Sword:\n  Id: DIAMOND_SWORD\n"}},
         {{"Mobs/a.yml", 4, 5, E, ":0"},
          {"Mobs/a.yml", 4, 5, W, "IRON_HELMET HEAD"},
          {"Mobs/a.yml", 5, 5, E, "HAND"},
          {"Mobs/a.yml", 6, 5, E, ":0"},
          {"Mobs/a.yml", 6, 5, W, "Sword offhand 1 0.5"},
          {"Mobs/a.yml", 7, 5, E, ":0"},
          {"Mobs/a.yml", 7, 5, W, "DIAMOND_BOOTS{name"},
          {"Mobs/a.yml", 8, 5, E, ":0"},
          {"Mobs/a.yml", 9, 5, E, ":0"},
          {"Mobs/a.yml", 9, 5, W, "Sword 1"},
          {"Mobs/a.yml", 10, 5, E, ":0"},
          {"Mobs/a.yml", 10, 5, W, "Sword HEDA"}},
         {{"Mobs/a.yml", 8, 5, E, "IRON_HELMET HEAD"},
          {"Mobs/a.yml", 9, 5, E, "IRON_HELMET HEAD"},
          {"Mobs/a.yml", 10, 5, E, "“HEDA”"}}},
        {"ItemAttributesUnderOptions",
         {{"Items/i.yml", "Sword:\n  Id: DIAMOND_SWORD\n  Options:\n    Damage: 8\n    Unbreakable: true\n"
                          "    movementspeed: 0.2\n    HideFlags: true\n"
                          "Today:\n  Id: DIAMOND_SWORD\n  Attributes:\n    MainHand:\n      Damage: 8\n"
                          "  Options:\n    Unbreakable: true\n"}},
         {},
         {{"Items/i.yml", 4, 5, W, "Damage: 8"}, {"Items/i.yml", 6, 5, W, "movementspeed: 0.2"}}},
        // Names that are today's keys as well are found by today's servers.
        {"LegacyEnchantmentNames",
         {{"Items/i.yml", "Sword:\n  Id: DIAMOND_SWORD\n  Enchantments:\n  - DAMAGE_ALL:5\n  - durability 3\n"
                          "  - LUCK:2\n  - ARROW_FIRE\n  - KNOCKBACK:2\n  - sharpness 5\n  - SHARPNESS:5\n"
                          "  - thorns 1\n"}},
         {},
         {{"Items/i.yml", 4, 5, W, "- sharpness 5"},
          {"Items/i.yml", 5, 5, W, "- unbreaking 3"},
          {"Items/i.yml", 6, 5, W, "- luck_of_the_sea 2"},
          {"Items/i.yml", 7, 5, W, "- flame 1"}}},
        {"NumericItemIds",
         {{"Items/i.yml", "Sword:\n  Id: 276\nWool:\n  Material: 35:15\nBlade:\n  Id: IRON_SWORD\n"},
          {"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Drops:\n  - 276 1 0.5\n  - 35:15 1 1\n"
                         "  - DIAMOND_SWORD 1 0.5\n  - exp 10\n  - Sword 1 1\n"
                         "  - DIAMOND_SWORD{name=\"A b\"} 1 1\n  Equipment:\n  - 276 HAND\n"}},
         {{"Mobs/a.yml", 9, 5, W, "DIAMOND_SWORD{name"},
          {"Mobs/a.yml", 11, 5, E, ":0"},
          {"Mobs/a.yml", 11, 5, W, "276 HAND"}},
         {{"Items/i.yml", 2, 7, W, "276"},
          {"Items/i.yml", 4, 13, W, "35:15"},
          {"Mobs/a.yml", 4, 5, W, "276"},
          {"Mobs/a.yml", 5, 5, W, "35:15"},
          {"Mobs/a.yml", 11, 5, W, "276"}}},
        {"LegacyLinesUnderSkills",
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  Skills:\n  - damage 3:10:true <0.1 0.5\n"
                         "  - msg 10:'hi' =0 1\n  - skill{s=Fireball} @target ~onTimer:100\n"
                         "  - message{m=\"a:b\"} @PIR{r=10}\n  - heal{amount=5} @self <50% 0.5\n"
                         "  - suicide\n  - teleport @target\n"
                         "  - damage{amount=10;ignoreArmor=true} @PlayersInRadius{r=3} <10% 0.5\n"
                         "  - message{m=\"hi\"} @PlayersOnServer ~onDeath 1\n"}},
         {},
         {{"Mobs/a.yml", 4, 5, W, "damage{amount=10;ignoreArmor=true}"},
          {"Mobs/a.yml", 5, 5, W, "damage{amount=10;ignoreArmor=true}"}}},
        // The 2014 window's weather line, in either format.
        {"WeatherWithoutSeparator",
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n  LegacySkills:\n  - weather rain600 <1 1\n"
                         "  - weather thunder:100 <1 1\n"
                         "  Skills:\n  - weather clear20\n  - weather{type=stormy;duration=100}\n"}},
         {{"Mobs/a.yml", 4, 5, W, "weather{type=rainy;duration=600}"},
          {"Mobs/a.yml", 7, 5, W, "weather{type=sunny;duration=20}"}},
         {{"Mobs/a.yml", 3, 3, E, "LegacySkills"},
          {"Mobs/a.yml", 4, 5, W, "weather rain:600"},
          {"Mobs/a.yml", 7, 5, W, "weather clear:20"}}},
        // The random spawn's monster under Type, as today's documentation writes it, or as a list
        // of Types; both read by the plugin since 4.x.
        {"SpawnMonsterUnderType",
         {{"Mobs/a.yml", "Boss:\n  Type: ZOMBIE\n"},
          {"RandomSpawns/s.yml", "Day:\n  Type: Boss\n  Worlds: world\nNight:\n  Type: Bosss\n"
                                 "Both:\n  Types:\n  - Boss 1\n  - Nobody 2\n"}},
         {{"RandomSpawns/s.yml", 5, 9, E, "Bosss"}, {"RandomSpawns/s.yml", 9, 5, E, "Nobody"}},
         {{"RandomSpawns/s.yml", 5, 9, E, "Bosss"}, {"RandomSpawns/s.yml", 9, 5, E, "Nobody"}}},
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

// A name that is not UTF-8 (GBK, from an archive made on Chinese Windows) is reported in UTF-8.
TEST(HostileFolder, NamesComeOutAsUtf8) {
    TempDir tmp;
    fs::create_directories(tmp.path() / "Mobs");
    std::ofstream(tmp.path() / "Mobs" / (Gbk烈焰() + ".yml"), std::ios::binary) << "A:\n  Health: 1\n";
    std::ofstream(tmp.path() / "Mobs" / "\xFF.yml", std::ios::binary) << "B:\n  Health: 1\n";
    const CheckReport report = Check(tmp.path());
    EXPECT_EQ(Places(report.findings), (std::vector<Where>{{"Mobs/\xE7\x83\x88\xE7\x84\xB0.yml", 1, 1, W},
                                                           {"Mobs/\xEF\xBF\xBD.yml", 1, 1, W}}));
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
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string shown;
    char buffer[4096];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
        shown.append(buffer, static_cast<std::size_t>(got));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
    EXPECT_EQ(shown, "Mobs/secret.yml:0:0: E\n");
    // Root reads it, as a server run as root would.
    if (::geteuid() == 0) {
        EXPECT_EQ(Places(Check(tmp.path()).findings), std::vector<Where>{});
    }
}
#endif

} // namespace
} // namespace mmg::check
