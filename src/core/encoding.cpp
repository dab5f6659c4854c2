/*
 * Tells GBK file bytes from UTF-8 ones and converts between them, keeping text in GBK inside the
 * program. On a read, DecodeFileBytes first asks RecogniseEncoding, which surveys the bytes with
 * the same sequence decoder that later finds the character to report. A refused file yields the
 * character and its line instead of text. On a write, EncodeFileText goes the other way. Nothing
 * is kept between calls.
 */
#include "core/encoding.h"

#include "core/gbk.h"

namespace mmg {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

struct Utf8Survey {
    bool wellFormed = true;
    bool wide = false; // a character from U+0800 up
};

// Stops at the first malformed sequence with both flags false. Empty or pure ASCII input is well
// formed but not wide, so it says nothing for either encoding.
Utf8Survey SurveyUtf8(std::string_view s) {
    Utf8Survey survey;
    for (std::size_t i = 0; i < s.size();) {
        char32_t c = 0;
        const std::size_t length = Utf8SequenceAt(s, i, c);
        if (length == 0) return {false, false};
        survey.wide = survey.wide || c >= 0x800;
        i += length;
    }
    return survey;
}

constexpr std::string_view kEuroSign = "\xE2\x82\xAC";

// Whether a UTF-8 text has a GBK form that a box would take.
bool Enterable(std::string_view utf8) {
    return utf8.find(kEuroSign) == std::string_view::npos && Utf8ToGbk(utf8).has_value();
}

} // namespace

// Returns the sequence's length in bytes, or 0 when malformed or cut short, leaving codePoint
// untouched. The caller must keep i below s.size(), as the lead byte is read unchecked. E4 B8 AD
// gives 4, then 0x138, then U+4E2D, length 3.
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i, char32_t& codePoint) {
    const auto byte = [&s](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t value = 0, least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1Fu, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07u, least = 0x10000;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (byte(i + k) & 0x3Fu);
    }
    // The lead byte alone does not rule these out: E0 80 80 is an overlong 0, ED A0 80 a
    // surrogate, F4 90 80 80 is 0x110000.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    codePoint = value;
    return length;
}

// Expects a valid code point; surrogates and values above U+10FFFF are not checked for here.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::optional<std::string> EncodeFileText(const Text& text, FileEncoding encoding) {
    if (encoding == FileEncoding::Gbk) return text;
    return GbkToUtf8(text);
}

bool IsUtf8(std::string_view bytes) {
    return SurveyUtf8(bytes).wellFormed;
}

FileEncoding RecogniseEncoding(std::string_view bytes, FileEncoding choice) {
    // The mark decides before the survey, so marked bytes count as UTF-8 even when malformed;
    // DecodeFileBytes then reports the bad byte.
    if (bytes.starts_with(kUtf8Mark)) return FileEncoding::Utf8;
    const Utf8Survey survey = SurveyUtf8(bytes);
    if (!survey.wellFormed) return FileEncoding::Gbk;
    // Chinese in UTF-8 takes three bytes a character, and is often GBK as well (of rarer
    // characters); GBK Chinese that is UTF-8 as well decodes to two-byte characters almost always.
    return survey.wide ? FileEncoding::Utf8 : choice;
}

DecodedFile DecodeFileBytes(std::string_view bytes, FileEncoding choice) {
    DecodedFile decoded;
    decoded.encoding = RecogniseEncoding(bytes, choice);
    if (decoded.encoding == FileEncoding::Gbk) {
        decoded.text = Text(bytes);
        return decoded;
    }
    if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
    if (Enterable(bytes)) {
        decoded.text = Utf8ToGbk(bytes);
        return decoded;
    }
    // Name the first character without a GBK form (or the first malformed byte after a mark).
    int line = 1;
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        std::size_t length = Utf8SequenceAt(bytes, i, c);
        const bool malformed = length == 0;
        // A length of 0 would stall the loop; c then holds the raw byte, not a code point.
        if (malformed) length = 1, c = static_cast<unsigned char>(bytes[i]);
        const std::string_view character = bytes.substr(i, length);
        if (malformed || !Enterable(character)) {
            decoded.malformed = malformed;
            decoded.refusedCharacter = std::string(character);
            decoded.refusedCodePoint = c;
            decoded.refusedLine = line;
            return decoded;
        }
        if (c == '\n' || (c == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) ++line;
        i += length;
    }
    // Reached when each character passed alone though the whole did not; no refused character is
    // set.
    decoded.text = Utf8ToGbk(bytes);
    return decoded;
}

} // namespace mmg
