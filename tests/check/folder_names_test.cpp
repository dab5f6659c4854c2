// The walk over names that the systems read otherwise: names that are not UTF-8 (POSIX) or hold
// a surrogate without its pair (Windows), names that Windows' path rules would change (CON, NUL,
// COM1, a trailing dot or blank), and folders whose paths reach beyond MAX_PATH. Each file is
// read under its own name, reported as itself and led back to by the finding.

#include "check/folder_check.h"
#include "check/folder_identity.h"
#include "check/report_rows.h"
#include "check/rule_table.h"
#include "check/visible_text.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace mmg::check {
namespace {

using test::TempDir;

// A file planted by its exact name: on Windows through the "\\?\" path, which neither MAX_PATH
// nor the renaming of CON or of a trailing dot touches; parts are native names. False when the
// system holds no such name.
bool Planted(const Path& root, const std::vector<Path>& parts, const std::string& bytes) {
    Path path = WalkPath(root);
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        path /= parts[i];
#ifdef _WIN32
        ::CreateDirectoryW(path.c_str(), nullptr);
#else
        std::filesystem::create_directory(path);
#endif
    }
    path /= parts.back();
#ifdef _WIN32
    const HANDLE h =
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(h);
    return written == bytes.size();
#else
    std::ofstream(path, std::ios::binary) << bytes;
    return std::filesystem::is_regular_file(path);
#endif
}

void PutExact(const Path& root, const std::vector<Path>& parts, const std::string& bytes) {
    ASSERT_TRUE(Planted(root, parts, bytes)) << (root / parts.back());
}

// Removes, before the temporary folder goes, what was planted there by exact names, by those names:
// on Windows the standard library's removal would go to other names (CON) or to none.
class RemovedAtEnd {
public:
    explicit RemovedAtEnd(const Path& root) : m_root(root) {}
    ~RemovedAtEnd() {
#ifdef _WIN32
        for (const std::vector<Path>& parts : m_planted) {
            std::vector<Path> paths{WalkPath(m_root)};
            for (const Path& part : parts)
                paths.push_back(paths.back() / part);
            ::DeleteFileW(paths.back().c_str());
            for (std::size_t i = paths.size() - 1; i-- > 1;)
                ::RemoveDirectoryW(paths[i].c_str());
        }
#endif
    }
    RemovedAtEnd(const RemovedAtEnd&) = delete;
    RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;
    void put(const std::vector<Path>& parts, const std::string& bytes) {
        m_planted.push_back(parts);
        PutExact(m_root, parts, bytes);
    }

private:
    Path m_root;
    std::vector<std::vector<Path>> m_planted;
};

std::optional<std::string> ReadExact(const Path& path) {
    return ReadWholeFile(WalkPath(path));
}

struct Found {
    std::string file; // as shown
    std::size_t line = 0;
    std::string rule;
    bool operator==(const Found&) const = default;
};

void PrintTo(const Found& f, std::ostream* os) {
    *os << f.file << ":" << f.line << " [" << f.rule << "]";
}

std::vector<Found> Shown(const CheckReport& report) {
    std::vector<Found> out;
    for (const Finding& f : report.findings)
        out.push_back({VisibleName(f.file), f.line, std::string(RowOf(f.rule).name)});
    return out;
}

CheckReport Check(const Path& folder) {
    std::error_code failure;
    const std::optional<CheckReport> report = CheckFolder(folder, {}, failure);
    EXPECT_TRUE(report) << failure.message();
    return report.value_or(CheckReport{});
}

// The separator the system shows.
std::string Sep(const std::string& path) {
    std::string out = path;
#ifdef _WIN32
    for (char& c : out)
        if (c == '/') c = '\\';
#endif
    return out;
}

// Two names that no character set decodes to another file's: each is its own file, both define
// Boss (a name twice), and beside them the file that a decoding as GBK would have named is a third.
TEST(FolderNames, ANameThatIsNoTextIsItsOwnFileAndShownAsItsBytes) {
    TempDir tmp;
#ifdef _WIN32
    const Path first = std::wstring(L"\xD800.yml");
    const Path second = std::wstring(L"\xD801.yml");
    const std::string shownFirst = "Mobs\\\\ud800.yml";
    const std::string shownSecond = "Mobs\\\\ud801.yml";
#else
    const Path first = std::string("\xBD\xA3.yml"); // 剑 in GBK
    const Path second = std::string("\xBD\xA4.yml");
    const std::string shownFirst = "Mobs/\\xbd\\xa3.yml";
    const std::string shownSecond = "Mobs/\\xbd\\xa4.yml";
#endif
    // Wine keeps its names as UTF-8 on the host, where a surrogate without its pair has none.
    if (!Planted(tmp.path(), {"Mobs", first}, "Boss:\n  Type: ZOMBIE\n"))
        GTEST_SKIP() << "this system holds no name with a surrogate without its pair";
    PutExact(tmp.path(), {"Mobs", second}, "Boss:\n  Type: SKELETON\n");
    PutExact(tmp.path(), {"Mobs", Path(u8"剑.yml")}, "Sword:\n  Type: ZOMBIE\n  Health: x\n");
    const CheckReport report = Check(tmp.path());
    EXPECT_EQ(report.files, 3u);
    // In the order of the names' bytes, as the findings are sorted.
    std::vector<Found> want{{shownSecond, 1, "name-twice-across"},
                            {Sep("Mobs/\xE5\x89\x91.yml"), 3, "not-number"}};
    if (report.findings.size() == 2 && report.findings[0].rule != Rule::NameTwiceAcross)
        std::swap(want[0], want[1]);
    EXPECT_EQ(Shown(report), want);
    for (const Finding& f : report.findings) {
        if (f.rule != Rule::NameTwiceAcross) continue;
        // The finding leads back to its very file, and names the other Boss's as itself.
        EXPECT_EQ(ReadExact(FileOfFinding(tmp.path(), f.file)), "Boss:\n  Type: SKELETON\n");
        EXPECT_EQ(FileOfFinding(tmp.path(), f.file), tmp.path() / "Mobs" / second);
        EXPECT_NE(f.text.find(shownFirst.substr(5)), std::string::npos);
    }
}

// What Windows' path rules would make a device (CON, NUL, COM1) or cut (a trailing dot or blank of
// a folder): ordinary names on disk, read as such.
TEST(FolderNames, NamesWindowsPathsWouldChangeAreReadAsTheyAre) {
    TempDir tmp;
    RemovedAtEnd planted(tmp.path());
    const std::string faulty = "M:\n  Type: ZOMBIE\n  Health: x\n";
    planted.put({"Mobs", "con.yml"}, faulty);
    planted.put({"Mobs", "nul.yml"}, faulty);
    planted.put({"Mobs", "COM1.yml"}, faulty);
    planted.put({"Mobs", Path(u8"尾点文件夹."), "a.yml"}, "A:\n  Type: ZOMBIE\n  Health: x\n");
    planted.put({"Mobs", Path(u8"尾空格文件夹 "), "b.yml"}, "B:\n  Type: ZOMBIE\n  Health: x\n");
    const CheckReport report = Check(tmp.path());
    // Each file defines M or its own name once; M thrice is the duplicates'.
    std::vector<Found> notNumbers;
    for (const Found& f : Shown(report))
        if (f.rule == "not-number") notNumbers.push_back(f);
    EXPECT_EQ(notNumbers, (std::vector<Found>{{Sep("Mobs/COM1.yml"), 3, "not-number"},
                                              {Sep("Mobs/con.yml"), 3, "not-number"},
                                              {Sep("Mobs/nul.yml"), 3, "not-number"},
                                              {Sep("Mobs/\xE5\xB0\xBE\xE7\x82\xB9\xE6\x96\x87\xE4\xBB\xB6\xE5"
                                                   "\xA4\xB9./a.yml"),
                                               3, "not-number"},
                                              {Sep("Mobs/\xE5\xB0\xBE\xE7\xA9\xBA\xE6\xA0\xBC\xE6\x96\x87\xE4"
                                                   "\xBB\xB6\xE5\xA4\xB9 /b.yml"),
                                               3, "not-number"}}));
    EXPECT_EQ(report.files, 5u);
    EXPECT_EQ(ReadExact(FileOfFinding(tmp.path(), report.findings.front().file)), faulty);
}

// A folder whose path is longer than MAX_PATH: its own files are read, none of another folder.
TEST(FolderNames, AFolderBeyondMaxPathIsReadItself) {
    TempDir tmp;
    Path root = tmp.path();
    std::vector<Path> parts;
    while ((tmp.path().native().size() + 20 * parts.size()) < 300)
        parts.emplace_back(std::string(19, 'd'));
    for (const Path& part : parts)
        root /= part;
    ASSERT_GT(root.native().size(), 260u);
    std::vector<Path> file = parts;
    file.insert(file.end(), {"Mobs", "a.yml"});
    PutExact(tmp.path(), file, "A:\n  Type: ZOMBIE\n  Health: x\n");
    // The temporary folder's own files would be another folder's.
    PutExact(tmp.path(), {"Mobs", "other.yml"}, "O:\n  Type: ZOMBIE\n  Health: x\n");
    const CheckReport report = Check(root);
    EXPECT_EQ(report.files, 1u);
    EXPECT_EQ(Shown(report), (std::vector<Found>{{Sep("Mobs/a.yml"), 3, "not-number"}}));
    // And from Packs too, as deep.
    std::vector<Path> packed = parts;
    packed.insert(packed.end(), {"Packs", "p", "Mobs", "b.yml"});
    PutExact(tmp.path(), packed, "B:\n  Type: ZOMBIE\n  Health: x\n");
    EXPECT_EQ(Shown(Check(root)), (std::vector<Found>{{Sep("Mobs/a.yml"), 3, "not-number"},
                                                      {Sep("Packs/p/Mobs/b.yml"), 3, "not-number"}}));
}

} // namespace
} // namespace mmg::check
