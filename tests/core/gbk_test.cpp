#include "core/gbk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace mmg {
namespace {

TEST(Gbk, EncodesAndDecodesKnownBytes) {
    struct Case {
        std::string utf8;
        Text gbk;
    };
    const Case cases[] = {
        {"", ""},
        {"Boss: 1\r\n", "Boss: 1\r\n"},
        {"烈焰人", "\xC1\xD2\xD1\xE6\xC8\xCB"},
        {"€", "\x80"},
        {"　１", "\xA1\xA1\xA3\xB1"},
        {"：？～", "\xA3\xBA\xA3\xBF\xA1\xAB"},
        {"·—―〇", "\xA1\xA4\xA1\xAA\xA8\x44\xA9\x96"},
        {"亅|", "\x81\x7C|"},
        {"乗\\", "\x81\x5C\\"},
        {"齄龥", "\xF7\xFE\xFD\x9B"},
        {std::string("a\0b", 3), Text("a\0b", 3)},
        {"配置文件（*.yml）|*.yml", "\xC5\xE4\xD6\xC3\xCE\xC4\xBC\xFE\xA3\xA8*.yml\xA3\xA9|*.yml"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToGbk(c.utf8), std::optional<Text>(c.gbk)) << c.utf8;
        EXPECT_EQ(GbkToUtf8(c.gbk), std::optional<std::string>(c.utf8)) << c.utf8;
        EXPECT_EQ(GbkToUtf8Lossy(c.gbk), c.utf8);
    }
    EXPECT_EQ(Gbk("烈焰人"), "\xC1\xD2\xD1\xE6\xC8\xCB");
}

TEST(Gbk, RefusesWhatGbkCannotHold) {
    EXPECT_EQ(Utf8ToGbk("😀"), std::nullopt);
    EXPECT_EQ(Utf8ToGbk("a😀b"), std::nullopt);          // never a "?" in its place
    EXPECT_EQ(Utf8ToGbk("\xFF"), std::nullopt);         // not UTF-8
    EXPECT_EQ(Utf8ToGbk("\xE7\x83"), std::nullopt);     // cut UTF-8 sequence
    EXPECT_EQ(Utf8ToGbk("\xED\xA0\x80"), std::nullopt); // a surrogate
    EXPECT_EQ(Utf8ToGbk("\xC0\xAF"), std::nullopt);     // "/" in two bytes
    // No character of the private use area: Windows' code page 936 would give them the
    // user-defined bytes (U+E76C is 0xA2 0xE3 there, U+F8F5 is 0xFF), glibc has none.
    for (const char* pua : {"\uE000", "\uE76C", "\uE4C6", "\uF8F5", "a\uE000"})
        EXPECT_EQ(Utf8ToGbk(pua), std::nullopt) << pua;
}

// What a user may enter: a character the text rules walk as itself. "€" is the lone byte 0x80,
// which they would take for the lead of a pair; 0x80 as the second byte of a pair is fine.
TEST(Gbk, TheEuroSignCannotBeEntered) {
    for (const char* refused : {"€", "a€", "€'", "烈€", "😀", "\uFEFF", "\uFEFFBoss", "a\uFEFF"})
        EXPECT_FALSE(HasEnterableGbkForm(refused)) << refused;
    for (const char* entered : {"", "a'", "烈焰人", "亐", "　１", "·—"})
        EXPECT_TRUE(HasEnterableGbkForm(entered)) << entered;
    EXPECT_EQ(Utf8ToGbk("亐"), std::optional<Text>("\x81\x80"));
    EXPECT_EQ(Utf8ToGbk("€'"), std::optional<Text>("\x80'")); // files keep the byte as it is
}

TEST(Gbk, InvalidBytesAreNotDecoded) {
    for (const Text& bad :
         {Text("\xFF"), Text("a\xC1"), Text("\x81\x30"), Text("\xA2\xA0x"), Text("\x81\x7F")})
        EXPECT_EQ(GbkToUtf8(bad), std::nullopt) << bad;
    // The user-defined areas, which code page 936 maps to the private use area: not GBK here.
    struct Case {
        Text gbk;
        std::string lossy;
    };
    const Case userDefined[] = {
        {"\xA2\xE3", "\uFFFD"}, {"\xAA\xA1", "\uFFFD"},  {"\xF8\xFE", "\uFFFD"},   {"\xA1\x40", "\uFFFD@"},
        {"\xA7\xA0", "\uFFFD"}, {"\xFE\x50", "\uFFFDP"}, {"x\xAF\xFE", "x\uFFFD"},
    };
    for (const Case& c : userDefined) {
        EXPECT_EQ(GbkToUtf8(c.gbk), std::nullopt) << c.gbk;
        EXPECT_EQ(GbkToUtf8Lossy(c.gbk), c.lossy) << c.gbk;
    }
}

// The same bytes for the same characters on every system: iconv on Linux and code page 936 on
// Windows agree on every character of the Basic Multilingual Plane and on every pair of bytes.
// The digest of both tables, taken with glibc: a system that maps one character otherwise fails.
TEST(Gbk, EveryCharacterHasTheSameBytesOnEverySystem) {
    std::uint64_t digest = 0xCBF29CE484222325; // FNV-1a
    const auto add = [&digest](std::string_view bytes) {
        for (const char c : bytes) {
            digest ^= static_cast<unsigned char>(c);
            digest *= 0x100000001B3;
        }
        digest ^= 0xFF; // ends one entry
        digest *= 0x100000001B3;
    };
    int encoded = 0, decoded = 0;
    for (char32_t cp = 1; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp < 0xE000) continue;
        std::string utf8;
        if (cp < 0x80) {
            utf8 = static_cast<char>(cp);
        } else if (cp < 0x800) {
            utf8 = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
        } else {
            utf8 = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (cp & 0x3F))};
        }
        const std::optional<Text> gbk = Utf8ToGbk(utf8);
        add(gbk ? *gbk : "-");
        encoded += gbk.has_value();
    }
    for (int lead = 0x80; lead <= 0xFF; ++lead)
        for (int trail = 0; trail <= 0xFF; ++trail) {
            const std::optional<std::string> utf8 =
                GbkToUtf8(Text{static_cast<char>(lead), static_cast<char>(trail)});
            add(utf8 ? *utf8 : "-");
            decoded += utf8.has_value();
        }
    EXPECT_EQ(encoded, 21919);
    EXPECT_EQ(decoded, 21920); // pairs; a pair of 0x80 and an ASCII byte is two characters
    EXPECT_EQ(digest, 7575407342671167853u);
}

TEST(Gbk, LossyReplacesEachInvalidSequence) {
    struct Case {
        Text gbk;
        std::string want;
    };
    const Case cases[] = {
        {"a\xFF"
         "b",
         "a\uFFFDb"},
        {"\xC1\xD2\xC1", "烈\uFFFD"}, // a lead byte at the end
        {"\x81\x30", "\uFFFD0"},      // an ASCII byte after a bad lead stays
        {"\xA2\xA0x", "\uFFFDx"},     // an unassigned pair is one sequence
        {"\xFF\xC1\xD2", "\uFFFD烈"},
        {"\xFF\xFF", "\uFFFD\uFFFD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GbkToUtf8Lossy(c.gbk), c.want) << c.gbk;
}

TEST(GbkDeathTest, LiteralWithoutGbkFormAborts) {
    EXPECT_DEATH(Gbk("表情😀"), "GBK");
}

} // namespace
} // namespace mmg
