#include "check/visible_text.h"

#include "core/encoding.h"

namespace mmg::check {

namespace {

constexpr char kDigits[] = "0123456789abcdef";

// Whether c would act rather than show: the C0 and C1 controls, DEL, the bidirectional embeddings,
// overrides and isolates, and the Unicode line and paragraph separators.
bool Acts(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
}

void PutEscape(std::string& out, char32_t c) {
    switch (c) {
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    default:
        break;
    }
    if (c < 0x80) {
        out += "\\x";
        out += kDigits[(c >> 4) & 0xF];
        out += kDigits[c & 0xF];
        return;
    }
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kDigits[(c >> shift) & 0xF];
}

} // namespace

std::string VisibleUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        const std::size_t length = Utf8SequenceAt(utf8, i, c);
        if (length == 0) {
            // A byte that is no part of a character: "\x" and its two digits.
            const auto b = static_cast<unsigned char>(utf8[i]);
            out += "\\x";
            out += kDigits[b >> 4];
            out += kDigits[b & 0xF];
            ++i;
            continue;
        }
        if (Acts(c))
            PutEscape(out, c);
        else
            out.append(utf8.substr(i, length));
        i += length;
    }
    return out;
}

Text VisibleGbk(std::string_view gbk) {
    Text out;
    out.reserve(gbk.size());
    for (std::size_t i = 0; i < gbk.size(); ++i) {
        const auto b = static_cast<unsigned char>(gbk[i]);
        // A pair's lead byte and its trail byte (0x40 and above) pass as they are.
        if (b >= 0x81 && b <= 0xFE && i + 1 < gbk.size() && static_cast<unsigned char>(gbk[i + 1]) >= 0x40) {
            out.append(gbk.substr(i, 2));
            ++i;
        } else if (b < 0x20 || b == 0x7F) {
            PutEscape(out, b);
        } else {
            out += gbk[i];
        }
    }
    return out;
}

} // namespace mmg::check
