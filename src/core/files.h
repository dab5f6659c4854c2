#pragma once
// Whole-file reading and writing, folders and paths. Paths are native: UTF-8 bytes on Linux,
// UTF-16 on Windows (never the ANSI code page). The steps of a write, a rewrite in place and the
// start-up's recovery are in files_rewrite.cpp, the rest that both systems share in files.cpp,
// over the system operations of files_posix.cpp and files_windows.cpp (files_system.h).

#include "core/text.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace mmg {

using Path = std::filesystem::path;

// The largest file ReadWholeFile gives. The program's files are a few KB; a file beyond this is
// not one of ours. The list items that a read fills are what costs (Qt lays out every character),
// about a quarter of a second and 10 MB at this bound for 10,000 entries (the benchmarks); 4 MiB
// took 0.8 s. A wrong pick (a disk image, a sparse file) cannot exhaust memory either.
inline constexpr std::int64_t kMaxFileBytes = std::int64_t{1} * 1024 * 1024;

// The folder of the running program file, without a trailing separator.
Path ProgramDirOfExecutable();
// ProgramDir joined with "MythicMobs".
Path PluginRoot(const Path& programDir);
// A folder of the plugin tree: PluginRoot joined with name. The editors name their folders.
Path PluginFolder(const Path& programDir, std::string_view name);
Path JoinPath(const Path& folder, const Path& name);

// Why ReadWholeFile gave no bytes: the system's reason; is_a_directory for a folder,
// invalid_argument for what is not a regular file (a device, a named pipe, a socket);
// file_too_large beyond kMaxFileBytes, whatever size the file system reports for it, with the
// size seen then (more than the bound; for a file that grew while it was read, its size when it
// was refused); not_enough_memory when the bytes did not fit in memory.
struct ReadFailure {
    std::error_code error;
    std::int64_t size = 0;
};

// The bytes of the whole file, or nothing and why (failure).
std::optional<std::string> ReadWholeFile(const Path& path, ReadFailure& failure);
// The same, for callers that need no reason.
inline std::optional<std::string> ReadWholeFile(const Path& path) {
    ReadFailure failure;
    return ReadWholeFile(path, failure);
}

// What stands at a path, as far as a write cares.
enum class FileKind { Missing, Regular, Folder, Link, Fifo, Socket, Device, Other };

// The outcome of WriteWholeFile: it is the reason itself (empty on success), and carries, where the
// file layer knows it, what stopped the write, so that a message can say why.
struct WriteResult : std::error_code {
    using std::error_code::error_code;
    WriteResult() = default;
    // Implicit, so that a bare reason is a result: return LastError();
    WriteResult(const std::error_code& reason) : std::error_code(reason) {}
    // The part of the path that stopped the write: a folder that is missing or may not be entered,
    // a part that should be a folder and is not, a target that is not a regular file, or a link
    // that is not followed. Empty when the reason concerns the file itself.
    Path where;
    FileKind kind = FileKind::Missing; // what stands at where
    // A link that is not followed: its owner (a user id and, where the system has one, the
    // account's name) and what it leads to.
    std::optional<std::uint32_t> owner;
    std::string ownerName;
    Path leadsTo;
};

// Writes the whole file; nothing on success, otherwise the reason, and then the disk is as it was
// (no temporary left behind).
// - A new or replaced file is written to a temporary in the same folder and renamed over the
//   target, so the old file is replaced only once the new one is complete. The replacement keeps
//   the old file's mode, and its owner and group as far as this process may set them; its access
//   list and extended attributes (on Windows its security descriptor), or else it is written in
//   place. A file system without modes or owners gets the bytes all the same.
// - A symbolic link stays a link: its final target (created if missing) gets the bytes. On Windows
//   the system resolves the reparse points; the replacement keeps the old file's attributes.
// - Only a regular file is written or replaced. A target that is a folder, a device, a named
//   pipe or a socket is refused (where and kind say what it is) and left as it is.
// - On POSIX the links are resolved by hand, in the folders of the path as well as at its end, at
//   most 40 of them as Linux allows, and a link is followed only when it belongs to root, to the
//   user the program runs as, or to the owner of what it leads to: for a link among the folders,
//   the folder it ends at; for the file, the file at the end of its chain, and for a file still to
//   be created, the folder it would be created in. Another user's link elsewhere is refused
//   (permission_denied, with where, owner and leadsTo): run as root, a link that the server's
//   account planted towards a file of root's is never followed. It is the kernel's rule for
//   protected links, applied to every folder rather than only to sticky ones. The links are
//   judged once, before the write goes to the path they resolved to; Windows has no owner rule.
// - A file the user may not write is refused (permission_denied), not replaced: one the process
//   has no write access to, and one without any write permission bit even for root, as Windows
//   keeps a read-only file (there: the read-only attribute, even for administrators).
// - A file with several hard links is written in place, so that every name sees the new text;
//   so is a writable file in a folder that forbids new files or lets none go (append-only), where
//   a new file is written without a temporary name. In place, the file is locked (a
//   second writer waits), its old text is first copied, whole and flushed, into the recovery
//   folder, and the copy is dropped only once the new text is whole and flushed; a write that
//   fails half-way puts the old text back from the copy, and one that was killed is finished or
//   undone at the next start (RecoverInterruptedRewrites).
WriteResult WriteWholeFile(const Path& path, const std::string& bytes);
// The same; when a failed rewrite in place could not even put the old text back, oldTextAt is
// where the old text is kept (the next start tries again), otherwise it is left empty.
WriteResult WriteWholeFile(const Path& path, const std::string& bytes, Path& oldTextAt);
// The file that a write to path would change (the end of its links, which need not exist), the
// links judged as WriteWholeFile judges them; the reason when the write would stop on the way.
// Nothing is read or changed.
WriteResult TargetOfWrite(const Path& path, Path& target);
// Whether WriteWholeFile may change the existing file at target (the end of its links): nothing
// when it may, or when there is no such file; permission_denied for a file the user may not write
// (no write permission for this process, or no write permission bit at all; on Windows the
// read-only attribute).
std::error_code MayChange(const Path& target);

// The program's own files (mobforge.ini): read and written only as a regular file of that very
// name. The folders on the way are judged by the link rules of WriteWholeFile; a link at the name
// itself is never followed, whoever owns it, as root's own link there may lead to a file root
// never meant to give the program: refused with permission_denied, where naming the link, kind
// Link and leadsTo what it holds. Reading, what is not a regular file is refused as ReadWholeFile
// refuses it (refused then stays empty).
std::optional<std::string> ReadOwnFile(const Path& path, ReadFailure& failure, WriteResult& refused);
WriteResult WriteOwnFile(const Path& path, const std::string& bytes);

// Where a rewrite in place keeps the old text: a private folder of this user, never one of the
// plugin folders (a candidate inside a folder named as the plugin's, MythicMobs in any case, or
// reached through a link into one, is passed over). On POSIX $XDG_STATE_HOME/mobforge/recovery, else
// ~/.local/state/mobforge/recovery, else ".mobforge-recovery" next to the program, else
// mobforge-<uid>/recovery in the temporary folder; on Windows %LOCALAPPDATA%\mobforge\recovery,
// else ".mobforge-recovery" next to the program. The first that is this user's alone (created
// if missing); empty when none is.
Path RecoveryFolder();

// A rewrite in place that was interrupted (killed, a power cut) and what start-up did with it.
struct InterruptedRewrite {
    enum class Outcome {
        Restored,    // the file did not hold the whole new text: its old text is back
        Completed,   // the file held the whole new text, which stays
        NotRestored, // the file could not be put back (it changed since, or the write failed)
    };
    Path file;
    Outcome outcome = Outcome::Restored;
    Path oldText; // NotRestored: where the old text is
};
// Start-up: finishes or undoes each rewrite in place that a process of this user left in the
// recovery folder when it ended before the rewrite did, so that the file holds its old text or
// its new text, whole. Rewrites of running processes are left alone; one of this process's own id
// whose journal is older than this process is a killed predecessor's (the system gave its id
// again).

std::vector<InterruptedRewrite> RecoverInterruptedRewrites();
void DeleteFile(const Path& path);
// One level; true when the folder exists afterwards.
bool CreateFolder(const Path& path);
// Start-up: PluginRoot, then each of folders (folders of PluginRoot), parents first, each at the
// end of its links as WriteWholeFile judges them: through another user's link nothing is created.
// The reason PluginRoot is not a folder afterwards (permission_denied or read_only_file_system
// when the program's folder cannot be written); nothing when it is. The others fail silently.
std::error_code CreatePluginFolders(const Path& programDir, const std::vector<Path>& folders);
// Start-up: removes from each of folders the temporaries that a write of this program left behind
// when it was killed: regular files named as WriteWholeFile names them whose process no longer
// runs. One of this process's own id that is older than this process is a killed predecessor's
// too (the system gave its id again). Nothing else is touched; failures are silent.
void RemoveStaleTemporaries(const std::vector<Path>& folders);

// Why a code cannot become a file name.
enum class CodeRefusal {
    None,
    LeavesFolder,     // a "/" or "\": a path separator of some system
    NotGbk,           // bytes that are not GBK (only from a damaged file)
    ControlCharacter, // 0x00 to 0x1F or 0x7F
    WindowsCharacter, // one of < > : " | ? *
    // CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1 to COM9, LPT1 to LPT9 before the first dot, with
    // the blanks and dots that follow them
    ReservedName,
    NameTooLong, // more than kMaxNameUnits UTF-8 bytes or UTF-16 units
    SameButCase, // the folder holds `existing`, whose name differs only in case
    OpensOther,  // the system opens `existing` for this name (a short 8.3 name of Windows)
};

// The longest file name of NTFS (in UTF-16 units) and of Linux's file systems (in bytes).
inline constexpr std::size_t kMaxNameUnits = 255;

struct CodeFile {
    Path path; // empty when refused
    CodeRefusal refusal = CodeRefusal::None;
    Path existing; // the file in the folder that a refusal names
};

// The file for a code typed by the user: folder / (code + extension), the name in the file
// system's encoding. Refused when the name would leave the folder or when Windows could not hold
// it as a file name (on every system, so that the plugin folders can be copied to the server).
// Also refused when it would be another name for a file already in the folder: one that differs
// only in case (Windows compares names so; letters by Unicode's simple uppercase mapping), or
// one that the system opens under another name. The file of exactly that name is no refusal. A
// folder that cannot be listed is not checked.
CodeFile FileForCode(const Path& folder, const Text& code, const std::string& extension = ".yml");

// Whether two file names are one name for Windows: equal once every character of the Basic
// Multilingual Plane is mapped to its simple uppercase (UTF-8; bytes that are not UTF-8 compare
// as they are).
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// A path as GBK for messages, as the user writes it (on Windows without the "\\?\" prefix of
// the long paths); characters without a GBK form become "?".
Text PathForMessage(const Path& path);

} // namespace mmg
