#pragma once
// Stepping over one GBK character of a text.
//
// The server reads the files with Java's GBK decoder: a lead byte 81-FE followed by a second byte
// 40-7E or 80-FE is one character (Java decodes every such pair); every other byte is a character
// of its own, a lone lead byte too, and the byte after it keeps its meaning. Whatever is written
// for the server or judges what the server sees steps by GbkCharLength.
//
// The searching text operations (FindText, SplitText and the file readers built on them) step by
// TextWalkLength: any byte 80-FF takes the byte after it, whatever that byte is. On every text
// that the server decodes the two walk alike; they differ only on damaged texts, where the
// readers and the writers that agree with them keep the walk they were made with.

#include <cstddef>
#include <string_view>

namespace mmg {

constexpr bool IsGbkLeadByte(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}

constexpr bool IsGbkSecondByte(unsigned char b) {
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

// The bytes of the character at text[at] as the server takes them: 2 or 1. `at` is below size.
constexpr std::size_t GbkCharLength(std::string_view text, std::size_t at) {
    return at + 1 < text.size() && IsGbkLeadByte(static_cast<unsigned char>(text[at])) &&
                   IsGbkSecondByte(static_cast<unsigned char>(text[at + 1]))
               ? 2
               : 1;
}

// The bytes of the character at text[at] as the searching text operations step: 2 or 1.
constexpr std::size_t TextWalkLength(std::string_view text, std::size_t at) {
    return at + 1 < text.size() && static_cast<unsigned char>(text[at]) >= 0x80 ? 2 : 1;
}

} // namespace mmg
