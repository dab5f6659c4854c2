#pragma once
// What the folder walk must know of a folder that the standard library does not tell alike on
// every system: whether it is a link (on Windows any reparse point: a symbolic link, a junction,
// and under Wine the host's links), which folder it is in the end, and where that folder is. One
// implementation per system: folder_identity_posix.cpp, folder_identity_windows.cpp.

#include "core/files.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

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

// The folder of the last file read, held open between the reads of a walk's files: the next file
// of that folder is opened within it, so that the folder's identity is checked once, not at every
// file, and no change of a path in between can lead the open elsewhere.
struct HeldFolder {
    HeldFolder() = default;
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    ~HeldFolder();

    Path::string_type path; // the folder as the walk's paths name it
    FolderIdentity id;      // the folder the walk listed, and the one held
    int descriptor = -1;
};

// ReadEntry of the file at the native path, opened within held when held is the file's folder
// (held then takes that folder when it is the listed one): the same judgement, with fewer looks at
// the folder, and no Path made of the text.
std::optional<std::string> ReadEntry(const Path::string_type& path, const FolderIdentity& folder,
                                     ReadFailure& failure, OpenedAs& opened, FolderIdentity& read,
                                     HeldFolder& held);
#ifdef _WIN32
// Windows opens every file by its path: nothing is held.
inline HeldFolder::~HeldFolder() = default;
inline std::optional<std::string> ReadEntry(const Path::string_type& path, const FolderIdentity& folder,
                                            ReadFailure& failure, OpenedAs& opened, FolderIdentity& read,
                                            HeldFolder&) {
    return ReadEntry(Path(path), folder, failure, opened, read);
}
#endif

// The walk's listing, in folder_list_posix.cpp and folder_list_windows.cpp: the standard
// library's lists a Windows folder through a MAX_PATH buffer.

// A name as a finding holds it (Finding::file): on POSIX the name's own bytes; on Windows its
// UTF-16 as UTF-8, a surrogate without its pair encoded as a character would be. Nothing is lost:
// the name leads back to its very file (PathOfName), and two names never become one.
std::string NameOfPath(const Path& name);
// The path a finding's name stands for, its "/" the system's separator.
Path PathOfName(std::string_view name);

// An entry of a listed folder, as the listing tells it (without a look at the entry itself).
struct ListedEntry {
    Path name;
    bool folder = false; // a folder, or a link to one
};
// The entries of folder without "." and "..", by name; nothing, and why, when it cannot be
// listed (no_such_file_or_directory, not_a_directory, permission_denied or the system's reason).
std::optional<std::vector<ListedEntry>> ListFolder(const Path& folder, std::error_code& failure);
// The path of a listed entry of folder, as folder / name gives it (without the parts a Path keeps).
Path::string_type EntryPath(const Path& folder, const Path& name);
// The path the walk takes for the folder the user gave: on POSIX as given; on Windows absolute
// with the "\\?\" prefix, so that the paths below it reach beyond MAX_PATH and name the entries
// the listing gave, untouched by the rules that change a name as Windows reads a path (CON, NUL,
// COM1, a trailing dot or blank).
Path WalkPath(const Path& folder);
// Whether path is a folder, or a link to one.
bool IsFolder(const Path& path);
// The path of what path leads to, every link resolved, without the "\\?\" prefix; nothing when
// it leads nowhere (std::filesystem::canonical takes no prefixed path on Windows).
std::optional<Path> RealPathOf(const Path& path);

} // namespace mmg::check
