#include "app/shell.h"

#include "commands/qt/command_window.h"
#include "core/config_io.h"
#include "items/qt/item_window.h"
#include "mobs/qt/mob_window.h"
#include "qt/qt_services.h"
#include "spawns/qt/spawn_window.h"

#include <QPointer>
#include <QTimer>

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
    // Before any window can write: a file left half rewritten is whole again first.
    const Text recovered = MessageForInterruptedRewrites(RecoverInterruptedRewrites());
    QWidget* mob = registry.open(WindowKind::Mob);
    // Told once the window is up, over it.
    if (!recovered.empty())
        QTimer::singleShot(0, mob, [mob = QPointer<QWidget>(mob), recovered] {
            if (mob) QtServices(mob).showMessage(recovered);
        });
    return mob;
}

} // namespace mmg
