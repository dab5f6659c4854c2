#include "check/folder_check.h"

#include "check/check_rules.h"
#include "check/folder_identity.h"
#include "check/rule_table.h"
#include "check/system_reasons.h"
#include "core/gbk.h"
#include "items/item_folder.h"
#include "mobs/mob_folder.h"
#include "spawns/spawn_folder.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <type_traits>
#include <utility>

namespace mmg::check {

namespace {

struct Sentences {
    Text summary = Gbk("检查了 %1 个文件：%2 个错误，%3 个警告");
    Text allWell = Gbk("检查了 %1 个文件：没有发现问题");
};

const Sentences& Say() {
    static const Sentences sentences;
    return sentences;
}

// A finding about a whole file or folder.
Finding WholeFinding(const std::string& name, Rule rule, Text text) {
    return {name, 0, 0, RowOf(rule).level, std::move(text), rule};
}
Finding WholeFinding(const std::string& name, Rule rule) {
    return WholeFinding(name, rule, SentenceOf(rule));
}

// A file name as the report gives it: its own bytes, never another file's name (NameOfPath).
std::string NameForReport(const Path& name) {
    return NameOfPath(name);
}

// A pack's files are read by today's plugin whatever the case of ".yml", ".yaml" or ".txt".
bool CheckedExtension(const Path& name, bool inPack) {
    const Path ext = name.extension();
    if (!inPack) return ext == ".yml" || ext == ".txt";
    // The native units (wide on Windows), ASCII only: a name's other characters make no extension.
    std::string lower;
    for (const auto unit : ext.native()) {
        const auto code = static_cast<unsigned long>(
            static_cast<std::make_unsigned_t<std::remove_cv_t<decltype(unit)>>>(unit));
        if (code > 0x7F) return false;
        char c = static_cast<char>(code);
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        lower += c;
    }
    return lower == ".yml" || lower == ".yaml" || lower == ".txt";
}

// Whether real (links resolved) lies in the tree of root (links resolved).
bool Inside(const Path& real, const Path& root) {
    auto p = real.begin();
    for (const Path& part : root) {
        if (part.empty()) continue; // the empty last part of a root with a trailing separator
        if (p == real.end() || *p != part) return false;
        ++p;
    }
    return true;
}

struct Place {
    Path path;
    std::string name; // under the checked folder, "/" between the parts
    FolderKind kind;
    bool inPack = false;   // under Packs
    FolderIdentity folder; // a file's: the folder the walk listed it in
};

// A file to check, its path kept as plain text until it is read: a Path holds each of its parts
// besides, a few hundred bytes more for every file of a long list.
struct FileAt {
    Path::string_type path;
    std::string name;
    FolderKind kind;
    FolderIdentity folder;
};

// Why a file or folder reached through links is not read: a link on the way that another user
// planted, leading to what is not theirs (the rule the writes follow, so that root, checking the
// server account's folder, reads nothing through such a link that the account could not read
// itself).
std::optional<Text> RefusedLink(const Path& path) {
    Path target;
    const WriteResult judged = TargetOfWrite(path, target);
    if (judged != std::errc::permission_denied || judged.kind != FileKind::Link) return std::nullopt;
    return FillIn(SentenceOf(Rule::LinkNotFollowed),
                  {PathForMessage(judged.where),
                   GbkForMessage(judged.ownerName.empty() ? std::to_string(judged.owner.value_or(0))
                                                          : judged.ownerName),
                   PathForMessage(judged.leadsTo)});
}

// The entries of a folder, sorted; only those of the given names when there are any. A folder
// that cannot be listed gives none.
std::vector<ListedEntry> Entries(const Path& folder, const std::vector<std::string>& names) {
    std::error_code ec;
    std::vector<ListedEntry> entries = ListFolder(folder, ec).value_or(std::vector<ListedEntry>{});
    if (!names.empty())
        std::erase_if(entries, [&names](const ListedEntry& entry) {
            return std::find(names.begin(), names.end(), NameForReport(entry.name)) == names.end();
        });
    return entries;
}

// The files to check. Every folder is walked once, known by its identity whatever path leads to
// it, so that a loop of links ends. A link to a folder is followed only when it leads into the
// checked folder (elsewhere, a warning says it was not), and only after every folder reached
// without links, so that a folder is reported under its own name.
class Walk {
public:
    explicit Walk(const Path& folder) {
        std::error_code ec;
        const std::optional<FolderFacts> root = InspectFolder(folder, ec);
        m_root = root ? root->real : folder;
    }

    void run(const Path& folder) {
        for (const auto& [name, kind] : CheckedFolders()) {
            const Path path = folder / name;
            if (!IsFolder(path)) continue;
            enter({path, std::string(name), kind, false, {}}, &m_root);
        }
        // Today's plugin (4.9 on) reads each pack's folders like the main ones: every folder of
        // Packs (or packs), its folders by their names as written and in lower case. They are
        // found in the listings, so that a file system that ignores case (Windows) gives each
        // folder once, under the name it has.
        for (const ListedEntry& packs : Entries(folder, {"Packs", "packs"})) {
            const Path packsPath = folder / packs.name;
            const std::string packsName = NameForReport(packs.name);
            if (!mayWalk({packsPath, packsName, FolderKind::Mobs, true, {}})) continue;
            for (const ListedEntry& pack : Entries(packsPath, {})) {
                if (!pack.folder) continue;
                const Path packPath = packsPath / pack.name;
                const std::string packName = packsName + "/" + NameForReport(pack.name);
                if (!mayWalk({packPath, packName, FolderKind::Mobs, true, {}})) continue;
                for (const auto& [name, kind] : CheckedFolders()) {
                    std::string lower(name);
                    for (char& c : lower)
                        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
                    for (const ListedEntry& sub : Entries(packPath, {std::string(name), lower})) {
                        if (!sub.folder) continue;
                        enter(
                            {packPath / sub.name, packName + "/" + NameForReport(sub.name), kind, true, {}});
                    }
                }
            }
        }
        for (;;) {
            if (!m_folders.empty()) {
                auto [place, facts] = std::move(m_folders.back());
                m_folders.pop_back();
                list(place, facts);
            } else if (!m_links.empty()) {
                auto [place, facts] = std::move(m_links.front());
                m_links.erase(m_links.begin());
                if (mayFollow(place, facts)) list(place, facts);
            } else {
                break;
            }
        }
        std::sort(files.begin(), files.end(),
                  [](const FileAt& a, const FileAt& b) { return a.name < b.name; });
    }

    std::vector<FileAt> files;
    std::vector<Finding> findings;

private:
    // A link to a folder is followed only into the checked folder, and only when the link rule
    // lets it be: a link that another user planted towards what is not theirs is not.
    bool mayFollow(const Place& place, const FolderFacts& facts) {
        if (!Inside(facts.real, m_root)) {
            findings.push_back(WholeFinding(place.name, Rule::LinkOutside));
            return false;
        }
        if (std::optional<Text> refused = RefusedLink(place.path)) {
            findings.push_back(WholeFinding(place.name, Rule::LinkNotFollowed, std::move(*refused)));
            return false;
        }
        return true;
    }

    // Whether a folder of Packs may be walked: a folder, or a link that may be followed.
    bool mayWalk(const Place& place) {
        std::error_code ec;
        const std::optional<FolderFacts> facts = InspectFolder(place.path, ec);
        return facts && (!facts->link || mayFollow(place, *facts));
    }

    // A folder found: walked now if it is no link, later if it is. parentReal is the real path
    // of the folder that holds it.
    void enter(Place place, const Path* parentReal = nullptr) {
        std::error_code ec;
        std::optional<FolderFacts> facts = InspectFolder(place.path, ec, parentReal);
        if (!facts) {
            findings.push_back(
                WholeFinding(place.name, Rule::FolderUnreadable,
                             SentenceOf(Rule::FolderUnreadable) + ReasonOfSystemError(ec) + Gbk("。")));
            return;
        }
        (facts->link ? m_links : m_folders).emplace_back(std::move(place), std::move(*facts));
    }

    void list(const Place& folder, const FolderFacts& facts) {
        if (!m_visited.insert(facts.id).second) return;
        std::error_code ec;
        const std::optional<std::vector<ListedEntry>> entries = ListFolder(folder.path, ec);
        if (!entries) {
            findings.push_back(
                WholeFinding(folder.name, Rule::FolderUnreadable,
                             SentenceOf(Rule::FolderUnreadable) + ReasonOfSystemError(ec) + Gbk("。")));
            return;
        }
        for (const ListedEntry& entry : *entries) {
            const Path& leaf = entry.name;
            // The type the listing gave, without a stat of each entry; a link is still followed.
            // What the name holds when it is read is judged then (ReadEntry), not by this.
            if (entry.folder) {
                enter(Place{folder.path / leaf, folder.name + "/" + NameForReport(leaf), folder.kind,
                            folder.inPack, facts.id},
                      &facts.real);
            } else if (CheckedExtension(leaf, folder.inPack)) {
                files.push_back({EntryPath(folder.path, leaf), folder.name + "/" + NameForReport(leaf),
                                 folder.kind, facts.id});
            }
        }
    }

    Path m_root;
    std::set<FolderIdentity> m_visited;
    std::vector<std::pair<Place, FolderFacts>> m_folders;
    std::vector<std::pair<Place, FolderFacts>> m_links;
};

Finding ReadFailureFinding(const std::string& name, const ReadFailure& failure) {
    if (failure.error == std::errc::permission_denied) return WholeFinding(name, Rule::FileNoAccess);
    if (failure.error == std::errc::file_too_large) return WholeFinding(name, Rule::FileTooLarge);
    if (failure.error == std::errc::invalid_argument) return WholeFinding(name, Rule::FileNotRegular);
    return WholeFinding(name, Rule::FileUnreadable,
                        SentenceOf(Rule::FileUnreadable) + ReasonOfSystemError(failure.error) + Gbk("。"));
}

// Whether the folder holds one of the plugin's folders, by the names its listing gives.
bool HoldsPluginFolder(const Path& folder) {
    for (const ListedEntry& entry : Entries(folder, {})) {
        const std::string name = NameForReport(entry.name);
        for (const auto& [plugin, kind] : CheckedFolders())
            if (name == plugin) return true;
        std::string lower = name;
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (lower == "packs") return true;
    }
    return false;
}

// A file as it is read: what the name holds then, judged after the open, never what the listing
// said (a name can change between the two). A file that changed while it was judged is read once
// more, then told.
std::optional<std::string> ReadJudged(const FileAt& place, ReadFailure& why, std::optional<Finding>& refused,
                                      HeldFolder& held) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        OpenedAs opened = OpenedAs::Entry;
        FolderIdentity read;
        std::optional<std::string> bytes = ReadEntry(place.path, place.folder, why, opened, read, held);
        if (why.error && why.error != std::errc::file_too_large && why.error != std::errc::invalid_argument &&
            why.error != std::errc::is_a_directory)
            return std::nullopt; // not opened: nothing was read
        if (opened == OpenedAs::Link) {
            const Path path(place.path);
            if (std::optional<Text> text = RefusedLink(path)) {
                refused = WholeFinding(place.name, Rule::LinkNotFollowed, std::move(*text));
                return std::nullopt;
            }
            Path target;
            if (!TargetOfWrite(path, target) && IdentityOf(target) == read) return bytes;
        } else if (opened == OpenedAs::Entry) {
            return bytes;
        }
    }
    refused =
        WholeFinding(place.name, Rule::FileUnreadable,
                     SentenceOf(Rule::FileUnreadable) + Gbk("检查时它被换掉了（名字或所在的文件夹变了），"
                                                            "没有读取。请再检查一次。"));
    return std::nullopt;
}

class CheckFailures : public std::error_category {
public:
    const char* name() const noexcept override { return "mobforge-check"; }
    std::string message(int code) const override {
        return code == 1 ? "not a plugin folder" : "a link planted by another user";
    }
};

const CheckFailures& CheckFailureCategory() {
    static const CheckFailures category;
    return category;
}

} // namespace

std::error_code NotPluginFolder() {
    return {1, CheckFailureCategory()};
}

std::error_code LinkNotFollowedError() {
    return {2, CheckFailureCategory()};
}

std::span<const CheckedFolder> CheckedFolders() {
    // The editors' folders as they name them, and the two the plugin has beside them.
    static constexpr CheckedFolder kFolders[] = {
        {kMobsFolder, FolderKind::Mobs},
        {kItemsFolder, FolderKind::Items},
        {kSpawnsFolder, FolderKind::RandomSpawns},
        {"DropTables", FolderKind::DropTables},
        {"Skills", FolderKind::Skills},
    };
    return kFolders;
}

std::size_t CheckReport::errors() const {
    std::size_t n = 0;
    for (const Finding& f : findings)
        n += f.level == Level::Error ? 1 : 0;
    return n;
}

std::size_t CheckReport::warnings() const {
    return findings.size() - errors();
}

std::optional<CheckReport> CheckFolder(const Path& folder, const CheckOptions& options,
                                       std::error_code& failure) {
    failure.clear();
    // Walked by a path the system takes as it is, whatever its length and its names.
    const Path root = WalkPath(folder);
    if (!ListFolder(root, failure)) return std::nullopt;
    // The folder given is judged by the rule of the links in it: a link that another user
    // planted there towards a folder not theirs is not followed.
    if (RefusedLink(folder)) {
        failure = LinkNotFollowedError();
        return std::nullopt;
    }
    if (!HoldsPluginFolder(root)) {
        failure = NotPluginFolder();
        return std::nullopt;
    }

    Walk walk(root);
    walk.run(root);

    CheckReport report;
    report.findings = std::move(walk.findings);
    std::vector<CheckedFile> checked;
    checked.reserve(walk.files.size());
    bool stopped = false;
    HeldFolder held; // the folder of the file read last
    // What is kept of each file once it is checked is only what the rules across files need (its
    // names and the names it uses): its findings go to the report, its place in the walk is let go.
    for (FileAt& place : walk.files) {
        if (options.stop && options.stop->load()) {
            stopped = true;
            break;
        }
        CheckedFile file{{}, place.kind, {}};
        if (options.beforeOpen) options.beforeOpen(Path(place.path));
        ReadFailure why;
        std::optional<Finding> refused;
        std::optional<std::string> bytes = ReadJudged(place, why, refused, held);
        if (refused) {
            file.facts.findings.push_back(std::move(*refused));
        } else if (bytes) {
            // A close asked for during a long file ends the check there, not only between files.
            bool stoppedInside = false;
            file.facts = CheckFileFacts(*bytes, place.kind, options.expected, place.name,
                                        {options.plugin, options.stop}, stoppedInside);
            if (stoppedInside) {
                stopped = true;
                break;
            }
        } else {
            file.facts.findings.push_back(ReadFailureFinding(place.name, why));
        }
        std::move(file.facts.findings.begin(), file.facts.findings.end(),
                  std::back_inserter(report.findings));
        file.facts.findings = {};
        file.file = std::move(place.name);
        place = FileAt{};
        checked.push_back(std::move(file));
        ++report.files;
        if (options.progress) options.progress(report.files, walk.files.size());
    }
    walk.files = {};
    // A check stopped half-way has not seen every name: it reports no name as missing.
    std::vector<Finding> across = CrossReferenceFindings(checked, !stopped);
    report.findings.insert(report.findings.end(), across.begin(), across.end());
    SortFindings(report.findings);
    return report;
}

Text SummaryLine(const CheckReport& report) {
    if (report.findings.empty()) return FillIn(Say().allWell, {std::to_string(report.files)});
    return FillIn(Say().summary, {std::to_string(report.files), std::to_string(report.errors()),
                                  std::to_string(report.warnings())});
}

std::vector<Finding> CheckFileBytes(std::string_view bytes, FolderKind kind, FileEncoding expected,
                                    const std::string& name, PluginFormat plugin) {
    std::vector<Finding> findings = CheckFileFacts(bytes, kind, expected, name, plugin).findings;
    SortFindings(findings);
    return findings;
}

} // namespace mmg::check
