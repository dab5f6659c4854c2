// The pictures of the windows for docs/images: the program started over a sample folder, each
// window of the table of editors opened as its button opens it, the editors filled by reading a
// sample file as 读入配置 reads it, the check window once its check has ended. A picture is what the
// window paints, without a window manager's frame. Run by scripts/render-windows.sh.
#include "app/editors.h"
#include "app/shell.h"
#include "check/qt/check_window.h"
#include "core/files.h"
#include "core/settings.h"
#include "items/qt/item_window.h"
#include "mobs/qt/mob_window.h"
#include "qt/application.h"
#include "qt/window_registry.h"
#include "spawns/qt/spawn_window.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using mmg::WindowKind;

struct Picture {
    WindowKind kind;
    const char* file;   // in the output folder
    const char* sample; // what the window reads first, under MythicMobs; none when empty
};

constexpr Picture kPictures[] = {
    {WindowKind::Mob, "mob-window.png", "Mobs/骷髅王.yml"},
    {WindowKind::Item, "item-window.png", "Items/烈焰之剑.yml"},
    {WindowKind::Spawn, "spawn-window.png", "RandomSpawns/夜晚骷髅.yml"},
    {WindowKind::Command, "command-window.png", ""},
    {WindowKind::Check, "check-window.png", ""},
};

// Lets the window lay itself out and paint, and a check run, for at most ms.
template <class Done> void WaitFor(Done done, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void Read(QWidget* window, WindowKind kind, const mmg::Path& file, const mmg::FileSettings& settings) {
    const mmg::FileEncoding choice = settings.current();
    const mmg::PluginFormat chosen = settings.plugin();
    if (kind == WindowKind::Mob) qobject_cast<mmg::MobWindow*>(window)->readFile(file, choice, chosen);
    if (kind == WindowKind::Item) qobject_cast<mmg::ItemWindow*>(window)->readFile(file, choice, chosen);
    if (kind == WindowKind::Spawn) qobject_cast<mmg::SpawnWindow*>(window)->readFile(file, choice, chosen);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_pictures PROGRAM_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    QApplication app(argc, argv);
    mmg::PrepareApplication(app);
    const mmg::Path programDir = argv[1];
    const QString output = QString::fromLocal8Bit(argv[2]);
    mmg::FileSettings settings(programDir);
    mmg::WindowRegistry registry(mmg::kWindowKinds);
    mmg::StartShell(registry, programDir, settings);

    // A message means the sample is not what the window writes (a read that tells of lines it
    // would not write, a check that could not run): it is printed and closed, and the run fails.
    bool told = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [&told] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            std::fprintf(stderr, "message: %s\n", label->text().toUtf8().constData());
        told = true;
        dialog->reject();
    });
    watch.start(100);

    bool failed = false;
    for (const Picture& p : kPictures) {
        QWidget* window = registry.open(p.kind);
        if (!window) {
            std::fprintf(stderr, "no window for %s\n", p.file);
            failed = true;
            continue;
        }
        if (*p.sample) {
            const std::string_view sample = p.sample;
            Read(window, p.kind, mmg::PluginRoot(programDir) / std::u8string(sample.begin(), sample.end()),
                 settings);
        }
        auto* check = qobject_cast<mmg::CheckWindow*>(window);
        WaitFor([check] { return check && !check->checking(); }, check ? 10000 : 300);
        // Pictured as the window the user works in, active, but without a caret or a focus frame:
        // where the focus lands after a read or a check depends on timing, and the same window
        // should give the same picture. Without a window manager the display activates a window
        // only when asked.
        window->activateWindow();
        WaitFor([window] { return window->isActiveWindow(); }, 2000);
        if (QWidget* focus = window->focusWidget()) focus->clearFocus();
        WaitFor([] { return false; }, 200);
        const QString path = output + QStringLiteral("/") + QString::fromUtf8(p.file);
        if (!window->grab().save(path, "PNG")) {
            std::fprintf(stderr, "could not write %s\n", path.toUtf8().constData());
            failed = true;
        }
        window->hide();
    }
    return failed || told ? EXIT_FAILURE : EXIT_SUCCESS;
}
