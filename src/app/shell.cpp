#include "app/shell.h"

#include "core/config_io.h"
#include "qt/form_builder.h"
#include "qt/qt_services.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace mmg {

namespace {

// The first window's buttons that open the other windows.
void WireOpeners(QWidget* first, WindowRegistry& registry) {
    for (const EditorRow& row : Editors()) {
        if (row.button.empty()) continue;
        auto* button = first->findChild<QPushButton*>(
            QString::fromUtf8(row.button.data(), static_cast<qsizetype>(row.button.size())));
        if (button) OnClick(button, first, [&registry, kind = row.kind](Services&) { registry.open(kind); });
    }
}

} // namespace

void RegisterWindows(WindowRegistry& registry, const Path& programDir, FileSettings& encoding) {
    const WindowContext context{programDir, encoding, registry};
    for (const EditorRow& row : Editors()) {
        const bool first = &row == &Editors().front();
        registry.setFactory(row.kind, [&registry, context, &row, first] {
            QWidget* window = row.factory(context);
            if (first) WireOpeners(window, registry);
            return window;
        });
    }
}

QWidget* StartShell(WindowRegistry& registry, const Path& programDir, FileSettings& encoding) {
    RegisterWindows(registry, programDir, encoding);
    const std::vector<Path> folders = PluginFolders(programDir);
    CreatePluginFolders(programDir, folders);
    RemoveStaleTemporaries(folders);
    // Before any window can write: a file left half rewritten is whole again first.
    const Text recovered = MessageForInterruptedRewrites(RecoverInterruptedRewrites());
    QWidget* mob = registry.open(Editors().front().kind);
    // Told once the window is up, over it.
    if (!recovered.empty())
        QTimer::singleShot(0, mob, [mob = QPointer<QWidget>(mob), recovered] {
            if (mob) QtServices(mob).showMessage(recovered);
        });
    return mob;
}

} // namespace mmg
