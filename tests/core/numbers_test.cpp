/*
 * Checks the conversions between GBK text and numbers by comparing their results with fixed
 * expected values. Text is read either as a double, where an overlarge value becomes infinity, or
 * as a 32-bit integer, where it wraps around. Doubles are cut to that integer range by clamping,
 * and numbers are written back as text in a fixed format. Most tests walk a table of input and
 * result; the last one changes the process-wide locale and has to put it back.
 */
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace mmg {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Reading stops at the first character that cannot continue the number, and what was read so far
// counts: "1e+" gives 1 because the exponent has no digits. Without a leading number the result is
// 0, not an error.
TEST(TextToNumber, ReadsTheLeadingNumber) {
    struct Case {
        Text t;
        double want;
    };
    const Case cases[] = {
        {"0.1", 0.1},
        {" 12abc", 12},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {".", 0},
        {"e5", 0},
        {"\t\r\n\v\f 3", 3},
        {"+7", 7},
        {"-2.5x", -2.5},
        {".5", 0.5},
        {"-.5", -0.5},
        {"5.", 5},
        {"5.e2", 5}, // the point needs a digit after it
        {"1,5", 1},
        {"--1", 0},
        {"1e3", 1000},
        {"1E+2", 100},
        {"1d3", 1000},
        {"2D-2", 0.02},
        {"1e", 1},
        {"1e+", 1},
        {"1ex", 1},
        {"\xA3\xB1\xA3\xB0", 10},                           // full-width one, zero
        {"\xA1\xA1\xA3\xAD\xA3\xB1\xA3\xAE\xA3\xB5", -1.5}, // full-width blank, minus, 1, point, 5
        {"\xA3\xB2\xA3\xE5\xA3\xB2", 200},                  // full-width exponent letter
        {"7\xA3", 7},                                       // a lead byte at the end
        {"\xC1\xD2\x35", 0},                                // a digit after a Chinese character
    };
    // Compares within 4 units in the last place, so a result like 0.02 need not match to the last
    // bit.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TextToNumber(c.t), c.want) << "t=" << c.t;
}

TEST(TextToNumber, HugeDigitStringsSaturate) {
    const std::string zeros(400, '0');
    EXPECT_EQ(TextToNumber("1" + zeros), kInf);
    EXPECT_EQ(TextToNumber("-1" + zeros), -kInf);
    EXPECT_EQ(TextToNumber("0." + zeros + "1"), 0.0);
    // Digits and exponent have to be weighed together: the digits alone are 1e400, beyond a
    // double's range of about 1.8e308, yet with e-400 the value is 1.
    EXPECT_DOUBLE_EQ(TextToNumber("1" + zeros + "e-400"), 1.0);
    EXPECT_DOUBLE_EQ(TextToNumber("0." + zeros + "1e401"), 1.0);
    // These exponents have 23 digits and fit no 64-bit integer, so reading the exponent must not
    // overflow.
    EXPECT_EQ(TextToNumber("1e99999999999999999999999"), kInf);
    EXPECT_EQ(TextToNumber("1e-99999999999999999999999"), 0.0);
    EXPECT_EQ(TextToNumber(std::string(200000, '9')), kInf);
    EXPECT_DOUBLE_EQ(TextToNumber("0." + std::string(200000, '3')), 1.0 / 3);
}

// The digits count modulo 2^32 and the sign is applied to the wrapped value: 4294967295 becomes
// -1, and for -2147483649 the digits wrap to -2147483647, whose negation is 2147483647. Unlike
// TextToNumber, an exponent is not read, so "1e3" is 1.
TEST(IntegerAnswer, DigitsAfterSignWrapAt32Bits) {
    struct Case {
        Text t;
        std::int32_t want;
    };
    const Case cases[] = {
        {"12.7", 12},
        {"-3", -3},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"  42x", 42},
        {"\t+5", 5},
        {"2147483647", 2147483647},
        {"2147483648", std::numeric_limits<std::int32_t>::min()},
        {"4294967295", -1},
        {"4294967296", 0},
        {"-2147483649", 2147483647},
        {"99999999999999999999", 1661992959},
        {"1e3", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntegerAnswer(c.t), c.want) << "t=" << c.t;
}

// Out-of-range values clamp here instead of wrapping. NaN needs its own answer, 0, since C++
// leaves the plain cast of NaN or an out-of-range double undefined.
TEST(TruncateToInteger, TowardZeroAndSaturating) {
    EXPECT_EQ(TruncateToInteger(2.9), 2);
    EXPECT_EQ(TruncateToInteger(-2.9), -2);
    EXPECT_EQ(TruncateToInteger(1e20), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(TruncateToInteger(-1e20), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(TruncateToInteger(-kInf), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(TruncateToInteger(std::nan("")), 0);
}

TEST(NumberToText, Integers) {
    EXPECT_EQ(NumberToText(0), "0");
    EXPECT_EQ(NumberToText(-5), "-5");
    EXPECT_EQ(NumberToText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
    EXPECT_EQ(NumberToText(std::numeric_limits<std::int32_t>::max()), "2147483647");
}

// Thirteen significant digits, trailing zeros dropped, and an exponent of at least three digits.
// The exponent form starts below 0.0001 and at 1e13, judged after rounding: 9999999999999.5 has
// fourteen digits, rounds to 10000000000000 and so is written "1e+013". Negative zero loses its
// sign.
TEST(NumberToText, DoublesAsGeneralWithThirteenDigits) {
    struct Case {
        double v;
        Text want;
    };
    const Case cases[] = {
        {0.1 * 100, "10"},
        {0.15 * 100, "15"},
        {0.333 * 100, "33.3"},
        {12.5, "12.5"},
        {-3.0, "-3"},
        {0.0001, "0.0001"},
        {0.00001, "1e-005"},
        {1e13, "1e+013"},
        {9999999999999.0, "9999999999999"},
        {9999999999999.5, "1e+013"}, // rounds up into the exponent form
        {1234567890123.4, "1234567890123"},
        {1.0 / 3, "0.3333333333333"},
        {-2.5e-7, "-2.5e-007"},
        {1e100, "1e+100"},
        {1.5e-300, "1.5e-300"},
        {0.0, "0"},
        {-0.0, "0"},
        {kInf, "inf"},
        {-kInf, "-inf"},
        {std::nan(""), "nan"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberToText(c.v), c.want);
}

TEST(PercentText, ChanceTimesHundred) {
    EXPECT_EQ(PercentText("0.1"), "10");
    EXPECT_EQ(PercentText("0.15"), "15");
    EXPECT_EQ(PercentText("0.333"), "33.3");
    EXPECT_EQ(PercentText("1"), "100");
    EXPECT_EQ(PercentText(""), "0");
}

// Qt sets the process locale from the environment; a decimal comma must not leak in.
TEST(Numbers, IgnoreTheProcessLocale) {
    const char* chosen = nullptr;
    // POSIX names, then those of the Windows C library.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "German_Germany.1252",
                             "French_France.1252", "de-DE"})
        if ((chosen = std::setlocale(LC_ALL, name))) break;
    if (!chosen) GTEST_SKIP() << "no locale with a decimal comma installed";
    // Both conversions run while the comma locale is active; the results are checked only after
    // the locale is back to "C", so later tests do not inherit it.
    const Text written = NumberToText(0.5);
    const double read = TextToNumber("0.5");
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(written, "0.5");
    EXPECT_EQ(read, 0.5);
}

} // namespace
} // namespace mmg
