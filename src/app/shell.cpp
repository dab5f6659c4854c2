#include "app/shell.h"

#include "commands/qt/command_window.h"
#include "items/qt/item_window.h"
#include "mobs/qt/mob_window.h"
#include "spawns/qt/spawn_window.h"

namespace mmg {

void RegisterWindows(WindowRegistry& registry, const Path& programDir, EncodingSetting& encoding) {
    registry.setFactory(WindowKind::Mob, [&registry, &encoding, programDir] {
        return new MobWindow(programDir, registry, encoding);
    });
    registry.setFactory(WindowKind::Item,
                        [&encoding, programDir] { return new ItemWindow(programDir, encoding); });
    registry.setFactory(WindowKind::Spawn,
                        [&encoding, programDir] { return new SpawnWindow(programDir, encoding); });
    registry.setFactory(WindowKind::Command, [] { return new CommandWindow; });
}

QWidget* StartShell(WindowRegistry& registry, const Path& programDir, EncodingSetting& encoding) {
    RegisterWindows(registry, programDir, encoding);
    CreatePluginFolders(programDir);
    RemoveStaleTemporaries(programDir);
    return registry.open(WindowKind::Mob);
}

} // namespace mmg
