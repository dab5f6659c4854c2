#pragma once
// Where the item files go in the plugin tree.

#include "core/files.h"

#include <string_view>

namespace mmg {

inline constexpr std::string_view kItemsFolder = "Items";

inline Path ItemsFolder(const Path& programDir) {
    return PluginFolder(programDir, kItemsFolder);
}

} // namespace mmg
