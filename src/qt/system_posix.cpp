#include "qt/system.h"

#include <QByteArray>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace mmg {

QString PrivateSettingsFolder(const QString& base) {
    // The temporary folder is shared with every account: another one may plant the name first,
    // as a folder of its own or as a link, to read or steer what Qt writes. Only a folder of this
    // user, reached without a link, in a folder where no one else can swap it, will do.
    const QByteArray parent = QFile::encodeName(base);
    struct stat above {};
    if (stat(parent.constData(), &above) != 0) return {};
    if ((above.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (above.st_mode & S_ISVTX) == 0) return {};
    const QByteArray folder = parent + "/mobforge-settings-" + QByteArray::number(geteuid());
    if (mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) return {};
    const int fd = open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st {};
    bool ours = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
    if (ours && (st.st_mode & 07777) != 0700) ours = fchmod(fd, 0700) == 0;
    close(fd);
    return ours ? QFile::decodeName(folder) : QString();
}

QString NowhereFolder() {
    return QStringLiteral("/dev/null/none");
}

// X11 and Wayland hand the clipboard over only while the program runs; a clipboard manager of
// the desktop keeps it afterwards. There is nothing to flush.
void KeepClipboardAfterExit() {}

UserRegistryOutOfReach::UserRegistryOutOfReach() = default;
// Not defaulted: on Windows the destructor gives the registry back, so it is not trivial there.
UserRegistryOutOfReach::~UserRegistryOutOfReach() {}

} // namespace mmg
