#pragma once
// What the tests that walk every editor need of each editor that writes files: its folder, a
// form with every part filled, its window's read button, and its read and write handlers. One row
// an editor, in the order of the program's table; the window tests fail for a row of the table
// that has none here.

#include "core/encoding.h"
#include "core/files.h"
#include "core/plugin_format.h"

#include <span>
#include <string_view>
#include <vector>

namespace mmg::test {

// A value as the server's YAML library loads it: its path (a.b[0].c), type and text (UTF-8).
struct LoadedSample {
    const char* path;
    const char* type;
    const char* value;
};

struct EditorHelpers {
    const char* name;        // in the tests' messages: "monster"
    std::string_view folder; // its folder in the plugin tree, as the program's table names it
    const char* readButton;  // the object name of its window's button that reads a file
    // The code of the sample form (GBK), which names the file its window writes.
    Text (*code)();
    // The writer's text of a form with every part filled: Chinese, a quote, each list with entries.
    Text (*sample)(PluginFormat format);
    // What the server loads from the sample in the 2014 format, every value.
    std::vector<LoadedSample> loaded;
    // Reads file into a fresh form through its 读入配置 handler, then writes the form into
    // programDir through its 生成 handler, both under the choices; the messages the user saw.
    std::vector<Text> (*readAndWrite)(const Path& programDir, const Path& file, FileEncoding choice,
                                      PluginFormat format);
};

struct ItemFixture;
// The item row's sample form, for a test that starts from it.
void FillSampleItem(ItemFixture& f);

std::span<const EditorHelpers> EditorHelpersTable();
// The row of the editor of that folder; null when there is none.
const EditorHelpers* HelpersOfFolder(std::string_view folder);
// The plugin folders of every row, as start-up creates them.
std::vector<Path> HelpersFolders(const Path& programDir);

} // namespace mmg::test
