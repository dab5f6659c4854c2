#include "app/shell.h"
#include "core/files.h"
#include "core/settings.h"
#include "qt/application.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#if !defined(_WIN32) && !defined(__APPLE__)
namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Whether one of the platforms Qt is told to try (a list split by ';', each with optional
// ":arguments", as QT_QPA_PLATFORM and -platform take them) can open a window. The desktop ones
// need their server; any other (offscreen, vnc, eglfs) is the caller's own choice.
bool PlatformCanStart(std::string_view platforms) {
    while (!platforms.empty()) {
        const std::size_t end = platforms.find(';');
        std::string_view name = platforms.substr(0, end);
        name = name.substr(0, name.find(':'));
        if (name == "xcb") {
            if (IsSet("DISPLAY")) return true;
        } else if (name.starts_with("wayland")) {
            if (IsSet("WAYLAND_DISPLAY")) return true;
        } else if (!name.empty()) {
            return true;
        }
        if (end == std::string_view::npos) break;
        platforms.remove_prefix(end + 1);
    }
    return false;
}

// Without a display, QApplication ends the process with an abort and an English hint to reinstall;
// the user on a server's console is told instead what the program needs and what runs there.
bool HasDisplay(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-platform" || arg == "--platform") return PlatformCanStart(argv[i + 1]);
    }
    if (IsSet("QT_QPA_PLATFORM")) return PlatformCanStart(std::getenv("QT_QPA_PLATFORM"));
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

void TellNoDisplay() {
    const std::string check = (mmg::ProgramDirOfExecutable() / "mobforge-check").string();
    std::fprintf(stderr,
                 "mobforge 是桌面程序，需要图形界面（X11 或 Wayland），这里没有找到（DISPLAY 或 "
                 "WAYLAND_DISPLAY 没有设置）。请在桌面上启动它。\n"
                 "在没有桌面的服务器上检查插件文件夹，请运行 mobforge-check，它不需要图形界面。\n"
                 "mobforge is a desktop program and needs a display (X11 or Wayland); none was found "
                 "here (DISPLAY or WAYLAND_DISPLAY is not set). Start it on a desktop.\n"
                 "To check a plugin folder on a server without a desktop, run mobforge-check, which "
                 "needs none:\n"
                 "\n"
                 "    %s /srv/minecraft/plugins/MythicMobs\n"
                 "    %s --help\n",
                 check.c_str(), check.c_str());
}

} // namespace
#endif

int main(int argc, char** argv) {
#if !defined(_WIN32) && !defined(__APPLE__)
    if (!HasDisplay(argc, argv)) {
        TellNoDisplay();
        return EXIT_FAILURE;
    }
#endif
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
