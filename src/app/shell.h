#pragma once
// Start-up's wiring of the windows of the table of editors into the registry.

#include "app/editors.h"
#include "core/files.h"
#include "core/settings.h"
#include "qt/window_registry.h"

namespace mmg {

// Hands the registry a factory for each row of the table; the first window's buttons of the rows
// open their windows through the registry. The windows that write and read files share the
// encoding setting, which outlives them.
void RegisterWindows(WindowRegistry& registry, const Path& programDir, FileSettings& encoding);
// Start-up: the folder tree under programDir, then the first window, which it returns. Once it is
// up, it tells what the start found, each once: a settings file that was not read, a program
// folder that cannot be written (unzipped under Program Files), rewrites it settled.
QWidget* StartShell(WindowRegistry& registry, const Path& programDir, FileSettings& encoding);

} // namespace mmg
