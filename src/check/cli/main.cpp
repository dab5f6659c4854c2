// mobforge-check: the plugin folder checked on the command line, for headless servers.

#include "check/cli/check_command.h"
#include "check/cli/console.h"

int main(int argc, char** argv) {
    using namespace mmg::check;
    const CommandResult result = RunCheckCommand(CommandArguments(argc, argv), mmg::ProgramDirOfExecutable());
    const bool written = WriteText(Stream::Out, result.out);
    WriteText(Stream::Err, result.err);
    // A report that did not reach its reader (a full disk) is no check.
    if (!written) {
        WriteText(Stream::Err, "mobforge-check: 无法写出检查结果。\n");
        return kCouldNotCheck;
    }
    return result.status;
}
