#pragma once
// The table of the program's windows, one row each: what the shell registers, the folders that
// start-up creates and sweeps, and what the tests walk. Adding an editor is its files and one row.

#include "core/files.h"

#include <cstddef>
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
};

// The rows, the first window's first.
std::span<const EditorRow> Editors();
const EditorRow& Editor(WindowKind kind);
// The plugin folders of the editors that write files, in the table's order.
std::vector<Path> PluginFolders(const Path& programDir);

} // namespace mmg
