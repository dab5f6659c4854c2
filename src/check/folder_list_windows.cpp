/*
 * Lists a folder through the Win32 find functions and converts names between UTF-16 and UTF-8.
 * ListFolder gives the entries sorted by their UTF-16 units, or one error and no entries. WalkPath
 * prepares the folder that names are joined to, and EntryPath does the joining. NameOfPath and
 * PathOfName are inverses for a single name, a lone surrogate included, since neither rejects one.
 */
#include "check/folder_identity.h"

#include "core/encoding.h"
#include "core/files_system.h"

#include <windows.h>

#include <algorithm>

namespace mmg::check {

namespace {

// The reasons the callers tell apart, as the standard library gives them elsewhere.
std::error_code ReasonOf(DWORD error) {
    // Several Windows codes fold into one portable reason; any other keeps its number in the
    // system category.
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_ACCESS_DENIED:
        return std::make_error_code(std::errc::permission_denied);
    case ERROR_DIRECTORY:
        return std::make_error_code(std::errc::not_a_directory);
    case ERROR_FILENAME_EXCED_RANGE:
        return std::make_error_code(std::errc::filename_too_long);
    default:
        return std::error_code(static_cast<int>(error), std::system_category());
    }
}

} // namespace

std::string NameOfPath(const Path& name) {
    const std::wstring& w = name.native();
    std::string out;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const auto u = static_cast<char32_t>(w[i]);
        // A high surrogate counts as half of a pair only with a low one right after it: D83D DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the second unit is skipped.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < w.size() && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (static_cast<char32_t>(w[i + 1]) - 0xDC00));
            ++i;
        } else {
            // A surrogate without its pair is kept, encoded as a character would be.
            AppendUtf8(out, u);
        }
    }
    return out;
}

Path PathOfName(std::string_view name) {
    std::wstring out;
    for (std::size_t i = 0; i < name.size();) {
        const auto b = static_cast<unsigned char>(name[i]);
        const std::size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
        // A stray continuation byte, or a sequence cut off by the end of the name, becomes U+FFFD
        // and only one byte is passed, so the loop still advances.
        if (length == 0 || i + length > name.size()) {
            out += L'\xFFFD';
            ++i;
            continue;
        }
        // The finding's "/" between the parts: under the "\\?\" prefix only "\" separates.
        if (b == '/') {
            out += L'\\';
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four. Each later byte then adds six bits.
        char32_t c = length == 1 ? b : b & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(name[i + k]) & 0x3F);
        // wchar_t has 16 bits here, so 0x1F600 is split back into D83D and DE00.
        if (c >= 0x10000) {
            out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<wchar_t>(c);
        }
        i += length;
    }
    return Path(out);
}

std::optional<std::vector<ListedEntry>> ListFolder(const Path& folder, std::error_code& failure) {
    failure.clear();
    WIN32_FIND_DATAW data{};
    const HANDLE find = ::FindFirstFileExW((folder / L"*").c_str(), FindExInfoBasic, &data,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        // Saved first, because GetFileAttributesW may replace it. The attributes then tell a path
        // that names a file from a folder that cannot be listed.
        const DWORD error = ::GetLastError();
        const DWORD attributes = ::GetFileAttributesW(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            failure = std::make_error_code(std::errc::not_a_directory);
        else
            failure = ReasonOf(error);
        return std::nullopt;
    }
    std::vector<ListedEntry> entries;
    do {
        const std::wstring_view name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        // A link to a folder (a junction, a symbolic link) carries the folder's attribute too.
        entries.push_back(
            {Path(std::wstring(name)), (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (::FindNextFileW(find, &data));
    // Read before FindClose can change it; ERROR_NO_MORE_FILES is the ordinary end, and any other
    // code discards the entries.
    const DWORD end = ::GetLastError();
    ::FindClose(find);
    if (end != ERROR_NO_MORE_FILES) {
        failure = ReasonOf(end);
        return std::nullopt;
    }
    std::sort(entries.begin(), entries.end(),
              [](const ListedEntry& a, const ListedEntry& b) { return a.name.native() < b.name.native(); });
    return entries;
}

Path::string_type EntryPath(const Path& folder, const Path& name) {
    // The path's own join: a "\\?\" path takes no second separator, and a drive's root no first.
    return (folder / name).native();
}

Path WalkPath(const Path& folder) {
    const std::wstring& given = folder.native();
    // A path already in one of these forms is used as given.
    if (given.starts_with(L"\\\\?\\") || given.starts_with(L"\\\\.\\")) return folder;
    std::optional<std::wstring> full = mmg::detail::FullPathName(given);
    // If no full path can be had, the folder is walked as given. The limit of 3 below keeps the
    // separator of a drive's root: "C:\mobs\" becomes "C:\mobs", but "C:\" stays.
    if (!full) return folder;
    // Without a trailing separator, so that the names joined to it give one each.
    while (full->size() > 3 && full->back() == L'\\')
        full->pop_back();
    return mmg::detail::WithLongPrefix(*full);
}

// Goes by the path's own attributes, so a junction or a link to a folder counts without its target
// being opened.
bool IsFolder(const Path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace mmg::check
