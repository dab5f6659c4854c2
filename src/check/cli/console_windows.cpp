#include "check/cli/console.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cwchar>

namespace mmg::check {

namespace {

std::string Utf8(const wchar_t* wide) {
    const int units = static_cast<int>(std::wcslen(wide));
    if (units == 0) return {};
    // A surrogate without its pair becomes U+FFFD.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, units, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, units, out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring Wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int bytes = static_cast<int>(utf8.size());
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, out.data(), size);
    return out;
}

bool WriteToConsole(HANDLE console, std::wstring_view text) {
    // The console takes a bounded amount at a time; a pair of surrogates is never cut.
    constexpr std::size_t kChunk = 4096;
    while (!text.empty()) {
        std::size_t n = std::min(text.size(), kChunk);
        if (n < text.size() && n > 1 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
        DWORD written = 0;
        if (!::WriteConsoleW(console, text.data(), static_cast<DWORD>(n), &written, nullptr) || written == 0)
            return false;
        text.remove_prefix(written);
    }
    return true;
}

bool WriteBytes(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto n = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), n, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

} // namespace

std::vector<std::string> CommandArguments(int, char**) {
    // main's narrow arguments are in the ANSI code page, which cannot hold every name.
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    if (!wide) return args;
    for (int i = 1; i < count; ++i)
        args.push_back(Utf8(wide[i]));
    ::LocalFree(wide);
    return args;
}

bool WriteText(Stream stream, std::string_view utf8) {
    if (utf8.empty()) return true;
    const HANDLE handle = ::GetStdHandle(stream == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    // A console shows the characters whatever its code page; a file or a pipe gets UTF-8.
    DWORD mode = 0;
    if (::GetConsoleMode(handle, &mode)) return WriteToConsole(handle, Wide(utf8));
    return WriteBytes(handle, utf8);
}

} // namespace mmg::check
