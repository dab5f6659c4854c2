#pragma once
// Where the monster files go in the plugin tree.

#include "core/files.h"

#include <string_view>

namespace mmg {

inline constexpr std::string_view kMobsFolder = "Mobs";

inline Path MobsFolder(const Path& programDir) {
    return PluginFolder(programDir, kMobsFolder);
}

} // namespace mmg
