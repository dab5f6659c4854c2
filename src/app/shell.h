#pragma once
// Start-up's wiring of every window into the registry.

#include "core/files.h"
#include "core/settings.h"
#include "qt/window_registry.h"

namespace mmg {

// Hands the registry a factory for each window; a window that opens another asks the registry.
// The windows that write and read files share the encoding setting, which outlives them.
void RegisterWindows(WindowRegistry& registry, const Path& programDir, EncodingSetting& encoding);
// Start-up: the folder tree under programDir, then MobWindow. Returns the monster window.
QWidget* StartShell(WindowRegistry& registry, const Path& programDir, EncodingSetting& encoding);

} // namespace mmg
