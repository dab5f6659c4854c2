/*
 * Holds the constant table that ties each window kind to its caption, plugin folder, factory,
 * opening button and, for editors that write files, the reader of their files. Start-up walks the
 * rows to register factories and derive the folders to create. The folder check goes the other
 * way: a finding's folder kind leads to a row, the registry opens that row's window, and the row's
 * reader loads the file into it. Compile-time checks keep the rows consistent with the enum and
 * with each other.
 */
#include "app/editors.h"

#include "check/qt/check_window.h"
#include "commands/qt/command_window.h"
#include "core/settings.h"
#include "items/item_folder.h"
#include "items/qt/item_window.h"
#include "mobs/mob_folder.h"
#include "mobs/qt/mob_window.h"
#include "qt/window_registry.h"
#include "spawns/qt/spawn_window.h"
#include "spawns/spawn_folder.h"

#include <array>
#include <cstddef>
#include <utility>

namespace mmg {

namespace {

// A finding's file in the editor of its folder, read as its 读入配置 reads it: of a file of several
// names, the one at the finding's line; the editor asks before it replaces unsaved work.
void OpenInEditor(const WindowContext& c, check::FolderKind folder, const Path& file, std::size_t line) {
    // EditorOf returns only rows with a reader, so read needs no null test here. The encoding
    // choice is taken at the moment of opening, not when the check window was made.
    if (const EditorRow* row = EditorOf(folder))
        if (QWidget* window = c.registry.open(row->kind))
            row->read(window, file, c.encoding.current(), c.encoding.plugin(), line);
}

template <class Window>
void ReadInto(QWidget* window, const Path& file, FileEncoding choice, PluginFormat chosen, std::size_t line) {
    // The cast yields null for a window of another class, and then nothing is read.
    if (auto* w = qobject_cast<Window*>(window)) w->readFile(file, choice, chosen, line);
}

QWidget* NewCheckWindow(const WindowContext& c) {
    CheckWindow::Setup setup{PluginRoot(c.programDir), c.encoding, {}};
    // Captures the context by value, since the callback outlives this call; its references still
    // reach the shared settings and registry.
    setup.openAt = [c](check::FolderKind folder, const Path& file, std::size_t line) {
        OpenInEditor(c, folder, file, line);
    };
    return new CheckWindow(std::move(setup));
}

constexpr std::array kEditors{
    EditorRow{WindowKind::Mob, "VarnookV1.4.1", kMobsFolder,
              [](const WindowContext& c) -> QWidget* { return new MobWindow(c.programDir, c.encoding); }, "",
              check::FolderKind::Mobs, ReadInto<MobWindow>},
    EditorRow{WindowKind::Item, "TallowinV1.2", kItemsFolder,
              [](const WindowContext& c) -> QWidget* { return new ItemWindow(c.programDir, c.encoding); },
              "按钮1", check::FolderKind::Items, ReadInto<ItemWindow>},
    EditorRow{WindowKind::Spawn, "VarnookV1.0", kSpawnsFolder,
              [](const WindowContext& c) -> QWidget* { return new SpawnWindow(c.programDir, c.encoding); },
              "按钮2", check::FolderKind::RandomSpawns, ReadInto<SpawnWindow>},
    EditorRow{WindowKind::Command, "指令查询(双击复制命令)", "",
              [](const WindowContext&) -> QWidget* { return new CommandWindow; }, "按钮3"},
    EditorRow{WindowKind::Check, "插件文件夹检查", "", NewCheckWindow, "按钮_检查"},
};

// Each kind names its own row, and every kind has one.
constexpr bool RowsFollowKinds() {
    for (std::size_t k = 0; k < kEditors.size(); ++k)
        if (static_cast<std::size_t>(kEditors[k].kind) != k) return false;
    // Catches a missing last row, which the loop cannot: without Check, four rows pass it, but 4
    // is not 5.
    return kEditors.size() == kWindowKinds;
}
static_assert(RowsFollowKinds(), "one row for each WindowKind, in its order");

// A row writes files exactly when the check can open them in it.
constexpr bool FoldersAreChecked() {
    for (const EditorRow& row : kEditors) {
        const bool files = !row.folder.empty();
        if (files != row.checked.has_value() || files != (row.read != nullptr)) return false;
    }
    return true;
}
static_assert(FoldersAreChecked(), "a row with a folder names its check::FolderKind and its read");

} // namespace

std::span<const EditorRow> Editors() {
    // The array has static storage, so row addresses stay valid in the factories that
    // RegisterWindows creates.
    return kEditors;
}

const EditorRow& Editor(WindowKind kind) {
    // Indexing by kind relies on RowsFollowKinds; Count is past the end, and at() throws for it.
    return kEditors.at(static_cast<std::size_t>(kind));
}

const EditorRow* EditorOf(check::FolderKind folder) {
    for (const EditorRow& row : kEditors)
        if (row.checked == folder && row.read) return &row;
    return nullptr;
}

std::vector<Path> PluginFolders(const Path& programDir) {
    std::vector<Path> folders;
    for (const EditorRow& row : kEditors)
        if (!row.folder.empty()) folders.push_back(PluginFolder(programDir, row.folder));
    return folders;
}

} // namespace mmg
