#pragma once
// GBK <-> UTF-8: the C library's iconv on Linux (gbk_posix.cpp), code page 936 on Windows
// (gbk_windows.cpp), with the same bytes for the same characters. Nothing is ever replaced by "?".

#include "core/text.h"

#include <optional>
#include <string>
#include <string_view>

namespace mmg {

// The GBK bytes of a UTF-8 string; nothing when a character has no GBK form (or the input is
// not valid UTF-8).
std::optional<Text> Utf8ToGbk(std::string_view utf8);
// Whether a user may enter the UTF-8 text: every character has a GBK form that the server reads
// as that one character. "€" has none such: code page 936 (glibc's and Windows') writes it as the
// lone byte 0x80, which the server cannot decode and the text searches take for the lead of a
// pair, so it would hide the byte after it (a closing quote, a delimiter). Bytes read from files
// are not checked by this.
bool HasEnterableGbkForm(std::string_view utf8);
// The UTF-8 form of a GBK text; nothing when the bytes are not valid GBK.
std::optional<std::string> GbkToUtf8(const Text& gbk);
// For display only: invalid GBK sequences become U+FFFD, the rest is decoded.
std::string GbkToUtf8Lossy(const Text& gbk);
// A literal of the program (UTF-8 source) as GBK. The program's own texts always have a GBK form;
// one that has none is a programming error and aborts.
Text Gbk(std::string_view utf8);

} // namespace mmg
