#pragma once
// What a file's name or text may hold that a terminal or a list row would obey rather than show:
// control characters (escape sequences, the bell), bidirectional overrides and line ends. Each is
// shown as a visible escape instead ("\x1b", "\u202e", "\n"), so that a file cannot forge the
// lines of a report, erase them or reorder them.

#include "core/text.h"

#include <string>
#include <string_view>

namespace mmg::check {

// UTF-8 text; a byte that is no part of a UTF-8 character is shown as "\xHH" too, a surrogate
// encoded as a character would be (no UTF-8 holds one) as "\udHHH".
std::string VisibleUtf8(std::string_view utf8);
// A file's path as a finding holds it (Finding::file): the name's own bytes on POSIX, whatever
// they are, and on Windows its UTF-16 as UTF-8 with a surrogate without its pair kept (encoded as
// a character would be). Shown as VisibleUtf8 shows text, a lone surrogate as "\ud800", and on
// Windows with its separators ("\"), so that no name is ever shown as another one's.
std::string VisibleName(std::string_view name);
// GBK text: its control characters are single bytes below 0x80 (no GBK pair holds one), and it
// has no bidirectional overrides.
Text VisibleGbk(std::string_view gbk);

} // namespace mmg::check
