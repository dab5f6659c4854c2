/*
 * Implements the process, link and sparse-file helpers twice, once on Win32 calls and once on
 * POSIX calls, and the preprocessor keeps one set. On Windows, MakeSymlink asks UnderWine which
 * way to go: to CreateSymbolicLinkW, or to HostSymlink, which translates both paths, runs the
 * host's ln and then polls IsSymlink for the outcome. IsSymlink in turn looks at the reparse
 * attribute and falls back on comparing the paths that FinalPath resolves. The process-id and
 * sparse-file helpers throw std::runtime_error when a system call they check fails, whereas a link
 * that the system refuses to make is reported as false.
 */
#include "support/platform.h"

#include <stdexcept>

#ifdef _WIN32
#include <string>
#include <windows.h>
#include <winioctl.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace mmg::test {

#ifdef _WIN32

ProcessId CurrentProcessId() {
    return ::GetCurrentProcessId();
}

ProcessId EndedProcessId() {
    // This program again, ended before it ran a line.
    wchar_t self[MAX_PATH];
    if (::GetModuleFileNameW(nullptr, self, MAX_PATH) == 0) throw std::runtime_error("GetModuleFileNameW");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring command = L"\"" + std::wstring(self) + L"\"";
    // The main thread starts suspended and is never resumed, so the process is terminated without
    // running the tests again. TerminateProcess only requests the end; the wait is what makes the
    // id that of a process already over.
    if (!::CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                          &startup, &process))
        throw std::runtime_error("CreateProcessW");
    ::TerminateProcess(process.hProcess, 0);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return process.dwProcessId;
}

// Wine's ntdll exports wine_get_version and Windows' own does not, so finding the export is enough
// and it need not be called.
bool UnderWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

// Converts in two calls, the first measuring and the second filling. The explicit byte count keeps
// a terminator out of the result, and empty input gives length 0 and so an empty string.
std::wstring Wide(const std::string& utf8) {
    const int length =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), length);
    return out;
}

namespace {

// The file the system opens for path, links followed; empty when none.
std::wstring FinalPath(const Path& path) {
    // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open folders too, which IsSymlink needs for the
    // parent. Without FILE_FLAG_OPEN_REPARSE_POINT the open follows links.
    const HANDLE h = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    wchar_t buffer[2048];
    const DWORD length = ::GetFinalPathNameByHandleW(h, buffer, 2048, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    ::CloseHandle(h);
    // On success the length leaves out the terminator; when the buffer is too small it is the size
    // required, so 2048 or more means there is no path to use.
    return length > 0 && length < 2048 ? std::wstring(buffer, length) : std::wstring();
}

std::string Utf8(const std::wstring& wide) {
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                             0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), length, nullptr,
                          nullptr);
    return out;
}

// The host's name of a Windows path under Wine (the folder must exist).
std::string HostPath(const Path& path) {
    using ToUnix = char*(CDECL*)(LPCWSTR);
    // Through void*: GetProcAddress gives every function one type.
    const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix) return {};
    char* unix = toUnix(std::filesystem::absolute(path).c_str());
    if (!unix) return {};
    // Copied first, because the buffer belongs to the process heap and is released with HeapFree.
    std::string out(unix);
    ::HeapFree(::GetProcessHeap(), 0, unix);
    return out;
}

bool HostSymlink(const Path& target, const Path& link) {
    // A relative target is resolved against the link's folder, as the link itself will be, not
    // against the current directory.
    if (!std::filesystem::exists(target.is_absolute() ? target : link.parent_path() / target)) return false;
    std::string to;
    if (target.is_absolute()) {
        to = HostPath(target);
    } else {
        // A relative target stays relative and only changes its separators: sub\a.txt becomes
        // sub/a.txt.
        to = Utf8(target.native());
        for (char& c : to)
            if (c == '\\') c = '/';
    }
    const std::string at = HostPath(link);
    if (to.empty() || at.empty()) return false;
    // Wine starts a host program given by its host path, with the arguments as Windows splits them.
    std::wstring command = L"\"/bin/ln\" \"-s\" \"" + Wide(to) + L"\" \"" + Wide(at) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                          nullptr, &startup, &process))
        return false;
    ::WaitForSingleObject(process.hProcess, 10000);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // Its exit code does not come through; whether the link is there does.
    for (int i = 0; i < 100; ++i) {
        // Looks up to 100 times, 10 ms apart, so a link that never appears costs about a second
        // before false.
        if (IsSymlink(link)) return true;
        ::Sleep(10);
    }
    return false;
}

} // namespace

bool IsSymlink(const Path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
    const std::wstring file = FinalPath(path), folder = FinalPath(path.parent_path());
    if (file.empty() || folder.empty()) return false;
    // Only the last component is judged, since the folder is resolved first. If C:\t\a leads to
    // C:\t\b, here ends in t\a and file in t\b, so a is a link; for a plain file both agree. The
    // comparison ignores case, as path may be spelt in another case than the name on disk.
    const std::wstring here = (Path(folder) / path.filename()).native();
    return ::CompareStringOrdinal(here.c_str(), -1, file.c_str(), -1, TRUE) != CSTR_EQUAL;
}

bool MakeSymlink(const Path& target, const Path& link) {
    if (UnderWine()) return HostSymlink(target, link);
    // Windows keeps file links and folder links apart, so the kind must be known at creation. An
    // absolute target replaces the folder before it in the join; a target that does not exist
    // yields a file link.
    const DWORD directory =
        std::filesystem::is_directory(link.parent_path() / target) ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
    // Without the developer mode or the privilege, Windows refuses.
    return ::CreateSymbolicLinkW(link.c_str(), target.c_str(),
                                 directory | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
}

void PutSparseFile(const Path& path, std::int64_t size) {
    const HANDLE h =
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path.string());
    DWORD returned = 0;
    ::DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end{};
    // The sparse mark is set before the size, so that extending the file leaves a hole instead of
    // allocating its whole length.
    end.QuadPart = size;
    const bool ok = ::SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(h);
    ::CloseHandle(h);
    if (!ok) throw std::runtime_error("cannot size " + path.string());
}

#else

ProcessId CurrentProcessId() {
    return ::getpid();
}

ProcessId EndedProcessId() {
    const pid_t child = ::fork();
    // _exit skips the exit handlers and stdio flush, which would otherwise repeat the parent's
    // buffered output. The parent then reaps the child, since an unreaped one would still hold its
    // id as a zombie.
    if (child == 0) ::_exit(0);
    if (child < 0) throw std::runtime_error("fork");
    ::waitpid(child, nullptr, 0);
    return child;
}

bool UnderWine() {
    return false;
}

bool MakeSymlink(const Path& target, const Path& link) {
    std::error_code ec;
    // The error_code overload turns a failure, such as a name already taken at link, into false
    // instead of an exception. The target is stored as given and need not exist.
    std::filesystem::create_symlink(target, link, ec);
    return !ec;
}

bool IsSymlink(const Path& path) {
    return std::filesystem::is_symlink(path);
}

void PutSparseFile(const Path& path, std::int64_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + path.string());
    // Growing the empty file with ftruncate writes no data: the new range reads as zeros.
    const bool ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    ::close(fd);
    if (!ok) throw std::runtime_error("cannot size " + path.string());
}

#endif

} // namespace mmg::test
