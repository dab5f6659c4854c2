// Files on Windows: the wide-character calls throughout, so that a name is its characters in
// UTF-16 whatever the ANSI code page; reparse points resolved by the system.

#include "core/files.h"
#include "core/files_system.h"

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

std::error_code WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(bytes.size() < kMaxChunk ? bytes.size() : kMaxChunk);
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr)) return LastError();
        if (written == 0) return std::make_error_code(std::errc::io_error);
        bytes.remove_prefix(written);
    }
    return {};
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
    std::error_code ec = WriteAll(h.get(), bytes);
    if (!ec && !::FlushFileBuffers(h.get())) ec = LastError();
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

// Overwrites an existing file: for several hard links, or when the folder lets no new file in.
// The file stays the same file, so its attributes, security and other names stay as they are.
std::error_code WriteInPlace(const Path& file, const std::string& bytes) {
    Handle h(::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid()) return LastError();
    // Never a device or a pipe that took the file's place.
    if (::GetFileType(h.get()) != FILE_TYPE_DISK) return std::make_error_code(std::errc::invalid_argument);
    LARGE_INTEGER length{};
    length.QuadPart = static_cast<LONGLONG>(bytes.size());
    // Reserve the space before changing a byte, so a full disk leaves the old text whole.
    FILE_ALLOCATION_INFO reserve{length};
    if (!::SetFileInformationByHandle(h.get(), FileAllocationInfo, &reserve, sizeof reserve)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return ErrorOf(error);
    }
    if (std::error_code ec = WriteAll(h.get(), bytes)) return ec;
    if (!::SetFilePointerEx(h.get(), length, nullptr, FILE_BEGIN) || !::SetEndOfFile(h.get()) ||
        !::FlushFileBuffers(h.get()))
        return LastError();
    if (!h.close()) return LastError();
    return {};
}

// The folder refuses a new name in it, or the replacement of the old one.
bool FolderRefuses(DWORD error) {
    return error == ERROR_ACCESS_DENIED;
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

std::optional<std::string> ReadWholeFile(const Path& path, ReadFailure& failure) {
    failure = {};
    if (path.empty()) {
        failure.error = std::make_error_code(std::errc::no_such_file_or_directory);
        return std::nullopt;
    }
    // A folder does not open without FILE_FLAG_BACKUP_SEMANTICS; it is told as a folder, not as
    // the access denial the system gives.
    Handle h(::CreateFileW(detail::SystemPath(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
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
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(h.get(), &size)) {
        failure.error = LastError();
        return std::nullopt;
    }
    return detail::ReadBounded(
        size.QuadPart,
        [&h](char* buffer, std::size_t size, std::error_code& error) -> std::int64_t {
            DWORD got = 0;
            if (!::ReadFile(h.get(), buffer, static_cast<DWORD>(size), &got, nullptr)) {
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

WriteResult WriteWholeFile(const Path& path, const std::string& bytes) {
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
        if (old.links > 1) return WriteInPlace(target, bytes);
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
        if (old.exists && FolderRefuses(error)) return WriteInPlace(target, bytes);
        return ErrorOf(error);
    }

    std::error_code ec = WriteAll(h.get(), bytes);
    if (!ec && !::FlushFileBuffers(h.get())) ec = LastError();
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
            if (ReplaceRefused(error)) return WriteInPlace(target, bytes);
            return ErrorOf(error);
        }
    }
    if (!::MoveFileExW(temporary.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(temporary.c_str());
        if (old.exists && FolderRefuses(error)) return WriteInPlace(target, bytes);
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

void RemoveStaleTemporaries(const Path& programDir) {
    for (const Path& plain : {MobsFolder(programDir), ItemsFolder(programDir), SpawnsFolder(programDir)}) {
        const Path folder = detail::SystemPath(plain);
        WIN32_FIND_DATAW entry{};
        const HANDLE find = ::FindFirstFileW((folder / L"*").c_str(), &entry);
        if (find == INVALID_HANDLE_VALUE) continue;
        // Collected first: removing entries while the folder is being read may skip others.
        std::vector<std::wstring> stale;
        do {
            const std::optional<DWORD> writer = WriterOfTemporary<DWORD>(Utf8OfWide(entry.cFileName));
            // Only a regular file: a link or a folder of that name is not ours to follow or remove.
            if (writer && HasEnded(*writer) && IsPlainFile(folder, entry))
                stale.emplace_back(entry.cFileName);
        } while (::FindNextFileW(find, &entry));
        ::FindClose(find);
        for (const std::wstring& name : stale)
            ::DeleteFileW((folder / name).c_str());
    }
}

} // namespace mmg
