// The preparation of a file's bytes, the text operations and number conversions on arbitrary texts, each
// checked against a plain reference that follows the rules step by step (slow, but obviously right), and the
// number conversions against the C library in the "C" locale.

#include "core/encoding.h"
#include "core/file_text.h"
#include "core/numbers.h"
#include "core/text.h"
#include "text_input.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace mmg::fuzz {
namespace {

// Aborting makes the fuzzer keep the input as a crash. Unlike assert, this still works when NDEBUG
// is defined.
void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

// A byte from 0x80 up starts a two-byte character, but only when the caller stands on a character
// boundary: a second byte can have any such value too. The cast is needed where char is signed.
bool IsLead(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}

// i must not exceed t.size(), or the unsigned subtraction wraps round. An empty s matches at any
// such place.
bool MatchesAt(const Text& t, std::size_t i, const Text& s) {
    return t.size() - i >= s.size() && t.compare(i, s.size(), s) == 0;
}

// Positions count bytes from 1, a p below 1 means the start, and -1 means not found. The walk
// steps over whole characters, so a match cannot begin on a second byte: "a" is not found in
// "\x81" "a". An empty t gives -1 even for an empty s.
int RefFind(const Text& t, const Text& s, long long p) {
    const long long start = p < 1 ? 0 : p - 1;
    if (start >= static_cast<long long>(t.size())) return -1;
    for (auto i = static_cast<std::size_t>(start); i < t.size(); i += IsLead(t[i]) ? 2 : 1)
        if (MatchesAt(t, i, s)) return static_cast<int>(i) + 1;
    return -1;
}

// s must not be empty, or i would never advance; CheckSearches sees to that. Empty parts in the
// middle are kept but one at the end is dropped: "a::b:" split at ":" gives "a", "" and "b".
std::vector<Text> RefSplit(const Text& t, const Text& s) {
    std::vector<Text> parts;
    std::size_t part = 0, i = 0;
    while (i < t.size()) {
        if (MatchesAt(t, i, s)) {
            parts.push_back(t.substr(part, i - part));
            i += s.size();
            part = i;
        } else {
            i += IsLead(t[i]) ? 2 : 1;
        }
    }
    if (part < t.size()) parts.push_back(t.substr(part));
    return parts;
}

// Counts bytes, not characters, so a two-byte character may be cut in half. substr takes what
// there is when n is too large.
Text RefLeft(const Text& t, long long n) {
    return n <= 0 ? Text{} : t.substr(0, static_cast<std::size_t>(n));
}

Text RefRight(const Text& t, long long n) {
    if (n <= 0) return {};
    // The comparison comes first because size() - n would wrap round for an n above the size.
    return n >= static_cast<long long>(t.size()) ? t : t.substr(t.size() - static_cast<std::size_t>(n));
}

Text RefMid(const Text& t, long long p, long long n) {
    if (p < 1 || n <= 0 || p > static_cast<long long>(t.size())) return {};
    return t.substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(n));
}

// j is the position just behind a, and the search for b starts there. In "a[b]c" between "[" and
// "]", i = 2, j = 3 and k = 4, so one byte from position 3 is the answer, "b". If either text is
// missing the answer is empty.
Text RefBetween(const Text& t, const Text& a, const Text& b) {
    const int i = RefFind(t, a, 1);
    if (i == -1) return {};
    const long long j = i + static_cast<long long>(a.size());
    const int k = RefFind(t, b, j);
    if (k == -1) return {};
    return RefMid(t, j, k - j);
}

// Drops leading ASCII spaces and full-width spaces (A1 A1 in GBK), in any mixture. Other white
// space, such as a tab, stays.
Text RefTrim(const Text& t) {
    std::size_t i = 0;
    for (;;) {
        if (i < t.size() && t[i] == ' ')
            i += 1;
        else if (i + 1 < t.size() && t[i] == '\xA1' && t[i + 1] == '\xA1')
            i += 2;
        else
            return t.substr(i);
    }
}

// The number at the start of t in the C library's own syntax: full-width forms narrowed, white
// space skipped, sign, digits, "." only with a digit after it, an exponent letter e E d D.
double RefTextToNumber(const Text& t) {
    // Any two-byte character that is neither a full-width form nor the full-width space becomes
    // one \x80, which no later step accepts, so the number ends there.
    std::string narrow;
    for (std::size_t i = 0; i < t.size();) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (c < 0x80) {
            narrow += static_cast<char>(c);
            i += 1;
            continue;
        }
        const auto second = i + 1 < t.size() ? static_cast<unsigned char>(t[i + 1]) : 0;
        // The full-width forms lie 0x80 above their ASCII twins in the second byte: A3 B1 gives
        // 0x31, the digit 1.
        if (c == 0xA3 && second >= 0xA1 && second <= 0xFE)
            narrow += static_cast<char>(second - 0x80);
        else if (c == 0xA1 && second == 0xA1)
            narrow += ' ';
        else
            narrow += '\x80';
        i += 2;
    }
    const auto digit = [&](std::size_t i) {
        return i < narrow.size() && narrow[i] >= '0' && narrow[i] <= '9';
    };
    std::size_t i = 0;
    // strchr also finds the terminating zero of its list, so a zero character has to be ruled out
    // separately.
    while (i < narrow.size() && std::strchr(" \t\r\n\v\f", narrow[i]) && narrow[i] != '\0')
        ++i;
    std::string number;
    if (i < narrow.size() && (narrow[i] == '+' || narrow[i] == '-')) number += narrow[i++];
    bool anyDigit = false;
    while (digit(i)) {
        number += narrow[i++];
        anyDigit = true;
    }
    // A point with no digit after it ends the number, exponent included: "1.e5" is 1 here, while
    // strtod given the whole text would read 100000.
    bool stopped = false;
    if (i < narrow.size() && narrow[i] == '.') {
        if (digit(i + 1)) {
            number += narrow[i++];
            while (digit(i)) {
                number += narrow[i++];
                anyDigit = true;
            }
        } else {
            stopped = true;
        }
    }
    // A sign alone gives plain 0.0, not -0.0, and SameNumber tells the two apart.
    if (!anyDigit) return 0.0;
    if (!stopped && i < narrow.size() && std::strchr("eEdD", narrow[i]) && narrow[i] != '\0') {
        std::size_t j = i + 1;
        // The letter is always written as e, because strtod does not take D. It joins the number
        // only if a digit follows: "1D3" gives 1000 and "2e+" gives 2.
        std::string exponent = "e";
        if (j < narrow.size() && (narrow[j] == '+' || narrow[j] == '-')) exponent += narrow[j++];
        if (digit(j)) {
            while (digit(j))
                exponent += narrow[j++];
            number += exponent;
        }
    }
    return std::strtod(number.c_str(), nullptr);
}

// Minus zero is written "0" too, where printf would give "-0". The caller passes finite values
// only.
Text RefNumberToText(double v) {
    if (v == 0.0) return "0";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.13g", v);
    std::string out = buffer;
    const std::size_t e = out.find('e');
    // The exponent is padded to at least three digits: "1e-05" has two digits behind its sign, so
    // one zero goes in and it becomes "1e-005".
    if (e != std::string::npos && out.size() - (e + 2) < 3)
        out.insert(e + 2, 3 - (out.size() - (e + 2)), '0');
    return out;
}

// Reads the leading digits modulo 2^32 and takes the result as signed: "4294967297" gives 1 and
// "2147483648" gives -2147483648. Reducing at each digit keeps the product within 64 bits.
std::int32_t RefIntegerAnswer(const Text& t) {
    std::size_t i = 0;
    while (i < t.size() && std::strchr(" \t\r\n\v\f", t[i]) && t[i] != '\0')
        ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    std::uint64_t value = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
        value = (value * 10 + static_cast<std::uint64_t>(t[i] - '0')) % (std::uint64_t{1} << 32);
    // The outer remainder brings "-0" back from 2^32 to 0.
    if (negative) value = ((std::uint64_t{1} << 32) - value) % (std::uint64_t{1} << 32);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// == alone would take 0.0 and -0.0 as equal and a NaN as different from itself.
bool SameNumber(double a, double b) {
    return (a == b && std::signbit(a) == std::signbit(b)) || (std::isnan(a) && std::isnan(b));
}

void CheckSearches(const Text& t, const Text& s, std::int32_t p) {
    Check(FindText(t, s, p) == RefFind(t, s, p), "FindText from p");
    Check(FindText(t, s) == RefFind(t, s, 1), "FindText");
    if (!s.empty()) Check(SplitText(t, s) == RefSplit(t, s), "SplitText");
    // With the whole of t as the closing text the reference answer is always empty: t cannot occur
    // again behind a found s, and an empty s leaves nothing between.
    Check(TextBetween(t, s, t) == RefBetween(t, s, t), "TextBetween");
}

void CheckTexts(const TextInput& in) {
    const Text& t = in.t;
    CheckSearches(t, in.s, in.p);
    CheckSearches(t, in.u, in.n);
    CheckSearches(in.s, in.u, in.p);
    Check(TextBetween(t, in.s, in.u) == RefBetween(t, in.s, in.u), "TextBetween");
    Check(TextBetween(t, in.u, in.s) == RefBetween(t, in.u, in.s), "TextBetween");
    // An empty delimiter is checked here, apart from RefSplit: the whole text is the only part,
    // and an empty text has no parts.
    Check(SplitText(t, "") == (t.empty() ? std::vector<Text>{} : std::vector<Text>{t}), "SplitText empty");

    Check(LeftText(t, in.n) == RefLeft(t, in.n), "LeftText");
    Check(RightText(t, in.n) == RefRight(t, in.n), "RightText");
    Check(MidText(t, in.p, in.n) == RefMid(t, in.p, in.n), "MidText");
    // Swapping n and p, as with s and u above, gets a second case from the same input.
    Check(MidText(t, in.n, in.p) == RefMid(t, in.n, in.p), "MidText");
    Check(TextLength(t) == static_cast<int>(t.size()), "TextLength");
    Check(TrimLeadingSpaces(t) == RefTrim(t), "TrimLeadingSpaces");
}

void CheckNumbers(const TextInput& in) {
    for (const Text* t : {&in.t, &in.s, &in.u}) {
        const double value = TextToNumber(*t);
        Check(SameNumber(value, RefTextToNumber(*t)), "TextToNumber");
        Check(IntegerAnswer(*t) == RefIntegerAnswer(*t), "IntegerAnswer");
        (void)PercentText(*t);
        (void)TruncateToInteger(value);
    }
    // v comes from raw bits, so it may be NaN or infinite. Dividing n by 64 gives an exact
    // fraction of either sign.
    for (const double v : {in.v, TextToNumber(in.t), static_cast<double>(in.n) / 64.0}) {
        // Both conversions run before the tests for NaN and infinity, so those values pass through
        // them as well, though their written text is not compared.
        const Text written = NumberToText(v);
        const std::int32_t truncated = TruncateToInteger(v);
        if (std::isnan(v)) {
            Check(truncated == 0, "TruncateToInteger NaN");
            continue;
        }
        // The limits are tested before the cast, because casting a double outside the int32 range
        // is undefined. 1e13 has to give 2147483647.
        const double whole = std::trunc(v);
        Check(truncated == (whole >= 2147483647.0    ? std::numeric_limits<std::int32_t>::max()
                            : whole <= -2147483648.0 ? std::numeric_limits<std::int32_t>::min()
                                                     : static_cast<std::int32_t>(whole)),
              "TruncateToInteger");
        if (std::isinf(v)) continue;
        Check(written == RefNumberToText(v), "NumberToText double");
        // Thirteen digits read back and written again give the same thirteen digits.
        Check(NumberToText(TextToNumber(written)) == written, "NumberToText round trip");
    }
    // A double holds every 32-bit integer exactly, so the way through text must give back the very
    // same value.
    for (const std::int32_t v : {in.n, in.p}) {
        const Text written = NumberToText(v);
        Check(written == std::to_string(v), "NumberToText integer");
        Check(IntegerAnswer(written) == v, "IntegerAnswer round trip");
        Check(TextToNumber(written) == static_cast<double>(v), "TextToNumber of an integer");
    }
}

// A file's text as the rules say it, a byte at a time: refused with a UTF-16 mark or a NUL byte;
// otherwise decoded as its encoding is recognised (refused with a character GBK cannot hold), and
// each CR LF, lone CR and lone LF becomes one CR LF.
FileText RefPrepareFileText(std::string_view b) {
    FileText out;
    // The mark is looked for before zero bytes, since UTF-16 text is usually full of them and
    // would otherwise be refused for the wrong reason.
    if (b.size() >= 2 && ((b[0] == '\xFF' && b[1] == '\xFE') || (b[0] == '\xFE' && b[1] == '\xFF'))) {
        out.refusal = FileTextRefusal::Utf16;
        return out;
    }
    for (char c : b)
        if (c == '\0') {
            out.refusal = FileTextRefusal::ZeroByte;
            return out;
        }
    // The decoding is the core's own. What this reference works out for itself is the order of the
    // refusals and the line ends.
    const DecodedFile decoded = DecodeFileBytes(b, FileEncoding::Gbk);
    if (!decoded.text) {
        out.refusal = decoded.malformed ? FileTextRefusal::Malformed : FileTextRefusal::NotGbk;
        return out;
    }
    const std::string& t = *decoded.text;
    // Going byte by byte is enough because CR and LF are never the second byte of a GBK character.
    // "a\r\rb\n" becomes "a\r\n\r\nb\r\n".
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\r') {
            out.text += "\r\n";
            if (i + 1 < t.size() && t[i + 1] == '\n') ++i;
        } else if (t[i] == '\n') {
            out.text += "\r\n";
        } else {
            out.text += t[i];
        }
    }
    return out;
}

void CheckFileText(std::string_view bytes) {
    const FileText got = PrepareFileText(bytes);
    const FileText want = RefPrepareFileText(bytes);
    // The texts are compared after a refusal too, so a refused file has to leave the text empty.
    Check(got.refusal == want.refusal && got.text == want.text, "PrepareFileText");
    // Prepared GBK text is prepared already (unless its bytes read as UTF-8 too).
    if (got.refusal == FileTextRefusal::None &&
        RecogniseEncoding(got.text, FileEncoding::Gbk) == FileEncoding::Gbk) {
        const FileText again = PrepareFileText(got.text);
        Check(again.refusal == FileTextRefusal::None && again.text == got.text, "PrepareFileText twice");
    }
}

} // namespace
} // namespace mmg::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const mmg::Text fromBytes = mmg::TextFromBytes(bytes);
    // Without a zero byte find gives npos, and substr then takes all the bytes.
    mmg::fuzz::Check(fromBytes == bytes.substr(0, bytes.find('\0')), "TextFromBytes");
    mmg::fuzz::Check(mmg::BytesOfText(fromBytes) == fromBytes, "BytesOfText");

    mmg::fuzz::CheckFileText(bytes);

    // The same bytes are used twice, whole as a file above and taken apart into arguments here.
    const mmg::fuzz::TextInput in = mmg::fuzz::ParseTextInput(bytes);
    mmg::fuzz::CheckTexts(in);
    mmg::fuzz::CheckNumbers(in);
    return 0;
}
