#pragma once
// The table of the program's windows, one row each: what the shell registers, the folders that
// start-up creates and sweeps, and what the tests walk. Adding an editor is its files and one row.

#include "check/folder_check.h"
#include "core/encoding.h"
#include "core/files.h"
#include "core/plugin_format.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

class QWidget;

namespace mmg {

class FileSettings;
class WindowRegistry;

// The windows by name, in the order of the table's rows; Count is their number.
enum class WindowKind { Mob, Item, Spawn, Command, Check, Count };
inline constexpr std::size_t kWindowKinds = static_cast<std::size_t>(WindowKind::Count);

// What a window's factory may use; all of it outlives the windows.
struct WindowContext {
    Path programDir;
    FileSettings& encoding;
    // For a window that opens another (the folder check opens a finding's file in its editor).
    WindowRegistry& registry;
};

struct EditorRow {
    WindowKind kind;
    std::string_view caption; // UTF-8, as its frame shows it
    std::string_view folder;  // its folder in the plugin tree; empty when it writes no file
    QWidget* (*factory)(const WindowContext&);
    // The object name of the first window's button that opens it; empty for the first window.
    std::string_view button;
    // With a folder: what the check calls that folder, and how the window the factory made reads
    // a file of it as its read button does (of a file of several names, the one at line; 0: the
    // first). The check opens a finding's file through them.
    std::optional<check::FolderKind> checked = std::nullopt;
    void (*read)(QWidget* window, const Path& file, FileEncoding choice, PluginFormat chosen,
                 std::size_t line) = nullptr;
};

// The rows, the first window's first.
std::span<const EditorRow> Editors();
const EditorRow& Editor(WindowKind kind);
// The row of the editor that reads the files of that folder of the check; nothing when none does.
const EditorRow* EditorOf(check::FolderKind folder);
// The plugin folders of the editors that write files, in the table's order.
std::vector<Path> PluginFolders(const Path& programDir);

} // namespace mmg
