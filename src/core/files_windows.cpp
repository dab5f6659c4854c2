// Files on Windows: the wide-character calls throughout, so that a name is its characters in
// UTF-16 whatever the ANSI code page; reparse points resolved by the system.

#include "core/files.h"
#include "core/files_system.h"
#include "core/rewrite_journal.h"

#include <windows.h>
// windows.h names DeleteFileW "DeleteFile"; this file defines mmg::DeleteFile.
#undef DeleteFile

#include <atomic>
#include <new>
#include <string_view>
#include <system_error>
#include <vector>

namespace mmg {

namespace {

using detail::TemporaryName;
using detail::WriterOfTemporary;

// Closes a handle when it goes out of scope.
class Handle {
public:
    explicit Handle(HANDLE h) : m_h(h) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return m_h; }
    bool valid() const { return m_h != INVALID_HANDLE_VALUE && m_h != nullptr; }
    // Closes now; false when the close reports an error.
    bool close() {
        const HANDLE h = m_h;
        m_h = INVALID_HANDLE_VALUE;
        return h == INVALID_HANDLE_VALUE || h == nullptr || ::CloseHandle(h);
    }

private:
    HANDLE m_h;
};

// The system's errors as the portable conditions the callers test, the same as on POSIX: a file
// the user may not write is permission_denied there and here.
std::error_code ErrorOf(DWORD error) {
    using std::errc;
    switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
        return std::make_error_code(errc::permission_denied);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return std::make_error_code(errc::no_such_file_or_directory);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return std::make_error_code(errc::file_exists);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return std::make_error_code(errc::no_space_on_device);
    case ERROR_WRITE_PROTECT:
        return std::make_error_code(errc::read_only_file_system);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return std::make_error_code(errc::device_or_resource_busy);
    case ERROR_CANT_RESOLVE_FILENAME:
        return std::make_error_code(errc::too_many_symbolic_link_levels);
    case ERROR_DIRECTORY:
        return std::make_error_code(errc::not_a_directory);
    case ERROR_FILENAME_EXCED_RANGE:
        return std::make_error_code(errc::filename_too_long);
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_PARAMETER:
        return std::make_error_code(errc::invalid_argument);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return std::make_error_code(errc::not_enough_memory);
    default:
        return std::make_error_code(errc::io_error);
    }
}

std::error_code LastError() {
    return ErrorOf(::GetLastError());
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// WriteFile takes at most 4 GiB less one byte at a time.
constexpr std::size_t kMaxChunk = 1u << 30;

// path names the handle for the file layer's hook.
std::error_code WriteAll(HANDLE file, std::string_view bytes, const Path& path) {
    while (!bytes.empty()) {
        if (std::error_code ec = detail::BeforeFileCall(detail::FileCall::Write, path)) return ec;
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(bytes.size() < kMaxChunk ? bytes.size() : kMaxChunk);
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr)) return LastError();
        if (written == 0) return std::make_error_code(std::errc::io_error);
        bytes.remove_prefix(written);
    }
    return {};
}

std::error_code Flush(HANDLE file, const Path& path) {
    if (std::error_code ec = detail::BeforeFileCall(detail::FileCall::Flush, path)) return ec;
    return ::FlushFileBuffers(file) ? std::error_code() : LastError();
}

bool Seek(HANDLE file, std::uint64_t at) {
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(at);
    return ::SetFilePointerEx(file, to, nullptr, FILE_BEGIN);
}

std::error_code Truncate(HANDLE file, std::uint64_t length, const Path& path) {
    if (std::error_code ec = detail::BeforeFileCall(detail::FileCall::Truncate, path)) return ec;
    return Seek(file, length) && ::SetEndOfFile(file) ? std::error_code() : LastError();
}

// What a write must know of the file that it would replace.
struct Existing {
    bool exists = false;
    DWORD attributes = 0;
    DWORD links = 0;
};

std::error_code Inspect(const Path& file, Existing& existing) {
    Handle h(::CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.valid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return {};
        return ErrorOf(error);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h.get(), &info)) return LastError();
    existing = {true, info.dwFileAttributes, info.nNumberOfLinks};
    return {};
}

// A final path without the prefix that GetFinalPathNameByHandleW gives it, as a user writes it.
Path ForMessage(const Path& final) {
    const std::wstring& name = final.native();
    if (name.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + name.substr(8);
    if (name.starts_with(L"\\\\?\\")) return name.substr(4);
    return final;
}

WriteResult Stopped(std::errc reason, const Path& where, FileKind kind) {
    WriteResult result = std::make_error_code(reason);
    result.where = where;
    result.kind = kind;
    return result;
}

// A folder of the path that is missing, or a part of it that is not a folder: the write could not
// get to the file. Otherwise the error as it is.
WriteResult WhyNotFound(const Path& file, const std::error_code& error) {
    if (error != std::errc::no_such_file_or_directory) return error;
    Path missing;
    for (Path folder = file.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        const DWORD attributes = ::GetFileAttributesW(folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            missing = folder;
        } else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return Stopped(std::errc::not_a_directory, folder, FileKind::Regular);
        } else {
            break;
        }
        if (folder == folder.parent_path()) break;
    }
    if (missing.empty()) return error;
    return Stopped(std::errc::no_such_file_or_directory, missing, FileKind::Missing);
}

// The file that a write to path must change: path itself, or the final target of its reparse
// points (symbolic links, and on Wine the host's links), as the system resolves them. A device
// (NUL, a console) or a pipe that path names or leads to is no file to write.
WriteResult FinalTarget(const Path& path, Path& target) {
    Handle h(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.valid()) {
        const DWORD error = ::GetLastError();
        // A pipe that serves someone else now.
        if (error == ERROR_PIPE_BUSY)
            return Stopped(std::errc::device_or_resource_busy, path, FileKind::Fifo);
        // Missing (or a link to a missing file, which WriteThroughDanglingLink creates): the path.
        if (error != ERROR_FILE_NOT_FOUND) return ErrorOf(error);
        target = path;
        return {};
    }
    if (const DWORD type = ::GetFileType(h.get()); type != FILE_TYPE_DISK)
        return Stopped(std::errc::invalid_argument, path,
                       type == FILE_TYPE_PIPE ? FileKind::Fifo : FileKind::Device);
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetFinalPathNameByHandleW(h.get(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) {
            // Wine gives no final path beyond MAX_PATH, whatever the buffer. A file that is no
            // link is its own target; the links of its folders need not be resolved for a
            // rename in the folder.
            const DWORD error = ::GetLastError();
            const DWORD attributes = ::GetFileAttributesW(path.c_str());
            if (error == ERROR_MORE_DATA && attributes != INVALID_FILE_ATTRIBUTES &&
                !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                target = path;
                return {};
            }
            return ErrorOf(error);
        }
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.resize(length + 1); // the length then counts the terminating zero
    }
    target = Path(buffer);
    return {};
}

// A symbolic link whose target is missing: opening it to create follows it and creates the
// target, as on POSIX. The bytes go straight into the new file, which is removed again should
// that fail.
std::error_code WriteThroughDanglingLink(const Path& link, const std::string& bytes) {
    Handle h(::CreateFileW(link.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid()) return LastError();
    std::error_code ec = WriteAll(h.get(), bytes, link);
    if (!ec) ec = Flush(h.get(), link);
    if (ec) {
        FILE_DISPOSITION_INFO gone{TRUE};
        ::SetFileInformationByHandle(h.get(), FileDispositionInfo, &gone, sizeof gone);
        return ec;
    }
    if (!h.close()) return LastError();
    return {};
}

// GetFileAttributesW does not follow a link, so a dangling one still answers.
bool IsLink(const Path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool IsDanglingLink(const Path& path) {
    return IsLink(path);
}

// A new, empty file next to the target with a name of its own, with the old file's attributes
// (hidden, archive...) so that the replacement keeps them.
HANDLE CreateTemporary(const Path& folder, DWORD attributes, Path& created) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const Path candidate = folder / TemporaryName(::GetCurrentProcessId(), counter.fetch_add(1));
        const HANDLE h = ::CreateFileW(candidate.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                       attributes, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            created = candidate;
            return h;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS) return INVALID_HANDLE_VALUE;
    }
    ::SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

// Without WC_ERR_INVALID_CHARS, a surrogate without its pair becomes U+FFFD.
std::string Utf8OfWide(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string out(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), length, nullptr, nullptr);
    return out;
}

// Whether the old file could go now: no other program holds it without sharing its deletion,
// and the user may delete it. Asked before ReplaceFileW, which otherwise may fail half-way (Wine's
// leaves a file of its own in the folder then).
DWORD CanGo(const Path& file) {
    Handle h(::CreateFileW(file.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return h.valid() ? ERROR_SUCCESS : ::GetLastError();
}

// The old file cannot be replaced with what it keeps (another program holds it, the user may not
// delete it, its security could not be carried over), but may still be written: the caller writes
// in place, which keeps it all.
bool ReplaceRefused(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
           error == ERROR_UNABLE_TO_REMOVE_REPLACED || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

// ReplaceFileW does not apply on this file system: the caller renames over the old file.
bool ReplaceNotSupported(DWORD error) {
    return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
           error == ERROR_CALL_NOT_IMPLEMENTED;
}

// The process of this id has ended. OpenProcess refuses an id that no process has; a process
// that ended while something still holds it is signalled. Another user's process (access denied)
// counts as running.
bool HasEnded(DWORD pid) {
    const HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid);
    if (!h) return ::GetLastError() == ERROR_INVALID_PARAMETER;
    const bool ended = ::WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
    ::CloseHandle(h);
    return ended;
}

// The whole content of a file from its start, given in chunks to f, which returns false to stop;
// false on a read error or when f stopped.
template <typename F> bool ReadFrom(HANDLE file, F f) {
    if (!Seek(file, 0)) return false;
    std::string buffer(std::size_t{1} << 16, '\0');
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) return false;
        if (got == 0) return true;
        if (!f(std::string_view(buffer.data(), got))) return false;
    }
}

struct Content {
    std::uint64_t length = 0;
    std::uint64_t hash = 0;
};

std::optional<Content> ContentOf(HANDLE file) {
    Content content;
    detail::TextHash hash;
    const bool read = ReadFrom(file, [&](std::string_view chunk) {
        hash.add(chunk);
        content.length += chunk.size();
        return true;
    });
    if (!read) return std::nullopt;
    content.hash = hash.value();
    return content;
}

// The lock a second writer waits for: one byte far beyond any text, as byte-range locks on
// Windows also keep others from reading the bytes they cover. Every name of a hard-linked file
// shares it, and the system drops it when a writer dies.
std::error_code LockWhole(HANDLE file, const Path& path) {
    if (std::error_code ec = detail::BeforeFileCall(detail::FileCall::Lock, path)) return ec;
    OVERLAPPED at{};
    at.Offset = 0xFFFFFFFE;
    at.OffsetHigh = 0x7FFFFFFF;
    return ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at) ? std::error_code() : LastError();
}

// The volume and the file index: which file a handle is, whatever its name.
struct Identity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    bool operator==(const Identity&) const = default;
};

std::optional<Identity> IdentityOf(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info)) return std::nullopt;
    return Identity{info.dwVolumeSerialNumber,
                    (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

// Opened to be rewritten: shared for writing, so that a second writer gets as far as the lock and
// waits there.
HANDLE OpenForRewrite(const Path& file) {
    return ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Puts text (the whole of from) back into the locked file: written, cut to its length, flushed.
std::error_code WriteBack(HANDLE from, std::uint64_t length, HANDLE to, const Path& file) {
    if (!Seek(to, 0)) return LastError();
    std::error_code ec;
    const bool read =
        ReadFrom(from, [&](std::string_view chunk) { return !(ec = WriteAll(to, chunk, file)); });
    if (ec) return ec;
    if (!read) return LastError();
    if (std::error_code truncated = Truncate(to, length, file)) return truncated;
    return Flush(to, file);
}

bool IsFolder(const Path& folder) {
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// A rewrite's own files in the recovery folder.
struct RewriteFiles {
    Path journal;
    Path copy;
    void remove() const {
        // The journal first: without it, a copy means nothing to the next start.
        ::DeleteFileW(journal.c_str());
        ::DeleteFileW(copy.c_str());
    }
};

RewriteFiles FilesOf(const Path& folder, std::string_view stem) {
    return {folder / (std::string(stem) + std::string(detail::kJournalSuffix)),
            folder / (std::string(stem) + std::string(detail::kCopySuffix))};
}

// Finishes or undoes an interrupted rewrite of the file open and locked as target. The file keeps
// the new text only when it holds it whole; otherwise the copy goes back.
InterruptedRewrite SettleRewrite(const RewriteFiles& files, const detail::RewriteJournal& j, HANDLE target) {
    InterruptedRewrite result{j.target, InterruptedRewrite::Outcome::NotRestored, files.copy};
    const std::optional<Content> now = ContentOf(target);
    if (now && now->length == j.newLength && now->hash == j.newHash) {
        result.outcome = InterruptedRewrite::Outcome::Completed;
    } else {
        Handle copy(::CreateFileW(files.copy.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!copy.valid()) return result;
        const std::optional<Content> kept = ContentOf(copy.get());
        // A damaged copy is not written over the file.
        if (!kept || kept->length != j.oldLength || kept->hash != j.oldHash) return result;
        if (WriteBack(copy.get(), j.oldLength, target, j.target)) return result;
        result.outcome = InterruptedRewrite::Outcome::Restored;
    }
    result.oldText.clear();
    files.remove();
    return result;
}

// The files of that suffix in the recovery folder whose writer has ended, by their stem; with this
// process's own when asked (a rewrite of its own that could not put the old text back).
std::vector<std::string> JournalsOfEndedWriters(const Path& folder, std::string_view suffix,
                                                bool own = false) {
    std::vector<std::string> stems;
    WIN32_FIND_DATAW entry{};
    const HANDLE find = ::FindFirstFileW((folder / L"*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return stems;
    do {
        const std::string name = Utf8OfWide(entry.cFileName);
        const std::optional<std::uint64_t> writer = detail::WriterOfRewriteFile(name, suffix);
        if (!writer || *writer > 0xFFFFFFFFu) continue;
        const bool self = *writer == ::GetCurrentProcessId();
        if (self ? own || detail::WrittenBeforeThisProcess(folder / entry.cFileName)
                 : HasEnded(static_cast<DWORD>(*writer)))
            stems.push_back(name.substr(0, name.size() - suffix.size()));
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    return stems;
}

std::optional<detail::RewriteJournal> ReadJournal(const Path& journal) {
    const std::optional<std::string> bytes = ReadWholeFile(journal);
    if (!bytes) return std::nullopt;
    return detail::ParseJournal(*bytes);
}

// Before a rewrite: an earlier rewrite of the same file that was killed, or that could not put the
// old text back, is settled first, so that the copy kept below is of a whole text.
void SettleEarlierRewrites(const Path& folder, const Identity& file, HANDLE target) {
    for (const std::string& stem : JournalsOfEndedWriters(folder, detail::kJournalSuffix, true)) {
        const RewriteFiles files = FilesOf(folder, stem);
        const std::optional<detail::RewriteJournal> j = ReadJournal(files.journal);
        if (j && Identity{j->device, j->file} == file) SettleRewrite(files, *j, target);
    }
}

// A new copy of a stem of its own, whose journal name is free too.
HANDLE CreateCopy(const Path& folder, RewriteFiles& files) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        files = FilesOf(folder, detail::RewriteStem(::GetCurrentProcessId(), counter.fetch_add(1)));
        if (::GetFileAttributesW(files.journal.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        const HANDLE h = ::CreateFileW(files.copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return h;
    }
    ::SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

// Keeps the old text of the locked file in the recovery folder: the copy, whole and flushed, then
// the journal that names the file, flushed. Nothing is left on failure.
std::error_code KeepOldText(const Path& folder, HANDLE target, detail::RewriteJournal& j,
                            RewriteFiles& files) {
    Handle copy(CreateCopy(folder, files));
    if (!copy.valid()) return LastError();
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
        ::DeleteFileW(files.copy.c_str());
        return ec;
    }
    j.oldHash = hash.value();

    Handle journal(::CreateFileW(files.journal.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!journal.valid()) ec = LastError();
    if (!ec) ec = WriteAll(journal.get(), detail::JournalText(j), files.journal);
    if (!ec) ec = Flush(journal.get(), files.journal);
    if (!journal.close() && !ec) ec = LastError();
    if (ec) files.remove();
    return ec;
}

// Overwrites an existing file: for several hard links, or when the folder lets no new file in.
// The file stays the same file, so its attributes, security and other names stay as they are.
// Under the file's lock, the old text is kept in the recovery folder until the new one is whole
// and flushed, and put back when the write fails.
std::error_code WriteInPlace(const Path& file, const std::string& bytes, Path& oldTextAt) {
    Handle h(OpenForRewrite(file));
    if (!h.valid()) return LastError();
    // Never a device or a pipe that took the file's place.
    if (::GetFileType(h.get()) != FILE_TYPE_DISK) return std::make_error_code(std::errc::invalid_argument);
    if (std::error_code ec = LockWhole(h.get(), file)) return ec;
    const std::optional<Identity> identity = IdentityOf(h.get());
    if (!identity) return LastError();
    // The writer that held the lock may have replaced the file meanwhile: this one is then no
    // longer the file of that name.
    {
        Handle named(::CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!named.valid()) return LastError();
        if (IdentityOf(named.get()) != identity)
            return std::make_error_code(std::errc::device_or_resource_busy);
    }

    const Path folder = RecoveryFolder();
    if (folder.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
    SettleEarlierRewrites(folder, *identity, h.get());
    detail::TextHash newHash;
    newHash.add(bytes);
    detail::RewriteJournal j{identity->device, identity->file, 0, 0, bytes.size(), newHash.value(), file};
    RewriteFiles kept;
    if (std::error_code ec = KeepOldText(folder, h.get(), j, kept)) return ec;

    std::error_code ec;
    // Reserve the growth, so a full disk is met before the old text changes where the system can
    // tell. Only growth: an allocation below the end would cut the file.
    LARGE_INTEGER length{};
    length.QuadPart = static_cast<LONGLONG>(bytes.size());
    FILE_ALLOCATION_INFO reserve{length};
    if (bytes.size() > j.oldLength &&
        !::SetFileInformationByHandle(h.get(), FileAllocationInfo, &reserve, sizeof reserve)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) ec = ErrorOf(error);
    }
    if (!ec && !Seek(h.get(), 0)) ec = LastError();
    if (!ec) ec = WriteAll(h.get(), bytes, file);
    if (!ec) ec = Truncate(h.get(), bytes.size(), file);
    if (!ec) ec = Flush(h.get(), file);
    if (ec) {
        Handle copy(::CreateFileW(kept.copy.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        const bool back = copy.valid() && !WriteBack(copy.get(), j.oldLength, h.get(), file);
        copy.close(); // a file open here cannot be removed
        if (back)
            kept.remove();
        else
            oldTextAt = kept.copy; // the journal stays, so the next start tries again
        return ec;
    }
    kept.remove();
    if (!h.close()) return LastError();
    return {};
}

// The folder refuses a new name in it, or the replacement of the old one.
bool FolderRefuses(DWORD error) {
    return error == ERROR_ACCESS_DENIED;
}

// A regular file of its own: no folder, and no link, neither one of Windows (a reparse point) nor
// one of the host under Wine, which Wine follows without saying so (the file is then elsewhere).
bool IsPlainFile(const Path& folder, const WIN32_FIND_DATAW& entry) {
    if (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    Path inFolder, file;
    if (FinalTarget(folder, inFolder) || FinalTarget(folder / entry.cFileName, file)) return false;
    return ::CompareStringOrdinal((inFolder / entry.cFileName).c_str(), -1, file.c_str(), -1, TRUE) ==
           CSTR_EQUAL;
}

} // namespace

namespace detail {

std::string Utf8OfPath(const Path& path) {
    return Utf8OfWide(path.native());
}

std::optional<std::vector<std::string>> NamesInFolder(const Path& folder) {
    WIN32_FIND_DATAW entry{};
    const HANDLE find = ::FindFirstFileW(SystemPath(folder / L"*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return std::nullopt;
    std::vector<std::string> names;
    do {
        const std::wstring_view name = entry.cFileName;
        if (name != L"." && name != L"..") names.push_back(Utf8OfWide(name));
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    return names;
}

std::optional<std::string> OtherNameOpenedFor(const Path& path) {
    // Without a wildcard, the entry of the file the system opens for the name, under its long
    // name as the folder holds it.
    WIN32_FIND_DATAW entry{};
    const HANDLE find = ::FindFirstFileW(SystemPath(path).c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return std::nullopt;
    ::FindClose(find);
    if (path.filename().native() == entry.cFileName) return std::nullopt;
    return Utf8OfWide(entry.cFileName);
}

Path SystemPath(const Path& path) {
    // CreateDirectoryW's limit, the smallest: MAX_PATH less room for an 8.3 name.
    constexpr std::size_t kShortEnough = MAX_PATH - 12;
    const std::wstring& given = path.native();
    if (given.size() < kShortEnough && path.is_absolute()) return path;
    if (given.starts_with(L"\\\\?\\") || given.starts_with(L"\\\\.\\")) return path;
    // Absolute, with backslashes and without "." and "..": the prefix turns the system's own
    // clean-up off.
    std::wstring full(given.size() + MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return path;
        if (length < full.size()) {
            full.resize(length);
            break;
        }
        full.resize(length); // the length then counts the terminating zero
    }
    if (full.size() < kShortEnough) return path;
    if (full.starts_with(L"\\\\")) return Path(L"\\\\?\\UNC\\" + full.substr(2));
    return Path(L"\\\\?\\" + full);
}

} // namespace detail

Path ProgramDirOfExecutable() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) break;
        // A full buffer may hold a cut name.
        if (length < buffer.size()) {
            buffer.resize(length);
            const Path exe(buffer);
            if (exe.has_parent_path()) return exe.parent_path();
            break;
        }
        if (buffer.size() >= 32768) break; // the longest path Windows has
        buffer.resize(buffer.size() * 2);
    }
    std::error_code ec;
    Path current = std::filesystem::current_path(ec);
    return ec ? Path(".") : current;
}

namespace {

// flags: FILE_FLAG_OPEN_REPARSE_POINT, or none.
std::optional<std::string> ReadWhole(const Path& path, ReadFailure& failure, DWORD flags) {
    failure = {};
    if (path.empty()) {
        failure.error = std::make_error_code(std::errc::no_such_file_or_directory);
        return std::nullopt;
    }
    // A folder does not open without FILE_FLAG_BACKUP_SEMANTICS; it is told as a folder, not as
    // the access denial the system gives.
    Handle h(::CreateFileW(detail::SystemPath(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | flags, nullptr));
    if (!h.valid()) {
        const std::error_code error = LastError();
        const DWORD attributes = ::GetFileAttributesW(detail::SystemPath(path).c_str());
        const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        failure.error = folder ? std::make_error_code(std::errc::is_a_directory) : error;
        return std::nullopt;
    }
    // A pipe or a device could block the program; only files are read.
    if (::GetFileType(h.get()) != FILE_TYPE_DISK) {
        failure.error = std::make_error_code(std::errc::invalid_argument);
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if ((flags & FILE_FLAG_OPEN_REPARSE_POINT) && ::GetFileInformationByHandle(h.get(), &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        failure.error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
        return std::nullopt;
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(h.get(), &size)) {
        failure.error = LastError();
        return std::nullopt;
    }
    return detail::ReadBounded(
        size.QuadPart,
        [&h](char* buffer, std::size_t wanted, std::error_code& error) -> std::int64_t {
            DWORD got = 0;
            if (!::ReadFile(h.get(), buffer, static_cast<DWORD>(wanted), &got, nullptr)) {
                error = LastError();
                return -1;
            }
            return got;
        },
        [&h]() -> std::int64_t {
            LARGE_INTEGER now{};
            return ::GetFileSizeEx(h.get(), &now) ? now.QuadPart : 0;
        },
        failure);
}

} // namespace

std::optional<std::string> ReadWholeFile(const Path& path, ReadFailure& failure) {
    return ReadWhole(path, failure, 0);
}

namespace detail {

std::optional<std::string> ReadWithoutFollowing(const Path& path, ReadFailure& failure) {
    return ReadWhole(path, failure, FILE_FLAG_OPEN_REPARSE_POINT);
}

bool WrittenBeforeThisProcess(const Path& file) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!::GetFileAttributesExW(SystemPath(file).c_str(), GetFileExInfoStandard, &data) ||
        !::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user))
        return false;
    return ::CompareFileTime(&data.ftLastWriteTime, &created) < 0;
}

std::optional<Path> LinkAt(const Path& path) {
    const Path system = SystemPath(path);
    const DWORD attributes = ::GetFileAttributesW(system.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    Path folder, final;
    const bool resolved = !FinalTarget(system, final);
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return resolved ? ForMessage(final) : Path();
    // Wine follows a host's link without a reparse point: the file is then elsewhere.
    if (!resolved || FinalTarget(system.parent_path(), folder)) return std::nullopt;
    if (::CompareStringOrdinal((folder / system.filename()).c_str(), -1, final.c_str(), -1, TRUE) ==
        CSTR_EQUAL)
        return std::nullopt;
    return ForMessage(final);
}

} // namespace detail

WriteResult WriteWholeFile(const Path& path, const std::string& bytes) {
    Path oldTextAt;
    return WriteWholeFile(path, bytes, oldTextAt);
}

WriteResult WriteWholeFile(const Path& path, const std::string& bytes, Path& oldTextAt) {
    if (path.empty() || !path.has_filename()) return std::make_error_code(std::errc::invalid_argument);
    Path target;
    // Every path below derives from the target, so that all of them may be long.
    if (WriteResult refused = FinalTarget(detail::SystemPath(path), target))
        return refused.where.empty() ? WhyNotFound(path, refused) : refused;

    Existing old;
    if (std::error_code ec = Inspect(target, old)) return WhyNotFound(target, ec);
    if (!old.exists && IsDanglingLink(target)) return WriteThroughDanglingLink(target, bytes);
    if (old.exists) {
        // The name the user knows, unless a link led elsewhere.
        if (old.attributes & FILE_ATTRIBUTE_DIRECTORY)
            return Stopped(std::errc::is_a_directory, IsLink(path) ? ForMessage(target) : path,
                           FileKind::Folder);
        // Read-only is refused whoever writes: administrators could otherwise replace the file.
        if (old.attributes & FILE_ATTRIBUTE_READONLY)
            return std::make_error_code(std::errc::permission_denied);
        // A rename would split the names: the others would keep the old text.
        if (old.links > 1) return WriteInPlace(target, bytes, oldTextAt);
    }

    const Path folder = target.has_parent_path() ? target.parent_path() : Path(".");
    // The attributes a file may be created with; without any, NORMAL.
    constexpr DWORD kKept = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD attributes =
        old.exists && (old.attributes & kKept) ? old.attributes & kKept : FILE_ATTRIBUTE_NORMAL;
    Path temporary;
    Handle h(CreateTemporary(folder, attributes, temporary));
    if (!h.valid()) {
        const DWORD error = ::GetLastError();
        if (old.exists && FolderRefuses(error)) return WriteInPlace(target, bytes, oldTextAt);
        return ErrorOf(error);
    }

    std::error_code ec = WriteAll(h.get(), bytes, temporary);
    if (!ec) ec = Flush(h.get(), temporary);
    if (ec) {
        FILE_DISPOSITION_INFO gone{TRUE};
        ::SetFileInformationByHandle(h.get(), FileDispositionInfo, &gone, sizeof gone);
        return ec;
    }
    if (!h.close()) {
        ec = LastError();
        ::DeleteFileW(temporary.c_str());
        return ec;
    }
    if (std::error_code refused = detail::BeforeFileCall(detail::FileCall::Rename, temporary)) {
        ::DeleteFileW(temporary.c_str());
        return refused;
    }
    if (old.exists) {
        // The system's replace gives the new file the old one's security descriptor, attributes,
        // streams and short name; a rename would give it those a new file in the folder gets.
        DWORD error = CanGo(target);
        if (error == ERROR_SUCCESS &&
            ::ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, 0, nullptr, nullptr))
            return {};
        if (error == ERROR_SUCCESS) error = ::GetLastError();
        // Without a backup name this error means that the old file is gone and the new one still
        // has its temporary name: only the rename is left to do.
        if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT &&
            ::GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES) {
            if (::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) return {};
            return LastError(); // the new text stays in the temporary, the only copy there is
        }
        if (!ReplaceNotSupported(error)) {
            ::DeleteFileW(temporary.c_str());
            if (ReplaceRefused(error)) return WriteInPlace(target, bytes, oldTextAt);
            return ErrorOf(error);
        }
    }
    if (!::MoveFileExW(temporary.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(temporary.c_str());
        if (old.exists && FolderRefuses(error)) return WriteInPlace(target, bytes, oldTextAt);
        return ErrorOf(error);
    }
    return {};
}

void DeleteFile(const Path& path) {
    if (!path.empty()) ::DeleteFileW(detail::SystemPath(path).c_str());
}

bool CreateFolder(const Path& path) {
    if (path.empty()) return false;
    const Path folder = detail::SystemPath(path);
    if (::CreateDirectoryW(folder.c_str(), nullptr)) return true;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) return false;
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void RemoveStaleTemporaries(const std::vector<Path>& folders) {
    for (const Path& plain : folders) {
        const Path folder = detail::SystemPath(plain);
        WIN32_FIND_DATAW entry{};
        const HANDLE find = ::FindFirstFileW((folder / L"*").c_str(), &entry);
        if (find == INVALID_HANDLE_VALUE) continue;
        // Collected first: removing entries while the folder is being read may skip others.
        std::vector<std::wstring> stale;
        do {
            const std::optional<DWORD> writer = WriterOfTemporary<DWORD>(Utf8OfWide(entry.cFileName));
            // Only a regular file: a link or a folder of that name is not ours to follow or remove.
            if (writer &&
                (*writer == ::GetCurrentProcessId()
                     ? detail::WrittenBeforeThisProcess(folder / entry.cFileName)
                     : HasEnded(*writer)) &&
                IsPlainFile(folder, entry))
                stale.emplace_back(entry.cFileName);
        } while (::FindNextFileW(find, &entry));
        ::FindClose(find);
        for (const std::wstring& name : stale)
            ::DeleteFileW((folder / name).c_str());
    }
}

namespace {

// Where the recovery folder may be, first choice first.
std::vector<Path> RecoveryFolders() {
    std::vector<Path> candidates;
    std::wstring local(32768, L'\0');
    const DWORD length =
        ::GetEnvironmentVariableW(L"LOCALAPPDATA", local.data(), static_cast<DWORD>(local.size()));
    if (length > 0 && length < local.size()) {
        local.resize(length);
        if (Path(local).is_absolute()) candidates.push_back(Path(local) / L"mobforge" / L"recovery");
    }
    candidates.push_back(ProgramDirOfExecutable() / L".mobforge-recovery" / L"recovery");
    // The plugin would read what is kept there, and the check find it.
    std::erase_if(candidates, detail::InsidePluginTree);
    return candidates;
}

} // namespace

Path RecoveryFolder() {
    for (const Path& folder : RecoveryFolders()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (IsFolder(folder)) return folder;
    }
    return {};
}

namespace {

void RecoverInterruptedRewrites(const Path& folder, std::vector<InterruptedRewrite>& settled) {
    for (const std::string& stem : JournalsOfEndedWriters(folder, detail::kJournalSuffix)) {
        const RewriteFiles files = FilesOf(folder, stem);
        const std::optional<detail::RewriteJournal> j = ReadJournal(files.journal);
        // A journal cut short: the writer died before it changed a byte of the file.
        if (!j) {
            files.remove();
            continue;
        }
        Handle target(OpenForRewrite(j->target));
        // Held open by another program that shares no writing: the next start tries again.
        if (!target.valid() && ::GetLastError() == ERROR_SHARING_VIOLATION) {
            settled.push_back({j->target, InterruptedRewrite::Outcome::NotRestored, files.copy});
            continue;
        }
        if (target.valid() && ::GetFileType(target.get()) == FILE_TYPE_DISK &&
            IdentityOf(target.get()) == Identity{j->device, j->file} && !LockWhole(target.get(), j->target)) {
            // Another writer may have settled it while this one waited for the lock.
            if (::GetFileAttributesW(files.journal.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
            settled.push_back(SettleRewrite(files, *j, target.get()));
            continue;
        }
        // The file is gone, or another file has its name: the old text stays where it is, under a
        // name that no start removes.
        const Path kept = folder / (stem + std::string(detail::kKeptSuffix));
        if (!::MoveFileExW(files.copy.c_str(), kept.c_str(), 0)) continue;
        ::DeleteFileW(files.journal.c_str());
        settled.push_back({j->target, InterruptedRewrite::Outcome::NotRestored, kept});
    }
    // A copy without its journal: the writer died before it wrote the journal, or after the new
    // text was whole and the journal gone.
    for (const std::string& stem : JournalsOfEndedWriters(folder, detail::kCopySuffix)) {
        const RewriteFiles files = FilesOf(folder, stem);
        if (::GetFileAttributesW(files.journal.c_str()) == INVALID_FILE_ATTRIBUTES)
            ::DeleteFileW(files.copy.c_str());
    }
}

} // namespace

std::vector<InterruptedRewrite> RecoverInterruptedRewrites() {
    std::vector<InterruptedRewrite> settled;
    // Each place a rewrite may have used, none created: a start leaves no trace where there was
    // nothing to settle.
    for (const Path& folder : RecoveryFolders())
        if (IsFolder(folder)) RecoverInterruptedRewrites(folder, settled);
    return settled;
}

WriteResult TargetOfWrite(const Path& path, Path& target) {
    if (path.empty() || !path.has_filename()) return std::make_error_code(std::errc::invalid_argument);
    return FinalTarget(detail::SystemPath(path), target);
}

std::error_code MayChange(const Path& target) {
    Existing old;
    if (Inspect(detail::SystemPath(target), old) || !old.exists) return {};
    if ((old.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && (old.attributes & FILE_ATTRIBUTE_READONLY))
        return std::make_error_code(std::errc::permission_denied);
    return {};
}

} // namespace mmg
