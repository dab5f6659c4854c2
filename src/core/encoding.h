#pragma once
// The encodings of the files: GBK, as old servers on Chinese Windows read them, or UTF-8, as every
// server since 1.9 reads them. Inside the program every text is GBK; the encoding exists only at
// the file boundary.

#include "core/text.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mmg {

enum class FileEncoding { Gbk, Utf8 };

// The bytes of a file in the encoding: GBK as it stands, or its UTF-8 form without a byte-order
// mark. Nothing when the text holds bytes that are not GBK (only from a damaged file), which no
// UTF-8 form can carry.
std::optional<std::string> EncodeFileText(const Text& text, FileEncoding encoding);

// Whether the bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing past
// U+10FFFF, no sequence cut off at the end.
bool IsUtf8(std::string_view bytes);

// The length of the well-formed UTF-8 sequence at s[i] (in the sense of IsUtf8), and its code
// point; 0 when none starts there.
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i, char32_t& codePoint);
inline std::size_t Utf8SequenceAt(std::string_view s, std::size_t i) {
    char32_t ignored = 0;
    return Utf8SequenceAt(s, i, ignored);
}

// Appends code point c (at most U+10FFFF) as UTF-8. A surrogate is encoded as a character would be,
// for the names of Windows that hold one without its pair.
void AppendUtf8(std::string& out, char32_t c);

// How a file's bytes are read, whatever they hold:
// - a UTF-8 byte-order mark means UTF-8;
// - bytes that are not UTF-8 mean GBK;
// - UTF-8 with a character from U+0800 up (where Chinese lives: three bytes and more) means UTF-8;
// - the rest (ASCII, and UTF-8 of two-byte characters only, which is what short GBK Chinese
//   looks like) follows the choice.
FileEncoding RecogniseEncoding(std::string_view bytes, FileEncoding choice);

// A file's bytes as the program's text.
struct DecodedFile {
    std::optional<Text> text; // GBK; nothing when refused
    FileEncoding encoding = FileEncoding::Gbk;
    // When refused: the first character that GBK cannot hold (or, after a byte-order mark, the
    // first byte that starts no UTF-8 character: malformed), its code point and its line.
    bool malformed = false;
    std::string refusedCharacter; // UTF-8, or the byte itself when malformed
    char32_t refusedCodePoint = 0;
    int refusedLine = 0; // 1-based
};

// Recognises the encoding (RecogniseEncoding) and gives the text as GBK without a byte-order mark.
// GBK bytes are given as they stand, as the readers have always taken them. UTF-8 is refused when
// it holds a character that GBK cannot hold: the form could not show it, nor write it back. The
// euro sign counts as one: code page 936 gives it the lone byte 0x80, which the text rules take
// for the first half of a character, so a box refuses it too.
DecodedFile DecodeFileBytes(std::string_view bytes, FileEncoding choice);

} // namespace mmg
