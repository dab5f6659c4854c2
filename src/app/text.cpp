#include "app/text.h"

#include <algorithm>
#include <climits>
#include <cstddef>

namespace mmg {

namespace {

bool IsLeadByte(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}

// One step of the character walk: a lead byte and its second byte go together.
std::size_t Step(const Text& t, std::size_t i) {
    return IsLeadByte(t[i]) ? i + 2 : i + 1;
}

// The first occurrence of s in t that begins where a character begins, walking from `start`;
// npos when there is none. Runs in O(|t| + |s|): the candidates come from a Knuth-Morris-Pratt
// scan, and the walk only moves forward, so a long delimiter over a long text stays linear.
std::size_t FindAtCharacter(const Text& t, const Text& s, std::size_t start) {
    const std::size_t n = t.size();
    const std::size_t m = s.size();
    if (start > n) return Text::npos;
    if (m == 0) return start < n ? start : Text::npos;
    if (m == 1) {
        for (std::size_t i = start; i < n; i = Step(t, i))
            if (t[i] == s[0]) return i;
        return Text::npos;
    }
    if (m > n - start) return Text::npos;

    std::vector<std::size_t> border(m, 0);
    for (std::size_t i = 1, k = 0; i < m; ++i) {
        while (k > 0 && s[i] != s[k])
            k = border[k - 1];
        if (s[i] == s[k]) ++k;
        border[i] = k;
    }
    std::size_t walk = start;
    for (std::size_t i = start, q = 0; i < n; ++i) {
        while (q > 0 && t[i] != s[q])
            q = border[q - 1];
        if (t[i] == s[q]) ++q;
        if (q == m) {
            const std::size_t pos = i + 1 - m;
            while (walk < pos)
                walk = Step(t, walk);
            if (walk == pos) return pos;
            q = border[q - 1];
        }
    }
    return Text::npos;
}

int ToPosition(std::size_t index) {
    return index >= static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(index) + 1;
}

} // namespace

int TextLength(const Text& t) {
    return static_cast<int>(std::min<std::size_t>(t.size(), INT_MAX));
}

Text LeftText(const Text& t, int n) {
    if (n <= 0) return {};
    return t.substr(0, static_cast<std::size_t>(n));
}

Text RightText(const Text& t, int n) {
    if (n <= 0) return {};
    const auto count = static_cast<std::size_t>(n);
    return count >= t.size() ? t : t.substr(t.size() - count);
}

Text MidText(const Text& t, int p, int n) {
    if (p < 1 || n <= 0 || static_cast<std::size_t>(p) > t.size()) return {};
    return t.substr(static_cast<std::size_t>(p) - 1, static_cast<std::size_t>(n));
}

int FindText(const Text& t, const Text& s, int p) {
    const std::size_t start = p < 1 ? 0 : static_cast<std::size_t>(p) - 1;
    if (start >= t.size()) return -1;
    const std::size_t found = FindAtCharacter(t, s, start);
    return found == Text::npos ? -1 : ToPosition(found);
}

std::vector<Text> SplitText(const Text& t, const Text& s) {
    std::vector<Text> parts;
    if (t.empty()) return parts;
    // An empty delimiter never matches in this program; keep the text whole rather than loop.
    if (s.empty()) return {t};
    std::size_t partStart = 0;
    for (;;) {
        const std::size_t found = FindAtCharacter(t, s, partStart);
        if (found == Text::npos) break;
        parts.emplace_back(t, partStart, found - partStart);
        partStart = found + s.size();
    }
    if (partStart < t.size()) parts.emplace_back(t, partStart);
    return parts;
}

Text TrimLeadingSpaces(const Text& t) {
    std::size_t i = 0;
    while (i < t.size()) {
        if (t[i] == ' ')
            i += 1;
        else if (t[i] == '\xA1' && i + 1 < t.size() && t[i + 1] == '\xA1')
            i += 2;
        else
            break;
    }
    return t.substr(i);
}

Text TextBetween(const Text& t, const Text& a, const Text& b) {
    const int i = FindText(t, a);
    if (i == -1) return {};
    const int j = i + TextLength(a);
    const int k = FindText(t, b, j);
    if (k == -1) return {};
    return MidText(t, j, k - j);
}

Text TextFromBytes(std::string_view bytes) {
    const std::size_t zero = bytes.find('\0');
    return Text(bytes.substr(0, zero));
}

std::string BytesOfText(const Text& t) {
    return t;
}

} // namespace mmg
