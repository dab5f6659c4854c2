#pragma once
// What the check's window shows of a report, away from the widgets: a finding's row, the folder
// and the file it names, and the line under the list while a check runs or when it could not run.

#include "check/findings.h"
#include "check/folder_check.h"
#include "core/files.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace mmg::check {

// A finding's cells under 文件, 行, 级别, 说明: the file as VisibleName shows it (UTF-8), the rest
// GBK; the line is empty for a finding on the file as a whole.
struct FindingRow {
    std::string file;
    Text line;
    Text level;
    Text text;
};
FindingRow RowOfFinding(const Finding& finding);

// The plugin folder that holds the file a finding names (its first part); nothing for a name
// outside them.
std::optional<FolderKind> FolderOfFinding(std::string_view file);
// The file a finding names, under the checked folder.
Path FileOfFinding(const Path& folder, std::string_view file);
// Why a double-click on a finding in that folder opens no editor: none of the program's windows
// edits such a file. Empty for the folders whose files an editor reads.
Text NoEditorFor(FolderKind kind);

// The line under the list while a check runs: "正在检查……", with how many files of how many are
// done once the check knows how many there are.
Text ProgressLine(std::size_t done, std::size_t total);
// The line when the folder could not be checked: which folder, and why.
Text FailureLine(const Path& folder, const std::error_code& failure);

} // namespace mmg::check
