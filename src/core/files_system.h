#pragma once
// What files_posix.cpp and files_windows.cpp share: the names of the temporaries; and what each
// gives files.cpp.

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

} // namespace mmg::detail
