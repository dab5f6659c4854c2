#pragma once
// Where the random-spawn files go in the plugin tree.

#include "core/files.h"

#include <string_view>

namespace mmg {

inline constexpr std::string_view kSpawnsFolder = "RandomSpawns";

inline Path SpawnsFolder(const Path& programDir) {
    return PluginFolder(programDir, kSpawnsFolder);
}

} // namespace mmg
