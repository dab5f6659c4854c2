#pragma once
// The lines of an editor file as the readers of today's format walk them, one YAML line at a time.

#include "core/text.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace mmg {

// The lines of a text, parted at CR LF as the comparison of what is kept parts them; the last one
// without a line end too. Views into the text.
std::vector<std::string_view> LinesOf(std::string_view t);

// The blanks a line starts with; the whole line when it holds nothing else.
std::size_t IndentOf(std::string_view line);

// What YAML passes over: a line's content (after its indent) that is empty, or a comment.
bool HoldsNothing(std::string_view content);

} // namespace mmg
