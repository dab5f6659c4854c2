// Files on POSIX systems: descriptors, modes and owners, symbolic links followed by hand.

#include "core/files.h"
#include "core/files_system.h"
#include "core/rewrite_journal.h"

#include <algorithm>
#include <atomic>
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

// file names the descriptor for the file layer's hook.
std::error_code WriteAll(int fd, std::string_view bytes, const Path& file) {
    while (!bytes.empty()) {
        if (std::error_code ec = detail::BeforeFileCall(detail::FileCall::Write, file)) return ec;
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::error_code Flush(int fd, const Path& file) {
    if (std::error_code ec = detail::BeforeFileCall(detail::FileCall::Flush, file)) return ec;
    return ::fsync(fd) == 0 ? std::error_code() : LastError();
}

std::error_code Truncate(int fd, off_t length, const Path& file) {
    if (std::error_code ec = detail::BeforeFileCall(detail::FileCall::Truncate, file)) return ec;
    return ::ftruncate(fd, length) == 0 ? std::error_code() : LastError();
}

void FlushFolder(const Path& folder) {
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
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
    if (std::error_code ec = WriteAll(fd.get(), bytes, target)) return ec;
    if (std::error_code ec = Flush(fd.get(), target)) return ec;
    const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0 &&
        ::linkat(fd.get(), "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) != 0)
        return LastError();
    if (!fd.close()) return LastError();
    return {};
}

// The whole content of a descriptor from its start, read with pread and given in chunks to f,
// which returns false to stop; false on a read error or when f stopped.
template <typename F> bool ReadFrom(int fd, F f) {
    std::string buffer(std::size_t{1} << 16, '\0');
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), at);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        if (!f(std::string_view(buffer.data(), static_cast<std::size_t>(got)))) return false;
        at += got;
    }
}

struct Content {
    std::uint64_t length = 0;
    std::uint64_t hash = 0;
};

std::optional<Content> ContentOf(int fd) {
    Content content;
    detail::TextHash hash;
    const bool read = ReadFrom(fd, [&](std::string_view chunk) {
        hash.add(chunk);
        content.length += chunk.size();
        return true;
    });
    if (!read) return std::nullopt;
    content.hash = hash.value();
    return content;
}

// The whole file is the one lock a second writer waits for. Locks of flock belong to the open
// file, so every name of a hard-linked file shares it, and the system drops it when a writer dies.
std::error_code LockWhole(int fd, const Path& file) {
    if (std::error_code ec = detail::BeforeFileCall(detail::FileCall::Lock, file)) return ec;
    while (::flock(fd, LOCK_EX) != 0) {
        // A file system without locks (some network mounts): the rewrite goes on unguarded
        // rather than never.
        if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOTSUP || errno == ENOSYS) return {};
        if (errno != EINTR) return LastError();
    }
    return {};
}

// Puts text (the whole of from) back into the locked file: written, cut to its length, flushed.
std::error_code WriteBack(int from, std::uint64_t length, int to, const Path& file) {
    if (::lseek(to, 0, SEEK_SET) != 0) return LastError();
    std::error_code ec;
    const bool read =
        ReadFrom(from, [&](std::string_view chunk) { return !(ec = WriteAll(to, chunk, file)); });
    if (ec) return ec;
    if (!read) return LastError();
    if (std::error_code truncated = Truncate(to, static_cast<off_t>(length), file)) return truncated;
    return Flush(to, file);
}

bool IsOwnPrivateFolder(const Path& folder) {
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 022) == 0;
}

// The folder, created with its last two levels private when missing and asked to; only if it is
// this user's alone: a journal in a folder that another user may change would tell the start-up
// what to write where.
bool UsableRecoveryFolder(const Path& folder, bool create) {
    if (create) {
        std::error_code ec;
        std::filesystem::create_directories(folder.parent_path().parent_path(), ec);
        ::mkdir(folder.parent_path().c_str(), 0700);
        ::mkdir(folder.c_str(), 0700);
    }
    return IsOwnPrivateFolder(folder.parent_path()) && IsOwnPrivateFolder(folder);
}

// Where the recovery folder may be, first choice first.
std::vector<Path> RecoveryFolders() {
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
    // The plugin would read what is kept there, and the check find it.
    std::erase_if(candidates, detail::InsidePluginTree);
    return candidates;
}

// A rewrite's own files in the recovery folder.
struct RewriteFiles {
    Path journal;
    Path copy;
    void remove(const Path& folder) const {
        // The journal first: without it, a copy means nothing to the next start.
        ::unlink(journal.c_str());
        FlushFolder(folder);
        ::unlink(copy.c_str());
    }
};

RewriteFiles FilesOf(const Path& folder, std::string_view stem) {
    return {folder / (std::string(stem) + std::string(detail::kJournalSuffix)),
            folder / (std::string(stem) + std::string(detail::kCopySuffix))};
}

// Finishes or undoes an interrupted rewrite of the file open and locked as target. The file keeps
// the new text only when it holds it whole; otherwise the copy goes back.
InterruptedRewrite SettleRewrite(const Path& folder, const RewriteFiles& files,
                                 const detail::RewriteJournal& j, int target) {
    InterruptedRewrite result{j.target, InterruptedRewrite::Outcome::NotRestored, files.copy};
    const std::optional<Content> now = ContentOf(target);
    if (now && now->length == j.newLength && now->hash == j.newHash) {
        result.outcome = InterruptedRewrite::Outcome::Completed;
    } else {
        Fd copy(::open(files.copy.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (copy.get() < 0) return result;
        const std::optional<Content> kept = ContentOf(copy.get());
        // A damaged copy is not written over the file.
        if (!kept || kept->length != j.oldLength || kept->hash != j.oldHash) return result;
        if (WriteBack(copy.get(), j.oldLength, target, j.target)) return result;
        result.outcome = InterruptedRewrite::Outcome::Restored;
    }
    result.oldText.clear();
    files.remove(folder);
    return result;
}

bool ProcessEnded(std::uint64_t pid) {
    return pid <= static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max()) &&
           ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The files of that suffix in the recovery folder whose writer has ended, by their stem; with this
// process's own when asked (a rewrite of its own that could not put the old text back).
std::vector<std::string> JournalsOfEndedWriters(const Path& folder, std::string_view suffix,
                                                bool own = false) {
    std::vector<std::string> stems;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir) return stems;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        const std::optional<std::uint64_t> writer = detail::WriterOfRewriteFile(name, suffix);
        if (!writer) continue;
        const bool self = *writer == static_cast<std::uint64_t>(::getpid());
        if (self ? own || detail::WrittenBeforeThisProcess(folder / std::string(name))
                 : ProcessEnded(*writer))
            stems.emplace_back(name.substr(0, name.size() - suffix.size()));
    }
    return stems;
}

std::optional<detail::RewriteJournal> ReadJournal(const Path& journal) {
    Fd fd(::open(journal.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::geteuid() || info.st_size > 1 << 16)
        return std::nullopt;
    std::string bytes;
    if (!ReadFrom(fd.get(), [&bytes](std::string_view chunk) {
            bytes += chunk;
            return true;
        }))
        return std::nullopt;
    return detail::ParseJournal(bytes);
}

// Before a rewrite: an earlier rewrite of the same file that was killed, or that could not put the
// old text back, is settled first, so that the copy kept below is of a whole text.
void SettleEarlierRewrites(const Path& folder, const struct stat& file, int target) {
    for (const std::string& stem : JournalsOfEndedWriters(folder, detail::kJournalSuffix, true)) {
        const RewriteFiles files = FilesOf(folder, stem);
        const std::optional<detail::RewriteJournal> j = ReadJournal(files.journal);
        if (j && j->device == static_cast<std::uint64_t>(file.st_dev) &&
            j->file == static_cast<std::uint64_t>(file.st_ino))
            SettleRewrite(folder, files, *j, target);
    }
}

// A new copy of a stem of its own, whose journal name is free too.
int CreateCopy(const Path& folder, RewriteFiles& files) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        files = FilesOf(folder,
                        detail::RewriteStem(static_cast<std::uint64_t>(::getpid()), counter.fetch_add(1)));
        struct stat info {};
        if (::lstat(files.journal.c_str(), &info) == 0) continue;
        const int fd = ::open(files.copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Keeps the old text of the locked file in the recovery folder: the copy, whole and flushed, then
// the journal that names the file, flushed with its folder entry. Nothing is left on failure.
std::error_code KeepOldText(const Path& folder, int target, detail::RewriteJournal& j, RewriteFiles& files) {
    Fd copy(CreateCopy(folder, files));
    if (copy.get() < 0) return LastError();
    detail::TextHash hash;
    std::error_code ec;
    const bool read = ReadFrom(target, [&](std::string_view chunk) {
        hash.add(chunk);
        j.oldLength += chunk.size();
        return !(ec = WriteAll(copy.get(), chunk, files.copy));
    });
    if (!ec && !read) ec = LastError();
    if (!ec) ec = Flush(copy.get(), files.copy);
    if (!copy.close() && !ec) ec = LastError();
    if (ec) {
        ::unlink(files.copy.c_str());
        return ec;
    }
    j.oldHash = hash.value();

    Fd journal(::open(files.journal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (journal.get() < 0) ec = LastError();
    if (!ec) ec = WriteAll(journal.get(), detail::JournalText(j), files.journal);
    if (!ec) ec = Flush(journal.get(), files.journal);
    if (!journal.close() && !ec) ec = LastError();
    if (ec) {
        files.remove(folder);
        return ec;
    }
    FlushFolder(folder);
    return {};
}

// Overwrites an existing regular file: for several hard links, or when the folder lets no new
// file in. The file keeps its inode, so owner, mode and every other name stay as they are. Under
// the file's lock, the old text is kept in the recovery folder until the new one is whole and
// flushed, and put back when the write fails.
std::error_code WriteInPlace(const Path& file, const std::string& bytes, Path& oldTextAt) {
    // O_NONBLOCK: should a named pipe have taken the file's place, opening it must not hang.
    // Read as well: the old text is copied.
    Fd fd(::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (fd.get() < 0) return LastError();
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return LastError();
    if (!S_ISREG(info.st_mode)) return std::make_error_code(std::errc::invalid_argument);
    if (std::error_code ec = LockWhole(fd.get(), file)) return ec;
    // The writer that held the lock may have replaced the file meanwhile: this one is then no
    // longer the file of that name.
    struct stat named {};
    if (::stat(file.c_str(), &named) != 0) return LastError();
    if (named.st_dev != info.st_dev || named.st_ino != info.st_ino)
        return std::make_error_code(std::errc::device_or_resource_busy);

    const Path folder = RecoveryFolder();
    if (folder.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
    SettleEarlierRewrites(folder, info, fd.get());
    detail::TextHash newHash;
    newHash.add(bytes);
    detail::RewriteJournal j{static_cast<std::uint64_t>(info.st_dev),
                             static_cast<std::uint64_t>(info.st_ino),
                             0,
                             0,
                             bytes.size(),
                             newHash.value(),
                             file};
    RewriteFiles kept;
    if (std::error_code ec = KeepOldText(folder, fd.get(), j, kept)) return ec;

    const auto length = static_cast<off_t>(bytes.size());
    const auto oldLength = static_cast<off_t>(j.oldLength);
    std::error_code ec;
    // Reserve the growth, so a full disk is met before the old text changes where the system can
    // tell. Only past the old end: the C library's fallback for file systems without fallocate
    // writes into the range.
    if (length > oldLength) {
        const int error = ::posix_fallocate(fd.get(), oldLength, length - oldLength);
        if (error != 0 && error != EOPNOTSUPP && error != ENOSYS && error != EINVAL)
            ec = {error, std::generic_category()};
    }
    // From the start, wherever settling an earlier rewrite left the offset.
    if (!ec && ::lseek(fd.get(), 0, SEEK_SET) != 0) ec = LastError();
    if (!ec) ec = WriteAll(fd.get(), bytes, file);
    if (!ec) ec = Truncate(fd.get(), length, file);
    if (!ec) ec = Flush(fd.get(), file);
    if (ec) {
        Fd copy(::open(kept.copy.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (copy.get() >= 0 && !WriteBack(copy.get(), j.oldLength, fd.get(), file))
            kept.remove(folder);
        else
            oldTextAt = kept.copy; // the journal stays, so the next start tries again
        return ec;
    }
    kept.remove(folder);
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

namespace {

// flags: O_NOFOLLOW, or none.
std::optional<std::string> ReadWhole(const Path& path, ReadFailure& failure, int flags) {
    failure = {};
    if (path.empty()) {
        failure.error = std::make_error_code(std::errc::no_such_file_or_directory);
        return std::nullopt;
    }
    // O_NONBLOCK so that a named pipe cannot hang the program; it is refused below anyway.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | flags));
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

WriteResult WriteWholeFile(const Path& path, const std::string& bytes) {
    Path oldTextAt;
    return WriteWholeFile(path, bytes, oldTextAt);
}

WriteResult WriteWholeFile(const Path& path, const std::string& bytes, Path& oldTextAt) {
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
        if (old.st_nlink > 1) return WriteInPlace(target, bytes, oldTextAt);
    }

    const Path folder = target.has_parent_path() ? target.parent_path() : Path(".");
    if (AppendOnlyFolder(folder))
        return replacesFile ? WriteInPlace(target, bytes, oldTextAt)
                            : WriteNewFileWithoutTemporary(folder, target, bytes);
    Path temporary;
    Fd fd(CreateTemporary(folder, replacesFile ? 0600 : 0666, temporary));
    if (fd.get() < 0) {
        const int error = errno;
        if (replacesFile && FolderRefuses(error)) return WriteInPlace(target, bytes, oldTextAt);
        return {error, std::generic_category()};
    }

    std::error_code ec = WriteAll(fd.get(), bytes, temporary);
    if (!ec && replacesFile) {
        // Owner first: a change of owner may clear the set-id bits that the mode then restores.
        KeepOwner(fd.get(), old);
        if (!KeepAttributes(target, fd.get())) {
            fd.close();
            ::unlink(temporary.c_str());
            return WriteInPlace(target, bytes, oldTextAt);
        }
        // On a file with an access list the mode's group bits are its mask, so the old mode
        // leaves the list as copied.
        if (::fchmod(fd.get(), old.st_mode & 07777) != 0 && !ModesNotHeld(errno)) ec = LastError();
    }
    if (!ec) ec = Flush(fd.get(), temporary);
    if (!fd.close() && !ec) ec = LastError();
    if (!ec) ec = detail::BeforeFileCall(detail::FileCall::Rename, temporary);
    if (!ec && ::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        if (replacesFile && FolderRefuses(error)) return WriteInPlace(target, bytes, oldTextAt);
        return {error, std::generic_category()};
    }
    if (ec) {
        ::unlink(temporary.c_str());
        return ec;
    }
    // Make the rename itself durable; the new file is complete whether or not this succeeds.
    FlushFolder(folder);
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

void RemoveStaleTemporaries(const std::vector<Path>& folders) {
    for (const Path& folder : folders) {
        const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
        if (!dir) continue;
        // Collected first: removing entries while the folder is being read may skip others.
        std::vector<std::string> stale;
        while (const dirent* entry = ::readdir(dir.get())) {
            const std::optional<pid_t> writer = WriterOfTemporary<pid_t>(entry->d_name);
            if (writer && (*writer == ::getpid() ? detail::WrittenBeforeThisProcess(folder / entry->d_name)
                                                 : ::kill(*writer, 0) != 0 && errno == ESRCH))
                stale.emplace_back(entry->d_name);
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

Path RecoveryFolder() {
    for (const Path& folder : RecoveryFolders())
        if (UsableRecoveryFolder(folder, true)) return folder;
    return {};
}

namespace {

void RecoverInterruptedRewrites(const Path& folder, std::vector<InterruptedRewrite>& settled) {
    for (const std::string& stem : JournalsOfEndedWriters(folder, detail::kJournalSuffix)) {
        const RewriteFiles files = FilesOf(folder, stem);
        const std::optional<detail::RewriteJournal> j = ReadJournal(files.journal);
        // A journal cut short: the writer died before it changed a byte of the file.
        if (!j) {
            files.remove(folder);
            continue;
        }
        Fd target(::open(j->target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        struct stat info {};
        if (target.get() >= 0 && ::fstat(target.get(), &info) == 0 && S_ISREG(info.st_mode) &&
            static_cast<std::uint64_t>(info.st_dev) == j->device &&
            static_cast<std::uint64_t>(info.st_ino) == j->file && !LockWhole(target.get(), j->target)) {
            // Another writer may have settled it while this one waited for the lock.
            struct stat journal {};
            if (::lstat(files.journal.c_str(), &journal) != 0) continue;
            settled.push_back(SettleRewrite(folder, files, *j, target.get()));
            continue;
        }
        // The file is gone, or another file has its name: the old text stays where it is, under a
        // name that no start removes.
        const Path kept = folder / (stem + std::string(detail::kKeptSuffix));
        if (::rename(files.copy.c_str(), kept.c_str()) != 0) continue;
        ::unlink(files.journal.c_str());
        settled.push_back({j->target, InterruptedRewrite::Outcome::NotRestored, kept});
    }
    // A copy without its journal: the writer died before it wrote the journal, or after the new
    // text was whole and the journal gone.
    for (const std::string& stem : JournalsOfEndedWriters(folder, detail::kCopySuffix)) {
        const RewriteFiles files = FilesOf(folder, stem);
        struct stat info {};
        if (::lstat(files.journal.c_str(), &info) != 0 && errno == ENOENT) ::unlink(files.copy.c_str());
    }
}

} // namespace

std::vector<InterruptedRewrite> RecoverInterruptedRewrites() {
    std::vector<InterruptedRewrite> settled;
    // Each place a rewrite may have used, none created: a start leaves no trace where there was
    // nothing to settle.
    for (const Path& folder : RecoveryFolders())
        if (UsableRecoveryFolder(folder, false)) RecoverInterruptedRewrites(folder, settled);
    return settled;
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
