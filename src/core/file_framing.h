#pragma once
// The framing words of the editor files, the same in the monster, item and random-spawn files:
// the code and its colon on the first line, the keys under it one indent in, list lines as YAML's
// "- " items. Named once, so the writers and the readers of every file frame alike.

#include "core/text.h"

namespace mmg {

// After the code on the first line, and after every key.
inline const Text kCodeEnd = ":";
// Before a key under the code.
inline const Text kIndent = "  ";
// Before a line under such a key: an option, a slot, a lore line.
inline const Text kInnerIndent = kIndent + kIndent;
inline const Text kBlank = " ";
inline const Text kQuote = "'";
// A list item: the mark, then a blank and the value; a list line under a key starts with both.
inline const Text kItemMark = "-";
inline const Text kItemStart = kIndent + kItemMark + kBlank;
// The end of a 2014 head, value or list line: a blank before the line end.
inline const Text kBlankLineEnd = kBlank + kLineEnd;
// The end of one 2014 list line and the start of the next.
inline const Text kItemSeparator = kBlankLineEnd + kItemStart;
// YAML's empty list and map, which today's writers give an empty section.
inline const Text kEmptyList = "[]";
inline const Text kEmptyMap = "{}";

// A 2014 head line: the indent, the key with its colon, a blank and the line end.
void AppendHeadLine(Text& out, const Text& key);
// What a section's lines start after: the key and the rest of its head line, whose CR LF is part
// of it, so an empty list gives an empty section.
Text SectionStart(const Text& key);
// What a section's lines end before: the CR LF of the last line and the next head, up to its key.
Text SectionEnd(const Text& nextKey);

} // namespace mmg
