// One run of the program as far as Qt's settings go, for the tests of where they land:
//   settings_run kill|exit
// Prepares the application as the program does, opens Qt's file dialog through the services and
// closes it (the dialog writes its settings when it goes), then is killed, as at a logout or a
// crash, or ends normally.

#include "qt/application.h"
#include "qt/qt_services.h"

#include <QApplication>
#include <QTimer>

#include <cstring>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#endif

int main(int argc, char** argv) {
    if (argc != 2 || (std::strcmp(argv[1], "kill") != 0 && std::strcmp(argv[1], "exit") != 0)) return 2;
    const bool kill = std::strcmp(argv[1], "kill") == 0;
    // Offscreen whatever the environment says (Wine hands on no QT_* variable).
    char platform[] = "-platform";
    char offscreen[] = "offscreen";
    std::vector<char*> args{argv[0], platform, offscreen, nullptr};
    int count = 3;
    QApplication app(count, args.data());
    mmg::PrepareApplication(app);

    QTimer closer;
    closer.setInterval(1);
    QObject::connect(&closer, &QTimer::timeout, &closer, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
    });
    closer.start();
    mmg::FileDialog state;
    mmg::QtServices(nullptr).pickFile(state);
    closer.stop();

    if (kill) {
#ifdef _WIN32
        TerminateProcess(GetCurrentProcess(), 9);
#else
        std::raise(SIGKILL);
#endif
    }
    return 0;
}
