#pragma once
// The rules over one loaded file, and what it defines for the cross-references.

#include "check/findings.h"
#include "check/folder_check.h"
#include "check/yaml_tree.h"
#include "core/plugin_format.h"

#include <atomic>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace mmg::check {

// A name as it stands in a file: a top-level name, or one that a line refers to.
struct NameAt {
    std::string name; // UTF-8
    Mark mark;
    std::size_t content = 0; // a top-level name's: a fingerprint of what it defines
};

// What a drop or an equipment line names, when only the folder's items or drop tables can make
// it an item (it is no "exp", "money", game item id or material name).
enum class ItemUse { Drop, Equipment };
struct ItemReference {
    NameAt item;
    ItemUse use = ItemUse::Drop;
    bool dropTable = true; // a drop table of the folder may stand for it (equipment: today's plugin only)
};

// One file as the check sees it: its own findings and the names it defines and uses.
struct FileFacts {
    std::vector<Finding> findings;
    std::vector<NameAt> names;        // its top-level names, repeats included, in order
    std::vector<NameAt> monsters;     // the monsters its random spawns name (Mobname, Type...)
    std::vector<ItemReference> items; // the items its drops and equipment name
    std::vector<NameAt> skills;       // the skills its skill lines call (skill{s=...})
    std::vector<NameAt> summons;      // the monsters its skill lines summon (summon{type=...})
};

// Decodes the file's bytes as the server will, loads them and applies the rules that need no
// other file. file is its path under the checked folder, as findings give it; plugin is the
// format the server's plugin reads, which decides what its files may hold. When stop is set
// (from another thread) during the load, the file is left unchecked: stopped, and no finding.
struct FileFactsRun {
    PluginFormat plugin = PluginFormat::Legacy;
    const std::atomic<bool>* stop = nullptr;
};
FileFacts CheckFileFacts(std::string_view bytes, FolderKind kind, FileEncoding expected,
                         const std::string& file, PluginFormat plugin = PluginFormat::Legacy);
FileFacts CheckFileFacts(std::string_view bytes, FolderKind kind, FileEncoding expected,
                         const std::string& file, const FileFactsRun& run, bool& stopped);

// A checked file of the folder.
struct CheckedFile {
    std::string file;
    FolderKind kind = FolderKind::Mobs;
    FileFacts facts;
};

// The findings across files: a name defined again in another file of its folder kind, and, when
// references is set (every file was read), the random spawns' monsters and the drops' and
// equipment's items that the folder does not define.
std::vector<Finding> CrossReferenceFindings(const std::vector<CheckedFile>& files, bool references);

// A UTF-8 text of a file (a name, a value) for a finding's GBK sentence; a character without a
// GBK form becomes "?".
Text GbkForMessage(std::string_view utf8);

// A sentence with its placeholders "%1", "%2"... replaced by the parts, in order; a placeholder
// without a part stays as it is written.
Text FillIn(const Text& sentence, std::initializer_list<Text> parts);

} // namespace mmg::check
