#include "core/numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <system_error>

namespace mmg {

namespace {

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads t character by character with full-width forms turned into their one-byte counterparts
// (0xA3 x with x in 0xA1..0xFE is x - 0x80, the full-width blank 0xA1 0xA1 is a blank).
class NarrowReader {
public:
    explicit NarrowReader(const Text& t) : m_t(&t) {}
    bool atEnd() const { return m_i >= m_t->size(); }
    // The current character as one byte; a two-byte character without a narrow form gives 0x80,
    // which fits nothing a number is made of.
    char peek() const {
        if (atEnd()) return '\0';
        const auto lead = static_cast<unsigned char>((*m_t)[m_i]);
        if (lead < 0x80) return static_cast<char>(lead);
        if (m_i + 1 >= m_t->size()) return '\x80';
        const auto second = static_cast<unsigned char>((*m_t)[m_i + 1]);
        if (lead == 0xA3 && second >= 0xA1 && second <= 0xFE) return static_cast<char>(second - 0x80);
        if (lead == 0xA1 && second == 0xA1) return ' ';
        return '\x80';
    }
    void next() {
        if (atEnd()) return;
        m_i += static_cast<unsigned char>((*m_t)[m_i]) < 0x80 ? 1u : 2u;
    }

private:
    const Text* m_t;
    std::size_t m_i = 0;
};

} // namespace

double TextToNumber(const Text& t) {
    NarrowReader in(t);
    while (!in.atEnd() && IsWhiteSpace(in.peek()))
        in.next();

    // The number in the form from_chars takes: [-]digits[.digits][e[-]digits].
    std::string number;
    bool negative = false;
    if (in.peek() == '+' || in.peek() == '-') {
        negative = in.peek() == '-';
        in.next();
    }
    if (negative) number += '-';

    // Where the first non-zero digit stands, for telling overflow from underflow.
    long long integerDigits = 0;   // significant digits before the point
    long long zerosAfterPoint = 0; // zeros after the point before the first significant digit
    bool significant = false;
    bool anyDigit = false;
    while (IsDigit(in.peek())) {
        const char d = in.peek();
        anyDigit = true;
        if (d != '0') significant = true;
        if (significant) ++integerDigits;
        number += d;
        in.next();
    }
    // A point counts only with a digit after it; otherwise reading stops in front of it.
    bool stopped = false;
    if (in.peek() == '.') {
        NarrowReader afterPoint = in;
        afterPoint.next();
        if (IsDigit(afterPoint.peek())) {
            in = afterPoint;
            number += '.';
            while (IsDigit(in.peek())) {
                const char d = in.peek();
                anyDigit = true;
                if (d != '0') significant = true;
                if (!significant) ++zerosAfterPoint;
                number += d;
                in.next();
            }
        } else {
            stopped = true;
        }
    }
    if (!anyDigit) return 0.0;

    long long exponent = 0;
    {
        const char letter = stopped ? '\0' : in.peek();
        if (letter == 'e' || letter == 'E' || letter == 'd' || letter == 'D') {
            NarrowReader probe = in;
            probe.next();
            bool expNegative = false;
            if (probe.peek() == '+' || probe.peek() == '-') {
                expNegative = probe.peek() == '-';
                probe.next();
            }
            if (IsDigit(probe.peek())) {
                constexpr long long kCap = 1'000'000'000; // far beyond any double; saturate here
                while (IsDigit(probe.peek())) {
                    if (exponent < kCap) exponent = exponent * 10 + (probe.peek() - '0');
                    probe.next();
                }
                if (expNegative) exponent = -exponent;
                number += 'e';
                number += std::to_string(exponent);
            }
        }
    }

    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        const long long magnitude =
            (integerDigits > 0 ? integerDigits - 1 : -(zerosAfterPoint + 1)) + exponent;
        value = magnitude >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
        if (negative) value = -value;
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    return value;
}

std::int32_t IntegerAnswer(const Text& t) {
    std::size_t i = 0;
    while (i < t.size() && IsWhiteSpace(t[i]))
        ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    // Unsigned arithmetic wraps around at 32 bits, as the answer must.
    std::uint32_t value = 0;
    for (; i < t.size() && IsDigit(t[i]); ++i)
        value = value * 10u + static_cast<std::uint32_t>(t[i] - '0');
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

std::int32_t TruncateToInteger(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

Text NumberToText(std::int32_t v) {
    std::array<char, 16> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v);
    return Text(buffer.data(), result.ptr);
}

Text NumberToText(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    if (v == 0.0) return "0"; // also for -0.0
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::general, 13);
    Text out(buffer.data(), result.ptr);
    // to_chars writes the exponent with at least two digits; the files carry at least three.
    const std::size_t e = out.find('e');
    if (e != Text::npos) {
        const std::size_t digits = e + 2; // after the exponent's sign
        const std::size_t count = out.size() - digits;
        if (count < 3) out.insert(digits, 3 - count, '0');
    }
    return out;
}

Text PercentText(const Text& chance) {
    return NumberToText(TextToNumber(chance) * 100);
}

} // namespace mmg
