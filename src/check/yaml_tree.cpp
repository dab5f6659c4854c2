#include "check/yaml_tree.h"

#include "check/yaml_errors.h"
#include "check/yaml_scalars.h"

#include <yaml.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace mmg::check {

namespace {

// SnakeYAML 1.33's LoaderOptions: a node deeper than this under the root is refused, and so is
// the alias to a collection after this many.
constexpr std::size_t kNestingDepthLimit = 50;
constexpr std::size_t kMaxAliasesForCollections = 50;
constexpr std::size_t kCodePointLimit = std::size_t{3} * 1024 * 1024;
// SnakeYAML shares an aliased node; this tree copies it. These bounds keep a hostile file from
// growing the copies without end ("billion laughs") or deep enough that the recursive copies and
// destructors of the tree could overflow the stack. No real file comes near them.
constexpr std::size_t kMaxExpandedDepth = 1000;
constexpr std::size_t kMaxCopiedNodes = std::size_t{1} << 17;
constexpr std::size_t kMaxKeptNodes = std::size_t{1} << 20;
// A scalar copied for its aliases is one node however long it is: 140,000 aliases of an anchor of
// 600,000 characters would ask for 84 GB. The copies' characters are bounded too, at 16 times the
// read bound, so that memory stays proportional to the file.
constexpr std::size_t kMaxCopiedBytes = std::size_t{16} * 1024 * 1024;

constexpr std::string_view kYamlTagPrefix = "tag:yaml.org,2002:";

Mark ToMark(const yaml_mark_t& m) {
    return Mark{m.line + 1, m.column + 1};
}

// The line and column of a byte offset, for the reader's errors that give only the offset.
Mark MarkAtOffset(std::string_view text, std::size_t offset) {
    Mark mark{1, 1};
    offset = std::min(offset, text.size());
    for (std::size_t i = 0; i < offset; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++mark.line;
            mark.column = 1;
        } else if ((c & 0xC0) != 0x80 && c != '\r') {
            ++mark.column;
        }
    }
    return mark;
}

std::string ShortTag(const yaml_char_t* tag) {
    if (tag == nullptr) {
        return {};
    }
    std::string_view t(reinterpret_cast<const char*>(tag));
    if (t.substr(0, kYamlTagPrefix.size()) == kYamlTagPrefix) {
        return "!!" + std::string(t.substr(kYamlTagPrefix.size()));
    }
    return std::string(t);
}

std::string Str(const yaml_char_t* s) {
    return s == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(s));
}

// The tags SnakeYAML's constructor knows; any other makes it refuse the file (a global tag naming
// a Java class it might construct, but no configuration names one).
bool KnownTag(const std::string& tag) {
    static constexpr std::string_view kKnown[] = {
        "!",        "!!str", "!!int", "!!float", "!!bool",  "!!null", "!!timestamp",
        "!!binary", "!!map", "!!seq", "!!omap",  "!!pairs", "!!set",  "!!merge",
    };
    return tag.empty() || std::find(std::begin(kKnown), std::end(kKnown), tag) != std::end(kKnown);
}

// SnakeYAML's constructor for a standard tag takes one kind of node and fails on the others.
bool TagFitsKind(const std::string& tag, NodeKind kind) {
    if (tag == "!!map" || tag == "!!set") {
        return kind == NodeKind::Mapping;
    }
    if (tag == "!!seq" || tag == "!!omap" || tag == "!!pairs") {
        return kind == NodeKind::Sequence;
    }
    if (tag == "!!str" || tag == "!!int" || tag == "!!float" || tag == "!!bool" || tag == "!!null" ||
        tag == "!!timestamp" || tag == "!!binary" || tag == "!!merge") {
        return kind == NodeKind::Scalar;
    }
    return true;
}

const char* KindName(NodeKind kind) {
    switch (kind) {
    case NodeKind::Scalar:
        return "scalar";
    case NodeKind::Sequence:
        return "sequence";
    case NodeKind::Mapping:
        return "mapping";
    }
    return "scalar";
}

// The nodes of a tree and the characters its texts hold.
struct TreeSize {
    std::size_t nodes = 0;
    std::size_t bytes = 0;
};

void AddSize(const Node& node, TreeSize& size) {
    ++size.nodes;
    size.bytes += node.value.size() + node.tag.size() + node.anchor.size();
    for (const Node& item : node.items) {
        AddSize(item, size);
    }
    for (const KeyValue& kv : node.entries) {
        AddSize(kv.key, size);
        AddSize(kv.value, size);
    }
}

// SnakeYAML skips only spaces between tokens, where libyaml skips tabs too in many places
// ("Key:<TAB>value", a tab after a quoted value or a bracket, before a continued line): SnakeYAML
// refuses such a file at the tab. A tab stays harmless inside a scalar (not in the blanks that
// begin a plain scalar's continued line, nor on a block scalar's header), in the blanks right
// after a plain scalar and in a comment. Where the first refused tab stands, told by libyaml's
// tokens; the text has a tab in few files, and only those are scanned.
std::optional<Mark> FirstTabSnakeYamlRefuses(std::string_view text) {
    if (text.find('\t') == std::string_view::npos) {
        return std::nullopt;
    }
    struct Extent {
        std::size_t start, end; // character indexes, as libyaml's marks count them
        std::size_t startLine;  // 0-based
        yaml_token_type_t type;
        yaml_scalar_style_t style;
    };
    std::vector<Extent> tokens;
    std::size_t scanned = std::string_view::npos; // all of the text, unless the scanner fails
    {
        yaml_parser_t parser;
        if (yaml_parser_initialize(&parser) == 0) {
            return std::nullopt;
        }
        std::unique_ptr<yaml_parser_t, void (*)(yaml_parser_t*)> owner(&parser, yaml_parser_delete);
        yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()),
                                     text.size());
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
                scanned = std::min(parser.problem_mark.index, returned);
                break;
            }
            std::unique_ptr<yaml_token_t, void (*)(yaml_token_t*)> held(&token, yaml_token_delete);
            returned = token.end_mark.index;
            if (token.type == YAML_STREAM_END_TOKEN) {
                break;
            }
            if (token.type == YAML_FLOW_SEQUENCE_START_TOKEN || token.type == YAML_FLOW_MAPPING_START_TOKEN) {
                if (++flowDepth > kNestingDepthLimit + 1) {
                    scanned = returned;
                    break;
                }
            } else if ((token.type == YAML_FLOW_SEQUENCE_END_TOKEN ||
                        token.type == YAML_FLOW_MAPPING_END_TOKEN) &&
                       flowDepth > 0) {
                --flowDepth;
            }
            if (token.end_mark.index > token.start_mark.index) {
                tokens.push_back(Extent{
                    token.start_mark.index, token.end_mark.index, token.start_mark.line, token.type,
                    token.type == YAML_SCALAR_TOKEN ? token.data.scalar.style : YAML_ANY_SCALAR_STYLE});
            }
        }
    }

    std::size_t next = 0;             // the first token not yet behind the walk
    const Extent* previous = nullptr; // the last token that ended at or before the walk
    bool comment = false;
    bool blankSinceLineStart = true; // nothing but blanks yet on this line
    bool blankSincePrevious = true;  // nothing but blanks since the previous token's end
    Mark mark{1, 1};
    std::size_t index = 0; // in characters
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) {
            continue; // inside a character
        }
        if (index >= scanned) {
            return std::nullopt; // the scanner's own error comes first
        }
        while (next < tokens.size() && tokens[next].end <= index) {
            previous = &tokens[next++];
            blankSincePrevious = true;
        }
        const Extent* inside = next < tokens.size() && tokens[next].start <= index ? &tokens[next] : nullptr;
        if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
                ++index;
            }
            ++index;
            ++mark.line;
            mark.column = 1;
            comment = false;
            blankSinceLineStart = true;
            blankSincePrevious = false;
            continue;
        }
        if (c == '\t' && !comment) {
            bool harmless = false;
            if (inside != nullptr) {
                if (inside->type != YAML_SCALAR_TOKEN || inside->style == YAML_SINGLE_QUOTED_SCALAR_STYLE ||
                    inside->style == YAML_DOUBLE_QUOTED_SCALAR_STYLE) {
                    harmless = true;
                } else if (inside->style == YAML_PLAIN_SCALAR_STYLE) {
                    harmless = !blankSinceLineStart;
                } else {
                    harmless = mark.line - 1 > inside->startLine;
                }
            } else {
                harmless = previous != nullptr && previous->type == YAML_SCALAR_TOKEN &&
                           previous->style == YAML_PLAIN_SCALAR_STYLE && blankSincePrevious;
            }
            if (!harmless) {
                return mark;
            }
        } else if (c == '#' && (inside == nullptr || (inside->type == YAML_SCALAR_TOKEN &&
                                                      (inside->style == YAML_LITERAL_SCALAR_STYLE ||
                                                       inside->style == YAML_FOLDED_SCALAR_STYLE) &&
                                                      mark.line - 1 == inside->startLine))) {
            comment = true; // also on a block scalar's header
        }
        if (c != ' ' && c != '\t') {
            blankSinceLineStart = false;
            if (inside == nullptr) {
                blankSincePrevious = false;
            }
        }
        ++index;
        ++mark.column;
    }
    return std::nullopt;
}

// SnakeYAML reads no token that starts beyond its limit of characters: where the first
// character past it stands, in a text that long.
std::optional<Mark> BeyondCodePointLimit(std::string_view text) {
    if (text.size() <= kCodePointLimit) {
        return std::nullopt; // never more characters than bytes
    }
    Mark mark{1, 1};
    std::size_t index = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) {
            continue;
        }
        if (index++ == kCodePointLimit) {
            return mark;
        }
        if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++mark.line;
            mark.column = 1;
        } else if (c != '\r') {
            ++mark.column;
        }
    }
    return std::nullopt;
}

struct Anchored {
    std::size_t generation = 0;
    bool done = false;
    Node node;
    std::size_t height = 0;
    TreeSize size;
};

// A collection being read.
struct Frame {
    Node node;
    std::size_t generation = 0; // of its anchor, when it has one
    std::size_t height = 0;     // of its tallest child
    bool awaitingValue = false; // a mapping's last entry has its key only
    std::size_t start = 0;      // where its children begin on the builder's stack
    bool flow = false;          // written in brackets or braces
    bool copies = false;        // it holds a copy made for an alias
};

// Anchor and alias names as SnakeYAML reads them where libyaml reads none (below): each such
// name stands in the text libyaml parses as a placeholder of as many ASCII characters, so that
// every mark stays where it was.
class Names {
public:
    // The name as written, for a name libyaml gave.
    std::string Original(const std::string& name) const {
        auto it = originals_.find(name);
        return it == originals_.end() ? name : it->second;
    }

    // A placeholder of that many characters, the same for the same name.
    std::string Placeholder(const std::string& original, std::size_t characters) {
        if (auto it = placeholders_.find(original); it != placeholders_.end()) {
            return it->second;
        }
        static constexpr std::string_view kDigits =
            "zyxwvutsrqponmlkjihgfedcbaZYXWVUTSRQPONMLKJIHGFEDCBA9876543210";
        std::string p;
        for (std::size_t n = placeholders_.size(); p.empty() || n != 0; n /= kDigits.size()) {
            p.insert(p.begin(), kDigits[n % kDigits.size()]);
        }
        if (p.size() < characters) {
            p.insert(0, characters - p.size(), 'Z');
        }
        placeholders_.emplace(original, p);
        originals_.emplace(p, original);
        return p;
    }

private:
    std::unordered_map<std::string, std::string> placeholders_, originals_;
};

// Where libyaml stopped on what SnakeYAML reads: an anchor's or alias's name (from its first
// character to the one libyaml refused), or a tab on a block scalar's first line (from the
// scalar's header to the tab), as character indexes.
struct Retry {
    enum Kind { Name, BlockTab, FlowColon } kind;
    std::size_t start;
    std::size_t at;
    int indent = 0; // of the block collection around it
    Mark mark{};    // where "at" stands
};

// A name put in as a placeholder before the first parse (see GuessNames): where its "&" or "*"
// stands (a character index of the parsed text), its placeholder and the name as written.
struct Guess {
    std::size_t index;
    char sigil; // '&' or '*'
    std::string placeholder;
    std::string original;
    bool name = false; // the parse read it as a name; else it stood in a scalar, and is put back
};

class Builder {
public:
    Builder(std::string_view text, const Names& names, std::vector<Guess>& guesses,
            const std::atomic<bool>* stop)
        : text_(text), names_(names), guesses_(guesses), stop_(stop),
          aliases_(text.find('*') != std::string_view::npos) {}

    YamlDocument Run();
    const std::optional<Retry>& retry() const { return retry_; }
    bool stopped() const { return stopped_; }

private:
    struct Failure {};

    [[noreturn]] void Fail(Mark mark, std::string problem, std::string context = {}, Mark contextMark = {}) {
        YamlError e;
        e.mark = mark;
        e.problem = std::move(problem);
        e.context = std::move(context);
        e.contextMark = contextMark;
        error_ = std::move(e);
        throw Failure{};
    }

    // An error SnakeYAML finds only when it constructs the loaded nodes, after the whole
    // document was read: a later syntax error wins over it.
    // The value of a key given again is dropped before SnakeYAML constructs it: its errors go
    // with it (see Flatten).
    void Defer(Mark mark, std::string problem, std::string context = {}, Mark contextMark = {}) {
        YamlError e;
        e.mark = mark;
        e.problem = std::move(problem);
        e.context = std::move(context);
        e.contextMark = contextMark;
        deferred_.push_back(Deferred{std::move(e), false});
    }

    void ParserFailure(const yaml_parser_t& parser);
    void Event(const yaml_event_t& event);
    void NameGuessed(const yaml_mark_t& start, const yaml_char_t* name);
    void PutBackGuesses(std::string& value, std::size_t start, std::size_t end);
    void StartNode(Node&& node, const yaml_char_t* anchor);
    void FlowQuestionMark(const yaml_event_t& scalar);
    void NameReadOn(const yaml_mark_t& start, const yaml_char_t* name);
    std::size_t ByteAt(std::size_t index);
    void Complete(Node&& node, std::size_t generation, std::size_t height, bool copies);
    void Alias(const yaml_event_t& event);
    void Place(Node&& node, std::size_t height, bool copies);
    void Flatten(Node& mapping, std::size_t firstEntry, bool root);

    std::string_view text_;
    const Names& names_;
    std::vector<Guess>& guesses_; // by index
    const std::atomic<bool>* stop_;
    bool stopped_ = false;
    std::optional<Retry> retry_;
    std::size_t cursorIndex_ = 0, cursorByte_ = 0; // a character index and its byte
    std::vector<Frame> frames_;
    // The children of the collections being read, the innermost's last: a collection's vector
    // is then allocated once, at its end, instead of growing.
    std::vector<Node> items_;
    std::vector<KeyValue> entries_;
    std::unordered_map<std::string, Anchored> anchors_;
    std::size_t generations_ = 0;
    std::size_t collectionAliases_ = 0;
    std::size_t copiedNodes_ = 0;
    std::size_t keptNodes_ = 0;
    std::size_t copiedBytes_ = 0;
    bool aliases_ = false; // the text may hold an alias: anchored nodes are kept for it
    int documents_ = 0;
    std::optional<Node> root_;
    std::optional<YamlError> error_;
    struct Deferred {
        YamlError error;
        bool dropped;
    };
    std::vector<Deferred> deferred_;
    // For each entry on entries_: the errors deferred while its value was read, [first, last).
    std::vector<std::pair<std::size_t, std::size_t>> valueErrors_;
    std::vector<DuplicateKey> duplicates_;
    // Flatten's scratch, kept from one mapping to the next.
    std::vector<std::pair<char, std::string_view>> ids_;
    std::vector<std::string> owned_;
    std::vector<unsigned char> dropped_;
    std::vector<std::size_t> chains_;      // for each repeat told: where its chain began
    std::vector<std::size_t> lastOfChain_; // by where a chain began: its last key
};

void Builder::ParserFailure(const yaml_parser_t& parser) {
    const std::string problem = parser.problem != nullptr ? parser.problem : "memory error";
    if (parser.error == YAML_READER_ERROR) {
        Fail(MarkAtOffset(text_, parser.problem_offset), problem);
    }
    const std::string_view context = parser.context != nullptr ? parser.context : "";
    // Stopped at a "?", "%", "@" or "`" right after an anchor's or alias's name, which SnakeYAML
    // reads into the name.
    if (const std::size_t at = ByteAt(parser.problem_mark.index);
        at < text_.size() && std::string_view("?%@`").find(text_[at]) != std::string_view::npos) {
        std::size_t i = at;
        while (i > 0 && (std::isalnum(static_cast<unsigned char>(text_[i - 1])) != 0 || text_[i - 1] == '-' ||
                         text_[i - 1] == '_')) {
            --i;
        }
        const bool named = i < at && i > 0 && (text_[i - 1] == '&' || text_[i - 1] == '*');
        const bool started =
            named && (i == 1 || std::string_view(" \t\r\n[{,").find(text_[i - 2]) != std::string_view::npos);
        if (started) {
            const std::size_t length = at - i;
            retry_ = Retry{Retry::Name, parser.problem_mark.index - length, parser.problem_mark.index, 0};
        }
    }
    if (parser.error == YAML_SCANNER_ERROR &&
        problem == "did not find expected alphabetic or numeric character" &&
        (context == "while scanning an anchor" || context == "while scanning an alias")) {
        retry_ = Retry{Retry::Name, parser.context_mark.index + 1, parser.problem_mark.index, 0};
    }
    if (parser.error == YAML_SCANNER_ERROR &&
        problem == "found a tab character where an indentation space is expected") {
        retry_ = Retry{Retry::BlockTab, parser.context_mark.index, parser.problem_mark.index, parser.indent};
    }
    if (parser.error == YAML_SCANNER_ERROR && problem == "found unexpected ':'") {
        const std::size_t at = ByteAt(parser.problem_mark.index);
        if (at + 1 < text_.size() && text_[at] == ':' &&
            std::string_view(",[]{}").find(text_[at + 1]) != std::string_view::npos) {
            retry_ = Retry{Retry::FlowColon, 0, parser.problem_mark.index, 0, ToMark(parser.problem_mark)};
        }
    }
    // At the end of a file without a final line break libyaml puts the stream's end on a line of
    // its own, one past the last; SnakeYAML puts it right after the last character.
    // (libyaml's index counts characters.)
    const auto characters = static_cast<std::size_t>(std::count_if(
        text_.begin(), text_.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    const bool endWithoutBreak = parser.problem_mark.index >= characters && !text_.empty() &&
                                 text_.back() != '\n' && text_.back() != '\r';
    Fail(endWithoutBreak ? MarkAtOffset(text_, text_.size()) : ToMark(parser.problem_mark), problem,
         parser.context != nullptr ? parser.context : "",
         parser.context != nullptr ? ToMark(parser.context_mark) : Mark{});
}

std::size_t Builder::ByteAt(std::size_t index) {
    if (index < cursorIndex_) {
        cursorIndex_ = 0;
        cursorByte_ = 0;
    }
    while (cursorIndex_ < index && cursorByte_ < text_.size()) {
        ++cursorByte_;
        while (cursorByte_ < text_.size() &&
               (static_cast<unsigned char>(text_[cursorByte_]) & 0xC0) == 0x80) {
            ++cursorByte_;
        }
        ++cursorIndex_;
    }
    return cursorByte_;
}

// libyaml ends a name before "?", "%", "@" or "`"; SnakeYAML reads them into it ("&l?" is the
// anchor "l?"). Such a name is mended as one libyaml refuses (see LoadYaml).
void Builder::NameReadOn(const yaml_mark_t& start, const yaml_char_t* name) {
    const std::size_t at = ByteAt(start.index);
    if (at >= text_.size() || (text_[at] != '&' && text_[at] != '*')) {
        return; // a tag before the anchor: not followed
    }
    const std::size_t length = std::strlen(reinterpret_cast<const char*>(name));
    const std::size_t after = at + 1 + length;
    if (after < text_.size() && std::string_view("?%@`").find(text_[after]) != std::string_view::npos) {
        retry_ = Retry{Retry::Name, start.index + 1, start.index + 1 + length, 0};
        Fail(ToMark(start), "did not find expected alphabetic or numeric character");
    }
}

// A guessed name that libyaml read as an anchor's or alias's name, at the node's start (or after
// the node's tag).
void Builder::NameGuessed(const yaml_mark_t& start, const yaml_char_t* name) {
    if (guesses_.empty()) {
        return;
    }
    std::size_t index = start.index;
    std::size_t at = ByteAt(index);
    if (at < text_.size() && text_[at] == '!') {
        while (at < text_.size() && std::string_view(" \t\r\n").find(text_[at]) == std::string_view::npos) {
            at += 1;
            while (at < text_.size() && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80) {
                ++at;
            }
            ++index;
        }
        while (at < text_.size() && std::string_view(" \t\r\n").find(text_[at]) != std::string_view::npos) {
            ++at;
            ++index;
        }
    }
    auto it = std::lower_bound(guesses_.begin(), guesses_.end(), index,
                               [](const Guess& g, std::size_t i) { return g.index < i; });
    if (it != guesses_.end() && it->index == index && it->placeholder == Str(name)) {
        it->name = true;
    }
}

// A guessed name that stood inside a scalar (a quoted text, a plain text after a blank) was read
// as text: its placeholder in the value becomes the name as written again.
void Builder::PutBackGuesses(std::string& value, std::size_t start, std::size_t end) {
    auto it = std::lower_bound(guesses_.begin(), guesses_.end(), start,
                               [](const Guess& g, std::size_t i) { return g.index < i; });
    std::size_t from = 0;
    for (; it != guesses_.end() && it->index < end; ++it) {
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

// In brackets and braces SnakeYAML ends a plain scalar at "?", which libyaml keeps inside it
// ("{Un?breakable: true}"); what follows is a key where none may stand, and SnakeYAML refuses the
// file at the "?".
void Builder::FlowQuestionMark(const yaml_event_t& scalar) {
    const std::string_view value(reinterpret_cast<const char*>(scalar.data.scalar.value),
                                 scalar.data.scalar.length);
    if (value.find('?', 1) == std::string_view::npos) {
        return;
    }
    const std::size_t begin = ByteAt(scalar.start_mark.index);
    const std::size_t end = ByteAt(scalar.end_mark.index);
    Mark mark = ToMark(scalar.start_mark);
    for (std::size_t i = begin; i < end; ++i) {
        const char c = text_[i];
        if (c == '?' && i != begin) {
            const bool sequence = frames_.back().node.kind == NodeKind::Sequence;
            Fail(mark, sequence ? "expected ',' or ']', but got ?" : "expected ',' or '}', but got ?",
                 sequence ? "while parsing a flow sequence" : "while parsing a flow mapping",
                 frames_.back().node.mark);
        }
        if (c == '\n' || (c == '\r' && (i + 1 >= end || text_[i + 1] != '\n'))) {
            ++mark.line;
            mark.column = 1;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && c != '\r') {
            ++mark.column;
        }
    }
}

void Builder::StartNode(Node&& node, const yaml_char_t* anchor) {
    // SnakeYAML counts every node that is no alias, the root at depth 0.
    if (frames_.size() > kNestingDepthLimit) {
        Fail(node.mark, "Nesting Depth exceeded max " + std::to_string(kNestingDepthLimit));
    }
    if (node.tag.empty()) {
        // Most nodes: nothing to construct from a tag.
    } else if (!KnownTag(node.tag)) {
        Defer(node.mark, "could not determine a constructor for the tag " + node.tag);
    } else if (!TagFitsKind(node.tag, node.kind)) {
        Defer(node.mark, std::string("ClassCastException: a ") + KindName(node.kind) + " tagged " + node.tag);
    } else if (node.kind == NodeKind::Scalar) {
        // A scalar tagged for a number or a date is constructed from its text, whatever it is.
        const ScalarType text = ResolvePlainText(node.value);
        if ((node.tag == "!!int" && text != ScalarType::Int) ||
            (node.tag == "!!float" && text != ScalarType::Float && text != ScalarType::Int)) {
            Defer(node.mark, "NumberFormatException: For input string: \"" + node.value + "\"");
        } else if (node.tag == "!!timestamp" && text != ScalarType::Timestamp) {
            Defer(node.mark, "Unexpected timestamp: " + node.value);
        }
    }
    std::size_t generation = 0;
    if (anchor != nullptr) {
        node.anchor = names_.Original(Str(anchor));
        // Registered before the children are read, as SnakeYAML does: an alias to it inside
        // is recursive; an inner anchor of the same name takes the name over.
        generation = ++generations_;
        Anchored& a = anchors_[node.anchor];
        a.generation = generation;
        a.done = false;
        a.node = Node{};
    }
    if (node.kind == NodeKind::Scalar) {
        Complete(std::move(node), generation, 1, false);
        return;
    }
    Frame frame;
    frame.node = std::move(node);
    frame.generation = generation;
    frame.start = frame.node.kind == NodeKind::Sequence ? items_.size() : entries_.size();
    frames_.push_back(std::move(frame));
}

void Builder::Complete(Node&& node, std::size_t generation, std::size_t height, bool copies) {
    if (generation != 0) {
        auto it = anchors_.find(node.anchor);
        if (it != anchors_.end() && it->second.generation == generation) {
            it->second.done = true;
            it->second.height = height;
            if (aliases_) {
                // The copy kept for the aliases: one that holds copies counts as they do, or
                // anchors around aliases would copy the copies again and again.
                it->second.size = TreeSize{};
                AddSize(node, it->second.size);
                (copies ? copiedNodes_ : keptNodes_) += it->second.size.nodes;
                if (copiedNodes_ > kMaxCopiedNodes || keptNodes_ > kMaxKeptNodes) {
                    Fail(node.mark,
                         "found aliases that copy more than " + std::to_string(kMaxCopiedNodes) + " nodes");
                }
                if (copies) {
                    copiedBytes_ += it->second.size.bytes;
                    if (copiedBytes_ > kMaxCopiedBytes) {
                        Fail(node.mark, "found aliases that copy more than " +
                                            std::to_string(kMaxCopiedBytes) + " characters");
                    }
                }
                it->second.node = node;
            }
        }
    }
    Place(std::move(node), height, copies);
}

void Builder::Place(Node&& node, std::size_t height, bool copies) {
    const bool keyPlace =
        !frames_.empty() && frames_.back().node.kind == NodeKind::Mapping && !frames_.back().awaitingValue;
    if (!keyPlace && IsMergeKey(node)) {
        // Only a key merges; elsewhere SnakeYAML finds no constructor for the merge tag.
        Defer(node.mark, "Can't construct a java object for tag:yaml.org,2002:merge");
    }
    if (frames_.empty()) {
        root_ = std::move(node);
        return;
    }
    Frame& parent = frames_.back();
    parent.height = std::max(parent.height, height);
    parent.copies = parent.copies || copies;
    if (parent.node.kind == NodeKind::Sequence) {
        items_.push_back(std::move(node));
    } else if (!parent.awaitingValue) {
        entries_.emplace_back().key = std::move(node);
        valueErrors_.emplace_back(deferred_.size(), deferred_.size());
        parent.awaitingValue = true;
    } else {
        entries_.back().value = std::move(node);
        valueErrors_.back().second = deferred_.size();
        parent.awaitingValue = false;
    }
}

void Builder::Alias(const yaml_event_t& event) {
    NameReadOn(event.start_mark, event.data.alias.anchor);
    const Mark mark = ToMark(event.start_mark);
    const std::string name = names_.Original(Str(event.data.alias.anchor));
    auto it = anchors_.find(name);
    if (it == anchors_.end()) {
        Fail(mark, "found undefined alias " + name);
    }
    Anchored& a = it->second;
    if (!a.done || a.node.kind != NodeKind::Scalar) {
        if (++collectionAliases_ > kMaxAliasesForCollections) {
            Fail(mark, "Number of aliases for non-scalar nodes exceeds the specified max=" +
                           std::to_string(kMaxAliasesForCollections));
        }
    }
    if (!a.done) {
        // SnakeYAML builds such a node as a loop, and goes on reading; the server's configuration
        // reader cannot use one, and this tree of copies cannot hold it: nothing stands there,
        // and the file is refused unless it has a fault of its own.
        Defer(mark, "found recursive alias " + name);
        Node nothing;
        nothing.mark = mark;
        nothing.fromAlias = true;
        nothing.aliasMark = mark;
        Place(std::move(nothing), 1, false);
        return;
    }
    if (frames_.size() + a.height > kMaxExpandedDepth) {
        Fail(mark, "found aliases nested deeper than " + std::to_string(kMaxExpandedDepth));
    }
    copiedNodes_ += a.size.nodes;
    if (copiedNodes_ > kMaxCopiedNodes) {
        Fail(mark, "found aliases that copy more than " + std::to_string(kMaxCopiedNodes) + " nodes");
    }
    copiedBytes_ += a.size.bytes;
    if (copiedBytes_ > kMaxCopiedBytes) {
        Fail(mark, "found aliases that copy more than " + std::to_string(kMaxCopiedBytes) + " characters");
    }
    Node copy = a.node;
    copy.fromAlias = true;
    copy.aliasMark = mark;
    Place(std::move(copy), a.height, true);
}

// SnakeYAML's flattening of a mapping: of keys given twice the last stays, where it stands;
// then the merges ("<<"), where an explicit key wins over a merged one and the first merged
// mapping over the later ones. Most mappings have neither and are left as they are.
void Builder::Flatten(Node& mapping, std::size_t firstEntry, bool root) {
    std::vector<KeyValue>& pairs = mapping.entries;
    const std::size_t n = pairs.size();
    // A key's identity: a String's text itself (most keys), else KeyIdentity's text.
    ids_.clear();
    owned_.clear();
    owned_.reserve(n); // the views below point into these strings: no reallocation
    bool anyMerge = false;
    for (const KeyValue& kv : pairs) {
        if (IsMergeKey(kv.key)) {
            anyMerge = true;
            ids_.emplace_back('<', std::string_view());
        } else if (kv.key.kind == NodeKind::Scalar && ResolveScalar(kv.key) == ScalarType::String) {
            ids_.emplace_back('s', kv.key.value);
        } else {
            owned_.push_back(KeyIdentity(kv.key));
            ids_.emplace_back('o', owned_.back());
        }
    }

    // For each key given again: where it was first given, and drop where it was given last.
    dropped_.assign(n, 0);
    bool anyDropped = false;
    auto again = [&](std::size_t first, std::size_t last, std::size_t i) {
        dropped_[last] = 1;
        const auto [from, to] = valueErrors_[firstEntry + last];
        for (std::size_t e = from; e < to; ++e) {
            deferred_[e].dropped = true;
        }
        anyDropped = true;
        const Node& firstKey = pairs[first].key;
        duplicates_.push_back(DuplicateKey{KeyText(firstKey), firstKey.mark, pairs[i].key.mark, {}, root});
        chains_.push_back(first);
        lastOfChain_[first] = i;
    };
    const std::size_t told = duplicates_.size();
    chains_.clear();
    lastOfChain_.assign(n, 0);
    if (n <= 16) {
        for (std::size_t i = 1; i < n; ++i) {
            if (ids_[i].first == '<') {
                continue;
            }
            std::size_t first = n, last = n;
            for (std::size_t j = 0; j < i; ++j) {
                if (dropped_[j] == 0 && ids_[j] == ids_[i]) {
                    first = first == n ? j : first;
                    last = j;
                } else if (first == n && ids_[j] == ids_[i]) {
                    first = j;
                }
            }
            if (last != n) {
                again(first, last, i);
            }
        }
    } else {
        struct Seen {
            std::size_t first;
            std::size_t last;
        };
        struct Hash {
            std::size_t operator()(const std::pair<char, std::string_view>& id) const {
                return std::hash<std::string_view>()(id.second) ^ static_cast<std::size_t>(id.first);
            }
        };
        std::unordered_map<std::pair<char, std::string_view>, Seen, Hash> seen;
        seen.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            if (ids_[i].first == '<') {
                continue;
            }
            auto [it, fresh] = seen.try_emplace(ids_[i], Seen{i, i});
            if (!fresh) {
                again(it->second.first, it->second.last, i);
                it->second.last = i;
            }
        }
    }

    // Each repeat knows the key of its chain that stays, so that no one needs to look for it.
    for (std::size_t k = 0; k < chains_.size(); ++k) {
        duplicates_[told + k].last = pairs[lastOfChain_[chains_[k]]].key.mark;
    }

    if (!anyMerge) {
        if (anyDropped) {
            std::size_t kept = 0;
            for (std::size_t i = 0; i < n; ++i) {
                if (dropped_[i] == 0) {
                    if (kept != i) {
                        pairs[kept] = std::move(pairs[i]);
                    }
                    ++kept;
                }
            }
            pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(kept), pairs.end());
        }
        return;
    }

    std::vector<KeyValue> values;
    std::unordered_map<std::string, std::size_t> index;
    auto add = [&](KeyValue&& kv, std::string key, bool preferred) {
        auto it = index.find(key);
        if (it == index.end()) {
            index.emplace(std::move(key), values.size());
            values.push_back(std::move(kv));
        } else if (preferred) {
            values[it->second] = std::move(kv);
        }
    };
    auto mergeFrom = [&](Node& merged) {
        for (KeyValue& kv : merged.entries) {
            std::string key = KeyIdentity(kv.key);
            add(std::move(kv), std::move(key), false);
        }
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (dropped_[i] != 0) {
            continue;
        }
        if (ids_[i].first != '<') {
            std::string key = KeyIdentity(pairs[i].key);
            add(std::move(pairs[i]), std::move(key), true);
            continue;
        }
        Node& value = pairs[i].value;
        if (value.kind == NodeKind::Mapping) {
            mergeFrom(value);
        } else if (value.kind == NodeKind::Sequence) {
            for (Node& item : value.items) {
                if (item.kind != NodeKind::Mapping) {
                    Defer(item.mark,
                          std::string("expected a mapping for merging, but found ") + KindName(item.kind),
                          "while constructing a mapping", mapping.mark);
                    break;
                }
                mergeFrom(item);
            }
        } else {
            Defer(value.mark,
                  std::string("expected a mapping or list of mappings for merging, but found ") +
                      KindName(value.kind),
                  "while constructing a mapping", mapping.mark);
        }
    }
    pairs = std::move(values);
}

void Builder::Event(const yaml_event_t& event) {
    switch (event.type) {
    case YAML_DOCUMENT_START_EVENT:
        if (++documents_ > 1) {
            Fail(ToMark(event.start_mark), "expected a single document in the stream",
                 "but found another document");
        }
        return;
    case YAML_ALIAS_EVENT:
        NameGuessed(event.start_mark, event.data.alias.anchor);
        Alias(event);
        return;
    case YAML_SCALAR_EVENT: {
        Node node;
        node.kind = NodeKind::Scalar;
        node.mark = ToMark(event.start_mark);
        node.value.assign(reinterpret_cast<const char*>(event.data.scalar.value), event.data.scalar.length);
        switch (event.data.scalar.style) {
        case YAML_SINGLE_QUOTED_SCALAR_STYLE:
            node.style = ScalarStyle::SingleQuoted;
            break;
        case YAML_DOUBLE_QUOTED_SCALAR_STYLE:
            node.style = ScalarStyle::DoubleQuoted;
            break;
        case YAML_LITERAL_SCALAR_STYLE:
            node.style = ScalarStyle::Literal;
            break;
        case YAML_FOLDED_SCALAR_STYLE:
            node.style = ScalarStyle::Folded;
            break;
        default:
            node.style = ScalarStyle::Plain;
            break;
        }
        node.tag = ShortTag(event.data.scalar.tag);
        if (node.style == ScalarStyle::Plain && !frames_.empty() && frames_.back().flow) {
            FlowQuestionMark(event);
        }
        if (event.data.scalar.anchor != nullptr) {
            NameGuessed(event.start_mark, event.data.scalar.anchor);
            NameReadOn(event.start_mark, event.data.scalar.anchor);
        }
        PutBackGuesses(node.value, event.start_mark.index, event.end_mark.index);
        StartNode(std::move(node), event.data.scalar.anchor);
        return;
    }
    case YAML_SEQUENCE_START_EVENT:
    case YAML_MAPPING_START_EVENT: {
        const bool sequence = event.type == YAML_SEQUENCE_START_EVENT;
        Node node;
        node.kind = sequence ? NodeKind::Sequence : NodeKind::Mapping;
        node.mark = ToMark(event.start_mark);
        node.tag = ShortTag(sequence ? event.data.sequence_start.tag : event.data.mapping_start.tag);
        const yaml_char_t* anchor =
            sequence ? event.data.sequence_start.anchor : event.data.mapping_start.anchor;
        if (anchor != nullptr) {
            NameGuessed(event.start_mark, anchor);
            NameReadOn(event.start_mark, anchor);
        }
        StartNode(std::move(node), anchor);
        frames_.back().flow = sequence ? event.data.sequence_start.style == YAML_FLOW_SEQUENCE_STYLE
                                       : event.data.mapping_start.style == YAML_FLOW_MAPPING_STYLE;
        return;
    }
    case YAML_SEQUENCE_END_EVENT:
    case YAML_MAPPING_END_EVENT: {
        Frame frame = std::move(frames_.back());
        frames_.pop_back();
        // The children, gathered on the builder's stacks, into a vector of their exact size.
        // A collection whose children are the whole stack (the root's) takes the stack itself:
        // a file of a million keys would otherwise hold them twice at once.
        if (frame.node.kind == NodeKind::Mapping) {
            const auto first = entries_.begin() + static_cast<std::ptrdiff_t>(frame.start);
            if (frame.start == 0) {
                frame.node.entries = std::move(entries_);
                entries_ = {};
            } else {
                frame.node.entries.assign(std::make_move_iterator(first),
                                          std::make_move_iterator(entries_.end()));
                entries_.erase(first, entries_.end());
            }
            Flatten(frame.node, frame.start, frames_.empty());
            valueErrors_.erase(valueErrors_.begin() + static_cast<std::ptrdiff_t>(frame.start),
                               valueErrors_.end());
        } else {
            if (frame.start == 0) {
                frame.node.items = std::move(items_);
                items_ = {};
            } else {
                const auto first = items_.begin() + static_cast<std::ptrdiff_t>(frame.start);
                frame.node.items.assign(std::make_move_iterator(first),
                                        std::make_move_iterator(items_.end()));
                items_.erase(first, items_.end());
            }
        }
        Complete(std::move(frame.node), frame.generation, frame.height + 1, frame.copies);
        return;
    }
    default:
        return;
    }
}

YamlDocument Builder::Run() {
    yaml_parser_t parser;
    if (yaml_parser_initialize(&parser) == 0) {
        YamlDocument doc;
        doc.error = YamlError{{}, "memory error", {}, {}, {}};
        doc.error->explanation = ExplainYamlError(*doc.error);
        return doc;
    }
    std::unique_ptr<yaml_parser_t, void (*)(yaml_parser_t*)> owner(&parser, yaml_parser_delete);
    // libyaml asserts on a null input, which an empty view may hold.
    static const unsigned char kNothing[1] = {0};
    const auto* input = text_.empty() ? kNothing : reinterpret_cast<const unsigned char*>(text_.data());
    yaml_parser_set_input_string(&parser, input, text_.size());
    yaml_parser_set_encoding(&parser, YAML_UTF8_ENCODING);

    bool constructing = false;
    std::size_t events = 0;
    try {
        for (;;) {
            // A close of the check's window asks it to stop; a file of a million lines must not
            // hold it until its end.
            if (stop_ != nullptr && ++events % 4096 == 0 && stop_->load(std::memory_order_relaxed)) {
                stopped_ = true;
                throw Failure{};
            }
            yaml_event_t event;
            if (yaml_parser_parse(&parser, &event) == 0) {
                ParserFailure(parser);
            }
            std::unique_ptr<yaml_event_t, void (*)(yaml_event_t*)> held(&event, yaml_event_delete);
            if (event.type == YAML_STREAM_END_EVENT) {
                break;
            }
            Event(event);
        }
        auto kept =
            std::find_if(deferred_.begin(), deferred_.end(), [](const Deferred& d) { return !d.dropped; });
        if (kept != deferred_.end()) {
            error_ = std::move(kept->error);
            constructing = true;
        }
    } catch (const Failure&) {
    }
    // What SnakeYAML's scanner refuses beyond libyaml, where it stands: it comes before any of
    // the constructor's errors, and before libyaml's when it stands earlier.
    auto scannerError = [&](const Mark& mark, std::string problem, std::string context) {
        const bool before = !error_ || constructing || mark.line < error_->mark.line ||
                            (mark.line == error_->mark.line && mark.column < error_->mark.column);
        if (before) {
            error_ = YamlError{mark, std::move(problem), std::move(context), mark, {}};
            constructing = false;
        }
    };
    if (std::optional<Mark> tab = FirstTabSnakeYamlRefuses(text_)) {
        scannerError(*tab,
                     "found character '\\t(TAB)' that cannot start any token. (Do not use "
                     "\\t(TAB) for indentation)",
                     "while scanning for the next token");
    }
    if (std::optional<Mark> beyond = BeyondCodePointLimit(text_)) {
        scannerError(*beyond,
                     "The incoming YAML document exceeds the limit: " + std::to_string(kCodePointLimit) +
                         " code points.",
                     {});
    }

    YamlDocument doc;
    if (error_) {
        error_->explanation = ExplainYamlError(*error_);
        doc.error = std::move(error_);
    } else if (root_ && !(root_->kind == NodeKind::Scalar && root_->style == ScalarStyle::Plain &&
                          root_->value.empty() && root_->tag.empty() && root_->anchor.empty())) {
        // A document of nothing but "---" holds an empty plain scalar: null, as an empty file.
        doc.root = std::move(root_);
    }
    // A mapping is flattened when it ends, an inner one before the outer: back to source order.
    std::stable_sort(duplicates_.begin(), duplicates_.end(),
                     [](const DuplicateKey& a, const DuplicateKey& b) {
                         return a.again.line != b.again.line ? a.again.line < b.again.line
                                                             : a.again.column < b.again.column;
                     });
    doc.duplicates = std::move(duplicates_);
    return doc;
}

// The byte where a character index falls in text; text.size() past its end.
std::size_t ByteOfIndex(std::string_view text, std::size_t index) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
            continue;
        }
        if (n == index) {
            return i;
        }
        ++n;
    }
    return text.size();
}

bool AtBreakOrBlank(std::string_view text, std::size_t i) {
    if (i >= text.size()) {
        return true;
    }
    const std::string_view rest = text.substr(i);
    return rest[0] == ' ' || rest[0] == '\t' || rest[0] == '\r' || rest[0] == '\n' || rest[0] == '\0' ||
           rest.starts_with("\u0085") || rest.starts_with("\u2028") || rest.starts_with("\u2029");
}

// libyaml takes only ASCII letters, digits, "-" and "_" for an anchor's name; SnakeYAML takes
// every character but blanks, line breaks and ":,[]{}/.*&". So "&6传说之剑" (a colour code left
// unquoted) is an anchor to SnakeYAML, which loads the file, and a fault to libyaml, which stops.
// Such a name is replaced by a placeholder; where SnakeYAML refuses what follows the name, libyaml
// then refuses it at the same place.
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
    const std::string placeholder = names.Placeholder(original, characters);
    patched += placeholder;
    patched += text.substr(end);
    longer = static_cast<std::ptrdiff_t>(placeholder.size()) - static_cast<std::ptrdiff_t>(characters);
    return patched;
}

// On a block scalar's first line libyaml refuses a tab after the indenting spaces; SnakeYAML
// takes those spaces for the indentation and the tab for the text. Such a tab is replaced by a
// character the text lacks, and put back in the loaded text.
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

// In brackets and braces SnakeYAML takes ":" before ",[]{}" for the value's colon ("{a:, b}",
// "{Color:[1, 2]}"); libyaml refuses it. A space after the colon makes libyaml read it so; the
// marks after it on its line are moved back when the tree is loaded.
std::optional<std::string> PatchFlowColon(std::string_view text, const Retry& retry,
                                          std::vector<Mark>& spaces) {
    const std::size_t at = ByteOfIndex(text, retry.at);
    if (at + 1 >= text.size() || text[at] != ':') {
        return std::nullopt;
    }
    std::string patched(text.substr(0, at + 1));
    patched += ' ';
    patched += text.substr(at + 1);
    spaces.push_back(Mark{retry.mark.line, retry.mark.column + 1});
    return patched;
}

void WithoutSpaces(YamlDocument& doc, const std::vector<Mark>& spaces) {
    auto back = [&](Mark& m) {
        for (auto it = spaces.rbegin(); it != spaces.rend(); ++it) {
            if (m.line == it->line && m.column > it->column) {
                --m.column;
            }
        }
    };
    if (doc.error) {
        back(doc.error->mark);
        back(doc.error->contextMark);
    }
    for (DuplicateKey& d : doc.duplicates) {
        back(d.first);
        back(d.again);
        back(d.last);
    }
    if (!doc.root) {
        return;
    }
    std::vector<Node*> pending{&*doc.root};
    while (!pending.empty()) {
        Node* n = pending.back();
        pending.pop_back();
        back(n->mark);
        if (n->fromAlias) {
            back(n->aliasMark);
        }
        for (Node& item : n->items) {
            pending.push_back(&item);
        }
        for (KeyValue& kv : n->entries) {
            pending.push_back(&kv.key);
            pending.push_back(&kv.value);
        }
    }
}

void RestoreTabs(Node& root, char placeholder) {
    std::vector<Node*> pending{&root};
    while (!pending.empty()) {
        Node* n = pending.back();
        pending.pop_back();
        if (n->style == ScalarStyle::Literal || n->style == ScalarStyle::Folded) {
            std::replace(n->value.begin(), n->value.end(), placeholder, '\t');
        }
        for (Node& item : n->items) {
            pending.push_back(&item);
        }
        for (KeyValue& kv : n->entries) {
            pending.push_back(&kv.key);
            pending.push_back(&kv.value);
        }
    }
}

} // namespace

// The bytes of a character that a guessed name may hold at i (an ASCII letter, digit, "-" or
// "_", or a printable character beyond ASCII that is no line break), or 0.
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
// quoted or plain text is put back in the value when that is read (Builder::PutBackGuesses),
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
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((text[i] != '&' && text[i] != '*') ||
            (i > 0 && std::string_view(" \t\r\n[{,").find(text[i - 1]) == std::string_view::npos)) {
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
        std::string placeholder = names.Placeholder(original, characters);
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

// Where libyaml stops on what SnakeYAML reads, the text is mended as above and parsed again.
YamlDocument LoadYaml(std::string_view utf8, const std::atomic<bool>* stop) {
    constexpr int kMaxRetries = 256;
    Names names;
    char placeholder = '\0';
    std::vector<Mark> spaces; // inserted, in the order they were
    std::string patched;
    std::string_view text = utf8;
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3); // SnakeYAML skips a byte-order mark too, and the marks skip it
    }
    std::vector<Guess> guesses;
    patched = GuessNames(text, names, guesses);
    if (!guesses.empty()) {
        text = patched;
    }
    for (int attempt = 0;; ++attempt) {
        for (Guess& g : guesses) {
            g.name = false;
        }
        Builder builder(text, names, guesses, stop);
        YamlDocument doc = builder.Run();
        if (builder.stopped() || (stop != nullptr && stop->load(std::memory_order_relaxed))) {
            YamlDocument stopped;
            stopped.stopped = true;
            return stopped;
        }
        std::optional<std::string> next;
        // The guesses after a mended place move with the characters it added.
        std::size_t movedAfter = 0;
        std::ptrdiff_t moved = 0;
        if (builder.retry() && attempt < kMaxRetries) {
            const Retry& retry = *builder.retry();
            if (retry.kind == Retry::Name) {
                next = PatchName(text, retry, names, moved);
                movedAfter = retry.start;
            } else if (retry.kind == Retry::BlockTab) {
                next = PatchBlockTab(text, retry, placeholder);
            } else {
                next = PatchFlowColon(text, retry, spaces);
                movedAfter = retry.at;
                moved = 1;
            }
        }
        if (next && moved != 0) {
            for (Guess& g : guesses) {
                if (g.index > movedAfter) {
                    g.index = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(g.index) + moved);
                }
            }
        }
        if (!next) {
            if (placeholder != '\0' && doc.root) {
                RestoreTabs(*doc.root, placeholder);
            }
            if (!spaces.empty()) {
                WithoutSpaces(doc, spaces);
            }
            return doc;
        }
        patched = std::move(*next);
        text = patched;
    }
}

} // namespace mmg::check
