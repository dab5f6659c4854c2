/*
 * Gives the registry one factory for each of four windows, then creates the plugin folders, clears
 * stale temporaries and opens the Mob window.
 */
#include "app/shell_window.h"

#include "commands/command_window.h"
#include "items/item_window.h"
#include "mobs/mob_window.h"
#include "spawns/spawn_window.h"

namespace mmg {

void RegisterWindows(WindowRegistry& registry, const Path& programDir) {
    // The folder path is copied, since the factory can run after this function returns.
    registry.setFactory(WindowKind::Mob,
                        [&registry, programDir] { return new MobWindow(programDir, registry); });
    registry.setFactory(WindowKind::Item, [programDir] { return new ItemWindow(programDir); });
    registry.setFactory(WindowKind::Spawn, [programDir] { return new SpawnWindow(programDir); });
    registry.setFactory(WindowKind::Command, [] { return new CommandWindow; });
}

QWidget* StartShell(WindowRegistry& registry, const Path& programDir) {
    // Comes first because the open below needs the Mob factory.
    RegisterWindows(registry, programDir);
    CreatePluginFolders(programDir);
    RemoveStaleTemporaries(programDir);
    return registry.open(WindowKind::Mob);
}

} // namespace mmg
