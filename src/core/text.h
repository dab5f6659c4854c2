#pragma once
// Texts are GBK byte strings. Lengths and positions count bytes; positions are 1-based and a
// search that finds nothing gives -1. The searching operations walk character by character (a
// lead byte 0x80-0xFF and the byte after it are one character); the cutting ones count bytes.

#include <cstddef>
#include <optional>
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

// Cuts over a view of a text, of the kind LLVM's StringRef has. They count bytes and never walk
// characters: they suit the fixed ASCII framing a writer puts around a text, whose length is the
// length of the framing's own text. Cutting more than the view holds leaves it empty.
std::string_view DropFront(std::string_view t, std::size_t n);
std::string_view DropBack(std::string_view t, std::size_t n);
// When t begins (ends) with s: drops it and gives true. Otherwise t stays as it is.
bool ConsumeFront(std::string_view& t, std::string_view s);
bool ConsumeBack(std::string_view& t, std::string_view s);
// The bytes of t from its first s on, found as FindText finds it (where a character begins);
// nothing when t holds no s.
std::optional<std::string_view> FromFirst(const Text& t, const Text& s);

} // namespace mmg
