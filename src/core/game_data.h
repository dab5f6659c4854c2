#pragma once
// The game's own names by version: materials, the legacy numeric item ids and their names since
// the flattening of 1.13, entity types and enchantments. Generated from a pinned copy of
// minecraft-data (scripts/gen-game-data.py); the writers of today's format and the folder check
// use the same tables, so they never disagree.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace mmg::game {

// The versions the tables know, oldest first ("1.7.10" ... "1.21.4"). A set of versions is a
// bit mask over this list: bit i stands for Versions()[i].
std::span<const std::string_view> Versions();
using VersionSet = std::uint32_t;

// A legacy id or data value as a text writes it: digits only, as the old game wrote them ("276",
// "15"); nothing for any other text (a material's name, a sign, a blank).
std::optional<int> LegacyNumber(std::string_view text);

// The material of a legacy numeric id and data value (276 and 0, 35 and 15) as the game named it
// at the flattening of 1.13, in upper case ("DIAMOND_SWORD", "BLACK_WOOL"; a few were renamed
// since, such as "GRASS"); nothing when the legacy table has no such pair. An id whose data value
// the table does not hold is not guessed.
std::optional<std::string_view> LegacyMaterial(int id, int data);

// The versions in which name, compared without case, is an item or block of the game (its
// minecraft-data name: "diamond_sword", "wool"); 0 when none.
VersionSet MaterialVersions(std::string_view name);
// The same for entity types ("zombie", "zombie_pigman", "zombified_piglin").
VersionSet EntityTypeVersions(std::string_view name);
// The same for enchantment keys ("sharpness"; minecraft-data's names).
VersionSet EnchantmentVersions(std::string_view key);

// Bukkit's enchantment names before 1.13 (what the 2014 format writes, "DAMAGE_ALL") beside the
// game's keys that today's plugin looks them up by ("sharpness"): the 22 names the item window
// offers and LUCK. Kept by hand; a test holds every key to the generated tables.
struct BukkitEnchantment {
    std::string_view bukkit;
    std::string_view key;
};
std::span<const BukkitEnchantment> BukkitEnchantments();

} // namespace mmg::game
