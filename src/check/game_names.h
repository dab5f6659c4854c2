#pragma once
// Names the game itself knows, across its versions: entity types and how material names are
// written.

#include <optional>
#include <string_view>

namespace mmg::check {

// Whether name is an entity type of some version of the game, or one the monster window offers.
bool IsEntityType(std::string_view name);

// Whether name is written as the game writes its material names: upper-case letters, digits and
// "_".
bool LooksLikeMaterialName(std::string_view name);

// Today's key of an enchantment by its Bukkit name from before 1.13, compared without case, when
// that name is not itself one of today's keys: servers from 1.20.3 on look a name up as a key,
// so they find "SHARPNESS" and "THORNS" but not "DAMAGE_ALL", which is "sharpness". Nothing for
// any other name.
std::optional<std::string_view> TodaysEnchantmentKey(std::string_view name);

} // namespace mmg::check
