/*
 * Fills in what the shorter calls leave out, then hands on to the fuller RunCommand.
 */
#include "support/command_run.h"

#include "support/temp_dir.h"

namespace mmg::test {

CommandRun RunCommand(const Path& program, const std::vector<std::string>& args) {
    TempDir scratch;
    return RunCommand(program, args, scratch.path());
}

CommandRun RunCommand(const std::vector<std::string>& command) {
    // Without a first word there is no program to name, so the result keeps status -1.
    if (command.empty()) return {};
    return RunCommand(Path(command.front()), {command.begin() + 1, command.end()});
}

} // namespace mmg::test
