#include "check/yaml_stages.h"

#include <algorithm>
#include <memory>

namespace mmg::check::detail {

namespace {

// A token of the text, where it stands, as libyaml's scanner gave it.
struct Extent {
    std::size_t start, end; // character indexes, as libyaml's marks count them
    std::size_t startLine;  // 0-based
    yaml_token_type_t type;
    yaml_scalar_style_t style;
};

struct Tokens {
    std::vector<Extent> extents;
    std::size_t scanned = std::string_view::npos; // all of the text, unless the scanner fails
};

// The tokens libyaml's scanner reads from the text, as far as it reads them.
std::optional<Tokens> ScanTokens(std::string_view text) {
    Tokens tokens;
    yaml_parser_t parser;
    if (yaml_parser_initialize(&parser) == 0) {
        return std::nullopt;
    }
    std::unique_ptr<yaml_parser_t, void (*)(yaml_parser_t*)> owner(&parser, yaml_parser_delete);
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    yaml_parser_set_encoding(&parser, YAML_UTF8_ENCODING);
    std::size_t returned = 0; // where the last token the scanner gave ends
    // Brackets nested deeper than SnakeYAML allows end the load at the bracket, before any
    // tab after it; and libyaml's scanner slows with the square of their depth, so a file of
    // brackets alone would hold the check for minutes.
    std::size_t flowDepth = 0;
    for (;;) {
        yaml_token_t token;
        if (yaml_parser_scan(&parser, &token) == 0) {
            // Tokens it had read but not given yet are unknown: only the text before those
            // is judged.
            tokens.scanned = std::min(parser.problem_mark.index, returned);
            break;
        }
        std::unique_ptr<yaml_token_t, void (*)(yaml_token_t*)> held(&token, yaml_token_delete);
        returned = token.end_mark.index;
        if (token.type == YAML_STREAM_END_TOKEN) {
            break;
        }
        if (token.type == YAML_FLOW_SEQUENCE_START_TOKEN || token.type == YAML_FLOW_MAPPING_START_TOKEN) {
            if (++flowDepth > kNestingDepthLimit + 1) {
                tokens.scanned = returned;
                break;
            }
        } else if ((token.type == YAML_FLOW_SEQUENCE_END_TOKEN ||
                    token.type == YAML_FLOW_MAPPING_END_TOKEN) &&
                   flowDepth > 0) {
            --flowDepth;
        }
        if (token.end_mark.index > token.start_mark.index) {
            tokens.extents.push_back(
                Extent{token.start_mark.index, token.end_mark.index, token.start_mark.line, token.type,
                       token.type == YAML_SCALAR_TOKEN ? token.data.scalar.style : YAML_ANY_SCALAR_STYLE});
        }
    }
    return tokens;
}

// The walk over the text beside its tokens: where it stands and what it has passed.
struct TabWalk {
    std::size_t next = 0;             // the first token not yet behind the walk
    const Extent* previous = nullptr; // the last token that ended at or before the walk
    bool comment = false;
    bool blankSinceLineStart = true; // nothing but blanks yet on this line
    bool blankSincePrevious = true;  // nothing but blanks since the previous token's end
    Mark mark{1, 1};
    std::size_t index = 0; // in characters
};

// Whether SnakeYAML reads over a tab at the walk's place, inside the given token or between two.
bool TabHarmless(const TabWalk& walk, const Extent* inside) {
    if (inside == nullptr) {
        return walk.previous != nullptr && walk.previous->type == YAML_SCALAR_TOKEN &&
               walk.previous->style == YAML_PLAIN_SCALAR_STYLE && walk.blankSincePrevious;
    }
    if (inside->type != YAML_SCALAR_TOKEN || inside->style == YAML_SINGLE_QUOTED_SCALAR_STYLE ||
        inside->style == YAML_DOUBLE_QUOTED_SCALAR_STYLE) {
        return true;
    }
    if (inside->style == YAML_PLAIN_SCALAR_STYLE) {
        return !walk.blankSinceLineStart;
    }
    return walk.mark.line - 1 > inside->startLine;
}

// Whether a "#" at the walk's place begins a comment (also on a block scalar's header).
bool StartsComment(const TabWalk& walk, const Extent* inside) {
    return inside == nullptr ||
           (inside->type == YAML_SCALAR_TOKEN &&
            (inside->style == YAML_LITERAL_SCALAR_STYLE || inside->style == YAML_FOLDED_SCALAR_STYLE) &&
            walk.mark.line - 1 == inside->startLine);
}

// The first tab SnakeYAML refuses, walking the text character by character beside its tokens.
std::optional<Mark> FirstRefusedTab(std::string_view text, const Tokens& tokens) {
    const std::vector<Extent>& extents = tokens.extents;
    TabWalk walk;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) {
            continue; // inside a character
        }
        if (walk.index >= tokens.scanned) {
            return std::nullopt; // the scanner's own error comes first
        }
        while (walk.next < extents.size() && extents[walk.next].end <= walk.index) {
            walk.previous = &extents[walk.next++];
            walk.blankSincePrevious = true;
        }
        const Extent* inside = walk.next < extents.size() && extents[walk.next].start <= walk.index
                                   ? &extents[walk.next]
                                   : nullptr;
        if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
                ++walk.index;
            }
            ++walk.index;
            ++walk.mark.line;
            walk.mark.column = 1;
            walk.comment = false;
            walk.blankSinceLineStart = true;
            walk.blankSincePrevious = false;
            continue;
        }
        if (c == '\t' && !walk.comment) {
            if (!TabHarmless(walk, inside)) {
                return walk.mark;
            }
        } else if (c == '#' && StartsComment(walk, inside)) {
            walk.comment = true;
        }
        if (c != ' ' && c != '\t') {
            walk.blankSinceLineStart = false;
            if (inside == nullptr) {
                walk.blankSincePrevious = false;
            }
        }
        ++walk.index;
        ++walk.mark.column;
    }
    return std::nullopt;
}

} // namespace

std::optional<Mark> FirstTabSnakeYamlRefuses(std::string_view text) {
    if (text.find('\t') == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<Tokens> tokens = ScanTokens(text);
    if (!tokens) {
        return std::nullopt;
    }
    return FirstRefusedTab(text, *tokens);
}

std::optional<std::string> PatchBlockTab(std::string_view text, const Retry& retry, char& placeholder) {
    const std::size_t tab = ByteOfIndex(text, retry.at);
    const std::size_t header = ByteOfIndex(text, retry.start);
    if (tab >= text.size() || text[tab] != '\t' || header >= tab) {
        return std::nullopt;
    }
    std::size_t lineStart = tab;
    while (lineStart > 0 && text[lineStart - 1] == ' ') {
        --lineStart;
    }
    const std::size_t spaces = tab - lineStart;
    if (lineStart == 0 || (text[lineStart - 1] != '\n' && text[lineStart - 1] != '\r') ||
        static_cast<long>(spaces) < std::max(1L, static_cast<long>(retry.indent) + 1)) {
        return std::nullopt; // SnakeYAML ends the scalar before the tab and refuses it too
    }
    // No indentation given on the header, and nothing but blank lines between it and the tab.
    std::size_t i = header + 1;
    for (; i < tab && (text[i] == '+' || text[i] == '-' || (text[i] >= '0' && text[i] <= '9')); ++i) {
        if (text[i] != '+' && text[i] != '-') {
            return std::nullopt;
        }
    }
    while (i < tab && text[i] != '\n' && text[i] != '\r') {
        ++i;
    }
    for (; i < lineStart; ++i) {
        if (text[i] != ' ' && text[i] != '\n' && text[i] != '\r') {
            return std::nullopt;
        }
    }
    if (placeholder == '\0') {
        for (char c : std::string_view("~^`$@%")) {
            if (text.find(c) == std::string_view::npos) {
                placeholder = c;
                break;
            }
        }
        if (placeholder == '\0') {
            return std::nullopt;
        }
    }
    std::string patched(text);
    patched[tab] = placeholder;
    return patched;
}

void RestoreTabs(Node& root, char placeholder) {
    ForEachNode(root, [&](Node& n) {
        if (n.style == ScalarStyle::Literal || n.style == ScalarStyle::Folded) {
            std::replace(n.value.begin(), n.value.end(), placeholder, '\t');
        }
    });
}

} // namespace mmg::check::detail
