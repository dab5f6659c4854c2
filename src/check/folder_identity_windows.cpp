/*
 * Resolves a path on Windows to what it leads to: the target's identity, its final path, and
 * whether the path itself is a link. The two functions that need a final path open a handle for
 * attributes alone, grow a buffer until the path fits, and strip the prefix from the result.
 * Reading an entry takes no part in this and goes straight to ReadWholeFile. No state is kept
 * between calls.
 */
#include "check/folder_identity.h"

#include <windows.h>

#include <string>

namespace mmg::check {

namespace {

std::error_code LastError() {
    return std::error_code(static_cast<int>(::GetLastError()), std::system_category());
}

// The path as a user writes it, without the prefix that GetFinalPathNameByHandleW gives.
Path WithoutPrefix(const std::wstring& name) {
    // The longer prefix is tested first, as a UNC name begins with the shorter one too:
    // "\\?\UNC\host\share" becomes "\\host\share", and "\\?\C:\a" becomes "C:\a".
    if (name.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + name.substr(8);
    if (name.starts_with(L"\\\\?\\")) return name.substr(4);
    return name;
}

} // namespace

// The parent's real path is of no use here: the final path comes from the handle, without a
// resolution of each part.
std::optional<FolderFacts> InspectFolder(const Path& path, std::error_code& failure, const Path*) {
    failure.clear();
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        failure = LastError();
        return std::nullopt;
    }
    // The handle follows a link to its target, while the attributes above are the path's own.
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS.
    const HANDLE h = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        failure = LastError();
        return std::nullopt;
    }
    FolderFacts facts;
    facts.link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    BY_HANDLE_FILE_INFORMATION info{};
    bool ok = ::GetFileInformationByHandle(h, &info) != 0;
    if (ok && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ::CloseHandle(h);
        failure = std::make_error_code(std::errc::not_a_directory);
        return std::nullopt;
    }
    facts.id = {info.dwVolumeSerialNumber,
                (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    std::wstring buffer(MAX_PATH, L'\0');
    while (ok) {
        const DWORD length = ::GetFinalPathNameByHandleW(h, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) {
            // Wine gives no final path beyond MAX_PATH: a folder that is no link is where it is.
            ok = !facts.link;
            buffer = path.native();
            break;
        }
        // A length that fits leaves out the terminator, so it is below the buffer's size;
        // otherwise it is the size needed, and the loop asks again.
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.resize(length + 1);
    }
    // Taken before CloseHandle, which may replace the thread's last error.
    if (!ok) failure = LastError();
    ::CloseHandle(h);
    if (!ok) return std::nullopt;
    facts.real = WithoutPrefix(buffer);
    return facts;
}

// Takes files as well as folders, and has no fallback to the given path: without a final path it
// gives nothing.
std::optional<Path> RealPathOf(const Path& path) {
    const HANDLE h = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    std::wstring buffer(MAX_PATH, L'\0');
    DWORD length = 0;
    for (;;) {
        length = ::GetFinalPathNameByHandleW(h, buffer.data(), static_cast<DWORD>(buffer.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0 || length < buffer.size()) break;
        buffer.resize(length + 1);
    }
    ::CloseHandle(h);
    if (length == 0) return std::nullopt;
    buffer.resize(length);
    return WithoutPrefix(buffer);
}

std::optional<std::string> ReadEntry(const Path& path, const FolderIdentity&, ReadFailure& failure,
                                     OpenedAs& opened, FolderIdentity&) {
    // Set even when the read then fails; the identity parameters are left untouched.
    opened = OpenedAs::Entry;
    return ReadWholeFile(path, failure);
}

std::optional<FolderIdentity> IdentityOf(const Path&) {
    // Never asked: ReadEntry gives no link to judge on Windows.
    return std::nullopt;
}

} // namespace mmg::check
