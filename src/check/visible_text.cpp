#include "check/visible_text.h"

#include "core/encoding.h"
#include "core/gbk_step.h"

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

// A surrogate encoded as a character would be (0xED, 0xA0 to 0xBF, a trail byte): what a Windows
// name without its pair becomes. 0 when none starts at i.
char32_t SurrogateAt(std::string_view s, std::size_t i) {
    if (s.size() < i + 3) return 0;
    const auto b0 = static_cast<unsigned char>(s[i]);
    const auto b1 = static_cast<unsigned char>(s[i + 1]);
    const auto b2 = static_cast<unsigned char>(s[i + 2]);
    if (b0 != 0xED || b1 < 0xA0 || b1 > 0xBF || b2 < 0x80 || b2 > 0xBF) return 0;
    return 0xD000 | (static_cast<char32_t>(b1 & 0x3F) << 6) | (b2 & 0x3F);
}

} // namespace

std::string VisibleUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        const std::size_t length = Utf8SequenceAt(utf8, i, c);
        if (length == 0 && (c = SurrogateAt(utf8, i)) != 0) {
            PutEscape(out, c);
            i += 3;
            continue;
        }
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

std::string VisibleName(std::string_view name) {
    std::string shown = VisibleUtf8(name);
#ifdef _WIN32
    // A Windows name holds no "/": each one shown is a separator.
    for (char& c : shown)
        if (c == '/') c = '\\';
#endif
    return shown;
}

Text VisibleGbk(std::string_view gbk) {
    Text out;
    out.reserve(gbk.size());
    for (std::size_t i = 0; i < gbk.size(); ++i) {
        const auto b = static_cast<unsigned char>(gbk[i]);
        // A pair passes as it is; a lone lead byte is a character of its own, as the server reads
        // it, so that a DEL after it is still shown.
        if (GbkCharLength(gbk, i) == 2) {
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
