#include "check/yaml_tabs.h"

#include <yaml.h>

#include <memory>
#include <vector>

namespace mmg::check {

namespace {

bool StartsCharacter(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

bool IsBreakAt(std::string_view text, std::size_t i) {
    const std::string_view rest = text.substr(i);
    return rest[0] == '\n' || rest[0] == '\r' || rest.starts_with("\xC2\x85") ||
           rest.starts_with("\xE2\x80\xA8") || rest.starts_with("\xE2\x80\xA9");
}

// The whitespace, line breaks and comments between two tokens, [from, to) in bytes: the first tab
// that is neither in a comment nor on the line of a plain scalar that ends where the gap begins.
std::optional<std::size_t> TabInGap(std::string_view text, std::size_t from, std::size_t to,
                                    bool afterPlain) {
    bool inComment = false;
    for (std::size_t i = from; i < to && i < text.size(); ++i) {
        if (IsBreakAt(text, i)) {
            inComment = false;
            afterPlain = false;
        } else if (text[i] == '#') {
            inComment = true;
        } else if (text[i] == '\t' && !inComment && !afterPlain) {
            return i;
        }
    }
    return std::nullopt;
}

// A block scalar's header: after '|' or '>' and its indicators SnakeYAML skips only spaces to the
// comment or the line's end.
std::optional<std::size_t> TabInBlockHeader(std::string_view text, std::size_t start) {
    std::size_t i = start + 1;
    while (i < text.size() && (text[i] == '+' || text[i] == '-' || (text[i] >= '0' && text[i] <= '9')))
        ++i;
    for (; i < text.size() && !IsBreakAt(text, i) && text[i] != '#'; ++i)
        if (text[i] == '\t') return i;
    return std::nullopt;
}

// A plain scalar over several lines: SnakeYAML skips only spaces (and blank lines) at the start of
// each further line, so a tab there ends the scalar and starts no token.
std::optional<std::size_t> TabInPlainContinuation(std::string_view text, std::size_t from, std::size_t to) {
    bool lineStart = false;
    for (std::size_t i = from; i < to && i < text.size(); ++i) {
        if (IsBreakAt(text, i))
            lineStart = true;
        else if (text[i] == '\t' && lineStart)
            return i;
        else if (text[i] != ' ')
            lineStart = false;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::size_t> TabSnakeYamlRefuses(std::string_view utf8) {
    // Most files hold no tab at all: no second scan for them.
    if (utf8.find('\t') == std::string_view::npos) return std::nullopt;
    // libyaml's marks count characters; the gaps are read in bytes.
    std::vector<std::size_t> offsets;
    offsets.reserve(utf8.size() + 1);
    for (std::size_t i = 0; i < utf8.size(); ++i)
        if (StartsCharacter(utf8[i])) offsets.push_back(i);
    offsets.push_back(utf8.size());
    const auto byteOf = [&](std::size_t index) {
        return index < offsets.size() ? offsets[index] : utf8.size();
    };

    yaml_parser_t parser;
    if (yaml_parser_initialize(&parser) == 0) return std::nullopt;
    std::unique_ptr<yaml_parser_t, void (*)(yaml_parser_t*)> owner(&parser, yaml_parser_delete);
    static const unsigned char kNothing[1] = {0};
    const auto* input = utf8.empty() ? kNothing : reinterpret_cast<const unsigned char*>(utf8.data());
    yaml_parser_set_input_string(&parser, input, utf8.size());
    yaml_parser_set_encoding(&parser, YAML_UTF8_ENCODING);

    std::size_t end = 0; // the furthest any token reached, in characters
    bool endIsPlain = false;
    for (;;) {
        yaml_token_t token;
        if (yaml_parser_scan(&parser, &token) == 0) {
            // SnakeYAML's reader checks the characters ahead of its scanner: the reader's error is
            // the server's too.
            if (parser.error == YAML_READER_ERROR) return std::nullopt;
            // Up to the token libyaml was reading (a quoted scalar, a key waiting for its ':'),
            // which may hold tabs of its own, and no further.
            std::size_t stop = parser.problem_mark.index;
            if (parser.context != nullptr && parser.context_mark.index < stop)
                stop = parser.context_mark.index;
            return TabInGap(utf8, byteOf(end), byteOf(stop), endIsPlain);
        }
        std::unique_ptr<yaml_token_t, void (*)(yaml_token_t*)> held(&token, yaml_token_delete);
        if (token.type == YAML_STREAM_END_TOKEN) return TabInGap(utf8, byteOf(end), utf8.size(), endIsPlain);
        const std::size_t start = token.start_mark.index;
        if (start > end)
            if (const auto tab = TabInGap(utf8, byteOf(end), byteOf(start), endIsPlain)) return tab;
        if (token.type == YAML_SCALAR_TOKEN && (token.data.scalar.style == YAML_LITERAL_SCALAR_STYLE ||
                                                token.data.scalar.style == YAML_FOLDED_SCALAR_STYLE))
            if (const auto tab = TabInBlockHeader(utf8, byteOf(start))) return tab;
        if (token.type == YAML_SCALAR_TOKEN && token.data.scalar.style == YAML_PLAIN_SCALAR_STYLE)
            if (const auto tab = TabInPlainContinuation(utf8, byteOf(start), byteOf(token.end_mark.index)))
                return tab;
        if (token.end_mark.index > end || (token.end_mark.index == end && token.type == YAML_SCALAR_TOKEN)) {
            end = token.end_mark.index;
            endIsPlain =
                token.type == YAML_SCALAR_TOKEN && token.data.scalar.style == YAML_PLAIN_SCALAR_STYLE;
        }
    }
}

} // namespace mmg::check
