// Writes one editor file as whoever runs it, for the tests that need an ordinary user:
//   write_as_user <folder> <code> <content>
// Prints every message the user would see ("done" after a write) and exits 0 when the file was
// written, 1 when not.

#include "core/config_io.h"
#include "support/scripted_services.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <folder> <code> <content>\n", argv[0]);
        return 2;
    }
    mmg::test::ScriptedServices services;
    const bool written = mmg::WriteConfigFile(services, argv[1], argv[2], argv[3], "done");
    for (const mmg::Text& message : services.messages)
        std::fwrite(message.data(), 1, message.size(), stdout);
    return written ? 0 : 1;
}
