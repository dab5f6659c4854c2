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

// Nothing when the path leads to no folder that can be opened; failure then says why. With the
// real path of the folder that holds it, a folder that is no link is known to be there under its
// name: no resolution of the whole path at every level of a deep tree.
std::optional<FolderFacts> InspectFolder(const Path& path, std::error_code& failure,
                                         const Path* parentReal = nullptr);

// What a read of a file in a walked folder opened, judged after it was opened: the entry of that
// very folder, a link at the name (to be judged by the link rule), or something else, the name or
// the folder changed since they were looked at.
enum class OpenedAs { Entry, Link, Changed };

// Reads the file at path as ReadWholeFile does (a regular file only, without blocking, at most
// kMaxFileBytes), and says what was opened: folder is the identity of the folder the walk listed.
// The file's own identity goes to read, for a link's judgement. On Windows, which has no owner
// rule for links, what is read is taken as the entry.
std::optional<std::string> ReadEntry(const Path& path, const FolderIdentity& folder, ReadFailure& failure,
                                     OpenedAs& opened, FolderIdentity& read);
// The identity of the file at the end of path's links; nothing when there is none.
std::optional<FolderIdentity> IdentityOf(const Path& path);

} // namespace mmg::check
