#include "check/yaml_stages.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace mmg::check::detail {

std::string Names::placeholder(const std::string& original, std::size_t characters) {
    if (auto it = m_placeholders.find(original); it != m_placeholders.end()) {
        return it->second;
    }
    static constexpr std::string_view kDigits =
        "zyxwvutsrqponmlkjihgfedcbaZYXWVUTSRQPONMLKJIHGFEDCBA9876543210";
    std::string p;
    for (std::size_t n = m_placeholders.size(); p.empty() || n != 0; n /= kDigits.size()) {
        p.insert(p.begin(), kDigits[n % kDigits.size()]);
    }
    if (p.size() < characters) {
        p.insert(0, characters - p.size(), 'Z');
    }
    m_placeholders.emplace(original, p);
    m_originals.emplace(p, original);
    return p;
}

// libyaml ends a name before "?", "%", "@" or "`"; SnakeYAML reads them into it ("&l?" is the
// anchor "l?"). Such a name is mended as one libyaml refuses (see LoadYaml).
void Builder::nameReadOn(const yaml_mark_t& start, const yaml_char_t* name) {
    const std::size_t at = byteAt(start.index);
    if (at >= m_text.size() || (m_text[at] != '&' && m_text[at] != '*')) {
        return; // a tag before the anchor: not followed
    }
    const std::size_t length = std::strlen(reinterpret_cast<const char*>(name));
    const std::size_t after = at + 1 + length;
    if (after < m_text.size() && std::string_view("?%@`").find(m_text[after]) != std::string_view::npos) {
        m_retry = Retry{Retry::Name, start.index + 1, start.index + 1 + length, 0};
        fail(ToMark(start), "did not find expected alphabetic or numeric character");
    }
}

// A guessed name that libyaml read as an anchor's or alias's name, at the node's start (or after
// the node's tag).
void Builder::nameGuessed(const yaml_mark_t& start, const yaml_char_t* name) {
    if (m_guesses.empty()) {
        return;
    }
    std::size_t index = start.index;
    std::size_t at = byteAt(index);
    if (at < m_text.size() && m_text[at] == '!') {
        while (at < m_text.size() && std::string_view(" \t\r\n").find(m_text[at]) == std::string_view::npos) {
            at += 1;
            while (at < m_text.size() && (static_cast<unsigned char>(m_text[at]) & 0xC0) == 0x80) {
                ++at;
            }
            ++index;
        }
        while (at < m_text.size() && std::string_view(" \t\r\n").find(m_text[at]) != std::string_view::npos) {
            ++at;
            ++index;
        }
    }
    auto it = std::lower_bound(m_guesses.begin(), m_guesses.end(), index,
                               [](const Guess& g, std::size_t i) { return g.index < i; });
    if (it != m_guesses.end() && it->index == index && it->placeholder == Str(name)) {
        it->name = true;
    }
}

// A guessed name that stood inside a scalar (a quoted text, a plain text after a blank) was read
// as text: its placeholder in the value becomes the name as written again.
void Builder::putBackGuesses(std::string& value, std::size_t start, std::size_t end) {
    auto it = std::lower_bound(m_guesses.begin(), m_guesses.end(), start,
                               [](const Guess& g, std::size_t i) { return g.index < i; });
    std::size_t from = 0;
    for (; it != m_guesses.end() && it->index < end; ++it) {
        if (it->name) {
            continue;
        }
        const std::size_t at = value.find(it->sigil + it->placeholder, from);
        if (at == std::string::npos) {
            continue;
        }
        value.replace(at + 1, it->placeholder.size(), it->original);
        from = at + 1 + it->original.size();
    }
}

std::optional<std::string> PatchName(std::string_view text, const Retry& retry, Names& names,
                                     std::ptrdiff_t& longer) {
    const std::size_t begin = ByteOfIndex(text, retry.start);
    const std::size_t refused = ByteOfIndex(text, retry.at);
    if (refused >= text.size() || begin > refused) {
        return std::nullopt;
    }
    std::size_t end = refused, characters = retry.at - retry.start;
    while (!AtBreakOrBlank(text, end) &&
           std::string_view(":,[]{}/.*&").find(text[end]) == std::string_view::npos) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            ++end;
        }
        ++characters;
    }
    if (end == refused) {
        return std::nullopt; // SnakeYAML ends the name there as well
    }
    const std::string original(text.substr(begin, end - begin));
    std::string patched(text.substr(0, begin));
    const std::string placeholder = names.placeholder(original, characters);
    patched += placeholder;
    patched += text.substr(end);
    longer = static_cast<std::ptrdiff_t>(placeholder.size()) - static_cast<std::ptrdiff_t>(characters);
    return patched;
}

std::size_t GuessedNameCharacter(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
        return std::isalnum(c) != 0 || c == '-' || c == '_' ? 1 : 0;
    }
    const std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (n == 0 || i + n > text.size()) {
        return 0;
    }
    char32_t cp = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    const bool printable = (cp >= 0xA0 && cp <= 0xD7FF && cp != 0x2028 && cp != 0x2029) ||
                           (cp >= 0xE000 && cp <= 0xFFFD && cp != 0xFEFF) ||
                           (cp >= 0x10000 && cp <= 0x10FFFF);
    return printable ? n : 0;
}

// libyaml stops at the first name it refuses, and parsing again for each one reads the file again
// (a file of hundreds of unquoted colour codes, "&6传说之剑"): the names of that common shape
// (letters, digits and characters beyond ASCII after a "&" or "*" that begins a token, ended
// where SnakeYAML ends a name) are all put in as placeholders at once. One that stood inside a
// quoted or plain text is put back in the value when that is read (Builder::putBackGuesses),
// and one in a comment does not matter; the placeholders hold no character that would change how
// the text around them is read. Other names are still mended one at a time.
std::string GuessNames(std::string_view text, Names& names, std::vector<Guess>& guesses) {
    std::string out;
    std::size_t index = 0; // of out, in characters
    std::size_t copied = 0;
    auto charactersOf = [](std::string_view s) {
        return static_cast<std::size_t>(std::count_if(
            s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    };
    // The next "&" and "*" from the walk, found a run of text at a time.
    std::size_t nextAnchor = std::string_view::npos, nextAlias = std::string_view::npos;
    auto next = [&text](std::size_t& at, std::size_t from, char sigil) {
        if (at == std::string_view::npos || at < from) {
            const void* found = std::memchr(text.data() + from, sigil, text.size() - from);
            at = found == nullptr ? text.size()
                                  : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        }
        return at;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        i = std::min(next(nextAnchor, i, '&'), next(nextAlias, i, '*'));
        if (i >= text.size()) {
            break;
        }
        if (i > 0 && std::string_view(" \t\r\n[{,").find(text[i - 1]) == std::string_view::npos) {
            continue;
        }
        std::size_t end = i + 1, characters = 0;
        bool beyondAscii = false;
        while (end < text.size()) {
            const std::size_t n = GuessedNameCharacter(text, end);
            if (n == 0) {
                break;
            }
            beyondAscii = beyondAscii || n > 1;
            end += n;
            ++characters;
        }
        const bool ended = AtBreakOrBlank(text, end) ||
                           std::string_view(":,[]{}/.*&").find(text[end]) != std::string_view::npos;
        if (!beyondAscii || !ended) {
            continue;
        }
        if (out.empty()) {
            out.reserve(text.size());
        }
        const std::string_view before = text.substr(copied, i - copied);
        out += before;
        index += charactersOf(before);
        std::string original(text.substr(i + 1, end - i - 1));
        std::string placeholder = names.placeholder(original, characters);
        out += text[i];
        out += placeholder;
        guesses.push_back(Guess{index, text[i], placeholder, std::move(original)});
        index += 1 + placeholder.size();
        copied = end;
        i = end - 1;
    }
    if (guesses.empty()) {
        return {};
    }
    out += text.substr(copied);
    return out;
}

} // namespace mmg::check::detail
