#pragma once
// A YAML 1.1 document read the way the server's SnakeYAML reads it, on top of libyaml's parser:
// libyaml resolves no types, keeps duplicate keys and leaves aliases and merges to its caller, so
// this layer does what SnakeYAML does there. Every node keeps where it stands.

#include "core/text.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mmg::check {

struct Mark {
    std::size_t line = 0;   // 1-based
    std::size_t column = 0; // 1-based, in characters
    bool operator==(const Mark&) const = default;
};

// A byte each, beside the node's flag: a file's tree holds many nodes.
enum class NodeKind : unsigned char { Scalar, Sequence, Mapping };
enum class ScalarStyle : unsigned char { Plain, SingleQuoted, DoubleQuoted, Literal, Folded };

struct KeyValue;

// What few nodes have: an explicit tag and an anchor, held out of the node so that the many
// without them stay small. Copied with the node.
class NodeNames {
public:
    NodeNames() = default;
    NodeNames(const NodeNames& other)
        : m_names(other.m_names ? std::make_unique<Names>(*other.m_names) : nullptr) {}
    NodeNames(NodeNames&&) noexcept = default;
    NodeNames& operator=(const NodeNames& other) {
        if (this != &other) m_names = other.m_names ? std::make_unique<Names>(*other.m_names) : nullptr;
        return *this;
    }
    NodeNames& operator=(NodeNames&&) noexcept = default;
    ~NodeNames() = default;

    const std::string& tag() const { return m_names ? m_names->tag : None(); }
    const std::string& anchor() const { return m_names ? m_names->anchor : None(); }
    void setTag(std::string tag) {
        if (!tag.empty() || m_names) held().tag = std::move(tag);
    }
    void setAnchor(std::string anchor) {
        if (!anchor.empty() || m_names) held().anchor = std::move(anchor);
    }

private:
    struct Names {
        std::string tag;
        std::string anchor;
    };
    static const std::string& None() {
        static const std::string none;
        return none;
    }
    Names& held() {
        if (!m_names) m_names = std::make_unique<Names>();
        return *m_names;
    }
    std::unique_ptr<Names> m_names;
};

struct Node {
    NodeKind kind = NodeKind::Scalar;
    ScalarStyle style = ScalarStyle::Plain;
    bool fromAlias = false;        // it stands where an alias ("*name") was written
    Mark mark;                     // where the node starts
    Mark aliasMark;                // where that alias stands
    std::string value;             // a scalar's text, UTF-8; empty for the others
    NodeNames names;               // its explicit tag as written ("!!str") and the anchor it was
                                   // given ("&name", without the "&"); each empty when none
    std::vector<Node> items;       // a sequence's elements
    std::vector<KeyValue> entries; // a mapping's entries, as SnakeYAML keeps them (below)

    const std::string& tag() const { return names.tag(); }
    const std::string& anchor() const { return names.anchor(); }
};

// A mapping's entries: merges ("<<") applied, a key given again replaces the earlier value (its
// entry takes the later one's place in the order: SnakeYAML drops the earlier pair).
struct KeyValue {
    Node key;
    Node value;
};

// A key given twice in one mapping (merged keys are not counted).
struct DuplicateKey {
    std::string key; // UTF-8
    Mark first;
    Mark again;
    Mark last;           // the last time the key is given in that mapping: the one that stays
    bool inRoot = false; // the mapping is the document's root (a name defined twice in one file)
};

// Why a document could not be loaded: libyaml's position and its own words (problem, context).
struct YamlError {
    Mark mark;
    std::string problem; // libyaml's words, English
    std::string context; // libyaml's words, English; may be empty
    Mark contextMark;    // where the context starts, when there is one
    // The Chinese sentence (GBK): what the server will do and how to mend it, with libyaml's
    // words after it.
    Text explanation;
};

struct YamlDocument {
    // The document's root; nothing when the document is empty (SnakeYAML gives null) or refused.
    std::optional<Node> root;
    std::optional<YamlError> error;
    std::vector<DuplicateKey> duplicates; // in source order
    // Some node was given an anchor (and so an alias may stand for one): most files have none, and
    // their trees need no walk to find them.
    bool anchored = false;
    // The load was asked to stop (see LoadYaml) before it ended: nothing else is told.
    bool stopped = false;
};

// Loads one document from UTF-8 text (no byte-order mark) as SnakeYAML's load() does: a second
// document, an undefined alias, a recursive one or more aliases to collections than SnakeYAML
// allows are errors, as there. When stop is given and another thread sets it, the load ends soon
// after, with a document that says only that it stopped.
YamlDocument LoadYaml(std::string_view utf8, const std::atomic<bool>* stop = nullptr);

// What SnakeYAML makes of a scalar under YAML 1.1's implicit resolution (plain scalars only; a
// quoted or block scalar, or one tagged !!str, is a String).
enum class ScalarType { Null, Bool, Int, Float, Timestamp, String, Other };
ScalarType ResolveScalar(const Node& scalar);

} // namespace mmg::check
