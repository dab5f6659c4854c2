#include "core/gbk.h"

#include <gtest/gtest.h>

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
        {"亅|", "\x81\x7C|"},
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
    EXPECT_EQ(Utf8ToGbk("a😀b"), std::nullopt);      // never a "?" in its place
    EXPECT_EQ(Utf8ToGbk("\xFF"), std::nullopt);     // not UTF-8
    EXPECT_EQ(Utf8ToGbk("\xE7\x83"), std::nullopt); // cut UTF-8 sequence
}

TEST(Gbk, InvalidBytesAreNotDecoded) {
    for (const Text& bad : {Text("\xFF"), Text("a\xC1"), Text("\x81\x30"), Text("\xA2\xA0x")})
        EXPECT_EQ(GbkToUtf8(bad), std::nullopt) << bad;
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
