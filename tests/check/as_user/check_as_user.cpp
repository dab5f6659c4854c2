// Checks a folder as whoever runs it, for the tests that need an ordinary user:
//   check_as_user <folder>
// Prints each finding's place and level ("Mobs/a.yml:0:0: E"), one a line; exits 0 when the
// folder could be checked, 1 when not.

#include "check/folder_check.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    std::error_code failure;
    const auto report = mmg::check::CheckFolder(argv[1], {}, failure);
    if (!report) return 1;
    for (const mmg::check::Finding& f : report->findings)
        std::printf("%s:%zu:%zu: %s\n", f.file.c_str(), f.line, f.column,
                    f.level == mmg::check::Level::Error ? "E" : "W");
    return 0;
}
