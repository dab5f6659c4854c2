#pragma once
// Names the game itself knows, across its versions: entity types and how material names are
// written.

#include <string_view>

namespace mmg::check {

// Whether name is an entity type of some version of the game, or one the monster window offers.
bool IsEntityType(std::string_view name);

// Whether name is written as the game writes its material names: upper-case letters, digits and
// "_".
bool LooksLikeMaterialName(std::string_view name);

} // namespace mmg::check
