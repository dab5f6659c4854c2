#include "check/folder_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>

namespace mmg::check {

namespace {

FolderIdentity IdentityOfStat(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::error_code Errno() {
    return std::error_code(errno, std::generic_category());
}

// Closes the descriptor at the end of the read, whatever way it ends.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

std::optional<FolderFacts> InspectFolder(const Path& path, std::error_code& failure, const Path* parentReal) {
    failure.clear();
    struct stat own {};
    struct stat end {};
    if (::lstat(path.c_str(), &own) != 0 || ::stat(path.c_str(), &end) != 0) {
        failure = Errno();
        return std::nullopt;
    }
    if (!S_ISDIR(end.st_mode)) {
        failure = std::make_error_code(std::errc::not_a_directory);
        return std::nullopt;
    }
    if (!S_ISLNK(own.st_mode) && parentReal && path.has_filename())
        return FolderFacts{false, IdentityOfStat(end), *parentReal / path.filename()};
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real) {
        failure = Errno();
        return std::nullopt;
    }
    return FolderFacts{S_ISLNK(own.st_mode), IdentityOfStat(end), Path(real.get())};
}

namespace {

// The bytes of an opened file, as ReadWholeFile reads them: a regular file only, at most
// kMaxFileBytes. The buffer has room for one byte past the size the file had when it was looked
// at, so that one read gives the whole of a file that did not grow, and a file that did is seen.
std::optional<std::string> ReadOpened(int fd, const struct stat& info, ReadFailure& failure) {
    if (S_ISDIR(info.st_mode)) {
        failure.error = std::make_error_code(std::errc::is_a_directory);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        failure.error = std::make_error_code(std::errc::invalid_argument);
        return std::nullopt;
    }
    if (info.st_size > kMaxFileBytes) {
        failure.error = std::make_error_code(std::errc::file_too_large);
        failure.size = info.st_size;
        return std::nullopt;
    }
    const auto known = static_cast<std::size_t>(info.st_size);
    std::string bytes;
    bytes.resize(known + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            // It grew while it was read: read on up to the bound.
            if (static_cast<std::int64_t>(got) > kMaxFileBytes) {
                failure.error = std::make_error_code(std::errc::file_too_large);
                failure.size = static_cast<std::int64_t>(got);
                return std::nullopt;
            }
            bytes.resize(
                std::min<std::size_t>(bytes.size() * 2, static_cast<std::size_t>(kMaxFileBytes) + 1));
        }
        const std::size_t asked = bytes.size() - got;
        const ssize_t n = ::read(fd, bytes.data() + got, asked);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            failure.error = Errno();
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
        // Less than asked once the known size is reached: the end (a short read before it, which
        // some file systems give, reads on).
        if (static_cast<std::size_t>(n) < asked && got >= known) break;
    }
    bytes.resize(got);
    return bytes;
}

// What was opened at file: its stat, its identity given as read; nothing, and why, when the open
// (its errno still standing) or the stat failed.
std::optional<struct stat> StatOfOpened(const Descriptor& file, ReadFailure& failure, FolderIdentity& read) {
    struct stat info {};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0) {
        failure.error = Errno();
        return std::nullopt;
    }
    read = IdentityOfStat(info);
    return info;
}

} // namespace

HeldFolder::~HeldFolder() {
    if (descriptor >= 0) ::close(descriptor);
}

std::optional<std::string> ReadEntry(const Path& path, const FolderIdentity& folder, ReadFailure& failure,
                                     OpenedAs& opened, FolderIdentity& read) {
    failure = {};
    // Without blocking: a named pipe planted at the name must not hold the check.
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    const std::optional<struct stat> info = StatOfOpened(file, failure, read);
    if (!info) return std::nullopt;
    // What the name and its folder hold now, after the open: the opened file is the entry only
    // when the name is no link, holds that very file, and its folder is the one that was listed.
    struct stat name {};
    struct stat parent {};
    const bool named = ::lstat(path.c_str(), &name) == 0;
    if (named && S_ISLNK(name.st_mode))
        opened = OpenedAs::Link;
    else if (named && IdentityOfStat(name) == read && ::stat(path.parent_path().c_str(), &parent) == 0 &&
             IdentityOfStat(parent) == folder)
        opened = OpenedAs::Entry;
    else
        opened = OpenedAs::Changed;
    return ReadOpened(file.fd, *info, failure);
}

std::optional<std::string> ReadEntry(const std::string& native, const FolderIdentity& folder,
                                     ReadFailure& failure, OpenedAs& opened, FolderIdentity& read,
                                     HeldFolder& held) {
    const std::size_t slash = native.rfind('/');
    if (slash == std::string::npos || slash + 1 == native.size())
        return ReadEntry(Path(native), folder, failure, opened, read);
    const std::string_view where(native.data(), slash == 0 ? 1 : slash);
    if (held.descriptor < 0 || held.id != folder || held.path != where) {
        if (held.descriptor >= 0) ::close(held.descriptor);
        held.descriptor = -1;
        const int fd = ::open(std::string(where).c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
        struct stat info {};
        if (fd >= 0 && (::fstat(fd, &info) != 0 || IdentityOfStat(info) != folder)) {
            ::close(fd);
            // Not the folder that was listed: judged file by file, by the paths.
            return ReadEntry(Path(native), folder, failure, opened, read);
        }
        if (fd < 0) return ReadEntry(Path(native), folder, failure, opened, read);
        held.descriptor = fd;
        held.path.assign(where);
        held.id = folder;
    }
    failure = {};
    // Within the folder that was listed, and never through a link at the name: what is opened is
    // the entry. A link there is judged by the paths, as a link is.
    const Descriptor file{::openat(held.descriptor, native.c_str() + slash + 1,
                                   O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW)};
    if (file.fd < 0 && errno == ELOOP) return ReadEntry(Path(native), folder, failure, opened, read);
    const std::optional<struct stat> info = StatOfOpened(file, failure, read);
    if (!info) return std::nullopt;
    opened = OpenedAs::Entry;
    return ReadOpened(file.fd, *info, failure);
}

std::optional<Path> RealPathOf(const Path& path) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real) return std::nullopt;
    return Path(real.get());
}

std::optional<FolderIdentity> IdentityOf(const Path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return IdentityOfStat(info);
}

} // namespace mmg::check
