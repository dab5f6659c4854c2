// Files on POSIX systems: descriptors, modes and owners, symbolic links followed by hand.

#include "core/files.h"
#include "core/files_system.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <new>
#include <pwd.h>
#include <signal.h>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace mmg {

namespace {

using detail::TemporaryName;
using detail::WriterOfTemporary;

// Closes a descriptor when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Closes now; false when the close reports an error (for a written file: data may be lost).
    bool close() {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

std::error_code LastError() {
    return {errno, std::generic_category()};
}

std::error_code WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// A new, empty file next to the target with a name of its own. A new file is created with mode
// 0666 so the umask decides, as for any file the program would create directly; a replacement
// starts private and gets the old file's mode once written.
int CreateTemporary(const Path& folder, mode_t mode, Path& created) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const Path candidate = folder / TemporaryName(::getpid(), counter.fetch_add(1));
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            created = candidate;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// Linux's own bound for the links of one path.
constexpr int kMaxLinkHops = 40;

FileKind KindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Folder;
    if (S_ISLNK(mode)) return FileKind::Link;
    if (S_ISFIFO(mode)) return FileKind::Fifo;
    if (S_ISSOCK(mode)) return FileKind::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
    return FileKind::Other;
}

WriteResult Stopped(std::errc reason, const Path& where, FileKind kind) {
    WriteResult result = std::make_error_code(reason);
    result.where = where;
    result.kind = kind;
    return result;
}

std::string AccountName(uid_t uid) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
    return found->pw_name;
}

// A link met on the way, until the end of what it holds is resolved too.
struct LinkOnTheWay {
    Path link;
    uid_t owner;
    std::size_t after; // the parts of the path that follow the link's own
};

// A link is followed when it belongs to root, to the user the program runs as, or to the owner of
// what it leads to (of the folder a missing file would be created in): a link planted by another
// user cannot lead a write to a file that user could not change.
WriteResult MayFollow(const LinkOnTheWay& link, const Path& leadsTo, bool missing) {
    if (link.owner == 0 || link.owner == ::geteuid()) return {};
    struct stat info {};
    if (::lstat((missing ? leadsTo.parent_path() : leadsTo).c_str(), &info) != 0) return LastError();
    if (info.st_uid == link.owner) return {};
    WriteResult refused = Stopped(std::errc::permission_denied, link.link, FileKind::Link);
    refused.owner = link.owner;
    refused.ownerName = AccountName(link.owner);
    refused.leadsTo = leadsTo;
    return refused;
}

// The file that a write to path must change, with no link left in it: every link on the way, in
// the folders as well as at the end, resolved by hand so that each can be judged by MayFollow. The
// file need not exist (a dangling link creates its target), its folders must.
WriteResult FinalTarget(const Path& path, Path& target) {
    std::error_code ec;
    const Path absolute = path.is_absolute() ? path : std::filesystem::current_path(ec) / path;
    if (ec) return ec;
    std::deque<Path> rest;
    const auto prepend = [&rest](const Path& p) {
        std::vector<Path> parts;
        for (const Path& part : p.relative_path())
            if (!part.empty() && part != ".") parts.push_back(part);
        rest.insert(rest.begin(), parts.begin(), parts.end());
    };
    prepend(absolute);
    Path done = absolute.root_path();
    bool missing = false;
    std::vector<LinkOnTheWay> links;
    for (int hops = 0;;) {
        // A link whose own parts are all resolved leads to what is resolved so far.
        for (; !links.empty() && links.back().after == rest.size(); links.pop_back())
            if (WriteResult refused = MayFollow(links.back(), done, missing)) return refused;
        if (rest.empty()) break;
        const Path name = rest.front();
        rest.pop_front();
        if (name == "..") {
            done = done.parent_path();
            continue;
        }
        const Path next = done / name;
        struct stat info {};
        if (::lstat(next.c_str(), &info) != 0) {
            const int error = errno;
            if (error == ENOENT && rest.empty()) {
                done = next;
                missing = true;
                continue;
            }
            // Missing: that folder; no permission: the folder that may not be searched.
            if (error == ENOENT)
                return Stopped(std::errc::no_such_file_or_directory, next, FileKind::Missing);
            if (error == EACCES) return Stopped(std::errc::permission_denied, done, FileKind::Folder);
            return WriteResult(error, std::generic_category());
        }
        if (S_ISLNK(info.st_mode)) {
            if (++hops > kMaxLinkHops)
                return Stopped(std::errc::too_many_symbolic_link_levels, path, FileKind::Link);
            const Path held = std::filesystem::read_symlink(next, ec);
            if (ec) return ec;
            links.push_back({next, info.st_uid, rest.size()});
            // A relative link is relative to the folder that holds it.
            if (held.is_absolute()) done = held.root_path();
            prepend(held);
            continue;
        }
        if (!rest.empty() && !S_ISDIR(info.st_mode))
            return Stopped(std::errc::not_a_directory, next, KindOf(info.st_mode));
        done = next;
    }
    target = done;
    return {};
}

// Whether the user may change an existing file. A file without any write permission bit is
// read-only for root too, as Windows respects a read-only file whoever writes.
std::error_code MayWrite(const Path& file, const struct stat& info) {
    if ((info.st_mode & 0222) == 0) return std::make_error_code(std::errc::permission_denied);
    if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) return LastError();
    return {};
}

// The replacement gets the old file's owner and group where this process may set them; either
// may be refused (an ordinary user cannot give a file away), and the write goes on without.
void KeepOwner(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) == 0) return;
    if (errno == EPERM) ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

// The errors of fchmod and fchown on a file system that holds no Unix modes or owners (FAT,
// exFAT, some NTFS and FUSE mounts): the new file then has what the mount gives every file.
bool ModesNotHeld(int error) {
    return error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP || error == EPERM;
}

// The names of the extended attributes of a file (of the descriptor when fd >= 0); nothing when
// the file system has none. False when they cannot be known.
bool AttributeNames(const Path& file, int fd, std::vector<std::string>& names) {
    names.clear();
    std::string list;
    for (;;) {
        const ssize_t size = fd >= 0 ? ::flistxattr(fd, nullptr, 0) : ::llistxattr(file.c_str(), nullptr, 0);
        if (size < 0) return errno == ENOTSUP || errno == ENOSYS;
        list.resize(static_cast<std::size_t>(size));
        const ssize_t got = fd >= 0 ? ::flistxattr(fd, list.data(), list.size())
                                    : ::llistxattr(file.c_str(), list.data(), list.size());
        if (got >= 0) {
            list.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) return false; // ERANGE: the list grew meanwhile
    }
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = list.find('\0', start);
        names.emplace_back(list, start, end - start);
        start = end == std::string::npos ? list.size() : end + 1;
    }
    return true;
}

// The system gives a new file its own security labels; where it does not let the program set
// the old ones, the new file keeps those.
bool SystemLabel(std::string_view name) {
    return name.starts_with("security.");
}

// Gives the new file exactly the extended attributes of the old one, the access list among them
// (system.posix_acl_access): an access list the folder's default list gave the new file goes, the
// old file's comes. False when one could not be kept: the caller then rewrites in place, which
// keeps them all, rather than widen or narrow who may use the file. The access list comes last:
// it sets the mode, and with it who may set the others.
bool KeepAttributes(const Path& old, int fd) {
    std::vector<std::string> names, present;
    if (!AttributeNames(old, -1, names) || !AttributeNames({}, fd, present)) return false;
    for (const std::string& name : present)
        if (!SystemLabel(name) && std::find(names.begin(), names.end(), name) == names.end() &&
            ::fremovexattr(fd, name.c_str()) != 0 && errno != ENODATA)
            return false;
    std::stable_partition(names.begin(), names.end(),
                          [](const std::string& name) { return !name.starts_with("system."); });
    std::string value;
    for (const std::string& name : names) {
        ssize_t size = ::lgetxattr(old.c_str(), name.c_str(), nullptr, 0);
        if (size >= 0) {
            value.resize(static_cast<std::size_t>(size));
            size = ::lgetxattr(old.c_str(), name.c_str(), value.data(), value.size());
        }
        if (size < 0) {
            if (errno == ENODATA || SystemLabel(name)) continue; // gone meanwhile
            return false;
        }
        value.resize(static_cast<std::size_t>(size));
        if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0 && !SystemLabel(name))
            return false;
    }
    return true;
}

// A folder with the append-only attribute lets new names in but none out: a temporary there could
// never be renamed or removed again.
bool AppendOnlyFolder(const Path& folder) {
    struct statx info {};
    if (::statx(AT_FDCWD, folder.c_str(), 0, 0, &info) == 0 && (info.stx_attributes_mask & STATX_ATTR_APPEND))
        return (info.stx_attributes & STATX_ATTR_APPEND) != 0;
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    int flags = 0;
    return dir.get() >= 0 && ::ioctl(dir.get(), FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
}

// A new file in a folder that keeps every name once made: written as a file without a name, which
// vanishes should the write fail, and given its name once complete.
std::error_code WriteNewFileWithoutTemporary(const Path& folder, const Path& target,
                                             const std::string& bytes) {
    Fd fd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (fd.get() < 0) return LastError();
    if (std::error_code ec = WriteAll(fd.get(), bytes)) return ec;
    if (::fsync(fd.get()) != 0) return LastError();
    const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0 &&
        ::linkat(fd.get(), "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) != 0)
        return LastError();
    if (!fd.close()) return LastError();
    return {};
}

// Overwrites an existing regular file: for several hard links, or when the folder lets no new
// file in. The file keeps its inode, so owner, mode and every other name stay as they are.
std::error_code WriteInPlace(const Path& file, const std::string& bytes) {
    // O_NONBLOCK: should a named pipe have taken the file's place, opening it must not hang.
    Fd fd(::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (fd.get() < 0) return LastError();
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return LastError();
    if (!S_ISREG(info.st_mode)) return std::make_error_code(std::errc::invalid_argument);
    const auto length = static_cast<off_t>(bytes.size());
    // Reserve the growth before changing a byte, so a full disk leaves the old text whole. Only
    // past the old end: the C library's fallback for file systems without fallocate reads back
    // the bytes in the range, which a write-only descriptor cannot.
    if (length > info.st_size) {
        const int error = ::posix_fallocate(fd.get(), info.st_size, length - info.st_size);
        if (error != 0 && error != EOPNOTSUPP && error != ENOSYS && error != EINVAL)
            return {error, std::generic_category()};
    }
    if (std::error_code ec = WriteAll(fd.get(), bytes)) return ec;
    if (::ftruncate(fd.get(), length) != 0 || ::fsync(fd.get()) != 0) return LastError();
    if (!fd.close()) return LastError();
    return {};
}

// The folder refuses what a replacement needs: a new name in it, or a rename over a file of
// another user in a sticky folder.
bool FolderRefuses(int error) {
    return error == EACCES || error == EPERM;
}

} // namespace

namespace detail {

std::string Utf8OfPath(const Path& path) {
    return path.native();
}

std::optional<std::vector<std::string>> NamesInFolder(const Path& folder) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir) return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    return names;
}

std::optional<std::string> OtherNameOpenedFor(const Path& path) {
    struct stat opened {};
    if (::lstat(path.c_str(), &opened) != 0) return std::nullopt;
    const Path folder = path.has_parent_path() ? path.parent_path() : Path(".");
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir) return std::nullopt;
    // The entry of the same file: the one of path's own name if there is one (a hard link may
    // give the file other names in the folder too).
    const std::string own = path.filename().native();
    std::optional<std::string> other;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (entry->d_name == own) return std::nullopt;
        struct stat info {};
        if (!other && ::fstatat(::dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            info.st_dev == opened.st_dev && info.st_ino == opened.st_ino)
            other = entry->d_name;
    }
    return other;
}

} // namespace detail

Path ProgramDirOfExecutable() {
    std::error_code ec;
    const Path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path()) return exe.parent_path();
    Path current = std::filesystem::current_path(ec);
    return ec ? Path(".") : current;
}

std::optional<std::string> ReadWholeFile(const Path& path, ReadFailure& failure) {
    failure = {};
    if (path.empty()) {
        failure.error = std::make_error_code(std::errc::no_such_file_or_directory);
        return std::nullopt;
    }
    // O_NONBLOCK so that a named pipe cannot hang the program; it is refused below anyway.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0) {
        failure.error = LastError();
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        failure.error = std::make_error_code(S_ISDIR(info.st_mode) ? std::errc::is_a_directory
                                                                   : std::errc::invalid_argument);
        return std::nullopt;
    }
    return detail::ReadBounded(
        info.st_size,
        [&fd](char* buffer, std::size_t size, std::error_code& error) -> std::int64_t {
            for (;;) {
                const ssize_t got = ::read(fd.get(), buffer, size);
                if (got >= 0) return got;
                if (errno != EINTR) {
                    error = LastError();
                    return -1;
                }
            }
        },
        [&fd]() -> std::int64_t {
            struct stat now {};
            return ::fstat(fd.get(), &now) == 0 ? now.st_size : 0;
        },
        failure);
}

WriteResult WriteWholeFile(const Path& path, const std::string& bytes) {
    if (path.empty() || !path.has_filename()) return std::make_error_code(std::errc::invalid_argument);
    Path target;
    if (WriteResult refused = FinalTarget(path, target)) return refused;

    struct stat old {};
    bool replacesFile = false;
    if (::lstat(target.c_str(), &old) == 0) {
        // Never a device, a pipe or a socket: a rename would put a file in its place.
        if (!S_ISREG(old.st_mode))
            return Stopped(S_ISDIR(old.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument,
                           target, KindOf(old.st_mode));
        replacesFile = true;
    } else if (errno != ENOENT) {
        return LastError();
    }
    if (replacesFile) {
        if (std::error_code ec = MayWrite(target, old)) return ec;
        // A rename would split the names: the others would keep the old text.
        if (old.st_nlink > 1) return WriteInPlace(target, bytes);
    }

    const Path folder = target.has_parent_path() ? target.parent_path() : Path(".");
    if (AppendOnlyFolder(folder))
        return replacesFile ? WriteInPlace(target, bytes)
                            : WriteNewFileWithoutTemporary(folder, target, bytes);
    Path temporary;
    Fd fd(CreateTemporary(folder, replacesFile ? 0600 : 0666, temporary));
    if (fd.get() < 0) {
        const int error = errno;
        if (replacesFile && FolderRefuses(error)) return WriteInPlace(target, bytes);
        return {error, std::generic_category()};
    }

    std::error_code ec = WriteAll(fd.get(), bytes);
    if (!ec && replacesFile) {
        // Owner first: a change of owner may clear the set-id bits that the mode then restores.
        KeepOwner(fd.get(), old);
        if (!KeepAttributes(target, fd.get())) {
            fd.close();
            ::unlink(temporary.c_str());
            return WriteInPlace(target, bytes);
        }
        // On a file with an access list the mode's group bits are its mask, so the old mode
        // leaves the list as copied.
        if (::fchmod(fd.get(), old.st_mode & 07777) != 0 && !ModesNotHeld(errno)) ec = LastError();
    }
    if (!ec && ::fsync(fd.get()) != 0) ec = LastError();
    if (!fd.close() && !ec) ec = LastError();
    if (!ec && ::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        if (replacesFile && FolderRefuses(error)) return WriteInPlace(target, bytes);
        return {error, std::generic_category()};
    }
    if (ec) {
        ::unlink(temporary.c_str());
        return ec;
    }
    // Make the rename itself durable; the new file is complete whether or not this succeeds.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
    return {};
}

void DeleteFile(const Path& path) {
    if (!path.empty()) ::unlink(path.c_str());
}

bool CreateFolder(const Path& path) {
    if (path.empty()) return false;
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    std::error_code ec;
    return errno == EEXIST && std::filesystem::is_directory(path, ec);
}

void RemoveStaleTemporaries(const Path& programDir) {
    for (const Path& folder : {MobsFolder(programDir), ItemsFolder(programDir), SpawnsFolder(programDir)}) {
        const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
        if (!dir) continue;
        // Collected first: removing entries while the folder is being read may skip others.
        std::vector<std::string> stale;
        while (const dirent* entry = ::readdir(dir.get())) {
            const std::optional<pid_t> writer = WriterOfTemporary<pid_t>(entry->d_name);
            if (writer && ::kill(*writer, 0) != 0 && errno == ESRCH) stale.emplace_back(entry->d_name);
        }
        for (const std::string& name : stale) {
            // Only a regular file: a link of that name is not ours to follow or remove.
            struct stat info {};
            if (::fstatat(::dirfd(dir.get()), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(info.st_mode))
                ::unlinkat(::dirfd(dir.get()), name.c_str(), 0);
        }
    }
}

} // namespace mmg
