/*
 * Checks how the bytes of a file become GBK text and how that text becomes bytes again.
 * Recognition weighs the bytes against the user's choice of encoding; decoding then gives either
 * the text or a refusal that names the character, its code point and its line. Most tables run
 * under both choices, since the choice decides only where the bytes leave the matter open.
 */
#include "core/encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace mmg {
namespace {

constexpr auto G = FileEncoding::Gbk;
constexpr auto U = FileEncoding::Utf8;

// Bytes are escaped, so that no test shares a fault with the codec.
struct Recognition {
    const char* what;
    std::string bytes;
    FileEncoding underGbk, underUtf8; // what the bytes are read as under each choice
    std::string text;                 // the GBK text they give (the same under both choices)
};

// Only the ASCII row follows the choice. Bytes valid in neither encoding fall back to GBK and pass
// unchanged, even when UTF-8 is chosen. A mark is dropped from the text, so a mark alone gives an
// empty text and not a refusal.
const Recognition kRecognitions[] = {
    {"ASCII", "Boss:\r\n", G, U, "Boss:\r\n"},
    {"GBK Chinese", "\xD6\xD0\xCE\xC4", G, G, "\xD6\xD0\xCE\xC4"},
    {"UTF-8 Chinese", "\xE4\xB8\xAD\xE6\x96\x87", U, U, "\xD6\xD0\xCE\xC4"},
    {"UTF-8 Chinese that is also GBK", "\xE5\x83\xB5\xE5\xB0\xB8", U, U, "\xBD\xA9\xCA\xAC"},
    {"a mark, then UTF-8", "\xEF\xBB\xBF\xE4\xB8\xAD", U, U, "\xD6\xD0"},
    {"a mark alone", "\xEF\xBB\xBF", U, U, ""},
    {"bytes valid in neither", "\xFF\xFE\x80", G, G, "\xFF\xFE\x80"},
    {"LF line ends", "a:\n  Display: '\xE4\xB8\xAD'\n", U, U, "a:\n  Display: '\xD6\xD0'\n"},
};

TEST(Encoding, RecognisesEachKindOfFile) {
    for (const Recognition& r : kRecognitions) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(RecogniseEncoding(r.bytes, G), r.underGbk);
        EXPECT_EQ(RecogniseEncoding(r.bytes, U), r.underUtf8);
        for (FileEncoding choice : {G, U}) {
            const DecodedFile decoded = DecodeFileBytes(r.bytes, choice);
            // Must be an ASSERT: the next line dereferences the text.
            ASSERT_TRUE(decoded.text);
            EXPECT_EQ(*decoded.text, r.text);
        }
    }
}

// "小" in GBK is also the UTF-8 of the Cyrillic "С": such bytes follow the choice.
TEST(Encoding, GbkThatIsAlsoUtf8FollowsTheChoice) {
    const std::string small = "Boss:\r\n  Display: '\xD0\xA1'\r\n";
    EXPECT_EQ(*DecodeFileBytes(small, G).text, small);
    // Read as UTF-8, D0 A1 is the single character U+0421, which GBK writes as A7 B3. Both
    // readings are valid, so neither gives an error.
    EXPECT_EQ(*DecodeFileBytes(small, U).text, "Boss:\r\n  Display: '\xA7\xB3'\r\n");
    EXPECT_EQ(DecodeFileBytes(small, U).encoding, U);
}

TEST(Encoding, RefusesUtf8ThatGbkCannotHoldAndNamesTheCharacter) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string character;
        // For malformed input this is the value of the offending byte, as 0xFF in the last case.
        char32_t codePoint;
        int line;
        bool malformed;
    };
    // The second case puts a character that GBK does hold before the emoji, so the one named must
    // be the first that fails, not the first beyond ASCII. In the last case the mark settles on
    // UTF-8, so FF is refused and not passed through as GBK. Its literal is split because "a"
    // would otherwise be read as part of the hex escape.
    const Case cases[] = {
        {"an emoji on line 2", "Boss:\r\n  Display: '\xF0\x9F\x98\x80'\r\n", "\xF0\x9F\x98\x80", 0x1F600, 2,
         false},
        {"LF ends count as lines", "a\nb\n\xE4\xB8\xAD\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", 0x1F600, 3,
         false},
        {"a lone CR ends a line", "a\rb\r\n\xEA\xB0\x80", "\xEA\xB0\x80", 0xAC00, 3, false},
        {"the euro sign", "\xE2\x82\xAC", "\xE2\x82\xAC", 0x20AC, 1, false},
        {"a mark, then bytes that are not UTF-8",
         "\xEF\xBB\xBF"
         "a\r\n\xFF",
         "\xFF", 0xFF, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (FileEncoding choice : {G, U}) {
            const DecodedFile decoded = DecodeFileBytes(c.bytes, choice);
            EXPECT_FALSE(decoded.text);
            EXPECT_EQ(decoded.encoding, U);
            EXPECT_EQ(decoded.refusedCharacter, c.character);
            EXPECT_EQ(decoded.refusedCodePoint, c.codePoint);
            EXPECT_EQ(decoded.refusedLine, c.line);
            EXPECT_EQ(decoded.malformed, c.malformed);
        }
    }
}

TEST(Encoding, WritesGbkAsItIsAndUtf8WithoutAMark) {
    EXPECT_EQ(*EncodeFileText("a:\r\n\xD6\xD0", G), "a:\r\n\xD6\xD0");
    EXPECT_EQ(*EncodeFileText("a:\r\n\xD6\xD0\xCE\xC4", U), "a:\r\n\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(*EncodeFileText("", U), "");
    // FF is no complete GBK character, so it cannot be converted; with GBK as the target nothing
    // is converted and the byte is written as it is.
    EXPECT_FALSE(EncodeFileText("\xFF", U));
    EXPECT_EQ(*EncodeFileText("\xFF", G), "\xFF");
}

TEST(Encoding, Utf8Validity) {
    // F4 8F BF BF is U+10FFFF, the last code point, and F4 90 80 80 would be the one after it.
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"\xE4\xB8\xAD", true},
        {"\xF4\x8F\xBF\xBF", true},
        {"\xC0\x80", false},         // overlong
        {"\xE0\x80\xAF", false},     // overlong
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
        {"\xE4\xB8", false},         // cut off
        {"\x80", false},
    };
    for (const auto& [bytes, valid] : cases)
        EXPECT_EQ(IsUtf8(bytes), valid) << testing::PrintToString(bytes);
}

} // namespace
} // namespace mmg
