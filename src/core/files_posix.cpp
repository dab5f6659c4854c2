// Files on POSIX systems: descriptors, modes and owners, symbolic links followed by hand.

#include "core/files.h"
#include "core/files_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <linux/fs.h>
#include <memory>
#include <new>
#include <pwd.h>
#include <signal.h>
#include <string_view>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <system_error>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace mmg {

namespace {

using detail::FileIdentity;
using detail::Flush;
using detail::FlushFolder;
using detail::SystemFile;
using detail::WriteAll;
using detail::WriteInPlace;

std::error_code LastError() {
    return {errno, std::generic_category()};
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
void KeepOwner(int fd, uid_t owner, gid_t group) {
    if (::fchown(fd, owner, group) == 0) return;
    if (errno == EPERM) ::fchown(fd, static_cast<uid_t>(-1), group);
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
    SystemFile dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    int flags = 0;
    return dir.get() >= 0 && ::ioctl(dir.get(), FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
}

// A new file in a folder that keeps every name once made: written as a file without a name, which
// vanishes should the write fail, and given its name once complete.
std::error_code WriteNewFileWithoutTemporary(const Path& folder, const Path& target,
                                             const std::string& bytes) {
    SystemFile fd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (fd.get() < 0) return LastError();
    if (std::error_code ec = WriteAll(fd, bytes, target)) return ec;
    if (std::error_code ec = Flush(fd, target)) return ec;
    const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0 &&
        ::linkat(fd.get(), "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) != 0)
        return LastError();
    return fd.close();
}

// A file system without locks (some network mounts): the rewrite goes on unguarded rather than
// never.
bool NoLocks(int error) {
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS;
}

bool IsOwnPrivateFolder(const Path& folder) {
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 022) == 0;
}

// The folder refuses what a replacement needs: a new name in it, or a rename over a file of
// another user in a sticky folder.
bool FolderRefuses(int error) {
    return error == EACCES || error == EPERM;
}

} // namespace

namespace detail {

bool SystemFile::valid() const {
    return m_native >= 0;
}

std::error_code SystemFile::close() {
    const int fd = release();
    return fd < 0 || ::close(fd) == 0 ? std::error_code() : LastError();
}

namespace {
// The descriptor that open gave, or why it gave none.
std::error_code Adopt(int fd, SystemFile& file) {
    if (fd < 0) return LastError();
    file = SystemFile(fd);
    return {};
}
} // namespace

std::error_code OpenForRewrite(const Path& file, SystemFile& opened) {
    // O_NONBLOCK: should a named pipe have taken the file's place, opening it must not hang.
    // Read as well: the old text is copied.
    return Adopt(::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK), opened);
}

std::error_code OpenToRead(const Path& file, SystemFile& opened) {
    return Adopt(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK), opened);
}

std::error_code CreatePrivate(const Path& file, SystemFile& created) {
    return Adopt(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600), created);
}

std::error_code IdentityOf(const SystemFile& file, FileIdentity& identity) {
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return LastError();
    if (!S_ISREG(info.st_mode)) return std::make_error_code(std::errc::invalid_argument);
    identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    return {};
}

std::error_code IdentityAt(const Path& file, FileIdentity& identity) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return LastError();
    identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    return {};
}

std::optional<std::uint64_t> SizeOfOwnFile(const SystemFile& file) {
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

std::error_code ReadAt(const SystemFile& file, std::uint64_t at, char* buffer, std::size_t size,
                       std::size_t& got) {
    for (;;) {
        const ssize_t read = ::pread(file.get(), buffer, size, static_cast<off_t>(at));
        if (read >= 0) {
            got = static_cast<std::size_t>(read);
            return {};
        }
        if (errno != EINTR) return LastError();
    }
}

std::error_code WriteSome(const SystemFile& file, std::string_view bytes, std::size_t& written) {
    for (;;) {
        const ssize_t wrote = ::write(file.get(), bytes.data(), bytes.size());
        if (wrote >= 0) {
            written = static_cast<std::size_t>(wrote);
            return {};
        }
        if (errno != EINTR) return LastError();
    }
}

std::error_code Rewind(const SystemFile& file) {
    return ::lseek(file.get(), 0, SEEK_SET) == 0 ? std::error_code() : LastError();
}

std::error_code CutTo(const SystemFile& file, std::uint64_t length) {
    return ::ftruncate(file.get(), static_cast<off_t>(length)) == 0 ? std::error_code() : LastError();
}

std::error_code Reserve(const SystemFile& file, std::uint64_t oldLength, std::uint64_t newLength) {
    // Only past the old end: the C library's fallback for file systems without fallocate writes
    // into the range.
    const int error = ::posix_fallocate(file.get(), static_cast<off_t>(oldLength),
                                        static_cast<off_t>(newLength - oldLength));
    if (error != 0 && error != EOPNOTSUPP && error != ENOSYS && error != EINVAL)
        return {error, std::generic_category()};
    return {};
}

std::error_code FlushToDisk(const SystemFile& file) {
    return ::fsync(file.get()) == 0 ? std::error_code() : LastError();
}

void FlushFolder(const Path& folder) {
    const SystemFile dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) ::fsync(dir.get());
}

// The whole file is the one lock. Locks of flock belong to the open file, so every name of a
// hard-linked file shares it, and the system drops it when a writer dies.
std::error_code LockExclusive(const SystemFile& file) {
    while (::flock(file.get(), LOCK_EX) != 0) {
        if (NoLocks(errno)) return {};
        if (errno != EINTR) return LastError();
    }
    return {};
}

std::error_code MoveToFreeName(const Path& from, const Path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? std::error_code() : LastError();
}

bool IsMissing(const Path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) != 0 && errno == ENOENT;
}

// Judged and removed in the folder as opened once, whatever its path leads to meanwhile.
void RemoveIfPlainFile(const Path& folder, const std::string& name) {
    const SystemFile dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (dir.valid() && ::fstatat(dir.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode))
        ::unlinkat(dir.get(), name.c_str(), 0);
}

std::uint64_t CurrentProcessId() {
    return static_cast<std::uint64_t>(::getpid());
}

bool ProcessEnded(std::uint64_t pid) {
    return pid <= static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max()) &&
           ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

std::vector<Path> RecoveryFolderCandidates() {
    std::vector<Path> candidates;
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && Path(state).is_absolute()) candidates.push_back(Path(state) / "mobforge" / "recovery");
    const char* home = std::getenv("HOME");
    if (home && Path(home).is_absolute())
        candidates.push_back(Path(home) / ".local" / "state" / "mobforge" / "recovery");
    candidates.push_back(ProgramDirOfExecutable() / ".mobforge-recovery" / "recovery");
    std::error_code ec;
    const Path temporary = std::filesystem::temp_directory_path(ec);
    if (!ec) candidates.push_back(temporary / ("mobforge-" + std::to_string(::geteuid())) / "recovery");
    return candidates;
}

// The folder is created with its last two levels private.
bool UsableRecoveryFolder(const Path& folder, bool create) {
    if (create) {
        std::error_code ec;
        std::filesystem::create_directories(folder.parent_path().parent_path(), ec);
        ::mkdir(folder.parent_path().c_str(), 0700);
        ::mkdir(folder.c_str(), 0700);
    }
    return IsOwnPrivateFolder(folder.parent_path()) && IsOwnPrivateFolder(folder);
}

} // namespace detail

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

namespace {

// flags: O_NOFOLLOW, or none.
std::optional<std::string> ReadWhole(const Path& path, ReadFailure& failure, int flags) {
    failure = {};
    if (path.empty()) {
        failure.error = std::make_error_code(std::errc::no_such_file_or_directory);
        return std::nullopt;
    }
    // O_NONBLOCK so that a named pipe cannot hang the program; it is refused below anyway.
    SystemFile fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | flags));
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

} // namespace

std::optional<std::string> ReadWholeFile(const Path& path, ReadFailure& failure) {
    return ReadWhole(path, failure, 0);
}

namespace detail {

std::optional<std::string> ReadWithoutFollowing(const Path& path, ReadFailure& failure) {
    return ReadWhole(path, failure, O_NOFOLLOW);
}

namespace {
// The kernel stamps files by its coarse clock: a file written after this reading is never older.
using Stamp = decltype(stat::st_mtim);
const Stamp kStarted = [] {
    Stamp now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}();
} // namespace

bool WrittenBeforeThisProcess(const Path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) return false;
    return info.st_mtim.tv_sec < kStarted.tv_sec ||
           (info.st_mtim.tv_sec == kStarted.tv_sec && info.st_mtim.tv_nsec < kStarted.tv_nsec);
}

std::optional<Path> LinkAt(const Path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return std::nullopt;
    std::error_code ec;
    Path held = std::filesystem::read_symlink(path, ec);
    return ec ? Path() : held;
}

} // namespace detail

namespace detail {

WriteResult ResolveTarget(const Path& path, Path& target) {
    return FinalTarget(path, target);
}

WriteResult ExamineTarget(const Path&, const Path& target, ExistingFile& old) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0)
        return errno == ENOENT ? WriteResult() : WriteResult(LastError());
    // Never a device, a pipe or a socket: a rename would put a file in its place.
    if (!S_ISREG(info.st_mode))
        return Stopped(S_ISDIR(info.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument,
                       target, KindOf(info.st_mode));
    if (std::error_code ec = MayWrite(target, info)) return ec;
    old = {true, static_cast<std::uint64_t>(info.st_nlink), info.st_mode, info.st_uid, info.st_gid};
    return {};
}

std::optional<std::error_code> WriteWithoutTemporary(const Path& target, const std::string& bytes,
                                                     const ExistingFile& old, Path& oldTextAt) {
    const Path folder = target.has_parent_path() ? target.parent_path() : Path(".");
    if (!AppendOnlyFolder(folder)) return std::nullopt;
    return old.exists ? WriteInPlace(target, bytes, oldTextAt)
                      : WriteNewFileWithoutTemporary(folder, target, bytes);
}

// A new file is created with mode 0666 so the umask decides, as for any file the program would
// create directly; a replacement starts private and gets the old file's mode once written.
std::error_code CreateTemporaryFile(const Path& temporary, const ExistingFile& old, SystemFile& created) {
    return Adopt(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, old.exists ? 0600 : 0666),
                 created);
}

std::error_code KeepTraits(const SystemFile& file, const Path& target, const ExistingFile& old,
                           bool& inPlace) {
    // Owner first: a change of owner may clear the set-id bits that the mode then restores.
    KeepOwner(file.get(), old.owner, old.group);
    if (!KeepAttributes(target, file.get())) {
        inPlace = true;
        return {};
    }
    // On a file with an access list the mode's group bits are its mask, so the old mode leaves the
    // list as copied.
    if (::fchmod(file.get(), old.mode & 07777) != 0 && !ModesNotHeld(errno)) return LastError();
    return {};
}

void DiscardTemporary(SystemFile& file, const Path& temporary) {
    file.close();
    ::unlink(temporary.c_str());
}

std::error_code ReplaceWith(const Path& temporary, const Path& target, bool replaces, bool& inPlace) {
    if (::rename(temporary.c_str(), target.c_str()) == 0) return {};
    const int error = errno;
    ::unlink(temporary.c_str());
    inPlace = replaces && FolderRefuses(error);
    return {error, std::generic_category()};
}

} // namespace detail

void DeleteFile(const Path& path) {
    if (!path.empty()) ::unlink(path.c_str());
}

bool CreateFolder(const Path& path) {
    if (path.empty()) return false;
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    std::error_code ec;
    return errno == EEXIST && std::filesystem::is_directory(path, ec);
}

WriteResult TargetOfWrite(const Path& path, Path& target) {
    if (path.empty() || !path.has_filename()) return std::make_error_code(std::errc::invalid_argument);
    return FinalTarget(path, target);
}

std::error_code MayChange(const Path& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    return MayWrite(target, info);
}

} // namespace mmg
