/*
 * Looks at the path twice, as itself and through its links, then has the system resolve it. The
 * first system call to fail ends the work and hands its errno on.
 */
#include "check/folder_identity.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace mmg::check {

std::optional<FolderFacts> InspectFolder(const Path& path, std::error_code& failure) {
    failure.clear();
    struct stat own {};
    struct stat end {};
    // lstat stays on a final link while stat follows it, so a dangling link passes the first and
    // fails the second.
    if (::lstat(path.c_str(), &own) != 0 || ::stat(path.c_str(), &end) != 0) {
        failure = std::error_code(errno, std::generic_category());
        return std::nullopt;
    }
    if (!S_ISDIR(end.st_mode)) {
        failure = std::make_error_code(std::errc::not_a_directory);
        return std::nullopt;
    }
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real) {
        failure = std::error_code(errno, std::generic_category());
        return std::nullopt;
    }
    return FolderFacts{S_ISLNK(own.st_mode),
                       {static_cast<std::uint64_t>(end.st_dev), static_cast<std::uint64_t>(end.st_ino)},
                       Path(real.get())};
}

} // namespace mmg::check
