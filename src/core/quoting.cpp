/*
 * Rewrites texts so that they can stand inside quoted YAML strings, and tells which plain values
 * need such quotes. Each function makes one pass over the bytes and keeps no state between calls.
 * The two single-quote functions step by the walk their caller picks, the other two by
 * GbkCharLength.
 */
#include "core/quoting.h"

#include "core/gbk_step.h"

#include <string_view>

#include <cstddef>

namespace mmg {

namespace {

// Bytes of the piece that starts at i: a character as the readers' searches walk it when walking
// characters, else one.
std::size_t PieceLength(const Text& t, std::size_t i, QuoteWalk walk) {
    return walk == QuoteWalk::Characters ? TextWalkLength(t, i) : 1;
}

} // namespace

Text DoubleSingleQuotes(const Text& t, QuoteWalk walk) {
    Text out;
    out.reserve(t.size() + t.size() / 8);
    for (std::size_t i = 0; i < t.size();) {
        const std::size_t n = PieceLength(t, i, walk);
        if (n == 1 && t[i] == '\'') out += '\'';
        out.append(t, i, n);
        i += n;
    }
    return out;
}

Text UndoubleSingleQuotes(const Text& t, QuoteWalk walk) {
    Text out;
    out.reserve(t.size());
    for (std::size_t i = 0; i < t.size();) {
        const std::size_t n = PieceLength(t, i, walk);
        out.append(t, i, n);
        // The first quote of a pair is already appended, so a step of 2 drops the second: '''
        // becomes ''. Undo with the walk that doubled: bytes 81 27 27 made by Bytes keep both
        // quotes under Characters.
        i += (n == 1 && t[i] == '\'' && i + 1 < t.size() && t[i + 1] == '\'') ? 2 : n;
    }
    return out;
}

Text EscapeForDoubleQuotes(const Text& t) {
    Text out;
    out.reserve(t.size() + t.size() / 8);
    for (std::size_t i = 0; i < t.size();) {
        const std::size_t n = GbkCharLength(t, i);
        if (n == 1 && (t[i] == '\\' || t[i] == '"')) out += '\\';
        out.append(t, i, n);
        i += n;
    }
    return out;
}

bool NeedsSingleQuotes(const Text& t) {
    static constexpr std::string_view kIndicators = "-?:,[]{}#&*!|>'\"%@`";
    // The empty test stands first because front() and back() need at least one byte.
    if (t.empty() || t.front() == ' ' || t.back() == ' ' || t.back() == ':') return true;
    if (kIndicators.find(t.front()) != std::string_view::npos) return true;
    for (std::size_t i = 0; i < t.size(); i += GbkCharLength(t, i)) {
        if (t[i] == '\t') return true;
        // A colon or # inside counts only beside a blank: a:b and a#b stay plain.
        if (t[i] == ':' && i + 1 < t.size() && t[i + 1] == ' ') return true;
        if (t[i] == ' ' && i + 1 < t.size() && t[i + 1] == '#') return true;
    }
    return false;
}

} // namespace mmg
