#pragma once
// Whole-file reading and writing, folders and paths. Paths are native (UTF-8 on Linux).

#include "app/text.h"

#include <filesystem>
#include <optional>
#include <string>

namespace mmg {

using Path = std::filesystem::path;

// The folder of the running program file, without a trailing separator.
Path ProgramDirOfExecutable();
// ProgramDir joined with "MythicMobs".
Path PluginRoot(const Path& programDir);
Path MobsFolder(const Path& programDir);
Path ItemsFolder(const Path& programDir);
Path SpawnsFolder(const Path& programDir);
Path JoinPath(const Path& folder, const Path& name);

// The bytes of the whole file; nothing when it cannot be read (missing, a folder, no permission).
std::optional<std::string> ReadWholeFile(const Path& path);
// Writes a temporary file in the same folder and renames it over the target, so a failed write
// leaves the old file as it was and no temporary behind. True only when the bytes are on disk.
bool WriteWholeFile(const Path& path, const std::string& bytes);
void DeleteFile(const Path& path);
// One level; true when the folder exists afterwards.
bool CreateFolder(const Path& path);
// Start-up: PluginRoot and its three sub-folders, parents first; failures are silent.
void CreatePluginFolders(const Path& programDir);

// The file for a code typed by the user: folder / (code + extension), the name in the file
// system's encoding. Nothing when the code would leave the folder ("/" or "\" in it, or "." or
// "..") or cannot be named on this system.
std::optional<Path> FileForCode(const Path& folder, const Text& code, const std::string& extension = ".yml");

// A path as GBK for messages; characters without a GBK form become "?".
Text PathForMessage(const Path& path);

} // namespace mmg
