#pragma once
// Whole-file reading and writing, folders and paths. Paths are native: UTF-8 bytes on Linux,
// UTF-16 on Windows (never the ANSI code page). One implementation per system: files_posix.cpp,
// files_windows.cpp; what both share is in files.cpp.

#include "core/text.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace mmg {

using Path = std::filesystem::path;

// The largest file ReadWholeFile gives. The program's files are a few KB and the benchmarks write
// 2 MB; a file beyond this is not one of ours, and refusing it keeps a wrong pick (a disk image,
// a sparse file) from exhausting memory and keeps the readers' int text positions far from
// overflowing.
inline constexpr std::int64_t kMaxFileBytes = std::int64_t{64} * 1024 * 1024;

// The folder of the running program file, without a trailing separator.
Path ProgramDirOfExecutable();
// ProgramDir joined with "MythicMobs".
Path PluginRoot(const Path& programDir);
Path MobsFolder(const Path& programDir);
Path ItemsFolder(const Path& programDir);
Path SpawnsFolder(const Path& programDir);
Path JoinPath(const Path& folder, const Path& name);

// The bytes of the whole file; nothing when it cannot be read (missing, a folder, no permission)
// or holds more than kMaxFileBytes, whatever size the file system reports for it.
std::optional<std::string> ReadWholeFile(const Path& path);

// Writes the whole file; nothing on success, otherwise the reason, and then the disk is as it was
// (no temporary left behind).
// - A new or replaced file is written to a temporary in the same folder and renamed over the
//   target, so the old file is replaced only once the new one is complete. The replacement keeps
//   the old file's mode, and its owner and group as far as this process may set them.
// - A symbolic link stays a link: its final target (created if missing) gets the bytes. On Windows
//   the system resolves the reparse points; the replacement keeps the old file's attributes.
// - A file the user may not write is refused (permission_denied), not replaced: one the process
//   has no write access to, and one without any write permission bit even for root, as Windows
//   keeps a read-only file (there: the read-only attribute, even for administrators).
// - A file with several hard links is written in place, so that every name sees the new text;
//   so is a writable file in a folder that forbids new files. In place, the file is locked (a
//   second writer waits), its old text is first copied, whole and flushed, into the recovery
//   folder, and the copy is dropped only once the new text is whole and flushed; a write that
//   fails half-way puts the old text back from the copy, and one that was killed is finished or
//   undone at the next start (RecoverInterruptedRewrites).
std::error_code WriteWholeFile(const Path& path, const std::string& bytes);
// The same; when a failed rewrite in place could not even put the old text back, oldTextAt is
// where the old text is kept (the next start tries again), otherwise it is left empty.
std::error_code WriteWholeFile(const Path& path, const std::string& bytes, Path& oldTextAt);

// Where a rewrite in place keeps the old text: a private folder of this user, never one of the
// plugin folders. On POSIX $XDG_STATE_HOME/mobforge/recovery, else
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
// its new text, whole. Rewrites of running processes are left alone.
std::vector<InterruptedRewrite> RecoverInterruptedRewrites();
void DeleteFile(const Path& path);
// One level; true when the folder exists afterwards.
bool CreateFolder(const Path& path);
// Start-up: PluginRoot and its three sub-folders, parents first; failures are silent.
void CreatePluginFolders(const Path& programDir);
// Start-up: removes from the three plugin folders the temporaries that a write of this program
// left behind when it was killed: regular files named as WriteWholeFile names them whose process
// no longer runs. Nothing else is touched; failures are silent.
void RemoveStaleTemporaries(const Path& programDir);

// Why a code cannot become a file name.
enum class CodeRefusal {
    None,
    LeavesFolder,     // a "/" or "\": a path separator of some system
    NotGbk,           // bytes that are not GBK (only from a damaged file)
    ControlCharacter, // 0x00 to 0x1F or 0x7F
    WindowsCharacter, // one of < > : " | ? *
    ReservedName,     // CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9 before the first dot
};

struct CodeFile {
    Path path; // empty when refused
    CodeRefusal refusal = CodeRefusal::None;
};

// The file for a code typed by the user: folder / (code + extension), the name in the file
// system's encoding. Refused when the name would leave the folder or when Windows could not hold
// it as a file name (on every system, so that the plugin folders can be copied to the server).
CodeFile FileForCode(const Path& folder, const Text& code, const std::string& extension = ".yml");

// A path as GBK for messages; characters without a GBK form become "?".
Text PathForMessage(const Path& path);

} // namespace mmg
