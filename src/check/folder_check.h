#pragma once
// The check of a whole plugin folder as the server will load it: every file of the monster, item
// and random-spawn folders (subfolders too), with the drop tables and skills where the folder has
// them, each decoded, parsed and checked, and the names they define cross-referenced.

#include "check/findings.h"
#include "core/encoding.h"
#include "core/files.h"
#include "core/plugin_format.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>
#include <vector>

namespace mmg::check {

// The folders of the plugin that the check reads, and what their files define.
enum class FolderKind { Mobs, Items, RandomSpawns, DropTables, Skills };

struct CheckedFolder {
    std::string_view name; // under the checked folder
    FolderKind kind;
};
// Those folders by name, in the order the check reads them.
std::span<const CheckedFolder> CheckedFolders();

struct CheckOptions {
    // The encoding the server reads (the window's choice, or the command's).
    FileEncoding expected = FileEncoding::Gbk;
    // The plugin's format the server reads (the window's choice, or the command's): with today's,
    // what today's plugin ignores of the 2014 one is a finding.
    PluginFormat plugin = PluginFormat::Legacy;
    // Told after each file: how many are done of how many; called on the checking thread.
    std::function<void(std::size_t done, std::size_t total)> progress;
    // Set by another thread to end the check early; the report then holds what was found so far.
    const std::atomic<bool>* stop = nullptr;
    // Called with each file's path after the walk listed it and before it is opened: the moment
    // another user could swap the entry, which the tests take to do so.
    std::function<void(const Path&)> beforeOpen;
};

struct CheckReport {
    std::vector<Finding> findings; // sorted by file and line
    std::size_t files = 0;         // the files checked
    std::size_t errors() const;
    std::size_t warnings() const;
};

// The reason CheckFolder gives for a folder that holds none of the plugin's folders (Mobs, Items,
// RandomSpawns, Skills, DropTables, Packs in any case): most likely one level too high (a server's
// plugins folder) or another folder altogether, where "nothing found" would be a lie.
std::error_code NotPluginFolder();
// The reason for a folder reached through a link that another user planted towards a folder not
// theirs (the rule of the writes' links): root checking the server account's folder follows none.
std::error_code LinkNotFollowedError();

// Checks folder, the one that holds Mobs, Items and RandomSpawns. Nothing, and the reason in
// failure, when it cannot be checked: no such folder, not a folder, not readable, reached through
// another user's link (LinkNotFollowedError), or no plugin folder in it (NotPluginFolder).
std::optional<CheckReport> CheckFolder(const Path& folder, const CheckOptions& options,
                                       std::error_code& failure);

// "检查了 N 个文件：X 个错误，Y 个警告", or that all is well; GBK.
Text SummaryLine(const CheckReport& report);

// One file's own findings, without what needs the other files (names defined twice across files,
// references to names): name is its path under the folder, as findings give it.
std::vector<Finding> CheckFileBytes(std::string_view bytes, FolderKind kind, FileEncoding expected,
                                    const std::string& name, PluginFormat plugin = PluginFormat::Legacy);

} // namespace mmg::check
