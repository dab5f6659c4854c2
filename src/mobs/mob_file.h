#pragma once
// The monster file: GBK text, CR LF after every line, taken apart again by its fixed key texts.

#include "core/text.h"
#include "mobs/mob_form.h"

namespace mmg {

// The whole file text of the form. Changes nothing.
Text MobFileText(const MobForm& form);

// Clears the four lists and fills the form from a file's text. Any bytes are safe.
void ReadMobFile(const Text& text, MobForm& form);

} // namespace mmg
