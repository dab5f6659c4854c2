// The check's reading of GBK against Java's decoder, the server's: every byte 80-FF alone and
// every pair of such a byte and any other, as Java reads them (GbkPairs.java, in one run).
#include "check/server_gbk.h"
#include "support/temp_dir.h"
#include "yaml/java_run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace mmg::check {
namespace {

std::string Bytes(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// UTF-16 code units in hex ("20AC E000") as UTF-8; the decoder gives none beyond the BMP.
std::string Utf8OfUnits(const std::string& units) {
    std::istringstream in(units);
    std::string out;
    for (std::string unit; in >> unit;) {
        const auto c = static_cast<char32_t>(std::stoul(unit, nullptr, 16));
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

TEST(ServerGbk, DecodesEveryPairAsJavaDoes) {
    test::TempDir dir;
    const Path output = dir.path() / "pairs.txt";
    test::RunSnakeYamlHarness("", MMG_GBK_PAIRS, {}, output);
    std::ifstream in(output);
    std::size_t lines = 0, pairs = 0, decoded = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        const std::vector<std::string> f = test::TabFields(line, 2);
        ASSERT_EQ(f.size(), 2U) << line;
        const std::string bytes = Bytes(f[0]);
        const std::optional<std::string> ours = ServerGbkToUtf8(bytes);
        if (f[1] == "-") {
            EXPECT_FALSE(ours) << f[0] << " is refused by Java";
            std::size_t pos = 0;
            std::string out;
            EXPECT_FALSE(DecodeServerGbkPrefix(bytes, pos, out));
            EXPECT_EQ(pos, 0U) << f[0]; // a lead byte with a second byte Java refuses stops at the lead
        } else {
            ASSERT_TRUE(ours) << f[0] << " is " << f[1] << " to Java";
            EXPECT_EQ(*ours, Utf8OfUnits(f[1])) << f[0];
            ++decoded;
        }
        const auto lead = static_cast<unsigned char>(bytes[0]);
        const auto second = bytes.size() == 2 ? static_cast<unsigned char>(bytes[1]) : 0;
        if (lead >= 0x81 && lead <= 0xFE && second >= 0x40 && second <= 0xFE && second != 0x7F) {
            ++pairs;
            EXPECT_NE(f[1], "-") << f[0];
        }
    }
    EXPECT_EQ(lines, 128U * 257U);
    EXPECT_EQ(pairs, 23940U);
    EXPECT_EQ(decoded, 23940U); // nothing else: a byte 80-FF alone or before another is refused
}

// In a text: user-defined characters and the euro sign are characters, not damage; what Java
// replaces is where the decoding stops, and shown as the replacement character.
TEST(ServerGbk, TextsWithUserDefinedCharacters) {
    const struct {
        const char* name;
        std::string gbk;
        std::optional<std::string> utf8;
        std::size_t stop; // where the prefix stops
        std::string lossy;
    } cases[] = {
        {"user-defined and euro", "Name: \xAA\xA1\xA2\xE3\xC1\xD2\xFE\xFE\r\n",
         "Name: \xEE\x80\x80\xE2\x82\xAC\xE7\x83\x88\xEE\x93\x85\r\n", 16,
         "Name: \xEE\x80\x80\xE2\x82\xAC\xE7\x83\x88\xEE\x93\x85\r\n"},
        {"0x80 alone",
         "a\x80"
         "b",
         std::nullopt, 1,
         "a\xEF\xBF\xBD"
         "b"},
        {"lead before a line end", "\xC1\xD2\xC1\n", std::nullopt, 2, "\xE7\x83\x88\xEF\xBF\xBD\n"},
        {"lead at the end", "\xC1\xD2\xC1", std::nullopt, 2, "\xE7\x83\x88\xEF\xBF\xBD"},
        {"0xFF", "\xFF\xC1\xD2", std::nullopt, 0, "\xEF\xBF\xBD\xE7\x83\x88"},
        {"lead before 7F", "\x81\x7F", std::nullopt, 0, "\xEF\xBF\xBD\x7F"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ServerGbkToUtf8(c.gbk), c.utf8) << c.name;
        std::size_t pos = 0;
        std::string out;
        EXPECT_EQ(DecodeServerGbkPrefix(c.gbk, pos, out), c.utf8.has_value()) << c.name;
        EXPECT_EQ(pos, c.stop) << c.name;
        EXPECT_EQ(ServerGbkToUtf8Lossy(c.gbk), c.lossy) << c.name;
    }
}

} // namespace
} // namespace mmg::check
