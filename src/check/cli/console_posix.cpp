/*
 * Passes the arguments on byte for byte and writes text straight to the descriptors, with no
 * buffer to flush.
 */
#include "check/cli/console.h"

#include <cerrno>
#include <unistd.h>

namespace mmg::check {

std::vector<std::string> CommandArguments(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return args;
}

bool WriteText(Stream stream, std::string_view utf8) {
    const int fd = stream == Stream::Out ? STDOUT_FILENO : STDERR_FILENO;
    while (!utf8.empty()) {
        const ssize_t written = ::write(fd, utf8.data(), utf8.size());
        // Interrupted before anything was written: try the same bytes again.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        // write may take only part; the loop sends the rest.
        utf8.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace mmg::check
