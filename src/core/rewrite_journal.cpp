/*
 * Turns the record of a rewrite in place into bytes and back, and builds and takes apart the names
 * of the files that go with it. Writing and parsing share one layout: a first line, six numbers,
 * the path's length, the path itself and a closing line. Parsing gives either a whole record or
 * nothing.
 */
#include "core/rewrite_journal.h"

#include "core/files_system.h"

#include <charconv>

namespace mmg::detail {

namespace {

constexpr std::string_view kFirstLine = "mobforge rewrite 1\n";
constexpr std::string_view kLastLine = "\nend\n";

// The path's own units as bytes, so that any name goes through unchanged (on Windows a name may
// hold a surrogate without its pair, which no UTF-8 holds).
std::string BytesOfPath(const Path& path) {
    const Path::string_type& native = path.native();
    return std::string(reinterpret_cast<const char*>(native.data()),
                       native.size() * sizeof(Path::value_type));
}

std::optional<Path> PathOfBytes(std::string_view bytes) {
    // On a platform with two-byte path units, an odd number of bytes cannot be a path.
    if (bytes.size() % sizeof(Path::value_type) != 0) return std::nullopt;
    Path::string_type native(bytes.size() / sizeof(Path::value_type), Path::value_type{});
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(native.data()));
    return Path(native);
}

// The next number and the blank or line end after it.
std::optional<std::uint64_t> TakeNumber(std::string_view& bytes, char end) {
    // Without the end character nothing is taken; otherwise the number and its end are consumed,
    // even when the number itself is refused.
    const std::size_t at = bytes.find(end);
    if (at == std::string_view::npos) return std::nullopt;
    const std::optional<std::uint64_t> value = CanonicalNumber<std::uint64_t>(bytes.substr(0, at));
    bytes.remove_prefix(at + 1);
    return value;
}

} // namespace

std::string JournalText(const RewriteJournal& j) {
    const std::string path = BytesOfPath(j.target);
    std::string text(kFirstLine);
    // ParseJournal reads the fields back by position alone, so both lists must keep the same
    // order.
    for (const std::uint64_t n : {j.device, j.file, j.oldLength, j.oldHash, j.newLength, j.newHash})
        text += std::to_string(n) + " ";
    // The length counts bytes, not path units, and goes before the path, so a path may itself hold
    // blanks or line ends.
    text += std::to_string(path.size()) + "\n" + path;
    text += kLastLine;
    return text;
}

std::optional<RewriteJournal> ParseJournal(std::string_view bytes) {
    if (!bytes.starts_with(kFirstLine) || !bytes.ends_with(kLastLine)) return std::nullopt;
    bytes.remove_prefix(kFirstLine.size());
    bytes.remove_suffix(kLastLine.size());
    RewriteJournal j;
    for (std::uint64_t* field : {&j.device, &j.file, &j.oldLength, &j.oldHash, &j.newLength, &j.newHash}) {
        const std::optional<std::uint64_t> value = TakeNumber(bytes, ' ');
        if (!value) return std::nullopt;
        *field = *value;
    }
    const std::optional<std::uint64_t> length = TakeNumber(bytes, '\n');
    // The path must fill exactly what is left between its length and the closing line; an empty
    // one is refused.
    if (!length || *length != bytes.size() || bytes.empty()) return std::nullopt;
    const std::optional<Path> target = PathOfBytes(bytes);
    if (!target) return std::nullopt;
    j.target = *target;
    return j;
}

std::string RewriteStem(std::uint64_t pid, unsigned n) {
    return std::to_string(pid) + "-" + std::to_string(n);
}

// Reverses RewriteStem plus a suffix: "412-3.old" with ".old" gives 412, while "412.old" has no
// dash and gives nothing.
std::optional<std::uint64_t> WriterOfRewriteFile(std::string_view name, std::string_view suffix) {
    if (!name.ends_with(suffix)) return std::nullopt;
    name.remove_suffix(suffix.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::optional<std::uint64_t> pid = CanonicalNumber<std::uint64_t>(name.substr(0, dash));
    if (!pid || *pid == 0 || !CanonicalNumber<unsigned>(name.substr(dash + 1))) return std::nullopt;
    return pid;
}

} // namespace mmg::detail
