// Checks a folder as whoever runs it, for the tests that need an ordinary user:
//   check_as_user [--text] <folder>
// Prints each finding's place and level ("Mobs/a.yml:0:0: E"), one a line, with --text its text
// after them (UTF-8); exits 0 when the folder could be checked, 1 when not.

#include "check/folder_check.h"
#include "core/gbk.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool text = argc == 3 && std::strcmp(argv[1], "--text") == 0;
    if (argc != 2 && !text) {
        std::fprintf(stderr, "usage: %s [--text] <folder>\n", argv[0]);
        return 2;
    }
    std::error_code failure;
    const auto report = mmg::check::CheckFolder(argv[argc - 1], {}, failure);
    if (!report) return 1;
    for (const mmg::check::Finding& f : report->findings) {
        std::printf("%s:%zu:%zu: %s", f.file.c_str(), f.line, f.column,
                    f.level == mmg::check::Level::Error ? "E" : "W");
        if (text) std::printf(" %s", mmg::GbkToUtf8Lossy(f.text).c_str());
        std::printf("\n");
    }
    return 0;
}
