#pragma once
// Names the game itself knows, across its versions: entity types and how material names are
// written.

#include <optional>
#include <string_view>

namespace mmg::check {

// Whether name is an entity type of some version of the game, one of the plugin's aliases or one
// the monster window offers, in any case and with or without its underscores.
bool IsEntityType(std::string_view name);

// Whether name is the type of MiniaturePets' pets (MPET, MINIATUREPET), in any case: the plugin
// read it from 2.5 to 4.x; today's has no such type (its models go under Model.Type).
bool IsMiniaturePetType(std::string_view name);

// Whether name is a material of some version of the game, compared without case, or written as
// Bukkit writes its material names.
bool IsMaterialName(std::string_view name);

// Whether name is written as the game writes its material names: upper-case letters, digits and
// "_".
bool LooksLikeMaterialName(std::string_view name);

// Today's key of an enchantment by its Bukkit name from before 1.13, compared without case, when
// that name is not itself one of today's keys: servers from 1.20.3 on look a name up as a key,
// so they find "SHARPNESS" and "THORNS" but not "DAMAGE_ALL", which is "sharpness". Nothing for
// any other name.
std::optional<std::string_view> TodaysEnchantmentKey(std::string_view name);

} // namespace mmg::check
