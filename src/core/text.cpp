#include "core/text.h"

#include "core/gbk_step.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace mmg {

namespace {

// One step of the character walk: a lead byte and its second byte go together.
std::size_t Step(const Text& t, std::size_t i) {
    return i + TextWalkLength(t, i);
}

// The first character start at or after `pos`, walking from the character start `walk`. Runs of
// one-byte characters are passed eight bytes at a time.
std::size_t WalkTo(const Text& t, std::size_t walk, std::size_t pos) {
    while (walk < pos) {
        std::uint64_t eight = 0;
        if (pos - walk >= 8) std::memcpy(&eight, t.data() + walk, 8);
        if (pos - walk >= 8 && (eight & 0x8080808080808080u) == 0)
            walk += 8;
        else
            walk = Step(t, walk);
    }
    return walk;
}

// The Knuth-Morris-Pratt scan for s from byte `from`, with the character walk at `walk`: linear in
// the worst case, whatever s and t hold.
std::size_t FindByKmp(const Text& t, const Text& s, std::size_t from, std::size_t walk) {
    const std::size_t n = t.size();
    const std::size_t m = s.size();
    std::vector<std::size_t> border(m, 0);
    for (std::size_t i = 1, k = 0; i < m; ++i) {
        while (k > 0 && s[i] != s[k])
            k = border[k - 1];
        if (s[i] == s[k]) ++k;
        border[i] = k;
    }
    for (std::size_t i = from, q = 0; i < n; ++i) {
        while (q > 0 && t[i] != s[q])
            q = border[q - 1];
        if (t[i] == s[q]) ++q;
        if (q == m) {
            const std::size_t pos = i + 1 - m;
            walk = WalkTo(t, walk, pos);
            if (walk == pos) return pos;
            q = border[q - 1];
        }
    }
    return Text::npos;
}

// The first occurrence of s in t that begins where a character begins, walking from `start`;
// npos when there is none. The candidates come from memchr on the first byte and a compare,
// which is fast on the program's texts; once the compares have cost more than a few times the
// distance covered, the rest is left to the KMP scan, so the whole stays O(|t| + |s|) and a split
// over a long text stays linear.
std::size_t FindAtCharacter(const Text& t, const Text& s, std::size_t start) {
    const std::size_t n = t.size();
    const std::size_t m = s.size();
    if (start > n) return Text::npos;
    if (m == 0) return start < n ? start : Text::npos;
    if (m > n - start) return Text::npos;

    const char* data = t.data();
    const std::size_t lastStart = n - m;
    std::size_t walk = start;
    std::size_t compared = 0;
    for (std::size_t pos = start; pos <= lastStart;) {
        const void* hit = std::memchr(data + pos, s[0], lastStart - pos + 1);
        if (!hit) return Text::npos;
        const auto candidate = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
        if (std::memcmp(data + candidate + 1, s.data() + 1, m - 1) == 0) {
            walk = WalkTo(t, walk, candidate);
            if (walk == candidate) return candidate;
        }
        compared += m;
        if (compared > 4 * (candidate - start) + 4 * m) return FindByKmp(t, s, candidate + 1, walk);
        pos = candidate + 1;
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

int CharacterCount(const Text& t) {
    int n = 0;
    for (std::size_t i = 0; i < t.size(); i = Step(t, i))
        ++n;
    return n;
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

std::string_view DropFront(std::string_view t, std::size_t n) {
    return t.substr(std::min(n, t.size()));
}

std::string_view DropBack(std::string_view t, std::size_t n) {
    return t.substr(0, t.size() - std::min(n, t.size()));
}

bool ConsumeFront(std::string_view& t, std::string_view s) {
    if (t.substr(0, s.size()) != s) return false;
    t.remove_prefix(s.size());
    return true;
}

bool ConsumeBack(std::string_view& t, std::string_view s) {
    if (t.size() < s.size() || t.substr(t.size() - s.size()) != s) return false;
    t.remove_suffix(s.size());
    return true;
}

std::optional<std::string_view> FromFirst(const Text& t, const Text& s) {
    const int p = FindText(t, s);
    if (p == -1) return std::nullopt;
    return std::string_view(t).substr(static_cast<std::size_t>(p) - 1);
}

} // namespace mmg
