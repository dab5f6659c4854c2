// Files on POSIX systems: descriptors, modes and owners, symbolic links followed by hand.

#include "core/files.h"
#include "core/files_system.h"

#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <new>
#include <signal.h>
#include <string_view>
#include <sys/stat.h>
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

// The file that a write to path must change: path itself, or the end of its chain of symbolic
// links (which need not exist: a dangling link creates its target).
std::error_code FinalTarget(const Path& path, Path& target) {
    Path current = path;
    for (int hops = 0;; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno == ENOENT) break;
            return LastError();
        }
        if (!S_ISLNK(info.st_mode)) break;
        if (hops == kMaxLinkHops) return std::make_error_code(std::errc::too_many_symbolic_link_levels);
        std::error_code ec;
        const Path next = std::filesystem::read_symlink(current, ec);
        if (ec) return ec;
        // A relative link is relative to the folder that holds it.
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    target = current;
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

std::error_code WriteWholeFile(const Path& path, const std::string& bytes) {
    if (path.empty() || !path.has_filename()) return std::make_error_code(std::errc::invalid_argument);
    Path target;
    if (std::error_code ec = FinalTarget(path, target)) return ec;

    struct stat old {};
    bool replacesFile = false;
    if (::lstat(target.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode)) return std::make_error_code(std::errc::is_a_directory);
        replacesFile = S_ISREG(old.st_mode);
    } else if (errno != ENOENT) {
        return LastError();
    }
    if (replacesFile) {
        if (std::error_code ec = MayWrite(target, old)) return ec;
        // A rename would split the names: the others would keep the old text.
        if (old.st_nlink > 1) return WriteInPlace(target, bytes);
    }

    const Path folder = target.has_parent_path() ? target.parent_path() : Path(".");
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
        if (::fchmod(fd.get(), old.st_mode & 07777) != 0) ec = LastError();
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
