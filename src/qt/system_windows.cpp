#include "qt/system.h"

#include <QDir>
#include <QFileInfo>

#include <ole2.h>
#include <windows.h>

namespace mmg {

QString PrivateSettingsFolder(const QString& base) {
    // The temporary folder is the user's own on Windows (under the profile).
    QString folder = base + QStringLiteral("/mobforge-settings");
    QDir().mkpath(folder);
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink() || info.isJunction()) return {};
    return folder;
}

QString NowhereFolder() {
    return QStringLiteral("//./NUL/none");
}

// Qt hands the clipboard over lazily (OLE renders the text only when another program asks) and
// flushes it only at a normal exit; flushed now, the system holds the text itself.
void KeepClipboardAfterExit() {
    OleFlushClipboard();
}

// Qt 6.4's file dialog keeps its history, sidebar and view in the registry
// (HKCU\Software\QtProject\OrganizationDefaults\FileDialog), which every Qt program of the user
// shares: QSettings(UserScope, "QtProject") there is always the registry, whatever the default
// format or setPath say. It opens the key when the dialog is made and writes it when the dialog
// goes. During those two moments the process's HKEY_CURRENT_USER is mapped onto HKLM\HARDWARE,
// opened for reading: it has no "Software" key, and being volatile it takes no lasting key, so
// the dialog finds nothing and writes nothing, and nothing of the user's registry is touched.
UserRegistryOutOfReach::UserRegistryOutOfReach() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE", 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    if (RegOverridePredefKey(HKEY_CURRENT_USER, key) != ERROR_SUCCESS) {
        RegCloseKey(key);
        return;
    }
    m_key = key;
}

UserRegistryOutOfReach::~UserRegistryOutOfReach() {
    if (!m_key) return;
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(static_cast<HKEY>(m_key));
}

} // namespace mmg
