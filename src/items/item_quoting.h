#pragma once
// Quoting of texts inside the YAML strings of an item file. Each walks the text character by
// character (a lead byte 0x80-0xFF takes the byte after it along), so the second byte of a
// two-byte character is never taken for a quote or a backslash.

#include "core/text.h"

namespace mmg {

// For a single-quoted YAML string: every ' becomes ''.
Text DoubleSingleQuotes(const Text& t);
// The way back: every '' becomes '; a lone ' stays.
Text UndoubleSingleQuotes(const Text& t);
// For the inside of a double-quoted YAML string: \ becomes \\ and " becomes \".
Text EscapeForDoubleQuotes(const Text& t);

} // namespace mmg
