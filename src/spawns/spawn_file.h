#pragma once
// The random-spawn file: GBK text, CR LF after every line.

#include "core/text.h"
#include "spawns/spawn_form.h"

namespace mmg {

// The whole file for the form; every text is copied verbatim.
Text SpawnFileText(const SpawnForm& form);

// Fills the form from a file's text: the condition list is cleared first; the code, the four
// values and the conditions are found by their key texts. Leaves the condition combo alone.
void ReadSpawnFile(const Text& t, SpawnForm& form);

} // namespace mmg
