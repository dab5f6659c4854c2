/*
 * Lists a folder with readdir and gives its entries sorted by name, each marked as a folder or
 * not. Names are the file system's own bytes, so turning a path into a name and back changes
 * nothing. A listing that breaks off gives an error instead of the entries read so far.
 */
#include "check/folder_identity.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace mmg::check {

std::string NameOfPath(const Path& name) {
    return name.native();
}

Path PathOfName(std::string_view name) {
    return Path(std::string(name));
}

std::optional<std::vector<ListedEntry>> ListFolder(const Path& folder, std::error_code& failure) {
    failure.clear();
    std::vector<ListedEntry> entries;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
    if (!listing) {
        failure.assign(errno, std::system_category());
        return std::nullopt;
    }
    for (;;) {
        // readdir returns null both at the end and on an error; only an errno cleared before each
        // call tells them apart.
        errno = 0;
        const dirent* entry = ::readdir(listing.get());
        if (entry == nullptr) {
            if (errno != 0) {
                failure.assign(errno, std::system_category());
                return std::nullopt;
            }
            break;
        }
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        // The type the listing gave, without a stat of each entry; a link (or a system that gives
        // no type) is still followed to what it names.
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            // Flag 0 follows the link. One whose target is missing fails here, and stays in the
            // list as no folder.
            isFolder = ::fstatat(::dirfd(listing.get()), name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        }
        entries.push_back({Path(name), isFolder});
    }
    std::sort(entries.begin(), entries.end(),
              [](const ListedEntry& a, const ListedEntry& b) { return a.name.native() < b.name.native(); });
    return entries;
}

Path::string_type EntryPath(const Path& folder, const Path& name) {
    Path::string_type path = folder.native();
    // "/" and "a" give "/a", "x" and "a" give "x/a"; an empty folder gives the name alone, not a
    // path from the root.
    if (!path.empty() && path.back() != '/') path += '/';
    return path += name.native();
}

Path WalkPath(const Path& folder) {
    return folder;
}

bool IsFolder(const Path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace mmg::check
