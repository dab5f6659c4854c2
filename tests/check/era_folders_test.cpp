// mobforge-check over one plugin folder per era of the plugin, each written by hand in that era's
// forms from the plugin's documentation (tests/check/eras): the shipped examples' style, the forms
// the check once took for faults and the faults it must find. Each folder gives exactly its true
// findings, by file, line, column, level and rule, and nothing else.

#include "check/cli/check_command.h"
#include "ruled.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace mmg::check {

namespace {

constexpr Level E = Level::Error;
constexpr Level W = Level::Warning;

// One line of the command's report, "PATH:LINE:COLUMN: 级别: TEXT [rule]", as its parts; a line of
// another shape keeps its whole text as the file, so that it shows in the comparison.
Ruled Parsed(const std::string& line) {
    Ruled said;
    std::size_t at = line.find(": 错误: ");
    if (at == std::string::npos) {
        at = line.find(": 警告: ");
        said.level = W;
    }
    const std::size_t open = line.rfind(" [");
    const std::size_t column = line.rfind(':', at == std::string::npos ? 0 : at - 1);
    const std::size_t row =
        column == std::string::npos || column == 0 ? std::string::npos : line.rfind(':', column - 1);
    if (at == std::string::npos || open == std::string::npos || !line.ends_with("]") ||
        row == std::string::npos) {
        said.file = line;
        return said;
    }
    said.file = line.substr(0, row);
    // The command shows a path with the system's separators; the cases write it with "/".
    std::replace(said.file.begin(), said.file.end(), '\\', '/');
    said.line = std::stoul(line.substr(row + 1, column - row - 1));
    said.column = std::stoul(line.substr(column + 1, at - column - 1));
    said.rule = line.substr(open + 2, line.size() - open - 3);
    return said;
}

struct EraCase {
    const char* name;
    const char* folder; // under tests/check/eras
    const char* plugin; // --plugin
    const char* encoding;
    std::size_t files; // the files the check reads
    std::vector<Ruled> want;
};

void PrintTo(const EraCase& c, std::ostream* os) {
    *os << c.name;
}

// Every finding below is a true fault of its folder, the folder's comments and names say which.
const std::vector<EraCase>& EraCases() {
    static const std::vector<EraCase> cases = {
        // 2014: the skill lines of 2.0 under Skills and the old ones under LegacySkills, slots as
        // digits, Options as a list, a GBK file; 1.x names of types, vanilla overrides.
        {"Plugin2014",
         "2014",
         "2",
         "gbk",
         7,
         {
             {"DropTables/ExampleDropTables.yml", 7, 5, W, "drop-unknown"}, // gold_ingott
             {"Mobs/ExampleMobs.yml", 18, 5, W, "skill-undefined"},         // KnightRally
             {"Mobs/ExampleMobs.yml", 22, 5, W, "summon-undefined"},        // SkeletalMinon
             {"Mobs/ExampleMobs.yml", 31, 5, W, "drop-unknown"},            // KnigthLoot
             {"Mobs/ExampleMobs.yml", 39, 5, W, "weather-joined"},          // rain600
             {"Mobs/chinese.yml", 10, 5, E, "equipment-base-60"},           // 307:3 unquoted
             {"Mobs/old.yml", 9, 3, W, "key-unread"},                       // Skill
             {"Mobs/old.yml", 11, 3, W, "key-unread"},                      // Drop
             {"Mobs/old.yml", 13, 3, W, "option-at-top-level"},             // NoAI
             {"Mobs/old.yml", 14, 1, W, "name-copy"},                       // PigGuard again
             {"Mobs/old.yml", 20, 1, W, "name-copy-across"},                // SkeletalMinion again
             {"Mobs/old.yml", 27, 5, W, "weather-joined"},                  // in that copy
             {"Mobs/old.yml", 28, 1, E, "name-twice-across"},               // another Zombie
             {"Mobs/old.yml", 33, 1, E, "name-twice"},                      // another Sludge
             {"RandomSpawns/ExampleRandomSpawns.yml", 14, 12, E, "spawn-monster-undefined"}, // PigGaurd
             {"RandomSpawns/ExampleRandomSpawns.yml", 17, 1, E, "spawn-monster-missing"},
             {"Skills/ExampleSkills.yml", 5, 5, W, "skill-undefined"}, // KnightStun
         }},
        // A server of that time that never made a Skills folder: told once.
        {"Plugin2014WithoutSkills",
         "2014-without-skills",
         "2",
         "gbk",
         1,
         {
             {"Mobs/ExampleMobs.yml", 6, 5, W, "skills-folder-missing"},
         }},
        // 4.x: slot words after ":" or a blank, inline items, add-ons' drops, projectiles' skills,
        // keys read in their exact case only, numbers only as YAML numbers, a pack (4.9).
        {"Plugin4",
         "4x",
         "2",
         "utf-8",
         9,
         {
             {"DropTables/ExampleDropTables.yml", 7, 5, W, "drop-unknown"},  // KnightBlad
             {"Mobs/ExampleMobs.yml", 26, 5, W, "skill-undefined"},          // KnightRally
             {"Mobs/ExampleMobs.yml", 29, 5, W, "skill-undefined"},          // KnightSweep
             {"Mobs/ExampleMobs.yml", 30, 5, W, "skill-undefined"},          // onEnd=KnightBurst
             {"Mobs/ExampleMobs.yml", 33, 5, W, "summon-undefined"},         // SkeletalMinon
             {"Mobs/ExampleMobs.yml", 45, 5, W, "drop-unknown"},             // iron_ingott
             {"Mobs/ExampleMobs.yml", 53, 5, W, "key-case"},                 // noAI
             {"Mobs/ExampleMobs.yml", 54, 3, W, "option-at-top-level"},      // Level
             {"Mobs/Old/classic.yml", 9, 11, E, "not-number"},               // '30'
             {"Mobs/Old/classic.yml", 17, 3, W, "key-unread"},               // Skill
             {"Mobs/Old/classic.yml", 19, 3, W, "key-unread"},               // Drop
             {"Mobs/Old/classic.yml", 21, 3, W, "option-at-top-level"},      // NoAI
             {"Mobs/Old/classic.yml", 23, 3, W, "key-case"},                 // display
             {"Mobs/Old/classic.yml", 24, 1, W, "name-copy"},                // PigGuard again
             {"Mobs/Old/classic.yml", 28, 1, W, "name-copy-across"},         // Creeper again
             {"Mobs/Old/classic.yml", 31, 1, E, "name-twice-across"},        // another SkeletalMinion
             {"Mobs/Old/classic.yml", 33, 1, E, "name-twice"},               // another Crawler
             {"Packs/Dungeon/Mobs/dungeon.yml", 6, 5, W, "skill-undefined"}, // RatSqueak
             {"Packs/Dungeon/RandomSpawns/rats.yml", 6, 9, E, "spawn-monster-undefined"},    // DungeonBat
             {"RandomSpawns/ExampleRandomSpawns.yml", 19, 12, E, "spawn-monster-undefined"}, // Crawlr
             {"RandomSpawns/ExampleRandomSpawns.yml", 22, 1, E, "spawn-monster-missing"},
             {"Skills/ExampleSkills.yml", 7, 5, W, "skill-undefined"},  // KnightStun
             {"Skills/ExampleSkills.yml", 17, 5, W, "skill-undefined"}, // onStart=KnightGlow
             {"Skills/ExampleSkills.yml", 20, 3, W, "key-case"},        // cooldown
             {"Skills/ExampleSkills.yml", 21, 3, W, "key-case"},        // skills
         }},
        // Today's plugin: keys in any case, templates, numbers as text, drop tables as equipment,
        // Types as a list, packs with folders in lower case and .yaml files; and what it no longer
        // reads of the older files kept beside today's.
        {"Plugin5",
         "5x",
         "5",
         "utf-8",
         11,
         {
             {"DropTables/ExampleDropTables.yml", 9, 5, W, "drop-unknown"},     // iron_leggins
             {"DropTables/ExampleDropTables.yml", 10, 5, W, "item-numeric-id"}, // 265
             {"Items/ExampleItems.yml", 8, 5, W, "enchantment-legacy-name"},    // DURABILITY
             {"Items/ExampleItems.yml", 14, 7, W, "item-numeric-id"},           // 267
             {"Items/ExampleItems.yml", 16, 5, W, "item-attribute-option"},     // Damage
             {"Mobs/ExampleMobs.yml", 26, 5, E, "equipment-slot-digit"},        // Buckler:5
             {"Mobs/ExampleMobs.yml", 29, 5, W, "skill-undefined"},             // KnightRally
             {"Mobs/ExampleMobs.yml", 32, 5, W, "skill-undefined"},             // KnightSweep
             {"Mobs/ExampleMobs.yml", 33, 5, W, "skill-undefined"},             // onEnd=KnightBurst
             {"Mobs/ExampleMobs.yml", 38, 5, W, "summon-undefined"},            // SkeletalMinon
             {"Mobs/ExampleMobs.yml", 39, 5, W, "element-map"},                 // the ": " in m=
             {"Mobs/ExampleMobs.yml", 50, 5, W, "item-numeric-id"},             // 276
             {"Mobs/ExampleMobs.yml", 51, 5, W, "drop-unknown"},                // iron_ingott
             {"Mobs/ExampleMobs.yml", 67, 1, E, "name-twice"},                  // another Blaze
             {"Mobs/kept/from2014.yml", 7, 3, E, "options-list"},
             {"Mobs/kept/from2014.yml", 9, 3, E, "legacy-skills"},
             {"Mobs/kept/from2014.yml", 12, 5, W, "legacy-skill-line"},
             {"Mobs/kept/from2014.yml", 13, 5, W, "weather-joined"},
             {"Mobs/kept/from2014.yml", 15, 5, E, "equipment-slot-digit"},                   // IRON_HELMET:4
             {"Mobs/kept/from2014.yml", 16, 3, W, "key-unread"},                             // Skill
             {"Mobs/kept/from2014.yml", 18, 3, W, "key-unread"},                             // Drop
             {"Mobs/kept/from2014.yml", 20, 3, W, "option-at-top-level"},                    // NoAI
             {"Mobs/kept/from2014.yml", 29, 9, W, "type-unknown"},                           // MPET
             {"Mobs/kept/from2014.yml", 30, 1, W, "name-copy-across"},                       // ZOMBIE again
             {"Mobs/kept/from2014.yml", 32, 1, E, "name-twice-across"},                      // another Blaze
             {"Packs/Castle/Mobs/guards.yml", 9, 5, W, "skill-undefined"},                   // CastleAlarm
             {"Packs/Castle/randomspawns/castle.yml", 5, 9, E, "spawn-monster-undefined"},   // CastleGaurd
             {"RandomSpawns/ExampleRandomSpawns.yml", 13, 5, E, "spawn-monster-undefined"},  // SkeletalMinon
             {"RandomSpawns/ExampleRandomSpawns.yml", 17, 12, E, "spawn-monster-undefined"}, // Nobody
             {"RandomSpawns/ExampleRandomSpawns.yml", 23, 1, E, "spawn-monster-missing"},
             {"Skills/ExampleSkills.yml", 7, 5, W, "skill-undefined"},  // KnightStun
             {"Skills/ExampleSkills.yml", 17, 5, W, "skill-undefined"}, // onStart=KnightGlow
             {"Skills/ExampleSkills.yml", 22, 5, W, "skill-undefined"}, // KnightHowl
         }},
    };
    return cases;
}

class EraFolder : public ::testing::TestWithParam<EraCase> {};

TEST_P(EraFolder, GivesExactlyItsTrueFindings) {
    const EraCase& c = GetParam();
    const test::TempDir programDir;
    const std::string folder = std::string(MMG_ERA_FOLDERS) + "/" + c.folder;
    const CommandResult result = RunCheckCommand(
        {std::string("--plugin=") + c.plugin, std::string("--encoding=") + c.encoding, folder},
        programDir.path());
    EXPECT_EQ(result.err, "");

    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = result.out.find('\n', start)) != std::string::npos;
         start = end + 1)
        lines.push_back(result.out.substr(start, end - start));
    ASSERT_FALSE(lines.empty());
    // The last line is the summary: every file of the folder was read.
    EXPECT_TRUE(lines.back().starts_with("检查了 " + std::to_string(c.files) + " 个文件")) << lines.back();
    lines.pop_back();
    std::vector<Ruled> said;
    for (const std::string& line : lines)
        said.push_back(Parsed(line));
    EXPECT_EQ(said, c.want);

    const bool errors =
        std::any_of(c.want.begin(), c.want.end(), [](const Ruled& s) { return s.level == E; });
    EXPECT_EQ(result.status, errors ? kFoundErrors : kCheckedClean);
}

std::string EraCaseName(const ::testing::TestParamInfo<EraCase>& c) {
    return c.param.name;
}

INSTANTIATE_TEST_SUITE_P(EachEra, EraFolder, ::testing::ValuesIn(EraCases()), EraCaseName);

// The folders hold the bytes servers have: a checkout that changed line ends or re-encoded the
// GBK file would test other files than these.
TEST(EraFolders, KeepTheirLineEndsAndEncodings) {
    const struct {
        const char* file;
        bool crlf;
    } files[] = {
        {"2014/Mobs/ExampleMobs.yml", true}, {"2014/Mobs/chinese.yml", true},
        {"2014/Mobs/old.yml", false},        {"4x/Mobs/Old/classic.yml", true},
        {"4x/Mobs/ExampleMobs.yml", false},  {"5x/Mobs/kept/from2014.yml", true},
        {"5x/Mobs/ExampleMobs.yml", false},
    };
    for (const auto& [file, crlf] : files) {
        std::ifstream in(std::string(MMG_ERA_FOLDERS) + "/" + file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty()) << file;
        EXPECT_EQ(bytes.find("\r\n") != std::string::npos, crlf) << file;
    }
    // 火焰骑士 in GBK.
    std::ifstream in(std::string(MMG_ERA_FOLDERS) + "/2014/Mobs/chinese.yml", std::ios::binary);
    const std::string gbk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(gbk.find("\xBB\xF0\xD1\xE6\xC6\xEF\xCA\xBF"), std::string::npos);
}

} // namespace

} // namespace mmg::check
