#pragma once
// What files_posix.cpp and files_windows.cpp share: the names of the temporaries; the system
// operations that each gives the shared code (files.cpp, files_rewrite.cpp), where the order of a
// write's steps is decided once; and the steps that the systems' own writes use.

#include "core/files.h"

#include <charconv>
#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace mmg::detail {

// The characters of a path as UTF-8: on POSIX its bytes; on Windows its UTF-16, where a surrogate
// without its pair (which Windows names may hold) becomes U+FFFD.
std::string Utf8OfPath(const Path& path);

// The names in a folder as UTF-8, without "." and ".."; nothing when it cannot be listed.
std::optional<std::vector<std::string>> NamesInFolder(const Path& folder);
// The name (UTF-8) of the entry that the system opens for path when that is not path's own name:
// on Windows a short 8.3 name or another case, on a case-insensitive or FAT folder of Linux
// likewise. Nothing when path is missing or is opened by its own name.
std::optional<std::string> OtherNameOpenedFor(const Path& path);

// Whether the file was last written before this process started: one named with this process's
// id is then a predecessor's, whose id the system gave again.
bool WrittenBeforeThisProcess(const Path& file);

// Whether a recovery folder candidate lies in the plugin's tree: a folder of its path, as it is
// or at the end of its links, is named as the plugin's root (in any case, as Windows names
// compare).
bool InsidePluginTree(const Path& folder);

// What a symbolic link (on Windows a reparse point) at path holds; nothing when path is no link.
// An empty path for a link whose content cannot be read.
std::optional<Path> LinkAt(const Path& path);
// ReadWholeFile without following a link at path itself (one that appears there meanwhile fails:
// too_many_symbolic_link_levels).
std::optional<std::string> ReadWithoutFollowing(const Path& path, ReadFailure& failure);

#ifdef _WIN32
// A path that the wide calls take beyond MAX_PATH: a long one made absolute and given the "\\?\"
// (or "\\?\UNC\") prefix; a short one, or one with a prefix, as it is.
Path SystemPath(const Path& path);
// The path made absolute as the system makes it (backslashes, no "." or ".."); nothing when it
// cannot be.
std::optional<std::wstring> FullPathName(const std::wstring& path);
// A full path with the "\\?\" (or "\\?\UNC\") prefix, which turns the system's own clean-up of
// the path off.
Path WithLongPrefix(const std::wstring& full);
#endif

// The temporaries are named ".mobforge-<pid>-<n>.tmp", so that a later start can tell whether
// the process that wrote one still runs.
inline constexpr std::string_view kTemporaryPrefix = ".mobforge-";
inline constexpr std::string_view kTemporarySuffix = ".tmp";

template <typename Pid> std::string TemporaryName(Pid pid, unsigned n) {
    return std::string(kTemporaryPrefix) + std::to_string(pid) + "-" + std::to_string(n) +
           std::string(kTemporarySuffix);
}

// A decimal number as the program writes one: digits only, no sign, no leading zero.
template <typename Number> std::optional<Number> CanonicalNumber(std::string_view digits) {
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos ||
        (digits[0] == '0' && digits.size() > 1))
        return std::nullopt;
    Number value{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// The process that wrote the temporary of this name; nothing when the name is not one of ours.
// Never process 0: kill(0, ...) would ask about the whole process group, and on Windows it is the
// idle process.
template <typename Pid> std::optional<Pid> WriterOfTemporary(std::string_view name) {
    if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) return std::nullopt;
    name.remove_prefix(kTemporaryPrefix.size());
    name.remove_suffix(kTemporarySuffix.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::optional<Pid> pid = CanonicalNumber<Pid>(name.substr(0, dash));
    if (!pid || *pid <= 0 || !CanonicalNumber<unsigned>(name.substr(dash + 1))) return std::nullopt;
    return pid;
}

// The whole file through readChunk(buffer, size, error), which gives the bytes it read, 0 at the
// end, or a negative number with the error set; reportedSize is what the system says the file
// holds, sizeNow() what it says once the bytes went past the bound. Nothing, and why, beyond
// kMaxFileBytes, and when memory runs out even within the bound: the file is then unreadable,
// not fatal.
template <typename ReadChunk, typename SizeNow>
std::optional<std::string> ReadBounded(std::int64_t reportedSize, ReadChunk readChunk, SizeNow sizeNow,
                                       ReadFailure& failure) {
    failure = {};
    if (reportedSize > kMaxFileBytes) {
        failure = {std::make_error_code(std::errc::file_too_large), reportedSize};
        return std::nullopt;
    }
    try {
        std::string bytes;
        if (reportedSize > 0) bytes.reserve(static_cast<std::size_t>(reportedSize));
        // The size is only a hint: the file may grow while it is read, and /proc reports 0.
        constexpr auto kMax = static_cast<std::size_t>(kMaxFileBytes);
        std::string buffer(std::size_t{1} << 16, '\0');
        for (;;) {
            std::error_code error;
            const std::int64_t got = readChunk(buffer.data(), buffer.size(), error);
            if (got < 0) {
                failure.error = error ? error : std::make_error_code(std::errc::io_error);
                return std::nullopt;
            }
            if (got == 0) break;
            if (static_cast<std::size_t>(got) > kMax - bytes.size()) {
                const auto seen = static_cast<std::int64_t>(bytes.size()) + got;
                const std::int64_t now = sizeNow();
                failure = {std::make_error_code(std::errc::file_too_large), now > seen ? now : seen};
                return std::nullopt;
            }
            bytes.append(buffer.data(), static_cast<std::size_t>(got));
        }
        return bytes;
    } catch (const std::bad_alloc&) {
        failure.error = std::make_error_code(std::errc::not_enough_memory);
        return std::nullopt;
    }
}

// The file layer's calls that change a file, each announced to a hook before it is made: a test
// watches their order, or makes one fail as a full disk or a failing device would. The program
// sets no hook.
enum class FileCall { Lock, Write, Truncate, Flush, Rename };
using FileCallHook = std::function<std::error_code(FileCall, const Path&)>;
inline FileCallHook& FileCallHookForTests() {
    static FileCallHook hook;
    return hook;
}
// The error the call must fail with; none in the program.
inline std::error_code BeforeFileCall(FileCall call, const Path& file) {
    const FileCallHook& hook = FileCallHookForTests();
    return hook ? hook(call, file) : std::error_code();
}

// An open file: a descriptor on POSIX, a handle on Windows; closed when it goes.
#ifdef _WIN32
using NativeFile = void*; // a HANDLE
#else
using NativeFile = int;
#endif
class SystemFile {
public:
    SystemFile() = default;
    explicit SystemFile(NativeFile native) : m_native(native) {}
    ~SystemFile() { close(); }
    SystemFile(SystemFile&& other) noexcept : m_native(other.release()) {}
    SystemFile& operator=(SystemFile&& other) noexcept {
        if (this != &other) {
            close();
            m_native = other.release();
        }
        return *this;
    }
    SystemFile(const SystemFile&) = delete;
    SystemFile& operator=(const SystemFile&) = delete;
    NativeFile get() const { return m_native; }
    bool valid() const;
    // Closes now; the error when the close reports one (for a written file: data may be lost).
    std::error_code close();

private:
#ifdef _WIN32
    static constexpr NativeFile kNone = nullptr;
#else
    static constexpr NativeFile kNone = -1;
#endif
    NativeFile release() {
        const NativeFile native = m_native;
        m_native = kNone;
        return native;
    }
    NativeFile m_native = kNone;
};

// Which file an open file or a name is, whatever its name: device and inode on POSIX, volume and
// file index on Windows.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The system operations, each one call (or the few one step takes) of the system; no hook.

// An existing file opened to be read and written in place, without following a link at its name
// (on Windows the system resolves reparse points), without blocking on a pipe; shared so that a
// second writer gets as far as the lock and waits there. device_or_resource_busy when another
// program holds it without sharing.
std::error_code OpenForRewrite(const Path& file, SystemFile& opened);
// A file opened to be read; on POSIX without following a link at its name, nor blocking on a pipe.
std::error_code OpenToRead(const Path& file, SystemFile& opened);
// A new file of this user's alone, created for writing; file_exists when the name is taken.
std::error_code CreatePrivate(const Path& file, SystemFile& created);
// The identity of an open regular file (on Windows a disk file); invalid_argument for what is none.
std::error_code IdentityOf(const SystemFile& file, FileIdentity& identity);
// The identity of the file a name opens now, its links followed.
std::error_code IdentityAt(const Path& file, FileIdentity& identity);
// The size of an open regular file of this user's; nothing for anything else.
std::optional<std::uint64_t> SizeOfOwnFile(const SystemFile& file);
// Up to size bytes from offset at; got 0 at the end.
std::error_code ReadAt(const SystemFile& file, std::uint64_t at, char* buffer, std::size_t size,
                       std::size_t& got);
// Writes from the file's position as much of bytes as the system takes at once.
std::error_code WriteSome(const SystemFile& file, std::string_view bytes, std::size_t& written);
// Writes go to the start of the file from now on.
std::error_code Rewind(const SystemFile& file);
// Sets the file's length to length.
std::error_code CutTo(const SystemFile& file, std::uint64_t length);
// Reserves the room for the file to grow from oldLength to newLength; nothing where the file
// system cannot reserve, an error only when the room is not there.
std::error_code Reserve(const SystemFile& file, std::uint64_t oldLength, std::uint64_t newLength);
std::error_code FlushToDisk(const SystemFile& file);
// Makes the names just created or removed in the folder durable, where the system can.
void FlushFolder(const Path& folder);
// Waits for the exclusive lock that every writer of the file takes; nothing where the file
// system has no locks.
std::error_code LockExclusive(const SystemFile& file);
// Moves a file to a free name in the same folder.
std::error_code MoveToFreeName(const Path& from, const Path& to);
// Nothing stands at the name.
bool IsMissing(const Path& path);
// Removes the entry of the folder when it is a regular file of its own: no link (nor, under Wine,
// a host's link), no folder.
void RemoveIfPlainFile(const Path& folder, const std::string& name);
std::uint64_t CurrentProcessId();
// The process of this id has ended; not one of another user that still runs, nor an id beyond
// the system's (no writer of ours had it).
bool ProcessEnded(std::uint64_t pid);
// Where the recovery folder may be, first choice first (those in the plugin's tree included).
std::vector<Path> RecoveryFolderCandidates();
// Whether a candidate is fit to keep old texts in (created first when asked): on POSIX only a
// folder that is this user's alone, as a journal in a folder that another user may change would
// tell the start-up what to write where.
bool UsableRecoveryFolder(const Path& folder, bool create);

// What a write knows of the file it would replace.
struct ExistingFile {
    bool exists = false;
    std::uint64_t links = 0;
    // What the replacement keeps: on POSIX the mode and the owner and group; on Windows the
    // attributes (in mode).
    std::uint32_t mode = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
};

// The file a write to path changes, by the link rules of WriteWholeFile; why not, with where the
// write stopped.
WriteResult ResolveTarget(const Path& path, Path& target);
// What stands at target: nothing, or a regular file that the user may change; anything else is
// refused, with where and what it is.
WriteResult ExamineTarget(const Path& path, const Path& target, ExistingFile& old);
// The result when this system writes the file without a temporary: on POSIX in a folder that
// keeps every name once made (append-only), on Windows through a link to a missing file. Nothing
// when a temporary is written and renamed.
std::optional<std::error_code> WriteWithoutTemporary(const Path& target, const std::string& bytes,
                                                     const ExistingFile& old, Path& oldTextAt);
// A new, empty temporary; a replacement's as the old file would have it (on POSIX private until
// written, on Windows with its attributes), a new file's as any the program creates.
std::error_code CreateTemporaryFile(const Path& temporary, const ExistingFile& old, SystemFile& created);
// Gives the written replacement what the old file had and the system does not carry over itself;
// inPlace when that cannot be done and the old file is to be written in place instead.
std::error_code KeepTraits(const SystemFile& file, const Path& target, const ExistingFile& old,
                           bool& inPlace);
// Removes a temporary that will not replace anything, open or closed.
void DiscardTemporary(SystemFile& file, const Path& temporary);
// The complete, closed temporary takes the target's place (replaces: there is an old file). On
// failure the temporary is gone, unless it holds the only copy of the new text; inPlace when the
// folder refuses the replacement but the old file may be written in place.
std::error_code ReplaceWith(const Path& temporary, const Path& target, bool replaces, bool& inPlace);

// The steps that the systems' writes share, each change announced to the hook first.

// All of bytes; name names the open file for the hook.
std::error_code WriteAll(const SystemFile& file, std::string_view bytes, const Path& name);
std::error_code Truncate(const SystemFile& file, std::uint64_t length, const Path& name);
std::error_code Flush(const SystemFile& file, const Path& name);
// Overwrites an existing regular file, for several hard links or when the folder lets no new file
// in: the file stays the same file, so its owner, mode, attributes and other names stay as they
// are. Under the file's lock, the old text is kept in the recovery folder until the new one is
// whole and flushed, and put back when the write fails; oldTextAt names it when that failed too.
std::error_code WriteInPlace(const Path& file, const std::string& bytes, Path& oldTextAt);

} // namespace mmg::detail
