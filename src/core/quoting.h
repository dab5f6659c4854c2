#pragma once
// Quoting of texts inside the YAML strings of the editor files.

#include "core/text.h"

namespace mmg {

// How the single-quote functions walk a text. Characters: a lead byte 0x80-0xFF takes the byte
// after it along, so that byte is never taken for a quote, as in the character walk of the
// readers' searches. Bytes: every byte on its own.
// On valid GBK the two give the same result, because a quote (0x27) is never the second byte of a
// GBK character (those are 0x40-0xFE). They differ only on damaged texts, where a byte 0x80-0xFF
// stands right before a quote: the monster file doubles that quote (Bytes), the item file does
// not (Characters), and each file keeps its own bytes.
enum class QuoteWalk { Bytes, Characters };

// For a single-quoted YAML string: every ' becomes ''.
Text DoubleSingleQuotes(const Text& t, QuoteWalk walk);
// The way back: every '' becomes '; a lone ' (a file from before quotes were doubled) stays.
Text UndoubleSingleQuotes(const Text& t, QuoteWalk walk);
// For the inside of a double-quoted YAML string: \ becomes \\ and " becomes \". Walks
// characters as the server decodes them: a backslash (0x5C) can be the second byte of a GBK
// character, and that one stays as it is; after a lone lead byte it is a backslash.
Text EscapeForDoubleQuotes(const Text& t);

// Whether a text cannot stand as a plain YAML value in a block (a list item, a map value) and
// mean itself: empty or blank at either end, an indicator first ("- ", "'", "&", "*", "[", "{",
// "#"...), ": " or " #" inside, ":" last, or a tab. Walks characters as the server decodes them:
// after a lone lead byte, ": " is the YAML indicator it looks like.
bool NeedsSingleQuotes(const Text& t);

} // namespace mmg
