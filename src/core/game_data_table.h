#pragma once
// The rows of the game's names, which scripts/gen-game-data.py writes into game_data_table.cpp; for
// game_data.cpp, which looks names up in them.

#include "core/game_data.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace mmg::game::detail {

// A name in lower case, as minecraft-data writes it, and the versions that have it.
struct NameVersions {
    std::string_view name;
    VersionSet versions;
};

// The data values first to last of one legacy id that all stand for one material (block states
// of one block), named in upper case.
struct LegacyRun {
    std::uint16_t id;
    std::uint8_t first;
    std::uint8_t last;
    std::string_view material;
};

std::span<const std::string_view> VersionRows();
// Sorted by name.
std::span<const NameVersions> MaterialRows();
std::span<const NameVersions> EntityTypeRows();
std::span<const NameVersions> EnchantmentRows();
// Sorted by id, then data value; no two overlap.
std::span<const LegacyRun> LegacyRuns();

} // namespace mmg::game::detail
