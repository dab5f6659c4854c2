// Files on Windows: the wide-character calls throughout, so that a name is its characters in
// UTF-16 whatever the ANSI code page; reparse points resolved by the system.

#include "core/files.h"
#include "core/files_system.h"

#include <windows.h>
// windows.h names DeleteFileW "DeleteFile"; this file defines mmg::DeleteFile.
#undef DeleteFile

#include <new>
#include <string_view>
#include <system_error>
#include <vector>

namespace mmg {

namespace {

using detail::FileIdentity;
using detail::Flush;
using detail::SystemFile;
using detail::WriteAll;
using detail::WriteInPlace;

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

bool Seek(HANDLE file, std::uint64_t at) {
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(at);
    return ::SetFilePointerEx(file, to, nullptr, FILE_BEGIN);
}

// What a write must know of the file that it would replace.
struct Existing {
    bool exists = false;
    DWORD attributes = 0;
    DWORD links = 0;
};

std::error_code Inspect(const Path& file, Existing& existing) {
    SystemFile h(::CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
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
    SystemFile h(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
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
    SystemFile h(::CreateFileW(link.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid()) return LastError();
    std::error_code ec = WriteAll(h, bytes, link);
    if (!ec) ec = Flush(h, link);
    if (ec) {
        FILE_DISPOSITION_INFO gone{TRUE};
        ::SetFileInformationByHandle(h.get(), FileDispositionInfo, &gone, sizeof gone);
        return ec;
    }
    return h.close();
}

// GetFileAttributesW does not follow a link, so a dangling one still answers.
bool IsLink(const Path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool IsDanglingLink(const Path& path) {
    return IsLink(path);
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
    SystemFile h(::CreateFileW(file.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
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

// The lock a second writer waits for: one byte far beyond any text, as byte-range locks on
// Windows also keep others from reading the bytes they cover. Every name of a hard-linked file
// shares it, and the system drops it when a writer dies.
constexpr DWORD kLockLow = 0xFFFFFFFE;
constexpr DWORD kLockHigh = 0x7FFFFFFF;

bool IsFolder(const Path& folder) {
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The folder refuses a new name in it, or the replacement of the old one.
bool FolderRefuses(DWORD error) {
    return error == ERROR_ACCESS_DENIED;
}

// The handle that CreateFileW gave, or why it gave none.
std::error_code Adopt(HANDLE h, SystemFile& file) {
    if (h == INVALID_HANDLE_VALUE) return LastError();
    file = SystemFile(h);
    return {};
}

} // namespace

namespace detail {

bool SystemFile::valid() const {
    return m_native != INVALID_HANDLE_VALUE && m_native != nullptr;
}

std::error_code SystemFile::close() {
    const bool open = valid();
    const HANDLE h = release();
    return !open || ::CloseHandle(h) ? std::error_code() : LastError();
}

std::error_code OpenForRewrite(const Path& file, SystemFile& opened) {
    return Adopt(::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                 opened);
}

std::error_code OpenToRead(const Path& file, SystemFile& opened) {
    return Adopt(::CreateFileW(file.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr),
                 opened);
}

std::error_code CreatePrivate(const Path& file, SystemFile& created) {
    return Adopt(
        ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr),
        created);
}

std::error_code IdentityOf(const SystemFile& file, FileIdentity& identity) {
    // Never a device or a pipe that took the file's place.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) return std::make_error_code(std::errc::invalid_argument);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.get(), &info)) return LastError();
    identity = {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
    return {};
}

std::error_code IdentityAt(const Path& file, FileIdentity& identity) {
    SystemFile named;
    if (std::error_code ec = Adopt(::CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr),
                                   named))
        return ec;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(named.get(), &info)) return LastError();
    identity = {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
    return {};
}

// The owner is not compared here: any disk file.
std::optional<std::uint64_t> SizeOfOwnFile(const SystemFile& file) {
    LARGE_INTEGER size{};
    if (::GetFileType(file.get()) != FILE_TYPE_DISK || !::GetFileSizeEx(file.get(), &size))
        return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::error_code ReadAt(const SystemFile& file, std::uint64_t at, char* buffer, std::size_t size,
                       std::size_t& got) {
    DWORD read = 0;
    const auto chunk = static_cast<DWORD>(size < kMaxChunk ? size : kMaxChunk);
    if (!Seek(file.get(), at) || !::ReadFile(file.get(), buffer, chunk, &read, nullptr)) return LastError();
    got = read;
    return {};
}

std::error_code WriteSome(const SystemFile& file, std::string_view bytes, std::size_t& written) {
    DWORD wrote = 0;
    const auto chunk = static_cast<DWORD>(bytes.size() < kMaxChunk ? bytes.size() : kMaxChunk);
    if (!::WriteFile(file.get(), bytes.data(), chunk, &wrote, nullptr)) return LastError();
    written = wrote;
    return {};
}

std::error_code Rewind(const SystemFile& file) {
    return Seek(file.get(), 0) ? std::error_code() : LastError();
}

std::error_code CutTo(const SystemFile& file, std::uint64_t length) {
    return Seek(file.get(), length) && ::SetEndOfFile(file.get()) ? std::error_code() : LastError();
}

// Only growth: an allocation below the end would cut the file.
std::error_code Reserve(const SystemFile& file, std::uint64_t, std::uint64_t newLength) {
    LARGE_INTEGER length{};
    length.QuadPart = static_cast<LONGLONG>(newLength);
    FILE_ALLOCATION_INFO reserve{length};
    if (::SetFileInformationByHandle(file.get(), FileAllocationInfo, &reserve, sizeof reserve)) return {};
    const DWORD error = ::GetLastError();
    if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return ErrorOf(error);
    return {};
}

std::error_code FlushToDisk(const SystemFile& file) {
    return ::FlushFileBuffers(file.get()) ? std::error_code() : LastError();
}

// Windows has no flush for a folder's entries; a replacement's rename writes through instead.
void FlushFolder(const Path&) {}

std::error_code LockExclusive(const SystemFile& file) {
    OVERLAPPED at{};
    at.Offset = kLockLow;
    at.OffsetHigh = kLockHigh;
    return ::LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at) ? std::error_code() : LastError();
}

std::error_code MoveToFreeName(const Path& from, const Path& to) {
    return ::MoveFileExW(from.c_str(), to.c_str(), 0) ? std::error_code() : LastError();
}

bool IsMissing(const Path& path) {
    return ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

// Neither a link of Windows (a reparse point) nor one of the host under Wine, which Wine follows
// without saying so (the file is then elsewhere).
void RemoveIfPlainFile(const Path& plainFolder, const std::string& name) {
    const Path folder = SystemPath(plainFolder);
    const Path own = folder / Path(std::u8string(name.begin(), name.end()));
    const DWORD attributes = ::GetFileAttributesW(own.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return;
    Path inFolder, file;
    if (FinalTarget(folder, inFolder) || FinalTarget(own, file)) return;
    if (::CompareStringOrdinal((inFolder / own.filename()).c_str(), -1, file.c_str(), -1, TRUE) == CSTR_EQUAL)
        ::DeleteFileW(own.c_str());
}

std::uint64_t CurrentProcessId() {
    return ::GetCurrentProcessId();
}

// OpenProcess refuses an id that no process has; a process that ended while something still holds
// it is signalled. Another user's process (access denied) counts as running.
bool ProcessEnded(std::uint64_t pid) {
    if (pid > 0xFFFFFFFFu) return false;
    const HANDLE h =
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!h) return ::GetLastError() == ERROR_INVALID_PARAMETER;
    const bool ended = ::WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
    ::CloseHandle(h);
    return ended;
}

std::vector<Path> RecoveryFolderCandidates() {
    std::vector<Path> candidates;
    std::wstring local(32768, L'\0');
    const DWORD length =
        ::GetEnvironmentVariableW(L"LOCALAPPDATA", local.data(), static_cast<DWORD>(local.size()));
    if (length > 0 && length < local.size()) {
        local.resize(length);
        if (Path(local).is_absolute()) candidates.push_back(Path(local) / L"mobforge" / L"recovery");
    }
    candidates.push_back(ProgramDirOfExecutable() / L".mobforge-recovery" / L"recovery");
    return candidates;
}

// The folder's access list is the one the user's profile gives it.
bool UsableRecoveryFolder(const Path& folder, bool create) {
    if (create) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
    }
    return IsFolder(folder);
}

} // namespace detail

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
    const std::optional<std::wstring> full = FullPathName(given);
    if (!full || full->size() < kShortEnough) return path;
    return WithLongPrefix(*full);
}

std::optional<std::wstring> FullPathName(const std::wstring& path) {
    std::wstring full(path.size() + MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return std::nullopt;
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length); // the length then counts the terminating zero
    }
}

Path WithLongPrefix(const std::wstring& full) {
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
    SystemFile h(::CreateFileW(detail::SystemPath(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | flags, nullptr));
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

namespace detail {

WriteResult ResolveTarget(const Path& path, Path& target) {
    // Every path below derives from the target, so that all of them may be long.
    WriteResult refused = FinalTarget(SystemPath(path), target);
    return refused && refused.where.empty() ? WhyNotFound(path, refused) : refused;
}

WriteResult ExamineTarget(const Path& path, const Path& target, ExistingFile& old) {
    Existing existing;
    if (std::error_code ec = Inspect(target, existing)) return WhyNotFound(target, ec);
    if (!existing.exists) return {};
    // The name the user knows, unless a link led elsewhere.
    if (existing.attributes & FILE_ATTRIBUTE_DIRECTORY)
        return Stopped(std::errc::is_a_directory, IsLink(path) ? ForMessage(target) : path, FileKind::Folder);
    // Read-only is refused whoever writes: administrators could otherwise replace the file.
    if (existing.attributes & FILE_ATTRIBUTE_READONLY)
        return std::make_error_code(std::errc::permission_denied);
    old = {true, existing.links, existing.attributes, 0, 0};
    return {};
}

std::optional<std::error_code> WriteWithoutTemporary(const Path& target, const std::string& bytes,
                                                     const ExistingFile& old, Path&) {
    if (old.exists || !IsDanglingLink(target)) return std::nullopt;
    return WriteThroughDanglingLink(target, bytes);
}

// The old file's attributes (hidden, archive...), so that the replacement keeps them.
std::error_code CreateTemporaryFile(const Path& temporary, const ExistingFile& old, SystemFile& created) {
    // The attributes a file may be created with; without any, NORMAL.
    constexpr DWORD kKept = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD attributes = old.exists && (old.mode & kKept) ? old.mode & kKept : FILE_ATTRIBUTE_NORMAL;
    return Adopt(
        ::CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, attributes, nullptr),
        created);
}

// The system's replace carries the rest over.
std::error_code KeepTraits(const SystemFile&, const Path&, const ExistingFile&, bool&) {
    return {};
}

void DiscardTemporary(SystemFile& file, const Path& temporary) {
    if (!file.valid()) {
        ::DeleteFileW(temporary.c_str());
        return;
    }
    // Gone with the handle, whoever else opened it meanwhile.
    FILE_DISPOSITION_INFO gone{TRUE};
    ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &gone, sizeof gone);
    file.close();
}

std::error_code ReplaceWith(const Path& temporary, const Path& target, bool replaces, bool& inPlace) {
    if (replaces) {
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
            inPlace = ReplaceRefused(error);
            return ErrorOf(error);
        }
    }
    if (::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    const DWORD error = ::GetLastError();
    ::DeleteFileW(temporary.c_str());
    inPlace = replaces && FolderRefuses(error);
    return ErrorOf(error);
}

} // namespace detail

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
