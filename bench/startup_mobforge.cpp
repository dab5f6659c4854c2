// The program's start-up, as in main.cpp, up to its first shown window (see first_paint.h).

#include "app/shell.h"
#include "core/files.h"
#include "first_paint.h"
#include "qt/window_frame.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    mmg::InstallFontSubstitutions();
    const mmg::Path programDir = mmg::ProgramDirOfExecutable();
    mmg::FileSettings encoding(programDir);
    mmg::WindowRegistry registry(mmg::kWindowKinds);
    mmg::bench::FirstPaint watcher;
    QWidget* first = mmg::StartShell(registry, programDir, encoding);
    first->installEventFilter(&watcher);
    return QApplication::exec();
}
