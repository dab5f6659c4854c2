#include "core/catalogue.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace mmg {
namespace {

// 亅 (0x81 0x7C): a two-byte character whose second byte is "|".
const Text kSecondBytePipe = "\x81\x7C";

TEST(Catalogue, GbkListConvertsEachLiteralInOrder) {
    EXPECT_EQ(GbkList({"手持", "", "a|b"}), (std::vector<Text>{"\xCA\xD6\xB3\xD6", "", "a|b"}));
}

TEST(Catalogue, ItemTextsConvertLiteralItemsAndCopyTextItems) {
    struct LiteralRow {
        std::string_view item;
        int other;
    };
    const LiteralRow literals[] = {{"&0黑色", 1}, {"x", 2}};
    EXPECT_EQ(ItemTexts(literals), (std::vector<Text>{"&0\xBA\xDA\xC9\xAB", "x"}));

    struct TextRow {
        Text item;
    };
    // Already GBK: copied byte for byte, also when the bytes are no valid GBK.
    const std::vector<TextRow> texts = {{"\xBA\xDA"}, {"\xFF"}, {""}};
    EXPECT_EQ(ItemTexts(texts), (std::vector<Text>{"\xBA\xDA", "\xFF", ""}));
}

TEST(Catalogue, CodeOfChoiceIsWhatStandsBeforeTheFirstBar) {
    const struct {
        Text choice;
        Text code;
    } cases[] = {
        {"ZOMBIE|\xBD\xA9\xCA\xAC", "ZOMBIE"},
        {"a|b|c", "a"},
        {"|label", ""},
        {"no bar", ""}, // without a "|" there is no code
        {"", ""},
        {kSecondBytePipe + "|x", kSecondBytePipe}, // a second byte is no "|"
        {kSecondBytePipe, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodeOfChoice(c.choice), c.code) << c.choice;
}

} // namespace
} // namespace mmg
