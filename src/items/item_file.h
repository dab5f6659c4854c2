#pragma once
// The item file: GBK text, CR LF after every line, in the plugin's 2014 format or today's.

#include "core/plugin_format.h"
#include "core/read_result.h"
#include "core/text.h"
#include "items/item_form.h"

namespace mmg {

// The whole file for the form. The texts are copied verbatim, except that a single quote in the
// name or a lore line is doubled, as its single-quoted YAML string needs.
// In today's format the id becomes a material name (a legacy id through the game's table, a name
// upper-cased), the enchantments today's keys, and the attribute rows go under Attributes, in the
// slot of the item's kind of armour or else the main hand; what has no name of today is written
// as given and added to `unconverted`, as is the Lore option, which no plugin reads.
Text ItemFileText(const ItemForm& form, PluginFormat format = PluginFormat::Legacy,
                  Unconverted* unconverted = nullptr);

// What a file gives the form, taken apart without touching a control.
struct ItemFileContent {
    Text code, id, data, name;
    ListEntries lore, enchantments, attributes;
    PluginFormat format = PluginFormat::Legacy; // the format the file was recognised in
};

// Takes a file's text apart: the key, id, data value, name and the three sections. Unbreakable
// and HideFlags give their fixed "true" entry whatever the value, except a false one, which gives
// none. Any bytes are safe.
// A file with a head line of the 2014 writer ("  Lore: ", a blank after the colon) is a 2014 file;
// otherwise one with a section head (Lore, Enchantments, Attributes, Options) is in today's format,
// read line by line whatever the order of its keys: today's enchantment keys give the window's
// entries again, the attributes of any slot and the options their rows; without a Data line the
// data value is "0". A 2014 file's parts are found by their key texts; lines of a shape the writer
// never makes are skipped.
ItemFileContent ParseItemFile(const Text& t);
// Clears the attribute, enchantment and lore lists (in this order) and puts the content into the
// form. Leaves 编辑框_描述, the combos and the name's colour alone.
void ApplyItemFile(const ItemFileContent& content, ItemForm& form);
// Both, one after the other.
void ReadItemFile(const Text& t, ItemForm& form);
// What the program writes for a file's text once it has been read into a form that is never
// shown, in the format the file was read in: the text itself when the file holds nothing the form
// cannot carry.
Text ItemFileRewritten(const Text& t);
// The same for a file already taken apart.
Text ItemFileRewritten(const ItemFileContent& content);

} // namespace mmg
