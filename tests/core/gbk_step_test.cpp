#include "core/gbk_step.h"

#include "core/config_io.h"
#include "core/gbk.h"
#include "core/quoting.h"
#include "support/scripted_services.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace mmg {
namespace {

static_assert(GbkCharLength("\x81\x40", 0) == 2, "usable where a constant is needed");

struct StepCase {
    std::string_view text;
    std::size_t at;
    std::size_t want;
};

// A lead byte 81-FE takes a second byte 40-7E or 80-FE; every other byte stands alone.
TEST(GbkStep, PairsAsTheServersDecoder) {
    const StepCase cases[] = {
        {"a", 0, 1},
        {"\x81\x40", 0, 2},  // the lowest pair
        {"\xFE\xFE", 0, 2},  // the highest
        {"\x81\x7E", 0, 2},  // the last second byte below 7F
        {"\x81\x80", 0, 2},  // 80 as a second byte
        {"\x81\x81", 0, 2},  // a lead byte as a second byte
        {"\x81\x7C", 0, 2},  // "|" as a second byte
        {"\x81\x7F", 0, 1},  // 7F is no second byte
        {"\x81\x3F", 0, 1},  // nor is anything below 40
        {"\x81:", 0, 1},     // so a lone lead byte leaves ":" a character
        {"\x81'", 0, 1},     // and a quote
        {"\x81\xFF", 0, 1},  // nor FF
        {"\x80\x40", 0, 1},  // 80 leads nothing
        {"\xFF\x40", 0, 1},  // nor does FF
        {"\x81", 0, 1},      // a lead byte at the end
        {"a\xC1\xD2", 1, 2}, // a pair after the start
        {"\xC1\xD2\xC1", 2, 1},
        {std::string_view("\xC1\0", 2), 0, 1},
    };
    for (const StepCase& c : cases)
        EXPECT_EQ(GbkCharLength(c.text, c.at), c.want)
            << testing::PrintToString(std::string(c.text)) << " at " << c.at;
}

// The searches' walk takes the byte after any byte 80-FF, whatever it is.
TEST(GbkStep, TheSearchWalkPairsEveryHighByte) {
    const StepCase cases[] = {
        {"a|", 0, 1},       {"\x80|", 0, 2}, {"\x81'", 0, 2}, {"\xFF\x40", 0, 2},
        {"\x81\x7F", 0, 2}, {"\x81", 0, 1},  {"a\x81", 1, 1}, {"\xC1\xD2", 0, 2},
    };
    for (const StepCase& c : cases)
        EXPECT_EQ(TextWalkLength(c.text, c.at), c.want)
            << testing::PrintToString(std::string(c.text)) << " at " << c.at;
}

// Every pair the server decodes is one step of the searches too, and ASCII is one byte for both:
// the two walks part only at a byte that the server replaces.
TEST(GbkStep, TheWalksAgreeOnWhatTheServerDecodes) {
    for (int first = 0x01; first <= 0xFF; ++first)
        for (int second = 0x01; second <= 0xFF; ++second) {
            const std::string text{static_cast<char>(first), static_cast<char>(second)};
            const std::size_t server = GbkCharLength(text, 0);
            if (server == 2 || first < 0x80) {
                EXPECT_EQ(TextWalkLength(text, 0), server) << first << " " << second;
            }
        }
}

// What is written for the server's YAML parser sees what the server sees after a lone lead byte:
// an indicator, a quote, a backslash.
TEST(GbkStep, QuotingForTheServerSeesPastALoneLeadByte) {
    const struct {
        Text text;
        bool needsQuotes;
    } plain[] = {
        {"\x81: x", true}, {"\xFF #x", true}, {"\x81\t", true}, {"\x80: x", true}, {"\xA3\xBA x", false},
    };
    for (const auto& c : plain)
        EXPECT_EQ(NeedsSingleQuotes(c.text), c.needsQuotes) << testing::PrintToString(c.text);

    const struct {
        Text plain, escaped;
    } escapes[] = {
        {"\x81\"", "\x81\\\""},
        {"\x80\"", "\x80\\\""},
        {"\xFF\\", "\xFF\\\\"},
        {"\x81\x5C\"", "\x81\x5C\\\""}, // 乗 keeps its second byte "\"
    };
    for (const auto& c : escapes)
        EXPECT_EQ(EscapeForDoubleQuotes(c.plain), c.escaped) << testing::PrintToString(c.plain);
}

// A line told as not kept is cut after whole characters; a lone lead byte is a character of its
// own, and the byte after it is not taken along into the cut.
TEST(GbkStep, LinesToldAsNotKeptAreCutAfterALoneLeadByte) {
    const Text line = Text(39, 'a') + "\x81" + "0cd"; // "0" is no second byte
    test::ScriptedServices services;
    TellWhatIsNotKept(services, line + kLineEnd, Text());
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_NE(services.messages[0].find("  " + Text(39, 'a') + "\x81" + Gbk("…")), Text::npos)
        << testing::PrintToString(services.messages[0]);
}

} // namespace
} // namespace mmg
