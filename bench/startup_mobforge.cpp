// The program's start-up, as in main.cpp, up to its first shown window (see first_paint.h).

#include "app/shell.h"
#include "core/files.h"
#include "first_paint.h"
#include "qt/window_frame.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    mmg::InstallFontSubstitutions();
    mmg::WindowRegistry registry;
    mmg::bench::FirstPaint watcher;
    QWidget* first = mmg::StartShell(registry, mmg::ProgramDirOfExecutable());
    first->installEventFilter(&watcher);
    return QApplication::exec();
}
