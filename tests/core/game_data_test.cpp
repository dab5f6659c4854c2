#include "core/game_data.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mmg::game {
namespace {

// The versions first to last of Versions(), as a set.
VersionSet Span(std::string_view first, std::string_view last) {
    const auto versions = Versions();
    const auto from = std::find(versions.begin(), versions.end(), first) - versions.begin();
    const auto to = std::find(versions.begin(), versions.end(), last) - versions.begin();
    VersionSet set = 0;
    for (auto i = from; i <= to && i < static_cast<std::ptrdiff_t>(versions.size()); ++i)
        set |= VersionSet{1} << i;
    return set;
}

const VersionSet kEvery = Span("1.7.10", "1.21.4");
const VersionSet kFlattened = Span("1.13.2", "1.21.4");

TEST(GameData, VersionsAreOneReleaseOfEachMinorLineOldestFirst) {
    const std::vector<std::string_view> expected = {"1.7.10", "1.8.8",  "1.9.4",  "1.10.2", "1.11.2",
                                                    "1.12.2", "1.13.2", "1.14.4", "1.15.2", "1.16.5",
                                                    "1.17.1", "1.18.2", "1.19.4", "1.20.6", "1.21.4"};
    EXPECT_EQ(std::vector<std::string_view>(Versions().begin(), Versions().end()), expected);
}

TEST(GameData, LegacyIdAndDataValueGiveTheFlattenedNameOrNothing) {
    const struct {
        int id, data;
        std::optional<std::string_view> material;
    } cases[] = {
        {276, 0, "DIAMOND_SWORD"},
        {35, 0, "WHITE_WOOL"},
        {35, 15, "BLACK_WOOL"},
        {0, 0, "AIR"},                // the first pair of the table
        {2267, 0, "MUSIC_DISC_WAIT"}, // and its last
        {145, 1, "CHIPPED_ANVIL"},    // the item's name, not the block's (an anvil facing west)
        {17, 13, "SPRUCE_WOOD"},      // only the blocks have it
        {145, 5, "CHIPPED_ANVIL"},    // inside a run of block states (4 to 7)
        {276, 1, std::nullopt},       // a data value the table does not hold is not guessed
        {35, 16, std::nullopt},
        {383, 50, std::nullopt}, // a spawn egg's data value named the creature; the table has none
        {2268, 0, std::nullopt},
        {-1, 0, std::nullopt},
        {276 + 65536, 0, std::nullopt}, // no wrap into the table's 16 bits
        {35, -1, std::nullopt},
        {35, 15 + 256, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LegacyMaterial(c.id, c.data), c.material) << c.id << ":" << c.data;
}

TEST(GameData, NamesAreLookedUpWithoutCaseInTheirVersions) {
    using Lookup = VersionSet (*)(std::string_view);
    const struct {
        Lookup lookup;
        std::string_view name;
        VersionSet versions;
    } cases[] = {
        {MaterialVersions, "diamond_sword", kEvery},
        {MaterialVersions, "DIAMOND_SWORD", kEvery},
        {MaterialVersions, "Diamond_Sword", kEvery},
        {MaterialVersions, "wool", Span("1.7.10", "1.12.2")},
        {MaterialVersions, "WHITE_WOOL", kFlattened},
        {MaterialVersions, "short_grass", Span("1.20.6", "1.21.4")},
        {MaterialVersions, "diamond_spade", 0}, // Bukkit's name before 1.13, never the game's
        {MaterialVersions, "diamond_swor", 0},
        {MaterialVersions, "diamond_sword ", 0},
        {MaterialVersions, "", 0},
        {MaterialVersions, "\xBD\xA9\xCA\xAC", 0},
        {EntityTypeVersions, "zombie", kEvery},
        {EntityTypeVersions, "zombie_pigman", Span("1.11.2", "1.15.2")},
        {EntityTypeVersions, "ZOMBIFIED_PIGLIN", Span("1.16.5", "1.21.4")},
        {EntityTypeVersions, "PigZombie", Span("1.7.10", "1.10.2")}, // the ids before 1.11
        {EntityTypeVersions, "iron_golem", kFlattened},              // minecraft-data's 1.13.2 has a typo
        {EntityTypeVersions, "Fishing Hook", 0},                     // a label of minecraft-data's
        {EntityTypeVersions, "wool", 0},
        {EnchantmentVersions, "sharpness", kEvery},
        {EnchantmentVersions, "Sharpness", kEvery},
        {EnchantmentVersions, "mending", Span("1.9.4", "1.21.4")},
        {EnchantmentVersions, "damage_all", 0}, // Bukkit's name
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.lookup(c.name), c.versions) << c.name;
}

// Skipped without the package: the tests need no network.
TEST(GameData, GeneratorReproducesTheCommittedTableByteForByte) {
    const char* package = std::getenv("MMG_MINECRAFT_DATA");
    if (package == nullptr || *package == '\0')
        GTEST_SKIP() << "MMG_MINECRAFT_DATA names no unpacked minecraft-data 3.119.0";
    const test::TempDir dir;
    const Path output = dir.path() / "game_data_table.cpp";
    const std::string command = std::string("python3 \"") + MMG_GEN_GAME_DATA + "\" \"" + package +
                                "\" --output \"" + output.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_TRUE(test::ReadFileForTest(output) == test::ReadFileForTest(MMG_GAME_DATA_TABLE))
        << "run scripts/gen-game-data.py again and commit its output";
}

} // namespace
} // namespace mmg::game

namespace mmg::game {
namespace {

// The hand-kept table of Bukkit's names against the generated one: each key is an enchantment of
// today's game, and each name is written as Bukkit wrote them.
TEST(GameData, EveryBukkitEnchantmentNameHasTodaysKey) {
    const VersionSet today = VersionSet{1} << (Versions().size() - 1);
    EXPECT_EQ(BukkitEnchantments().size(), 23u);
    for (const BukkitEnchantment& e : BukkitEnchantments()) {
        EXPECT_NE(EnchantmentVersions(e.key) & today, 0u) << e.key;
        EXPECT_EQ(e.bukkit.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_"), std::string_view::npos)
            << e.bukkit;
    }
}

} // namespace
} // namespace mmg::game

namespace mmg::game {
namespace {

TEST(GameData, ALegacyNumberIsDigitsOnly) {
    EXPECT_EQ(LegacyNumber("276"), 276);
    EXPECT_EQ(LegacyNumber("015"), 15);
    for (const std::string_view no : {"", "+5", "-1", "27a", " 5", "DIAMOND_SWORD", "99999999999"})
        EXPECT_FALSE(LegacyNumber(no)) << no;
}

} // namespace
} // namespace mmg::game
