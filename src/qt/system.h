#pragma once
// What the Qt edge asks of the system itself: one implementation per system
// (system_posix.cpp, system_windows.cpp).

#include <QString>

namespace mmg {

// The user's one folder for Qt's settings under base, which every run of the user shares: made
// with mode 0700, or reused when it is a folder of this user and no link. Empty when the name is
// taken by anything else (another user's folder, a link, a file), or base lets others swap it.
QString PrivateSettingsFolder(const QString& base);
// A folder that can never be made, for Qt's settings when there is no private folder: writes then
// fail quietly.
QString NowhereFolder();

// Hands the text last put on the clipboard to the system, so that it stays after the program
// ends, even when it is killed.
void KeepClipboardAfterExit();

// While one lives, the user's registry is out of the process's reach (Windows only; nothing
// elsewhere): see system_windows.cpp.
class UserRegistryOutOfReach {
public:
    UserRegistryOutOfReach();
    ~UserRegistryOutOfReach();
    UserRegistryOutOfReach(const UserRegistryOutOfReach&) = delete;
    UserRegistryOutOfReach& operator=(const UserRegistryOutOfReach&) = delete;

private:
    void* m_key = nullptr;
};

} // namespace mmg
