#pragma once
// The random-spawn file: GBK text, CR LF after every line, in the plugin's 2014 format or
// today's, which names the monster under Type instead of Mobname.

#include "core/plugin_format.h"
#include "core/read_result.h"
#include "core/text.h"
#include "spawns/spawn_form.h"

namespace mmg {

// The whole file for the form; every text is copied verbatim.
Text SpawnFileText(const SpawnForm& form, PluginFormat format = PluginFormat::Legacy,
                   Unconverted* unconverted = nullptr);

// What a file gives the form, taken apart without touching a control.
struct SpawnFileContent {
    Text code, mobName, worlds, chance, priority;
    ListEntries conditions;
    PluginFormat format = PluginFormat::Legacy; // the format the file was recognised in
};

// Takes a file's text apart: the code, the four values and the conditions. The first key that
// names the monster tells the format. A 2014 file's parts are found by their key texts; a file in
// today's format is read line by line, whatever the order of its keys, and without the blank
// before the line end that the writer puts after each value. Any bytes are safe.
SpawnFileContent ParseSpawnFile(const Text& t);
// Clears the condition list first, then puts the content into the form. Leaves the condition
// combo alone.
void ApplySpawnFile(const SpawnFileContent& content, SpawnForm& form);
// Both, one after the other.
void ReadSpawnFile(const Text& t, SpawnForm& form);
// What the program writes for a file's text once it has been read into a form that is never
// shown, in the format the file was read in: the text itself when the file holds nothing the form
// cannot carry.
Text SpawnFileRewritten(const Text& t);
// The same for a file already taken apart.
Text SpawnFileRewritten(const SpawnFileContent& content);

} // namespace mmg
