#pragma once
// Texts are GBK byte strings. Lengths and positions count bytes; positions are 1-based and a
// search that finds nothing gives -1. The searching operations walk character by character (a
// lead byte 0x80-0xFF and the byte after it are one character); the cutting ones count bytes.

#include <string>
#include <string_view>
#include <vector>

namespace mmg {

using Text = std::string;

// The end of every line of the editor files: CR LF, whatever the system.
inline const Text kLineEnd = "\r\n";

// 0x00 to 0x1F and 0x7F. A text holds no zero byte, and a line break or tab would split a line of
// a file or a file name: such characters never enter a box, and a code holding one is no name.
constexpr bool IsControlCharacter(char32_t c) {
    return c < 0x20 || c == 0x7F;
}

// The most characters one box holds, typed, pasted, set or read from a file. Far beyond any name
// or line the plugin uses, and small enough that Qt redraws such a line without freezing; a
// longer text is refused, never cut.
inline constexpr int kMaxBoxCharacters = 100000;

int TextLength(const Text& t);
// Characters as the searches walk them; a lone lead byte at the end is one.
int CharacterCount(const Text& t);
Text LeftText(const Text& t, int n);
Text RightText(const Text& t, int n);
Text MidText(const Text& t, int p, int n);
// Position of the first s in t that begins at or after p (p below 1 counts as 1), or -1.
int FindText(const Text& t, const Text& s, int p = 1);
// Parts between the delimiters; empty parts stay except a trailing one; "" gives no parts.
std::vector<Text> SplitText(const Text& t, const Text& s);
// Drops leading 0x20 bytes and full-width blanks (0xA1 0xA1).
Text TrimLeadingSpaces(const Text& t);
// The bytes after the first a up to the next b after it; empty when either is missing.
Text TextBetween(const Text& t, const Text& a, const Text& b);
// The bytes up to, not including, the first zero byte.
Text TextFromBytes(std::string_view bytes);
std::string BytesOfText(const Text& t);

} // namespace mmg
