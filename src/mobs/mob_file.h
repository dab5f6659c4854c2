#pragma once
// The monster file: GBK text, CR LF after every line, taken apart again by its fixed key texts.

#include "core/plugin_format.h"
#include "core/read_result.h"
#include "core/text.h"
#include "mobs/mob_form.h"

namespace mmg {

// The whole file text of the form in the format. Changes nothing. What today's format cannot
// convert is written as the form holds it, and named in unconverted.
Text MobFileText(const MobForm& form, PluginFormat format = PluginFormat::Legacy,
                 Unconverted* unconverted = nullptr);

// What a file gives the form, taken apart without changing a control.
struct MobFileContent {
    Text code, name, health, damage;
    int type = -1; // the item of 组合框_种类 whose code the file names; -1: none, the type stays
    ListEntries drops, equipment, options, skills;
    PluginFormat format = PluginFormat::Legacy; // the format the file was recognised in
};

// Takes a file's text apart. Reads the items of the type and slot combos; changes nothing. Any
// bytes are safe.
MobFileContent ParseMobFile(const Text& text, const MobForm& form);
// Clears the four lists and puts the content into the form.
void ApplyMobFile(const MobFileContent& content, MobForm& form);
// Both, one after the other.
void ReadMobFile(const Text& text, MobForm& form);
// What the program writes for a file's text once it has been read into a form like `like` (its
// catalogues) that is never shown: the text itself when the file holds nothing the form cannot
// carry. Changes nothing.
Text MobFileRewritten(const Text& text, const MobForm& like);
// The same for a file already taken apart.
Text MobFileRewritten(const MobFileContent& content, const MobForm& like);

} // namespace mmg
