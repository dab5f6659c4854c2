#pragma once
// A program run to its end as a user would run it, its output captured.

#include "core/files.h"

#include <string>
#include <vector>

namespace mmg::test {

struct CommandRun {
    int status = -1; // the exit status; -1 when it did not start or did not exit by itself
    std::string out;
    std::string err;
};

// Runs program with args (UTF-8) and waits for it; its standard output and error go to files in
// scratch, read back whole (no pipe to fill up).
CommandRun RunCommand(const Path& program, const std::vector<std::string>& args, const Path& scratch);

} // namespace mmg::test
