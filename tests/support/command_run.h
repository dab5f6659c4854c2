#pragma once
// A program run to its end as a user would run it, its output captured.

#include "core/files.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mmg::test {

struct CommandRun {
    int status = -1; // the exit status; -1 when it did not start or did not exit by itself
    int signal = 0;  // the signal that ended it; 0 when none did (always on Windows)
    std::string out;
    std::string err;
};

// Runs program with args (UTF-8) and waits for it; its standard output and error go to files in
// scratch, read back whole (no pipe to fill up). A program named without a folder is looked for
// on the PATH (POSIX).
CommandRun RunCommand(const Path& program, const std::vector<std::string>& args, const Path& scratch);
// The same with a scratch folder of its own.
CommandRun RunCommand(const Path& program, const std::vector<std::string>& args);
// The same with the program as the first word of command.
CommandRun RunCommand(const std::vector<std::string>& command);

#ifndef _WIN32
// Runs body in a child process, as the given user id (its group the same, no other groups) when
// one is given, and gives what body returned; "cannot become the user" when the child could not,
// "the child died" when it did not exit by itself.
std::string RunInChild(const std::function<std::string()>& body, std::optional<unsigned> user = std::nullopt);
#endif

} // namespace mmg::test
