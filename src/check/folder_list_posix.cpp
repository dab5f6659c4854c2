#include "check/folder_identity.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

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
    std::filesystem::directory_iterator it(folder, failure);
    for (; !failure && it != std::filesystem::directory_iterator(); it.increment(failure)) {
        // The type the listing gave, without a stat of each entry; a link is still followed.
        std::error_code kind;
        entries.push_back({it->path().filename(), it->is_directory(kind)});
    }
    if (failure) return std::nullopt;
    std::sort(entries.begin(), entries.end(),
              [](const ListedEntry& a, const ListedEntry& b) { return a.name.native() < b.name.native(); });
    return entries;
}

Path WalkPath(const Path& folder) {
    return folder;
}

bool IsFolder(const Path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace mmg::check
