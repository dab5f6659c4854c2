#pragma once
// mobforge-check's work, apart from the system: its arguments in, its output and exit status
// out. main (main_posix.cpp, main_windows.cpp) gets the arguments and writes the output.

#include "check/findings.h"
#include "check/folder_check.h"
#include "core/files.h"

#include <string>
#include <vector>

namespace mmg::check {

// What the command prints, UTF-8, and how it ends.
struct CommandResult {
    std::string out;
    std::string err;
    int status = 0; // kCheckedClean, kFoundErrors or kCouldNotCheck
};

inline constexpr int kCheckedClean = 0;  // no 错误 (warnings may be there)
inline constexpr int kFoundErrors = 1;   // at least one 错误
inline constexpr int kCouldNotCheck = 2; // a bad option, no such folder; told on standard error

// Runs `mobforge-check [--encoding=gbk|utf-8] [--plugin=2|5] [--ignore=RULE,...] [FOLDER]`
// (also --rules, --version, --help; an option's value after "=" or as the next argument) with args (UTF-8,
// without the program's name) for the program in programDir: FOLDER defaults to its MythicMobs folder, the
// encoding and the plugin's format to its mobforge.ini's choices.
CommandResult RunCheckCommand(const std::vector<std::string>& args, const Path& programDir);

// The folder argument as meant: on a Windows command line (windowsCommandLine), one trailing '"'
// dropped when the path without it is a folder (a "\" before the closing quote leaves it there);
// otherwise arg as given.
std::string FolderArgument(const std::string& arg, bool windowsCommandLine);

// One finding as the compilers write theirs: "PATH:LINE:COLUMN: 错误: TEXT [rule-name]", without
// the column or the line where the finding has none; UTF-8, no line end.
std::string FindingLine(const Finding& finding);

// The last line: the report's summary, the folder as it was given (or the default one's path) and
// how many rules --ignore hid; UTF-8, no line end.
std::string CommandSummary(const CheckReport& report, const std::string& folder, std::size_t hiddenRules);

} // namespace mmg::check
