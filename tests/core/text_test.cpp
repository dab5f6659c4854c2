#include "core/text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mmg {
namespace {

using Parts = std::vector<Text>;

// 亅 (0x81 0x7C) and 乗 (0x81 0x5C): two-byte characters whose second byte is "|" or "\".
const Text kSecondBytePipe = "\x81\x7C";
const Text kSecondByteBackslash = "\x81\x5C";

TEST(TextCut, LeftRightMidCountBytes) {
    struct Case {
        Text got, want;
    };
    const Case cases[] = {
        {LeftText("abc", 2), "ab"},
        {LeftText("abc", 5), "abc"},
        {LeftText("abc", 0), ""},
        {LeftText("abc", -2), ""},
        {LeftText("\xC1\xD2\xD1\xE6", 3), "\xC1\xD2\xD1"}, // may cut a character in half
        {RightText("abc", 1), "c"},
        {RightText("abc", 5), "abc"},
        {RightText("abc", 0), ""},
        {RightText("abc", -1), ""},
        {RightText("\xC1\xD2\xD1\xE6", 1), "\xE6"},
        {MidText("abcde", 2, 3), "bcd"},
        {MidText("abcde", 4, 10), "de"},
        {MidText("abc", 4, 1), ""},
        {MidText("abc", 0, 2), ""},
        {MidText("abc", -3, 2), ""},
        {MidText("abc", 1, 0), ""},
        {MidText("abc", 1, -1), ""},
        {MidText("", 1, 1), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
    EXPECT_EQ(TextLength("\xC1\xD2\xD1\xE6\xC8\xCB"), 6);
    EXPECT_EQ(TextLength(""), 0);
}

TEST(TextCharacters, CountAsTheSearchesWalk) {
    const std::pair<Text, int> cases[] = {
        {"", 0},
        {"abc", 3},
        {"\xC1\xD2\xD1\xE6", 2},
        {kSecondBytePipe + "|", 2}, // the "|" after the lead byte is not a character of its own
        {"a\xC1", 2},               // a lone lead byte at the end is one
    };
    for (const auto& [text, characters] : cases)
        EXPECT_EQ(CharacterCount(text), characters) << text;
}

TEST(TextFind, PositionsAndMisses) {
    struct Case {
        Text t, s;
        int p, want;
    };
    const Case cases[] = {
        {"abc", "c", 1, 3},
        {"abc", "x", 1, -1},
        {"abc", "a", 2, -1},
        {"a:b:c", ":", 3, 4},
        {"a:b:c", ":", 0, 2},
        {"a:b:c", ":", -5, 2},
        {"abc", "a", 4, -1},
        {"abc", "a", 100, -1},
        {"", "a", 1, -1},
        {"abc", "abcd", 1, -1},
        {"aaab", "aab", 1, 2},
        {"abababc", "ababc", 1, 3},
        {"Abc", "a", 1, -1}, // exact, case matters
        // The walk steps over two-byte characters, so a match on a second byte is not one.
        {kSecondBytePipe + "|", "|", 1, 3},
        {kSecondBytePipe, "|", 1, -1},
        {"\xB1\x7C\x7Cx", "\x7C\x7C", 1, -1},
        {"\xC1\xD2\xD1\xE6\xC8\xCB", "\xD1\xE6", 1, 3},
        {"\xC1\xD2\xD1\xE6", "\xD2\xD1", 1, -1},
        // Starting inside a two-byte character makes its second byte a character of its own.
        {kSecondBytePipe, "|", 2, 2},
        {"\xC1\xD2\xD1\xE6", "\xD2\xD1", 2, 2},
        {"x\xC1", "\xC1", 1, 2}, // a lead byte at the very end
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindText(c.t, c.s, c.p), c.want) << "t=" << c.t << " s=" << c.s << " p=" << c.p;
    EXPECT_EQ(FindText("abc", "c"), 3);
}

// The simplest form of the walk, to check the real search on every small text.
int WalkFind(const Text& t, const Text& s, int p) {
    std::size_t i = p < 1 ? 0 : static_cast<std::size_t>(p - 1);
    for (; i < t.size(); i += static_cast<unsigned char>(t[i]) >= 0x80 ? 2u : 1u)
        if (t.compare(i, s.size(), s) == 0) return static_cast<int>(i) + 1;
    return -1;
}

Parts WalkSplit(const Text& t, const Text& s) {
    Parts parts;
    std::size_t start = 0, i = 0;
    while (i < t.size()) {
        if (t.compare(i, s.size(), s) == 0) {
            parts.push_back(t.substr(start, i - start));
            i += s.size();
            start = i;
        } else {
            i += static_cast<unsigned char>(t[i]) >= 0x80 ? 2u : 1u;
        }
    }
    if (start < t.size()) parts.push_back(t.substr(start));
    return parts;
}

std::vector<Text> AllTexts(const Text& alphabet, std::size_t maxLength) {
    std::vector<Text> out{""};
    for (std::size_t begin = 0; begin < out.size(); ++begin) {
        if (out[begin].size() == maxLength) continue;
        for (char c : alphabet)
            out.push_back(out[begin] + c);
    }
    return out;
}

TEST(TextFind, AgreesWithPlainWalkOnEverySmallText) {
    const Text alphabet = "ab\x81";
    const auto texts = AllTexts(alphabet, 6);
    const auto needles = AllTexts(alphabet, 3);
    for (const Text& s : needles) {
        if (s.empty()) continue;
        for (const Text& t : texts) {
            for (int p = 0; p <= static_cast<int>(t.size()) + 1; ++p)
                ASSERT_EQ(FindText(t, s, p), WalkFind(t, s, p)) << "t=" << t << " s=" << s << " p=" << p;
            ASSERT_EQ(SplitText(t, s), WalkSplit(t, s)) << "t=" << t << " s=" << s;
        }
    }
}

// Long, repetitive texts make the quick candidate search give up and hand over to the scan that
// stays linear; the answers must not change at the hand-over.
TEST(TextFind, LongRepetitiveTextsAgreeWithPlainWalk) {
    auto repeat = [](const Text& piece, int times) {
        Text out;
        for (int i = 0; i < times; ++i)
            out += piece;
        return out;
    };
    struct Case {
        Text t;
        Text s;
    };
    const Case cases[] = {
        {repeat("a", 300) + "aaaaaaab", "aaaaaaab"},
        // the first byte match begins on the second byte of "\x81" "a", after the hand-over
        {repeat("a", 100) + "\x81"
                            "aaaaaaab"
                            "c"
                            "aaaaaaab",
         "aaaaaaab"},
        {repeat("\x81"
                "a",
                400) +
             "ab",
         "ab"}, // every "a" is a second byte until the end
        {repeat("\x81"
                "aa",
                300) +
             "b"
             "\x81"
             "ab",
         "ab"}, // matches inside characters come first
        {repeat("aab", 500) + "aaab", "aaab"},
        {repeat("\xB0\xA1|", 300), "|"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindText(c.t, c.s), WalkFind(c.t, c.s, 1)) << c.s;
        EXPECT_EQ(FindText(c.t, c.s, 7), WalkFind(c.t, c.s, 7)) << c.s;
        EXPECT_EQ(SplitText(c.t, c.s), WalkSplit(c.t, c.s)) << c.s;
    }
    EXPECT_EQ(FindText(repeat("a", 300) + "aaaaaaab", "aaaaaaab"), 301);
}

// The quick candidate search costs |s| bytes a candidate and gives up once that passes four times
// the distance covered plus 4 |s|. For s = "a"x9 "b" from the first byte, the candidates at bytes
// 0 to 6 fail, and the one at byte 6 makes it give up: the linear scan begins at byte 7, exactly
// where the only match of "a"x16 "b" begins. A lore line of seven quotes before the line separator
// (whose first byte is a quote) puts the separator at the same place.
TEST(TextFind, HandOverToTheLinearScanAtItsExactBoundary) {
    const Text s = Text(9, 'a') + "b";
    const Text t = Text(16, 'a') + "b";
    EXPECT_EQ(FindText(t, s), 8);
    // The boundary counts from where the search starts.
    EXPECT_EQ(FindText(Text("xyz").append(t), s, 4), 11);
    EXPECT_EQ(FindText(Text("\xC1\xD2").append(t), s, 3), 10);
    EXPECT_EQ(SplitText(t + "|" + t, s), (Parts{Text(7, 'a'), Text("|").append(7, 'a')}));

    const Text separator = "'\r\n    - '";
    const Text quotes(7, '\'');
    EXPECT_EQ(SplitText(quotes + separator + quotes + separator + quotes, separator),
              (Parts{quotes, quotes, quotes}));

    // Around the boundary, wherever the match falls.
    for (int a = 9; a <= 40; ++a) {
        const Text text = Text(static_cast<std::size_t>(a), 'a') + "b";
        for (int p = 1; p <= 3; ++p)
            EXPECT_EQ(FindText(text, s, p), a - 8 >= p ? a - 8 : -1) << "a=" << a << " p=" << p;
    }
}

// 0x80 ("€" in code page 936) is taken as the lead byte of a two-byte character by every search,
// as 0x81 to 0xFE are, and counts one byte in the cuts.
TEST(TextWalk, ByteEightyLeadsATwoByteCharacter) {
    struct FindCase {
        Text t, s;
        int p, want;
    };
    const FindCase finds[] = {
        {"\x80|x", "|", 1, -1},        {"\x80||", "|", 1, 3},
        {"\x80'", "'", 1, -1},         {"a\x80", "\x80", 1, 2},
        {"\x80\x80", "\x80", 1, 1},    {"\x80\x80", "\x80", 2, 2}, // starting inside the character
        {"\x80|x", "|", 2, 2},         {"\x80\x80|", "|", 1, 3},
        {"\x80\x80\x80|", "|", 1, -1},
    };
    for (const FindCase& c : finds)
        EXPECT_EQ(FindText(c.t, c.s, c.p), c.want) << "t=" << c.t << " p=" << c.p;

    EXPECT_EQ(SplitText("\x80|x|y", "|"), (Parts{"\x80|x", "y"}));
    EXPECT_EQ(SplitText("a|\x80", "|"), (Parts{"a", "\x80"}));
    EXPECT_EQ(SplitText("\x80''", "'"), (Parts{"\x80'"}));
    EXPECT_EQ(TextBetween("\x80:a:b", ":", ":"), "");
    EXPECT_EQ(TextBetween("a:\x80:b:", ":", ":"), "\x80:b");
    EXPECT_EQ(MidText("\x80|x", 2, 1), "|");
    EXPECT_EQ(LeftText("\x80|", 1), "\x80");
    EXPECT_EQ(RightText("|\x80", 1), "\x80");
    EXPECT_EQ(TextLength("\x80\x80"), 2);
    EXPECT_EQ(TrimLeadingSpaces(" \x80 a"), "\x80 a");

    // Runs of one-byte characters are passed eight bytes at a time; 0x80 in any place of such a
    // run stops that, and a run of leads that ends the eight bytes takes the ninth with it.
    for (std::size_t place = 0; place < 8; ++place) {
        const Text t = Text(place, 'a') + Text(8 - place, '\x80') + "||";
        const int want = (8 - place) % 2 == 0 ? 9 : 10;
        EXPECT_EQ(FindText(t, "|"), want) << "place=" << place;
        EXPECT_EQ(FindText(t, "|"), WalkFind(t, "|", 1)) << "place=" << place;
        const Text one = Text(place, 'a') + "\x80" + Text(7 - place, 'a') + "|";
        EXPECT_EQ(FindText(one, "|"), place == 7 ? -1 : 9) << "place=" << place;
    }
}

TEST(TextSplit, PartsBetweenDelimiters) {
    struct Case {
        Text t, s;
        Parts want;
    };
    const Case cases[] = {
        {"exp|5|\xB5\xF4\xC2\xE4\x35\xBE\xAD\xD1\xE9",
         "|",
         {"exp", "5", "\xB5\xF4\xC2\xE4\x35\xBE\xAD\xD1\xE9"}},
        {"a||b", "|", {"a", "", "b"}},
        {"|a", "|", {"", "a"}},
        {"a|", "|", {"a"}},
        {"||", "|", {"", ""}},
        {"abc", "|", {"abc"}},
        {"", "|", {}},
        {"a\r\nb\r\n", "\r\n", {"a", "b"}},
        {"aaa", "aa", {"", "a"}},
        {kSecondBytePipe + "|b", "|", {kSecondBytePipe, "b"}},
        {"a|\xC1", "|", {"a", "\xC1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitText(c.t, c.s), c.want) << "t=" << c.t;
}

TEST(TextTrim, LeadingBlanksOnly) {
    struct Case {
        Text t, want;
    };
    const Case cases[] = {
        {"  a b ", "a b "}, {"\xA1\xA1x", "x"}, {" \xA1\xA1 \xA1\xA1\xC1\xD2", "\xC1\xD2"},
        {"\ta", "\ta"},     {" \t a", "\t a"},  {"\xA1\xA2x", "\xA1\xA2x"},
        {"\xA1", "\xA1"},   {" \xA1", "\xA1"},  {"   ", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrimLeadingSpaces(c.t), c.want) << "t=" << c.t;
}

TEST(TextBetween, BytesBetweenMarkers) {
    const Text line = "  Chance: 0.1 \r\n";
    EXPECT_EQ(TextBetween(line, "Chance: ", " \r\n"), "0.1");
    EXPECT_EQ(TextBetween(line, "Priority: ", " \r\n"), "");
    EXPECT_EQ(TextBetween(" \r\nChance: 0.1", "Chance: ", " \r\n"), "");
    EXPECT_EQ(TextBetween("[]", "[", "]"), "");
    EXPECT_EQ(TextBetween("a[", "[", "]"), "");
    EXPECT_EQ(TextBetween("x=1;y=2;", "y=", ";"), "2");
    // The end marker is searched after the start marker, not from the beginning.
    EXPECT_EQ(TextBetween("b;a=1;", "a=", ";"), "1");
}

TEST(TextBytes, FromBytesStopsAtZero) {
    EXPECT_EQ(TextFromBytes(std::string("ab\0cd", 5)), "ab");
    EXPECT_EQ(TextFromBytes(std::string("\0x", 2)), "");
    EXPECT_EQ(TextFromBytes("\xC1\xD2\r\n"), "\xC1\xD2\r\n");
    EXPECT_EQ(BytesOfText("\xC1\xD2\r\n"), "\xC1\xD2\r\n");
}

TEST(TextView, DropAndConsumeCountBytes) {
    const std::string_view t = "  - a \r\n";
    EXPECT_EQ(DropFront(t, 4), "a \r\n");
    EXPECT_EQ(DropBack(t, 3), "  - a");
    EXPECT_EQ(DropFront(t, 99), "");
    EXPECT_EQ(DropBack(t, 99), "");
    EXPECT_EQ(DropBack(DropFront("abc", 2), 1), "");
    // A byte count: half of a two-byte character goes when told to.
    EXPECT_EQ(DropFront("\xC1\xD2x", 1), "\xD2x");

    std::string_view v = t;
    EXPECT_FALSE(ConsumeFront(v, "- "));
    EXPECT_EQ(v, t);
    EXPECT_TRUE(ConsumeFront(v, "  - "));
    EXPECT_FALSE(ConsumeBack(v, "\r\n "));
    EXPECT_FALSE(ConsumeBack(v, "xa \r\n"));
    EXPECT_TRUE(ConsumeBack(v, " \r\n"));
    EXPECT_EQ(v, "a");
    EXPECT_TRUE(ConsumeBack(v, "a"));
    EXPECT_TRUE(ConsumeFront(v, ""));
    EXPECT_EQ(v, "");
}

TEST(TextView, FromFirstFindsAsFindTextDoes) {
    EXPECT_EQ(FromFirst("x: 1 Options: 2", "Options: "), "Options: 2");
    EXPECT_EQ(FromFirst("ab", "c"), std::nullopt);
    EXPECT_EQ(FromFirst("", "c"), std::nullopt);
    // The second byte of a two-byte character starts no match.
    EXPECT_EQ(FromFirst(kSecondBytePipe + "a|b", "|"), "|b");
}

} // namespace
} // namespace mmg
