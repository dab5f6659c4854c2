#pragma once
// The item file: GBK text, CR LF after every line.

#include "core/plugin_format.h"
#include "core/read_result.h"
#include "core/text.h"
#include "items/item_form.h"

namespace mmg {

// The whole file for the form. The texts are copied verbatim, except that a single quote in the
// name or a lore line is doubled, as its single-quoted YAML string needs.
Text ItemFileText(const ItemForm& form, PluginFormat format = PluginFormat::Legacy,
                  Unconverted* unconverted = nullptr);

// What a file gives the form, taken apart without touching a control.
struct ItemFileContent {
    Text code, id, data, name;
    ListEntries lore, enchantments, attributes;
    PluginFormat format = PluginFormat::Legacy; // the format the file was recognised in
};

// Takes a file's text apart: the key, id, data value, name and the three sections, found by their
// key texts. Lines of a shape the writer never makes are skipped. Unbreakable and HideFlags give
// their fixed "true" entry whatever the value, except a false one, which gives none. Any bytes
// are safe.
ItemFileContent ParseItemFile(const Text& t);
// Clears the attribute, enchantment and lore lists (in this order) and puts the content into the
// form. Leaves 编辑框_描述, the combos and the name's colour alone.
void ApplyItemFile(const ItemFileContent& content, ItemForm& form);
// Both, one after the other.
void ReadItemFile(const Text& t, ItemForm& form);
// What the program writes for a file's text once it has been read into a form that is never
// shown: the text itself when the file holds nothing the form cannot carry.
Text ItemFileRewritten(const Text& t);
// The same for a file already taken apart.
Text ItemFileRewritten(const ItemFileContent& content);

} // namespace mmg
