/*
 * Answers which versions know a name, and which material an old id and data value meant, by binary
 * search over tables that the detail functions supply. The three name lookups share one search
 * that ignores ASCII case and returns a bit mask, 0 for an unknown name. The searches need sorted
 * rows: names by their lower-case bytes, legacy runs by id and then by first data value.
 */
#include "core/game_data.h"

#include <charconv>

#include "core/game_data_table.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace mmg::game {
namespace {

// ASCII only: a byte of a GBK character is never taken for a letter.
unsigned char Folded(char c) {
    // Unsigned, so bytes above 127 sort after the ASCII letters instead of turning negative.
    const auto b = static_cast<unsigned char>(c);
    return b >= 'A' && b <= 'Z' ? static_cast<unsigned char>(b - 'A' + 'a') : b;
}

bool FoldedBefore(std::string_view a, std::string_view b) {
    return std::ranges::lexicographical_compare(a, b, std::less{}, Folded, Folded);
}

VersionSet VersionsOf(std::span<const detail::NameVersions> rows, std::string_view name) {
    // The rows' names are in lower case already, so folding keeps the order they are sorted in.
    const auto row = std::ranges::lower_bound(rows, name, FoldedBefore, &detail::NameVersions::name);
    // The search stops at the first row not before name, which may be a later name. Testing the
    // other direction as well proves the two equal.
    if (row == rows.end() || FoldedBefore(name, row->name)) return 0;
    return row->versions;
}

} // namespace

std::span<const std::string_view> Versions() {
    return detail::VersionRows();
}

std::optional<std::string_view> LegacyMaterial(int id, int data) {
    const auto runs = detail::LegacyRuns();
    // The run before the first that starts after the pair holds it, or none does.
    const auto after =
        std::ranges::upper_bound(runs, std::pair{id, data}, std::less{}, [](const detail::LegacyRun& r) {
            return std::pair<int, int>{r.id, r.first};
        });
    if (after == runs.begin()) return std::nullopt;
    const detail::LegacyRun& run = *(after - 1);
    // The run found may belong to a smaller id or end too early: with a run of id 5 covering 2 to
    // 4, data 6 lands on it but exceeds last, so there is no result.
    if (run.id != id || data > run.last) return std::nullopt;
    return run.material;
}

VersionSet MaterialVersions(std::string_view name) {
    return VersionsOf(detail::MaterialRows(), name);
}

VersionSet EntityTypeVersions(std::string_view name) {
    return VersionsOf(detail::EntityTypeRows(), name);
}

VersionSet EnchantmentVersions(std::string_view key) {
    return VersionsOf(detail::EnchantmentRows(), key);
}

namespace {

constexpr BukkitEnchantment kBukkitEnchantments[] = {
    {"ARROW_DAMAGE", "power"},
    {"ARROW_FIRE", "flame"},
    {"ARROW_INFINITE", "infinity"},
    {"ARROW_KNOCKBACK", "punch"},
    {"DAMAGE_ALL", "sharpness"},
    {"DAMAGE_ARTHROPODS", "bane_of_arthropods"},
    {"DAMAGE_UNDEAD", "smite"},
    {"DIG_SPEED", "efficiency"},
    {"DURABILITY", "unbreaking"},
    {"FIRE_ASPECT", "fire_aspect"},
    {"KNOCKBACK", "knockback"},
    {"LOOT_BONUS_BLOCKS", "fortune"},
    {"LOOT_BONUS_MOBS", "looting"},
    {"LUCK", "luck_of_the_sea"},
    {"OXYGEN", "respiration"},
    {"PROTECTION_ENVIRONMENTAL", "protection"},
    {"PROTECTION_EXPLOSIONS", "blast_protection"},
    {"PROTECTION_FALL", "feather_falling"},
    {"PROTECTION_FIRE", "fire_protection"},
    {"PROTECTION_PROJECTILE", "projectile_protection"},
    {"SILK_TOUCH", "silk_touch"},
    {"THORNS", "thorns"},
    {"WATER_WORKER", "aqua_affinity"},
};

} // namespace

std::optional<int> LegacyNumber(std::string_view text) {
    int n = 0;
    // Checked first because from_chars would accept a minus sign. Leading zeros pass, so "007"
    // gives 7.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Digits too large for an int, such as "99999999999", end here with a range error.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

std::span<const BukkitEnchantment> BukkitEnchantments() {
    return kBukkitEnchantments;
}

} // namespace mmg::game
