#include "app/files.h"
#include "app/qt/window_frame.h"
#include "app/shell_window.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    mmg::InstallFontSubstitutions();
    mmg::WindowRegistry registry;
    mmg::StartShell(registry, mmg::ProgramDirOfExecutable());
    // Runs until the last open window is closed, whichever it is.
    return QApplication::exec();
}
