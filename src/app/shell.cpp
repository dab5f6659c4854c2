#include "app/shell.h"

#include "commands/qt/command_window.h"
#include "items/qt/item_window.h"
#include "mobs/qt/mob_window.h"
#include "spawns/qt/spawn_window.h"

namespace mmg {

void RegisterWindows(WindowRegistry& registry, const Path& programDir) {
    registry.setFactory(WindowKind::Mob,
                        [&registry, programDir] { return new MobWindow(programDir, registry); });
    registry.setFactory(WindowKind::Item, [programDir] { return new ItemWindow(programDir); });
    registry.setFactory(WindowKind::Spawn, [programDir] { return new SpawnWindow(programDir); });
    registry.setFactory(WindowKind::Command, [] { return new CommandWindow; });
}

QWidget* StartShell(WindowRegistry& registry, const Path& programDir) {
    RegisterWindows(registry, programDir);
    CreatePluginFolders(programDir);
    RemoveStaleTemporaries(programDir);
    return registry.open(WindowKind::Mob);
}

} // namespace mmg
