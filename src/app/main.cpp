#include "app/shell.h"
#include "core/files.h"
#include "core/settings.h"
#include "qt/application.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    mmg::PrepareApplication(app);
    const mmg::Path programDir = mmg::ProgramDirOfExecutable();
    // Before the registry: the windows it holds use the setting until they are gone.
    mmg::FileSettings encoding(programDir);
    mmg::WindowRegistry registry(mmg::kWindowKinds);
    mmg::StartShell(registry, programDir, encoding);
    // Runs until the last open window is closed, whichever it is.
    return QApplication::exec();
}
