#include "core/files.h"

#include "core/files_system.h"
#include "core/gbk.h"
#include "core/upper_case_table.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace mmg {

namespace {

// The device names that Windows opens instead of a file, whatever follows their first dot; the
// blanks and dots before it do not count ("CON .yml" is the console).
constexpr std::string_view kWindowsDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
constexpr std::string_view kWindowsNumberedDevices[] = {"COM", "LPT"};

bool IsWindowsDevice(std::string_view stem) {
    while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.'))
        stem.remove_suffix(1);
    std::string upper(stem);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (std::string_view device : kWindowsDevices)
        if (upper == device) return true;
    for (std::string_view device : kWindowsNumberedDevices)
        if (upper.size() == 4 && upper.starts_with(device) && upper[3] >= '1' && upper[3] <= '9') return true;
    return false;
}

// The UTF-8 sequences of a string, each given to f; a byte that starts no valid sequence is
// given alone.
template <typename F> void ForEachUtf8Sequence(std::string_view s, F f) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (i + length > s.size()) length = 1;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) length = 1;
        f(s.substr(i, length));
        i += length;
    }
}

// The code point of a UTF-8 sequence from ForEachUtf8Sequence; nothing for a lone byte that is
// not ASCII.
std::optional<char32_t> CodePointOf(std::string_view sequence) {
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) return lead < 0x80 ? std::optional<char32_t>(lead) : std::nullopt;
    char32_t cp = lead & (0x7F >> sequence.size());
    for (std::size_t k = 1; k < sequence.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(sequence[k]) & 0x3F);
    return cp;
}

char32_t SimpleUpperCase(char32_t cp) {
    if (cp > 0xFFFF) return cp;
    // The last run that starts at or before cp.
    const auto* run =
        std::upper_bound(std::begin(detail::kUpperCaseRuns), std::end(detail::kUpperCaseRuns), cp,
                         [](char32_t c, const detail::UpperCaseRun& r) { return c < r.first; });
    if (run == std::begin(detail::kUpperCaseRuns)) return cp;
    --run;
    if (cp > run->last || (cp - run->first) % run->step != 0) return cp;
    return static_cast<char32_t>(static_cast<std::int32_t>(cp) + run->delta);
}

// A name as Windows compares it: each character in uppercase; a byte that is not UTF-8 stays
// itself (as 0x110000 + byte, unequal to any character).
std::u32string UpperCaseName(std::string_view name) {
    std::u32string out;
    ForEachUtf8Sequence(name, [&out](std::string_view sequence) {
        const std::optional<char32_t> cp = CodePointOf(sequence);
        out += cp ? SimpleUpperCase(*cp) : 0x110000 + static_cast<unsigned char>(sequence[0]);
    });
    return out;
}

// A path from UTF-8, whatever the system: on Windows a narrow path would be read in the ANSI code
// page.
Path PathFromUtf8(std::string_view utf8) {
    return Path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

} // namespace

Path PluginRoot(const Path& programDir) {
    return programDir / "MythicMobs";
}
Path PluginFolder(const Path& programDir, std::string_view name) {
    return PluginRoot(programDir) / name;
}
Path JoinPath(const Path& folder, const Path& name) {
    return folder / name;
}

namespace {

// The folder at the end of its links, created when missing; nothing when another user's link, or
// anything else on the way, stops it.
std::error_code CreateFolderAsWritten(const Path& folder) {
    Path target;
    if (WriteResult refused = TargetOfWrite(folder, target)) return refused;
    if (CreateFolder(target)) return {};
    // Why not, as the system says it.
    std::error_code ec;
    std::filesystem::create_directory(target, ec);
    return ec ? ec : std::make_error_code(std::errc::not_a_directory);
}

WriteResult OwnFileTarget(const Path& path, Path& target) {
    if (path.empty() || !path.has_filename()) return std::make_error_code(std::errc::invalid_argument);
    const Path folder = path.has_parent_path() ? path.parent_path() : Path(".");
    Path resolved;
    if (WriteResult refused = TargetOfWrite(folder, resolved)) return refused;
    target = resolved / path.filename();
    if (const std::optional<Path> held = detail::LinkAt(target)) {
        WriteResult refused = std::make_error_code(std::errc::permission_denied);
        refused.where = path;
        refused.kind = FileKind::Link;
        refused.leadsTo = *held;
        return refused;
    }
    return {};
}

} // namespace

std::error_code CreatePluginFolders(const Path& programDir, const std::vector<Path>& folders) {
    const std::error_code root = CreateFolderAsWritten(PluginRoot(programDir));
    for (const Path& folder : folders)
        CreateFolderAsWritten(folder);
    return root;
}

std::optional<std::string> ReadOwnFile(const Path& path, ReadFailure& failure, WriteResult& refused) {
    failure = {};
    refused = {};
    Path target;
    if ((refused = OwnFileTarget(path, target))) {
        failure.error = refused;
        return std::nullopt;
    }
    return detail::ReadWithoutFollowing(target, failure);
}

WriteResult WriteOwnFile(const Path& path, const std::string& bytes) {
    Path target;
    if (WriteResult refused = OwnFileTarget(path, target)) return refused;
    return WriteWholeFile(target, bytes);
}

namespace detail {

bool InsidePluginTree(const Path& folder) {
    const std::string root = Utf8OfPath(PluginRoot({}));
    std::error_code ec;
    for (const Path& form : {folder.lexically_normal(), std::filesystem::weakly_canonical(folder, ec)})
        for (const Path& part : form)
            if (SameNameIgnoringCase(Utf8OfPath(part), root)) return true;
    return false;
}

} // namespace detail

CodeFile FileForCode(const Path& folder, const Text& code, const std::string& extension) {
    // Checked on the decoded name: a GBK second byte may be 0x5C without being a "\".
    const std::optional<std::string> decoded = GbkToUtf8(code);
    if (!decoded) return {{}, CodeRefusal::NotGbk, {}};
    const std::string name = *decoded + extension;
    // The most serious reason first, should a name have several.
    if (name.find_first_of("/\\") != std::string::npos) return {{}, CodeRefusal::LeavesFolder, {}};
    for (const char c : name)
        if (IsControlCharacter(static_cast<unsigned char>(c))) return {{}, CodeRefusal::ControlCharacter, {}};
    if (name.find_first_of("<>:\"|?*") != std::string::npos) return {{}, CodeRefusal::WindowsCharacter, {}};
    if (IsWindowsDevice(std::string_view(name).substr(0, name.find('.'))))
        return {{}, CodeRefusal::ReservedName, {}};
    // Within both bounds, so that the folder copies to Windows and to Linux alike. A character
    // never takes fewer UTF-8 bytes than UTF-16 units, so the bytes are the measure that binds.
    if (name.size() > kMaxNameUnits) return {{}, CodeRefusal::NameTooLong, {}};
    const Path path = folder / PathFromUtf8(name);
    if (const auto names = detail::NamesInFolder(folder)) {
        for (const std::string& existing : *names)
            if (existing != name && SameNameIgnoringCase(existing, name))
                return {{}, CodeRefusal::SameButCase, folder / PathFromUtf8(existing)};
    }
    if (const std::optional<std::string> other = detail::OtherNameOpenedFor(path))
        return {{}, CodeRefusal::OpensOther, folder / PathFromUtf8(*other)};
    return {path, CodeRefusal::None, {}};
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a == b || UpperCaseName(a) == UpperCaseName(b);
}

Text PathForMessage(const Path& path) {
    std::string utf8 = detail::Utf8OfPath(path);
#ifdef _WIN32
    // The prefix is the file layer's, never the user's.
    if (utf8.starts_with("\\\\?\\UNC\\"))
        utf8.replace(0, 8, "\\\\");
    else if (utf8.starts_with("\\\\?\\"))
        utf8.erase(0, 4);
#endif
    if (auto whole = Utf8ToGbk(utf8)) return *whole;
    Text out;
    ForEachUtf8Sequence(utf8, [&out](std::string_view sequence) {
        if (auto gbk = Utf8ToGbk(sequence))
            out += *gbk;
        else
            out += '?';
    });
    return out;
}

} // namespace mmg
