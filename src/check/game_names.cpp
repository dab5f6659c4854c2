#include "check/game_names.h"

namespace mmg::check {

bool IsEntityType(std::string_view) {
    return true;
}

bool LooksLikeMaterialName(std::string_view) {
    return true;
}

} // namespace mmg::check
