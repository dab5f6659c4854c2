// Copies one text to the system's clipboard through the program's services, on the real Windows
// platform, and is killed at once, as at a crash or a logout:
//   clipboard_copy
// The text is "/mm mobs spawn 烈焰人", as the command window copies a command.
// The test then reads the clipboard from another process.

#include "qt/qt_services.h"

#include <QApplication>

#include <vector>

#include <windows.h>

int main(int argc, char** argv) {
    if (argc != 1) return 2;
    char platform[] = "-platform";
    char windows[] = "windows";
    std::vector<char*> args{argv[0], platform, windows, nullptr};
    int count = 3;
    QApplication app(count, args.data());
    mmg::QtServices(nullptr).copyToClipboard("/mm mobs spawn \xC1\xD2\xD1\xE6\xC8\xCB");
    TerminateProcess(GetCurrentProcess(), 9);
    return 0;
}
