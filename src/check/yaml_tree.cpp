#include "check/yaml_tree.h"

#include "check/yaml_errors.h"
#include "check/yaml_scalars.h"

#include <yaml.h>

#include <algorithm>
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
// SnakeYAML shares an aliased node; this tree copies it. These bounds keep a hostile file from
// growing the copies without end ("billion laughs") or deep enough that the recursive copies and
// destructors of the tree could overflow the stack. No real file comes near them.
constexpr std::size_t kMaxExpandedDepth = 1000;
constexpr std::size_t kMaxCopiedNodes = std::size_t{1} << 17;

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

// The tags SnakeYAML's constructor knows; any other makes it refuse the file. A global tag that
// names a Java class ("!!java.util.Date") it may construct, so such a name is let through.
bool KnownTag(const std::string& tag) {
    static constexpr std::string_view kKnown[] = {
        "!",        "!!str", "!!int", "!!float", "!!bool",  "!!null", "!!timestamp",
        "!!binary", "!!map", "!!seq", "!!omap",  "!!pairs", "!!set",  "!!merge",
    };
    if (tag.empty() || std::find(std::begin(kKnown), std::end(kKnown), tag) != std::end(kKnown)) {
        return true;
    }
    return tag.size() > 2 && tag.compare(0, 2, "!!") == 0 && tag.find('.') != std::string::npos;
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

std::size_t CountNodes(const Node& node) {
    std::size_t n = 1;
    for (const Node& item : node.items) {
        n += CountNodes(item);
    }
    for (const KeyValue& kv : node.entries) {
        n += CountNodes(kv.key) + CountNodes(kv.value);
    }
    return n;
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
        for (;;) {
            yaml_token_t token;
            if (yaml_parser_scan(&parser, &token) == 0) {
                scanned = parser.problem_mark.index;
                break;
            }
            std::unique_ptr<yaml_token_t, void (*)(yaml_token_t*)> held(&token, yaml_token_delete);
            if (token.type == YAML_STREAM_END_TOKEN) {
                break;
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
                if (inside->type != YAML_SCALAR_TOKEN) {
                    harmless = true;
                } else if (inside->style == YAML_SINGLE_QUOTED_SCALAR_STYLE ||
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

struct Anchored {
    std::size_t generation = 0;
    bool done = false;
    Node node;
    std::size_t height = 0;
    std::size_t size = 0;
};

// A collection being read.
struct Frame {
    Node node;
    std::size_t generation = 0; // of its anchor, when it has one
    std::size_t height = 0;     // of its tallest child
    bool awaitingValue = false; // a mapping's last entry has its key only
    std::size_t start = 0;      // where its children begin on the builder's stack
};

class Builder {
public:
    explicit Builder(std::string_view text) : text_(text) {}

    YamlDocument Run();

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
    void Defer(Mark mark, std::string problem, std::string context = {}, Mark contextMark = {}) {
        if (deferred_) {
            return;
        }
        YamlError e;
        e.mark = mark;
        e.problem = std::move(problem);
        e.context = std::move(context);
        e.contextMark = contextMark;
        deferred_ = std::move(e);
    }

    void ParserFailure(const yaml_parser_t& parser);
    void Event(const yaml_event_t& event);
    void StartNode(Node&& node, const yaml_char_t* anchor);
    void Complete(Node&& node, std::size_t generation, std::size_t height);
    void Alias(const yaml_event_t& event);
    void Place(Node&& node, std::size_t height);
    void Flatten(Node& mapping);

    std::string_view text_;
    std::vector<Frame> frames_;
    // The children of the collections being read, the innermost's last: a collection's vector
    // is then allocated once, at its end, instead of growing.
    std::vector<Node> items_;
    std::vector<KeyValue> entries_;
    std::unordered_map<std::string, Anchored> anchors_;
    std::size_t generations_ = 0;
    std::size_t collectionAliases_ = 0;
    std::size_t copiedNodes_ = 0;
    int documents_ = 0;
    std::optional<Node> root_;
    std::optional<YamlError> error_;
    std::optional<YamlError> deferred_;
    std::vector<DuplicateKey> duplicates_;
    // Flatten's scratch, kept from one mapping to the next.
    std::vector<std::pair<char, std::string_view>> ids_;
    std::vector<std::string> owned_;
    std::vector<unsigned char> dropped_;
};

void Builder::ParserFailure(const yaml_parser_t& parser) {
    const std::string problem = parser.problem != nullptr ? parser.problem : "memory error";
    if (parser.error == YAML_READER_ERROR) {
        Fail(MarkAtOffset(text_, parser.problem_offset), problem);
    }
    Fail(ToMark(parser.problem_mark), problem, parser.context != nullptr ? parser.context : "",
         parser.context != nullptr ? ToMark(parser.context_mark) : Mark{});
}

void Builder::StartNode(Node&& node, const yaml_char_t* anchor) {
    // SnakeYAML counts every node that is no alias, the root at depth 0.
    if (frames_.size() > kNestingDepthLimit) {
        Fail(node.mark, "Nesting Depth exceeded max " + std::to_string(kNestingDepthLimit));
    }
    if (!KnownTag(node.tag)) {
        Defer(node.mark, "could not determine a constructor for the tag " + node.tag);
    }
    std::size_t generation = 0;
    if (anchor != nullptr) {
        node.anchor = Str(anchor);
        // Registered before the children are read, as SnakeYAML does: an alias to it inside
        // is recursive; an inner anchor of the same name takes the name over.
        generation = ++generations_;
        Anchored& a = anchors_[node.anchor];
        a.generation = generation;
        a.done = false;
        a.node = Node{};
    }
    if (node.kind == NodeKind::Scalar) {
        Complete(std::move(node), generation, 1);
        return;
    }
    Frame frame;
    frame.node = std::move(node);
    frame.generation = generation;
    frame.start = frame.node.kind == NodeKind::Sequence ? items_.size() : entries_.size();
    frames_.push_back(std::move(frame));
}

void Builder::Complete(Node&& node, std::size_t generation, std::size_t height) {
    if (generation != 0) {
        auto it = anchors_.find(node.anchor);
        if (it != anchors_.end() && it->second.generation == generation) {
            it->second.done = true;
            it->second.height = height;
            it->second.size = CountNodes(node);
            it->second.node = node;
        }
    }
    Place(std::move(node), height);
}

void Builder::Place(Node&& node, std::size_t height) {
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
    if (parent.node.kind == NodeKind::Sequence) {
        items_.push_back(std::move(node));
    } else if (!parent.awaitingValue) {
        entries_.emplace_back().key = std::move(node);
        parent.awaitingValue = true;
    } else {
        entries_.back().value = std::move(node);
        parent.awaitingValue = false;
    }
}

void Builder::Alias(const yaml_event_t& event) {
    const Mark mark = ToMark(event.start_mark);
    const std::string name = Str(event.data.alias.anchor);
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
        // SnakeYAML builds such a node as a loop; the server's configuration reader cannot use
        // one, and this tree of copies cannot hold it.
        Fail(mark, "found recursive alias " + name);
    }
    if (frames_.size() + a.height > kMaxExpandedDepth) {
        Fail(mark, "found aliases nested deeper than " + std::to_string(kMaxExpandedDepth));
    }
    copiedNodes_ += a.size;
    if (copiedNodes_ > kMaxCopiedNodes) {
        Fail(mark, "found aliases that copy more than " + std::to_string(kMaxCopiedNodes) + " nodes");
    }
    Node copy = a.node;
    copy.fromAlias = true;
    copy.aliasMark = mark;
    Place(std::move(copy), a.height);
}

// SnakeYAML's flattening of a mapping: of keys given twice the last stays, where it stands;
// then the merges ("<<"), where an explicit key wins over a merged one and the first merged
// mapping over the later ones. Most mappings have neither and are left as they are.
void Builder::Flatten(Node& mapping) {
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
        anyDropped = true;
        const Node& firstKey = pairs[first].key;
        duplicates_.push_back(DuplicateKey{KeyText(firstKey), firstKey.mark, pairs[i].key.mark});
    };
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
        StartNode(std::move(node),
                  sequence ? event.data.sequence_start.anchor : event.data.mapping_start.anchor);
        return;
    }
    case YAML_SEQUENCE_END_EVENT:
    case YAML_MAPPING_END_EVENT: {
        Frame frame = std::move(frames_.back());
        frames_.pop_back();
        // The children, gathered on the builder's stacks, into a vector of their exact size.
        if (frame.node.kind == NodeKind::Mapping) {
            const auto first = entries_.begin() + static_cast<std::ptrdiff_t>(frame.start);
            frame.node.entries.assign(std::make_move_iterator(first),
                                      std::make_move_iterator(entries_.end()));
            entries_.erase(first, entries_.end());
            Flatten(frame.node);
        } else {
            const auto first = items_.begin() + static_cast<std::ptrdiff_t>(frame.start);
            frame.node.items.assign(std::make_move_iterator(first), std::make_move_iterator(items_.end()));
            items_.erase(first, items_.end());
        }
        Complete(std::move(frame.node), frame.generation, frame.height + 1);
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
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text_.data()), text_.size());
    yaml_parser_set_encoding(&parser, YAML_UTF8_ENCODING);

    bool constructing = false;
    try {
        for (;;) {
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
        if (deferred_) {
            error_ = std::move(deferred_);
            constructing = true;
        }
    } catch (const Failure&) {
    }
    if (std::optional<Mark> tab = FirstTabSnakeYamlRefuses(text_)) {
        // The scanner's error comes before any of the constructor's.
        const bool before = !error_ || constructing || tab->line < error_->mark.line ||
                            (tab->line == error_->mark.line && tab->column < error_->mark.column);
        if (before) {
            error_ = YamlError{*tab,
                               "found character '\\t(TAB)' that cannot start any token. (Do not "
                               "use \\t(TAB) for indentation)",
                               "while scanning for the next token",
                               *tab,
                               {}};
        }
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

} // namespace

YamlDocument LoadYaml(std::string_view utf8) {
    return Builder(utf8).Run();
}

} // namespace mmg::check
