#pragma once
// Random GBK texts for the round-trip properties: one- and two-byte characters mixed with the
// pieces that the file formats are built from (key texts, separators, blanks, quotes, CR and LF),
// so that a generated form often holds exactly what a reader might trip over.

#include "core/text.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace mmg::test {

// True when t holds s where a character begins (as the readers search).
inline bool Holds(const Text& t, const Text& s) {
    return FindText(t, s) != -1;
}

inline bool HoldsNone(const Text& t, const std::vector<Text>& keys) {
    for (const Text& key : keys)
        if (Holds(t, key)) return false;
    return true;
}

inline bool EndsWith(const Text& t, const Text& s) {
    return t.size() >= s.size() && t.compare(t.size() - s.size(), s.size(), s) == 0;
}

// True when t followed by the separator s holds s only there: a split at s finds t whole.
inline bool SplitsOnlyAtEnd(const Text& t, const Text& s) {
    return FindText(t + s, s) == TextLength(t) + 1;
}

class RandomTexts {
public:
    // pieces: the texts of one format that are worth putting into its fields now and then.
    RandomTexts(std::uint32_t seed, std::vector<Text> pieces) : m_rng(seed), m_pieces(std::move(pieces)) {}

    int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }
    bool chance(int percent) { return number(1, 100) <= percent; }

    // A list length: mostly short, now and then empty or long.
    int count() { return chance(15) ? 0 : chance(10) ? number(10, 40) : number(1, 5); }

    // A text of up to maxPieces characters or pieces that `allowed` accepts.
    Text text(int maxPieces, const std::function<bool(const Text&)>& allowed) {
        for (;;) {
            Text t;
            const int n = chance(10) ? 0 : number(1, maxPieces);
            for (int i = 0; i < n; ++i)
                t += piece();
            // No text holds a zero byte: a file is read up to its first one.
            if (t.find('\0') == Text::npos && allowed(t)) return t;
        }
    }
    Text text(int maxPieces = 12) {
        return text(maxPieces, [](const Text&) { return true; });
    }

    // One of the given texts.
    const Text& pick(const std::vector<Text>& from) {
        return from[static_cast<std::size_t>(number(0, static_cast<int>(from.size()) - 1))];
    }

    std::int32_t integer() {
        if (chance(70)) return number(-5, 100);
        return static_cast<std::int32_t>(m_rng());
    }

private:
    Text piece() {
        const int kind = number(1, 100);
        if (kind <= 40) return Text(1, static_cast<char>(number(0x20, 0x7E))); // printable ASCII
        if (kind <= 50) return Text(1, " :|'\"-\r\n\t"[number(0, 8)]);         // format bytes
        if (kind <= 55) return Text(1, static_cast<char>(number(0x01, 0x1F))); // control bytes
        if (kind <= 85) {
            // A two-byte character: lead 0x81-0xFE, second byte 0x40-0xFE without 0x7F; the second
            // byte may be ASCII-looking (0x40-0x7E holds "|", letters, "~").
            int second = number(0x40, 0xFD);
            if (second >= 0x7F) ++second;
            return Text{static_cast<char>(number(0x81, 0xFE)), static_cast<char>(second)};
        }
        if (kind <= 90) return "\xA1\xA1"; // the full-width blank
        return pick(m_pieces);
    }

    std::mt19937 m_rng;
    std::vector<Text> m_pieces;
};

} // namespace mmg::test
