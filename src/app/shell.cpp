#include "app/shell.h"

#include "core/config_io.h"
#include "core/gbk.h"
#include "qt/form_builder.h"
#include "qt/qt_services.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <vector>

namespace mmg {

namespace {

// The first window's buttons that open the other windows.
void WireOpeners(QWidget* first, WindowRegistry& registry) {
    for (const EditorRow& row : Editors()) {
        if (row.button.empty()) continue;
        auto* button = first->findChild<QPushButton*>(
            QString::fromUtf8(row.button.data(), static_cast<qsizetype>(row.button.size())));
        // A button missing from the window is passed over silently. The kind is copied because
        // clicks come after this loop ends.
        if (button) OnClick(button, first, [&registry, kind = row.kind](Services&) { registry.open(kind); });
    }
}

// Unzipped where it may not write (Program Files, a read-only share): no MythicMobs folder, and
// every write would fail alike. Said once, at start.
Text MessageForUnwritableProgramFolder(const Path& programDir, const std::error_code& why) {
    if (why != std::errc::permission_denied && why != std::errc::operation_not_permitted &&
        why != std::errc::read_only_file_system)
        return {};
    return Gbk("程序所在的文件夹不能写入：") + PathForMessage(programDir) +
           Gbk("\r\n程序无法在那里建立 MythicMobs 文件夹，生成的文件都无法保存。") +
           Gbk("\r\n请把整个程序文件夹移到可以写入的位置（例如“文档”或桌面），再从那里启动程序。");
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
    std::vector<Text> told;
    told.push_back(encoding.unread());
    told.push_back(MessageForUnwritableProgramFolder(programDir, CreatePluginFolders(programDir, folders)));
    RemoveStaleTemporaries(folders);
    // Before any window can write: a file left half rewritten is whole again first.
    told.push_back(MessageForInterruptedRewrites(RecoverInterruptedRewrites()));
    std::erase_if(told, [](const Text& message) { return message.empty(); });
    QWidget* mob = registry.open(Editors().front().kind);
    // Told once the window is up, over it.
    if (!told.empty())
        QTimer::singleShot(0, mob, [mob = QPointer<QWidget>(mob), told] {
            for (const Text& message : told)
                if (mob) QtServices(mob).showMessage(message);
        });
    return mob;
}

} // namespace mmg
