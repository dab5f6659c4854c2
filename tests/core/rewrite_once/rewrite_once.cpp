// One write or one start-up's recovery, as a program of its own, for the tests that kill a
// rewrite at a chosen system call or run two writers at once:
//   rewrite_once write <folder> <code> <content>       writes one editor file
//   rewrite_once pause <folder> <code> <content>       the same, but stops before the file is cut
//                                                      to its length: prints "paused" and goes on
//                                                      when its input ends
//   rewrite_once fail <k> <folder> <code> <content>    the same, but from the k-th call on the
//                                                      file, every call fails as on a full disk
//   rewrite_once recover                               settles interrupted rewrites
// Prints every message the user would see ("done" after a write); exits 0 when written.

#include "core/config_io.h"
#include "core/files_system.h"
#include "support/scripted_services.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int Write(const char* folder, const char* code, const char* content) {
    mmg::test::ScriptedServices services;
    const bool written = mmg::WriteConfigFile(services, folder, code, content, "done");
    for (const mmg::Text& message : services.messages)
        std::fwrite(message.data(), 1, message.size(), stdout);
    return written ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    using mmg::detail::FileCall;
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "recover" && argc == 2) {
        const mmg::Text message = mmg::MessageForInterruptedRewrites(mmg::RecoverInterruptedRewrites());
        std::fwrite(message.data(), 1, message.size(), stdout);
        return 0;
    }
    if (mode == "write" && argc == 5) return Write(argv[2], argv[3], argv[4]);
    if (mode == "pause" && argc == 5) {
        const mmg::Path file = mmg::Path(argv[2]) / (std::string(argv[3]) + ".yml");
        mmg::detail::FileCallHookForTests() = [file](FileCall call, const mmg::Path& path) {
            if (call == FileCall::Truncate && path == file) {
                std::fputs("paused\n", stdout);
                std::fflush(stdout);
                while (std::getchar() != EOF) {
                }
            }
            return std::error_code();
        };
        return Write(argv[2], argv[3], argv[4]);
    }
    if (mode == "fail" && argc == 6) {
        const mmg::Path file = mmg::Path(argv[3]) / (std::string(argv[4]) + ".yml");
        int left = std::atoi(argv[2]);
        mmg::detail::FileCallHookForTests() = [file, left](FileCall, const mmg::Path& path) mutable {
            if (path == file && --left <= 0) return std::make_error_code(std::errc::no_space_on_device);
            return std::error_code();
        };
        return Write(argv[3], argv[4], argv[5]);
    }
    std::fprintf(stderr, "usage: see the top of rewrite_once.cpp\n");
    return 2;
}
