#include "check/yaml_errors.h"
#include "check/yaml_scalars.h"
#include "check/yaml_stages.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <memory>

namespace mmg::check::detail {

namespace {

constexpr std::string_view kYamlTagPrefix = "tag:yaml.org,2002:";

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

} // namespace

void AddSize(const Node& node, TreeSize& size) {
    ++size.nodes;
    size.bytes += node.value.size() + node.tag().size() + node.anchor().size();
    for (const Node& item : node.items) {
        AddSize(item, size);
    }
    for (const KeyValue& kv : node.entries) {
        AddSize(kv.key, size);
        AddSize(kv.value, size);
    }
}

void Builder::parserFailure(const yaml_parser_t& parser) {
    const std::string problem = parser.problem != nullptr ? parser.problem : "memory error";
    if (parser.error == YAML_READER_ERROR) {
        fail(MarkAtOffset(m_text, parser.problem_offset), problem);
    }
    const std::string_view context = parser.context != nullptr ? parser.context : "";
    // Stopped at a "?", "%", "@" or "`" right after an anchor's or alias's name, which SnakeYAML
    // reads into the name.
    if (const std::size_t at = byteAt(parser.problem_mark.index);
        at < m_text.size() && std::string_view("?%@`").find(m_text[at]) != std::string_view::npos) {
        std::size_t i = at;
        while (i > 0 && (std::isalnum(static_cast<unsigned char>(m_text[i - 1])) != 0 ||
                         m_text[i - 1] == '-' || m_text[i - 1] == '_')) {
            --i;
        }
        const bool named = i < at && i > 0 && (m_text[i - 1] == '&' || m_text[i - 1] == '*');
        const bool started =
            named && (i == 1 || std::string_view(" \t\r\n[{,").find(m_text[i - 2]) != std::string_view::npos);
        if (started) {
            const std::size_t length = at - i;
            m_retry = Retry{Retry::Name, parser.problem_mark.index - length, parser.problem_mark.index, 0};
        }
    }
    if (parser.error == YAML_SCANNER_ERROR &&
        problem == "did not find expected alphabetic or numeric character" &&
        (context == "while scanning an anchor" || context == "while scanning an alias")) {
        m_retry = Retry{Retry::Name, parser.context_mark.index + 1, parser.problem_mark.index, 0};
    }
    if (parser.error == YAML_SCANNER_ERROR &&
        problem == "found a tab character where an indentation space is expected") {
        m_retry = Retry{Retry::BlockTab, parser.context_mark.index, parser.problem_mark.index, parser.indent};
    }
    if (parser.error == YAML_SCANNER_ERROR && problem == "found unexpected ':'") {
        const std::size_t at = byteAt(parser.problem_mark.index);
        if (at + 1 < m_text.size() && m_text[at] == ':' &&
            std::string_view(",[]{}").find(m_text[at + 1]) != std::string_view::npos) {
            m_retry = Retry{Retry::FlowColon, 0, parser.problem_mark.index, 0, ToMark(parser.problem_mark)};
        }
    }
    // At the end of a file without a final line break libyaml puts the stream's end on a line of
    // its own, one past the last; SnakeYAML puts it right after the last character.
    // (libyaml's index counts characters.)
    const auto characters = static_cast<std::size_t>(std::count_if(
        m_text.begin(), m_text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    const bool endWithoutBreak = parser.problem_mark.index >= characters && !m_text.empty() &&
                                 m_text.back() != '\n' && m_text.back() != '\r';
    fail(endWithoutBreak ? MarkAtOffset(m_text, m_text.size()) : ToMark(parser.problem_mark), problem,
         parser.context != nullptr ? parser.context : "",
         parser.context != nullptr ? ToMark(parser.context_mark) : Mark{});
}

// In brackets and braces SnakeYAML ends a plain scalar at "?", which libyaml keeps inside it
// ("{Un?breakable: true}"); what follows is a key where none may stand, and SnakeYAML refuses the
// file at the "?".
void Builder::flowQuestionMark(const yaml_event_t& scalar) {
    const std::string_view value(reinterpret_cast<const char*>(scalar.data.scalar.value),
                                 scalar.data.scalar.length);
    if (value.find('?', 1) == std::string_view::npos) {
        return;
    }
    const std::size_t begin = byteAt(scalar.start_mark.index);
    const std::size_t end = byteAt(scalar.end_mark.index);
    Mark mark = ToMark(scalar.start_mark);
    for (std::size_t i = begin; i < end; ++i) {
        const char c = m_text[i];
        if (c == '?' && i != begin) {
            const bool sequence = m_frames.back().node.kind == NodeKind::Sequence;
            fail(mark, sequence ? "expected ',' or ']', but got ?" : "expected ',' or '}', but got ?",
                 sequence ? "while parsing a flow sequence" : "while parsing a flow mapping",
                 m_frames.back().node.mark);
        }
        if (c == '\n' || (c == '\r' && (i + 1 >= end || m_text[i + 1] != '\n'))) {
            ++mark.line;
            mark.column = 1;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && c != '\r') {
            ++mark.column;
        }
    }
}

void Builder::startNode(Node&& node, const yaml_char_t* anchor) {
    // SnakeYAML counts every node that is no alias, the root at depth 0.
    if (m_frames.size() > kNestingDepthLimit) {
        fail(node.mark, "Nesting Depth exceeded max " + std::to_string(kNestingDepthLimit));
    }
    const std::string& tag = node.tag();
    if (tag.empty()) {
        // Most nodes: nothing to construct from a tag.
    } else if (!KnownTag(tag)) {
        defer(node.mark, "could not determine a constructor for the tag " + tag);
    } else if (!TagFitsKind(tag, node.kind)) {
        defer(node.mark, std::string("ClassCastException: a ") + KindName(node.kind) + " tagged " + tag);
    } else if (node.kind == NodeKind::Scalar) {
        // A scalar tagged for a number or a date is constructed from its text, whatever it is.
        const ScalarType text = ResolvePlainText(node.value);
        if ((tag == "!!int" && text != ScalarType::Int) ||
            (tag == "!!float" && text != ScalarType::Float && text != ScalarType::Int)) {
            defer(node.mark, "NumberFormatException: For input string: \"" + node.value + "\"");
        } else if (tag == "!!timestamp" && text != ScalarType::Timestamp) {
            defer(node.mark, "Unexpected timestamp: " + node.value);
        }
    }
    std::size_t generation = 0;
    if (anchor != nullptr) {
        node.names.setAnchor(m_names.original(Str(anchor)));
        // Registered before the children are read, as SnakeYAML does: an alias to it inside
        // is recursive; an inner anchor of the same name takes the name over.
        generation = ++m_generations;
        Anchored& a = m_anchors[node.anchor()];
        a.generation = generation;
        a.done = false;
        a.node = Node{};
    }
    if (node.kind == NodeKind::Scalar) {
        complete(std::move(node), generation, 1, false);
        return;
    }
    Frame frame;
    frame.node = std::move(node);
    frame.generation = generation;
    frame.start = frame.node.kind == NodeKind::Sequence ? m_items.size() : m_entries.size();
    m_frames.push_back(std::move(frame));
}

void Builder::complete(Node&& node, std::size_t generation, std::size_t height, bool copies) {
    if (generation != 0) {
        auto it = m_anchors.find(node.anchor());
        if (it != m_anchors.end() && it->second.generation == generation) {
            it->second.done = true;
            it->second.height = height;
            if (m_aliases) {
                // The copy kept for the aliases: one that holds copies counts as they do, or
                // anchors around aliases would copy the copies again and again.
                it->second.size = TreeSize{};
                AddSize(node, it->second.size);
                (copies ? m_copiedNodes : m_keptNodes) += it->second.size.nodes;
                if (m_copiedNodes > kMaxCopiedNodes || m_keptNodes > kMaxKeptNodes) {
                    fail(node.mark,
                         "found aliases that copy more than " + std::to_string(kMaxCopiedNodes) + " nodes");
                }
                if (copies) {
                    m_copiedBytes += it->second.size.bytes;
                    if (m_copiedBytes > kMaxCopiedBytes) {
                        fail(node.mark, "found aliases that copy more than " +
                                            std::to_string(kMaxCopiedBytes) + " characters");
                    }
                }
                it->second.node = node;
            }
        }
    }
    place(std::move(node), height, copies);
}

void Builder::place(Node&& node, std::size_t height, bool copies) {
    const bool keyPlace =
        !m_frames.empty() && m_frames.back().node.kind == NodeKind::Mapping && !m_frames.back().awaitingValue;
    if (!keyPlace && IsMergeKey(node)) {
        // Only a key merges; elsewhere SnakeYAML finds no constructor for the merge tag.
        defer(node.mark, "Can't construct a java object for tag:yaml.org,2002:merge");
    }
    if (m_frames.empty()) {
        m_root = std::move(node);
        return;
    }
    Frame& parent = m_frames.back();
    parent.height = std::max(parent.height, height);
    parent.copies = parent.copies || copies;
    if (parent.node.kind == NodeKind::Sequence) {
        m_items.push_back(std::move(node));
    } else if (!parent.awaitingValue) {
        m_entries.emplace_back().key = std::move(node);
        m_valueErrors.emplace_back(m_deferred.size(), m_deferred.size());
        parent.awaitingValue = true;
    } else {
        m_entries.back().value = std::move(node);
        m_valueErrors.back().second = m_deferred.size();
        parent.awaitingValue = false;
    }
}

void Builder::alias(const yaml_event_t& event) {
    nameReadOn(event.start_mark, event.data.alias.anchor);
    const Mark mark = ToMark(event.start_mark);
    const std::string name = m_names.original(Str(event.data.alias.anchor));
    auto it = m_anchors.find(name);
    if (it == m_anchors.end()) {
        fail(mark, "found undefined alias " + name);
    }
    Anchored& a = it->second;
    if (!a.done || a.node.kind != NodeKind::Scalar) {
        if (++m_collectionAliases > kMaxAliasesForCollections) {
            fail(mark, "Number of aliases for non-scalar nodes exceeds the specified max=" +
                           std::to_string(kMaxAliasesForCollections));
        }
    }
    if (!a.done) {
        // SnakeYAML builds such a node as a loop, and goes on reading; the server's configuration
        // reader cannot use one, and this tree of copies cannot hold it: nothing stands there,
        // and the file is refused unless it has a fault of its own.
        defer(mark, "found recursive alias " + name);
        Node nothing;
        nothing.mark = mark;
        nothing.fromAlias = true;
        nothing.aliasMark = mark;
        place(std::move(nothing), 1, false);
        return;
    }
    if (m_frames.size() + a.height > kMaxExpandedDepth) {
        fail(mark, "found aliases nested deeper than " + std::to_string(kMaxExpandedDepth));
    }
    m_copiedNodes += a.size.nodes;
    if (m_copiedNodes > kMaxCopiedNodes) {
        fail(mark, "found aliases that copy more than " + std::to_string(kMaxCopiedNodes) + " nodes");
    }
    m_copiedBytes += a.size.bytes;
    if (m_copiedBytes > kMaxCopiedBytes) {
        fail(mark, "found aliases that copy more than " + std::to_string(kMaxCopiedBytes) + " characters");
    }
    Node copy = a.node;
    copy.fromAlias = true;
    copy.aliasMark = mark;
    place(std::move(copy), a.height, true);
}

// A key's identity in ids_: a String's text itself (most keys), else KeyIdentity's text; whether
// one is a merge.
bool Builder::keyIdentities(const std::vector<KeyValue>& pairs) {
    m_ids.clear();
    m_owned.clear();
    m_owned.reserve(pairs.size()); // the views below point into these strings: no reallocation
    bool anyMerge = false;
    for (const KeyValue& kv : pairs) {
        if (IsMergeKey(kv.key)) {
            anyMerge = true;
            m_ids.emplace_back('<', std::string_view());
        } else if (kv.key.kind == NodeKind::Scalar && ResolveScalar(kv.key) == ScalarType::String) {
            m_ids.emplace_back('s', kv.key.value);
        } else {
            m_owned.push_back(KeyIdentity(kv.key));
            m_ids.emplace_back('o', m_owned.back());
        }
    }
    return anyMerge;
}

// A key given again at i: where it was first given, and drop where it was given last.
void Builder::repeat(const std::vector<KeyValue>& pairs, const MappingAt& at, std::size_t first,
                     std::size_t last, std::size_t i) {
    m_dropped[last] = 1;
    const auto [from, to] = m_valueErrors[at.firstEntry + last];
    for (std::size_t e = from; e < to; ++e) {
        m_deferred[e].dropped = true;
    }
    const Node& firstKey = pairs[first].key;
    m_duplicates.push_back(DuplicateKey{KeyText(firstKey), firstKey.mark, pairs[i].key.mark, {}, at.root});
    m_chains.push_back(first);
    m_lastOfChain[first] = i;
}

// A few keys are compared with each other; more are looked up.
void Builder::findRepeatsAmongFew(const std::vector<KeyValue>& pairs, const MappingAt& at) {
    const std::size_t n = pairs.size();
    for (std::size_t i = 1; i < n; ++i) {
        if (m_ids[i].first == '<') {
            continue;
        }
        std::size_t first = n, last = n;
        for (std::size_t j = 0; j < i; ++j) {
            if (m_dropped[j] == 0 && m_ids[j] == m_ids[i]) {
                first = first == n ? j : first;
                last = j;
            } else if (first == n && m_ids[j] == m_ids[i]) {
                first = j;
            }
        }
        if (last != n) {
            repeat(pairs, at, first, last, i);
        }
    }
}

void Builder::findRepeatsAmongMany(const std::vector<KeyValue>& pairs, const MappingAt& at) {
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
    seen.reserve(pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (m_ids[i].first == '<') {
            continue;
        }
        auto [it, fresh] = seen.try_emplace(m_ids[i], Seen{i, i});
        if (!fresh) {
            repeat(pairs, at, it->second.first, it->second.last, i);
            it->second.last = i;
        }
    }
}

// The keys given again in the mapping, told and dropped (dropped_); whether there were any.
bool Builder::dropRepeats(const std::vector<KeyValue>& pairs, const MappingAt& at) {
    const std::size_t n = pairs.size();
    m_dropped.assign(n, 0);
    const std::size_t told = m_duplicates.size();
    m_chains.clear();
    m_lastOfChain.assign(n, 0);
    if (n <= 16) {
        findRepeatsAmongFew(pairs, at);
    } else {
        findRepeatsAmongMany(pairs, at);
    }
    // Each repeat knows the key of its chain that stays, so that no one needs to look for it.
    for (std::size_t k = 0; k < m_chains.size(); ++k) {
        m_duplicates[told + k].last = pairs[m_lastOfChain[m_chains[k]]].key.mark;
    }
    return !m_chains.empty();
}

void Builder::eraseDropped(std::vector<KeyValue>& pairs) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (m_dropped[i] == 0) {
            if (kept != i) {
                pairs[kept] = std::move(pairs[i]);
            }
            ++kept;
        }
    }
    pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(kept), pairs.end());
}

// The merges ("<<") applied: an explicit key wins over a merged one, the first merged mapping
// over the later ones.
void Builder::merge(Node& mapping) {
    std::vector<KeyValue>& pairs = mapping.entries;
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
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (m_dropped[i] != 0) {
            continue;
        }
        if (m_ids[i].first != '<') {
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
                    defer(item.mark,
                          std::string("expected a mapping for merging, but found ") + KindName(item.kind),
                          "while constructing a mapping", mapping.mark);
                    break;
                }
                mergeFrom(item);
            }
        } else {
            defer(value.mark,
                  std::string("expected a mapping or list of mappings for merging, but found ") +
                      KindName(value.kind),
                  "while constructing a mapping", mapping.mark);
        }
    }
    pairs = std::move(values);
}

// SnakeYAML's flattening of a mapping: of keys given twice the last stays, where it stands;
// then the merges ("<<"), where an explicit key wins over a merged one and the first merged
// mapping over the later ones. Most mappings have neither and are left as they are.
void Builder::flatten(Node& mapping, std::size_t firstEntry, bool root) {
    const bool anyMerge = keyIdentities(mapping.entries);
    const bool anyDropped = dropRepeats(mapping.entries, MappingAt{firstEntry, root});
    if (anyMerge) {
        merge(mapping);
    } else if (anyDropped) {
        eraseDropped(mapping.entries);
    }
}

namespace {

ScalarStyle StyleOf(yaml_scalar_style_t style) {
    switch (style) {
    case YAML_SINGLE_QUOTED_SCALAR_STYLE:
        return ScalarStyle::SingleQuoted;
    case YAML_DOUBLE_QUOTED_SCALAR_STYLE:
        return ScalarStyle::DoubleQuoted;
    case YAML_LITERAL_SCALAR_STYLE:
        return ScalarStyle::Literal;
    case YAML_FOLDED_SCALAR_STYLE:
        return ScalarStyle::Folded;
    default:
        return ScalarStyle::Plain;
    }
}

// The children gathered at the end of a stack since start, moved out into a vector of their exact
// size; the stack keeps its room for the next collection. Many children that are the whole stack
// (a big root's) take the stack itself: a file of a million keys would otherwise hold them twice
// at once.
template <typename T> void TakeChildren(std::vector<T>& stack, std::size_t start, std::vector<T>& children) {
    constexpr std::size_t kManyChildren = 1024;
    if (start == 0 && stack.size() > kManyChildren) {
        children = std::move(stack);
        stack = {};
        return;
    }
    const auto first = stack.begin() + static_cast<std::ptrdiff_t>(start);
    children.assign(std::make_move_iterator(first), std::make_move_iterator(stack.end()));
    stack.erase(first, stack.end());
}

} // namespace

// The common scalar (no tag, no anchor, inside a collection, no guessed name in the text) built
// where it stays: the steps startNode, complete and place take for it, without moving the node
// through them, for most of a file's nodes are such. False for any other scalar.
bool Builder::scalarInPlace(const yaml_event_t& event) {
    const auto& scalar = event.data.scalar;
    if (scalar.tag != nullptr || scalar.anchor != nullptr || m_frames.empty() || !m_guesses.empty()) {
        return false;
    }
    const ScalarStyle style = StyleOf(scalar.style);
    Frame& parent = m_frames.back();
    if (style == ScalarStyle::Plain && parent.flow) {
        return false; // flowQuestionMark's
    }
    const Mark mark = ToMark(event.start_mark);
    if (m_frames.size() > kNestingDepthLimit) {
        fail(mark, "Nesting Depth exceeded max " + std::to_string(kNestingDepthLimit));
    }
    const std::string_view value(reinterpret_cast<const char*>(scalar.value), scalar.length);
    const bool keyPlace = parent.node.kind == NodeKind::Mapping && !parent.awaitingValue;
    if (!keyPlace && style == ScalarStyle::Plain && value == "<<") {
        defer(mark, "Can't construct a java object for tag:yaml.org,2002:merge");
    }
    parent.height = std::max<std::size_t>(parent.height, 1);
    Node* node = nullptr;
    if (parent.node.kind == NodeKind::Sequence) {
        node = &m_items.emplace_back();
    } else if (keyPlace) {
        node = &m_entries.emplace_back().key;
        m_valueErrors.emplace_back(m_deferred.size(), m_deferred.size());
        parent.awaitingValue = true;
    } else {
        node = &m_entries.back().value;
        m_valueErrors.back().second = m_deferred.size();
        parent.awaitingValue = false;
    }
    node->mark = mark;
    node->value.assign(value);
    node->style = style;
    return true;
}

void Builder::scalar(const yaml_event_t& event) {
    if (scalarInPlace(event)) {
        return;
    }
    Node node;
    node.kind = NodeKind::Scalar;
    node.mark = ToMark(event.start_mark);
    node.value.assign(reinterpret_cast<const char*>(event.data.scalar.value), event.data.scalar.length);
    node.style = StyleOf(event.data.scalar.style);
    node.names.setTag(ShortTag(event.data.scalar.tag));
    if (node.style == ScalarStyle::Plain && !m_frames.empty() && m_frames.back().flow) {
        flowQuestionMark(event);
    }
    if (event.data.scalar.anchor != nullptr) {
        nameGuessed(event.start_mark, event.data.scalar.anchor);
        nameReadOn(event.start_mark, event.data.scalar.anchor);
    }
    putBackGuesses(node.value, event.start_mark.index, event.end_mark.index);
    startNode(std::move(node), event.data.scalar.anchor);
}

void Builder::collectionStart(const yaml_event_t& event) {
    const bool sequence = event.type == YAML_SEQUENCE_START_EVENT;
    Node node;
    node.kind = sequence ? NodeKind::Sequence : NodeKind::Mapping;
    node.mark = ToMark(event.start_mark);
    node.names.setTag(ShortTag(sequence ? event.data.sequence_start.tag : event.data.mapping_start.tag));
    const yaml_char_t* anchor = sequence ? event.data.sequence_start.anchor : event.data.mapping_start.anchor;
    if (anchor != nullptr) {
        nameGuessed(event.start_mark, anchor);
        nameReadOn(event.start_mark, anchor);
    }
    startNode(std::move(node), anchor);
    m_frames.back().flow = sequence ? event.data.sequence_start.style == YAML_FLOW_SEQUENCE_STYLE
                                    : event.data.mapping_start.style == YAML_FLOW_MAPPING_STYLE;
}

void Builder::collectionEnd() {
    Frame frame = std::move(m_frames.back());
    m_frames.pop_back();
    if (frame.node.kind == NodeKind::Mapping) {
        TakeChildren(m_entries, frame.start, frame.node.entries);
        flatten(frame.node, frame.start, m_frames.empty());
        m_valueErrors.erase(m_valueErrors.begin() + static_cast<std::ptrdiff_t>(frame.start),
                            m_valueErrors.end());
    } else {
        TakeChildren(m_items, frame.start, frame.node.items);
    }
    complete(std::move(frame.node), frame.generation, frame.height + 1, frame.copies);
}

void Builder::take(const yaml_event_t& event) {
    switch (event.type) {
    case YAML_DOCUMENT_START_EVENT:
        if (++m_documents > 1) {
            fail(ToMark(event.start_mark), "expected a single document in the stream",
                 "but found another document");
        }
        return;
    case YAML_ALIAS_EVENT:
        nameGuessed(event.start_mark, event.data.alias.anchor);
        alias(event);
        return;
    case YAML_SCALAR_EVENT:
        scalar(event);
        return;
    case YAML_SEQUENCE_START_EVENT:
    case YAML_MAPPING_START_EVENT:
        collectionStart(event);
        return;
    case YAML_SEQUENCE_END_EVENT:
    case YAML_MAPPING_END_EVENT:
        collectionEnd();
        return;
    default:
        return;
    }
}

// Every event of the text into the tree, until the end, an error or a stop; then the first error
// SnakeYAML's constructor would meet, unless its key was dropped. Whether it is such an error.
bool Builder::readEvents(yaml_parser_t& parser) {
    std::size_t events = 0;
    try {
        for (;;) {
            // A close of the check's window asks it to stop; a file of a million lines must not
            // hold it until its end.
            if (m_stop != nullptr && ++events % 4096 == 0 && m_stop->load(std::memory_order_relaxed)) {
                m_stopped = true;
                throw Failure{};
            }
            yaml_event_t event;
            if (yaml_parser_parse(&parser, &event) == 0) {
                parserFailure(parser);
            }
            std::unique_ptr<yaml_event_t, void (*)(yaml_event_t*)> held(&event, yaml_event_delete);
            if (event.type == YAML_STREAM_END_EVENT) {
                break;
            }
            take(event);
        }
        auto kept =
            std::find_if(m_deferred.begin(), m_deferred.end(), [](const Deferred& d) { return !d.dropped; });
        if (kept != m_deferred.end()) {
            m_error = std::move(kept->error);
            return true;
        }
    } catch (const Failure&) {
    }
    return false;
}

// What SnakeYAML's scanner refuses beyond libyaml, where it stands: it comes before any of the
// constructor's errors, and before libyaml's when it stands earlier.
void Builder::scannerErrors(bool constructing) {
    auto scannerError = [&](const Mark& mark, std::string problem, std::string context) {
        const bool before = !m_error || constructing || mark.line < m_error->mark.line ||
                            (mark.line == m_error->mark.line && mark.column < m_error->mark.column);
        if (before) {
            m_error = YamlError{mark, std::move(problem), std::move(context), mark, {}};
            constructing = false;
        }
    };
    if (std::optional<Mark> tab = FirstTabSnakeYamlRefuses(m_text)) {
        scannerError(*tab,
                     "found character '\\t(TAB)' that cannot start any token. (Do not use "
                     "\\t(TAB) for indentation)",
                     "while scanning for the next token");
    }
    if (std::optional<Mark> beyond = BeyondCodePointLimit(m_text)) {
        scannerError(*beyond,
                     "The incoming YAML document exceeds the limit: " + std::to_string(kCodePointLimit) +
                         " code points.",
                     {});
    }
}

YamlDocument Builder::document() {
    YamlDocument doc;
    if (m_error) {
        m_error->explanation = ExplainYamlError(*m_error);
        doc.error = std::move(m_error);
    } else if (m_root && !(m_root->kind == NodeKind::Scalar && m_root->style == ScalarStyle::Plain &&
                           m_root->value.empty() && m_root->tag().empty() && m_root->anchor().empty())) {
        // A document of nothing but "---" holds an empty plain scalar: null, as an empty file.
        doc.root = std::move(m_root);
    }
    // A mapping is flattened when it ends, an inner one before the outer: back to source order.
    std::stable_sort(m_duplicates.begin(), m_duplicates.end(),
                     [](const DuplicateKey& a, const DuplicateKey& b) {
                         return a.again.line != b.again.line ? a.again.line < b.again.line
                                                             : a.again.column < b.again.column;
                     });
    doc.duplicates = std::move(m_duplicates);
    doc.anchored = m_generations > 0;
    return doc;
}

YamlDocument Builder::run() {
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
    const auto* input = m_text.empty() ? kNothing : reinterpret_cast<const unsigned char*>(m_text.data());
    yaml_parser_set_input_string(&parser, input, m_text.size());
    yaml_parser_set_encoding(&parser, YAML_UTF8_ENCODING);
    scannerErrors(readEvents(parser));
    return document();
}

} // namespace mmg::check::detail
