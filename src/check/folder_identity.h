#pragma once
// What the folder walk must know of a folder that the standard library does not tell alike on
// every system: whether it is a link (on Windows any reparse point: a symbolic link, a junction,
// and under Wine the host's links), which folder it is in the end, and where that folder is. One
// implementation per system: folder_identity_posix.cpp, folder_identity_windows.cpp.

#include "core/files.h"

#include <compare>
#include <cstdint>
#include <optional>

namespace mmg::check {

// The folder itself, whatever path leads to it: its device (volume) and its number there.
struct FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    auto operator<=>(const FolderIdentity&) const = default;
};

struct FolderFacts {
    bool link = false; // the path itself is a link
    FolderIdentity id; // of the folder at the end of the links
    Path real;         // that folder's path, every link resolved
};

// Nothing when the path leads to no folder that can be opened; failure then says why.
std::optional<FolderFacts> InspectFolder(const Path& path, std::error_code& failure);

} // namespace mmg::check
