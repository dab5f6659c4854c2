#include "app/shell.h"
#include "core/files.h"
#include "qt/application.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    mmg::PrepareApplication(app);
    mmg::WindowRegistry registry;
    mmg::StartShell(registry, mmg::ProgramDirOfExecutable());
    // Runs until the last open window is closed, whichever it is.
    return QApplication::exec();
}
