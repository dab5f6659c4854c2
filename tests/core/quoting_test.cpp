#include "core/quoting.h"

#include <gtest/gtest.h>

namespace mmg {
namespace {

using enum QuoteWalk;

// 乗 (0x81 0x5C): a two-byte character whose second byte is "\".
const Text kSecondByteBackslash = "\x81\x5C";

TEST(Quoting, SingleQuotesAreDoubledAndUndoubled) {
    const struct {
        QuoteWalk walk;
        Text plain;
        Text quoted;
    } cases[] = {
        {Bytes, "", ""},
        {Bytes, "it's", "it''s"},
        {Bytes, "''", "''''"},
        {Bytes, "\xC1\xD2'\xD1\xE6", "\xC1\xD2''\xD1\xE6"},
        {Characters, "it's", "it''s"},
        {Characters, "\xC1\xD2'\xD1\xE6", "\xC1\xD2''\xD1\xE6"},
        {Characters, "'\x81", "''\x81"}, // a lead byte at the very end is one byte
        // Damaged texts, where a byte 0x80-0xFF stands right before a quote: only the walk over
        // bytes takes that quote for a quote.
        {Bytes, "\x81'", "\x81''"},
        {Bytes, "\x80''x", "\x80''''x"},
        {Characters, "\x81'", "\x81'"},
        {Characters, "\x80''x", "\x80'''x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DoubleSingleQuotes(c.plain, c.walk), c.quoted) << c.plain;
        EXPECT_EQ(UndoubleSingleQuotes(c.quoted, c.walk), c.plain) << c.quoted;
    }
}

TEST(Quoting, ALoneQuoteStaysWhenUndoubling) {
    for (QuoteWalk walk : {Bytes, Characters}) {
        EXPECT_EQ(UndoubleSingleQuotes("a'b", walk), "a'b");
        EXPECT_EQ(UndoubleSingleQuotes("'''", walk), "''");
        EXPECT_EQ(UndoubleSingleQuotes("x'", walk), "x'");
    }
}

TEST(Quoting, EscapingForDoubleQuotesLeavesSecondBytesAlone) {
    const struct {
        Text plain;
        Text escaped;
    } cases[] = {
        {"", ""},   {"a\"b\\c", "a\\\"b\\\\c"}, {kSecondByteBackslash + "\\", kSecondByteBackslash + "\\\\"},
        {"'", "'"}, {"\\\x81", "\\\\\x81"}, // a lead byte at the very end is one byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeForDoubleQuotes(c.plain), c.escaped) << c.plain;
}

} // namespace
} // namespace mmg
