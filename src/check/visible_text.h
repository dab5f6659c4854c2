#pragma once
// What a file's name or text may hold that a terminal or a list row would obey rather than show:
// control characters (escape sequences, the bell), bidirectional overrides and line ends. Each is
// shown as a visible escape instead ("\x1b", "\u202e", "\n"), so that a file cannot forge the
// lines of a report, erase them or reorder them.

#include "core/text.h"

#include <string>
#include <string_view>

namespace mmg::check {

// UTF-8 text; a byte that is no part of a UTF-8 character is shown as "\xHH" too.
std::string VisibleUtf8(std::string_view utf8);
// GBK text: its control characters are single bytes below 0x80 (no GBK pair holds one), and it
// has no bidirectional overrides.
Text VisibleGbk(std::string_view gbk);

} // namespace mmg::check
