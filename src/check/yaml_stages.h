#pragma once
// The stages of LoadYaml, shared by its files: the builder of the tree over libyaml's events, the
// scan for the tabs SnakeYAML refuses, the mending of what libyaml refuses and SnakeYAML reads
// (anchor names, a tab on a block scalar's first line, a colon in brackets), and the marks.

#include "check/yaml_tree.h"

#include <yaml.h>

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mmg::check::detail {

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

inline Mark ToMark(const yaml_mark_t& m) {
    return Mark{m.line + 1, m.column + 1};
}

inline std::string Str(const yaml_char_t* s) {
    return s == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(s));
}

// Calls visit on every node of the tree under root, root first; without recursion, so that a
// deep tree cannot overflow the stack.
template <typename Visit> void ForEachNode(Node& root, Visit visit) {
    std::vector<Node*> pending{&root};
    while (!pending.empty()) {
        Node* n = pending.back();
        pending.pop_back();
        visit(*n);
        for (Node& item : n->items) {
            pending.push_back(&item);
        }
        for (KeyValue& kv : n->entries) {
            pending.push_back(&kv.key);
            pending.push_back(&kv.value);
        }
    }
}

// The line and column of a byte offset, for the reader's errors that give only the offset.
Mark MarkAtOffset(std::string_view text, std::size_t offset);

// The byte where a character index falls in text; text.size() past its end.
std::size_t ByteOfIndex(std::string_view text, std::size_t index);

// Whether text[i] is a blank, a line break or the end.
bool AtBreakOrBlank(std::string_view text, std::size_t i);

// SnakeYAML reads no token that starts beyond its limit of characters: where the first
// character past it stands, in a text that long.
std::optional<Mark> BeyondCodePointLimit(std::string_view text);

// SnakeYAML skips only spaces between tokens, where libyaml skips tabs too in many places
// ("Key:<TAB>value", a tab after a quoted value or a bracket, before a continued line): SnakeYAML
// refuses such a file at the tab. A tab stays harmless inside a scalar (not in the blanks that
// begin a plain scalar's continued line, nor on a block scalar's header), in the blanks right
// after a plain scalar and in a comment. Where the first refused tab stands, told by libyaml's
// tokens; the text has a tab in few files, and only those are scanned.
std::optional<Mark> FirstTabSnakeYamlRefuses(std::string_view text);

// Anchor and alias names as SnakeYAML reads them where libyaml reads none (below): each such
// name stands in the text libyaml parses as a placeholder of as many ASCII characters, so that
// every mark stays where it was.
class Names {
public:
    // The name as written, for a name libyaml gave.
    std::string original(const std::string& name) const {
        auto it = m_originals.find(name);
        return it == m_originals.end() ? name : it->second;
    }

    // A placeholder of that many characters, the same for the same name.
    std::string placeholder(const std::string& original, std::size_t characters);

private:
    std::unordered_map<std::string, std::string> m_placeholders, m_originals;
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

// The bytes of a character that a guessed name may hold at i (an ASCII letter, digit, "-" or
// "_", or a printable character beyond ASCII that is no line break), or 0.
std::size_t GuessedNameCharacter(std::string_view text, std::size_t i);

// libyaml stops at the first name it refuses, and parsing again for each one reads the file again
// (a file of hundreds of unquoted colour codes, "&6传说之剑"): the names of that common shape
// (letters, digits and characters beyond ASCII after a "&" or "*" that begins a token, ended
// where SnakeYAML ends a name) are all put in as placeholders at once. One that stood inside a
// quoted or plain text is put back in the value when that is read (Builder::putBackGuesses),
// and one in a comment does not matter; the placeholders hold no character that would change how
// the text around them is read. Other names are still mended one at a time.
std::string GuessNames(std::string_view text, Names& names, std::vector<Guess>& guesses);

// libyaml takes only ASCII letters, digits, "-" and "_" for an anchor's name; SnakeYAML takes
// every character but blanks, line breaks and ":,[]{}/.*&". So "&6传说之剑" (a colour code left
// unquoted) is an anchor to SnakeYAML, which loads the file, and a fault to libyaml, which stops.
// Such a name is replaced by a placeholder; where SnakeYAML refuses what follows the name, libyaml
// then refuses it at the same place.
// longer is how many characters the placeholder adds.
std::optional<std::string> PatchName(std::string_view text, const Retry& retry, Names& names,
                                     std::ptrdiff_t& longer);

// On a block scalar's first line libyaml refuses a tab after the indenting spaces; SnakeYAML
// takes those spaces for the indentation and the tab for the text. Such a tab is replaced by a
// character the text lacks, and put back in the loaded text.
std::optional<std::string> PatchBlockTab(std::string_view text, const Retry& retry, char& placeholder);

// The placeholder of PatchBlockTab back to the tab in the block scalars of the tree.
void RestoreTabs(Node& root, char placeholder);

// In brackets and braces SnakeYAML takes ":" before ",[]{}" for the value's colon ("{a:, b}",
// "{Color:[1, 2]}"); libyaml refuses it. A space after the colon makes libyaml read it so; the
// marks after it on its line are moved back when the tree is loaded.
std::optional<std::string> PatchFlowColon(std::string_view text, const Retry& retry,
                                          std::vector<Mark>& spaces);

// The marks after each space PatchFlowColon put in moved back, in the whole document.
void WithoutSpaces(YamlDocument& doc, const std::vector<Mark>& spaces);

// The nodes of a tree and the characters its texts hold.
struct TreeSize {
    std::size_t nodes = 0;
    std::size_t bytes = 0;
};

void AddSize(const Node& node, TreeSize& size);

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

class Builder {
public:
    Builder(std::string_view text, const Names& names, std::vector<Guess>& guesses,
            const std::atomic<bool>* stop)
        : m_text(text), m_names(names), m_guesses(guesses), m_stop(stop),
          m_aliases(text.find('*') != std::string_view::npos) {
        // Room for the children of a plugin file's collections at once, grown only past that.
        constexpr std::size_t kChildren = 64;
        m_items.reserve(kChildren);
        m_entries.reserve(kChildren);
        m_valueErrors.reserve(kChildren);
        m_frames.reserve(kNestingDepthLimit / 4);
    }

    YamlDocument run();
    const std::optional<Retry>& retry() const { return m_retry; }
    bool stopped() const { return m_stopped; }

private:
    struct Failure {};

    [[noreturn]] void fail(Mark mark, std::string problem, std::string context = {}, Mark contextMark = {}) {
        YamlError e;
        e.mark = mark;
        e.problem = std::move(problem);
        e.context = std::move(context);
        e.contextMark = contextMark;
        m_error = std::move(e);
        throw Failure{};
    }

    // An error SnakeYAML finds only when it constructs the loaded nodes, after the whole
    // document was read: a later syntax error wins over it.
    // The value of a key given again is dropped before SnakeYAML constructs it: its errors go
    // with it (see flatten).
    void defer(Mark mark, std::string problem, std::string context = {}, Mark contextMark = {}) {
        YamlError e;
        e.mark = mark;
        e.problem = std::move(problem);
        e.context = std::move(context);
        e.contextMark = contextMark;
        m_deferred.push_back(Deferred{std::move(e), false});
    }

    void parserFailure(const yaml_parser_t& parser);
    void take(const yaml_event_t& event);
    void nameGuessed(const yaml_mark_t& start, const yaml_char_t* name);
    void putBackGuesses(std::string& value, std::size_t start, std::size_t end);
    void startNode(Node&& node, const yaml_char_t* anchor);
    void flowQuestionMark(const yaml_event_t& scalar);
    void nameReadOn(const yaml_mark_t& start, const yaml_char_t* name);
    std::size_t byteAt(std::size_t index);
    void complete(Node&& node, std::size_t generation, std::size_t height, bool copies);
    void alias(const yaml_event_t& event);
    void place(Node&& node, std::size_t height, bool copies);
    void flatten(Node& mapping, std::size_t firstEntry, bool root);
    // The mapping being flattened: where its entries began on entries_, and whether it is the root.
    struct MappingAt {
        std::size_t firstEntry;
        bool root;
    };
    bool keyIdentities(const std::vector<KeyValue>& pairs);
    void repeat(const std::vector<KeyValue>& pairs, const MappingAt& at, std::size_t first, std::size_t last,
                std::size_t i);
    void findRepeatsAmongFew(const std::vector<KeyValue>& pairs, const MappingAt& at);
    void findRepeatsAmongMany(const std::vector<KeyValue>& pairs, const MappingAt& at);
    bool dropRepeats(const std::vector<KeyValue>& pairs, const MappingAt& at);
    void eraseDropped(std::vector<KeyValue>& pairs);
    void merge(Node& mapping);
    void scalar(const yaml_event_t& event);
    bool scalarInPlace(const yaml_event_t& event);
    void collectionStart(const yaml_event_t& event);
    void collectionEnd();
    bool readEvents(yaml_parser_t& parser);
    void scannerErrors(bool constructing);
    YamlDocument document();

    std::string_view m_text;
    const Names& m_names;
    std::vector<Guess>& m_guesses; // by index
    const std::atomic<bool>* m_stop;
    bool m_stopped = false;
    std::optional<Retry> m_retry;
    std::size_t m_cursorIndex = 0, m_cursorByte = 0; // a character index and its byte
    std::vector<Frame> m_frames;
    // The children of the collections being read, the innermost's last: a collection's vector
    // is then allocated once, at its end, instead of growing.
    std::vector<Node> m_items;
    std::vector<KeyValue> m_entries;
    std::unordered_map<std::string, Anchored> m_anchors;
    std::size_t m_generations = 0;
    std::size_t m_collectionAliases = 0;
    std::size_t m_copiedNodes = 0;
    std::size_t m_keptNodes = 0;
    std::size_t m_copiedBytes = 0;
    bool m_aliases = false; // the text may hold an alias: anchored nodes are kept for it
    int m_documents = 0;
    std::optional<Node> m_root;
    std::optional<YamlError> m_error;
    struct Deferred {
        YamlError error;
        bool dropped;
    };
    std::vector<Deferred> m_deferred;
    // For each entry on entries_: the errors deferred while its value was read, [first, last).
    std::vector<std::pair<std::size_t, std::size_t>> m_valueErrors;
    std::vector<DuplicateKey> m_duplicates;
    // flatten's scratch, kept from one mapping to the next.
    std::vector<std::pair<char, std::string_view>> m_ids;
    std::vector<std::string> m_owned;
    std::vector<unsigned char> m_dropped;
    std::vector<std::size_t> m_chains;      // for each repeat told: where its chain began
    std::vector<std::size_t> m_lastOfChain; // by where a chain began: its last key
};

} // namespace mmg::check::detail
