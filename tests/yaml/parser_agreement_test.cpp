// The check reads YAML as the server does: over hand-written faults, every fuzz seed and a few
// thousand files mutated from them, each file SnakeYAML refuses is refused by LoadYaml on the same
// line, and reported there by the check of the file; each file SnakeYAML loads gives LoadYaml no
// error, the same top-level names and the same tree, each scalar of the same resolved kind.

#include "check/folder_check.h"
#include "check/yaml_tree.h"
#include "yaml/server_tree.h"
#include "yaml/yaml_corpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string_view>

namespace mmg::test {
namespace {

using check::Node;
using check::NodeKind;
using check::ScalarType;
using check::YamlDocument;

// Used for the strings of the tree notation, where a bare quote would end the element too early,
// and for the file text in a failure report, which this keeps on one line. Other bytes, those of
// UTF-8 characters included, pass unchanged.
std::string Escaped(const std::string& s) {
    std::string out;
    for (const char c : s) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The tree in SnakeYamlTree.java's notation.
void Dump(const Node& node, std::string& out) {
    // A string carries its text, any other scalar just a letter for its resolved kind: `a: [1, x]`
    // gives `{s"a":[i,s"x",],}`. Two different integers therefore compare equal, while `10` and
    // `'10'` differ.
    switch (node.kind) {
    case NodeKind::Scalar:
        switch (check::ResolveScalar(node)) {
        case ScalarType::Null:
            out += '~';
            break;
        case ScalarType::Bool:
            out += 'b';
            break;
        case ScalarType::Int:
            out += 'i';
            break;
        case ScalarType::Float:
            out += 'f';
            break;
        case ScalarType::Timestamp:
            out += 't';
            break;
        case ScalarType::String:
            out += "s\"" + Escaped(node.value) + '"';
            break;
        case ScalarType::Other:
            out += 'o';
            break;
        }
        break;
    case NodeKind::Sequence:
        out += '[';
        for (const Node& item : node.items) {
            Dump(item, out);
            // The comma follows the last element too; ElementEnd and TopLevelNames step over one
            // after each element without looking at it.
            out += ',';
        }
        out += ']';
        break;
    case NodeKind::Mapping:
        out += '{';
        for (const check::KeyValue& entry : node.entries) {
            Dump(entry.key, out);
            out += ':';
            Dump(entry.value, out);
            out += ',';
        }
        out += '}';
        break;
    }
}

// A document without a root, such as an empty file, is written like a null scalar, so the two
// compare equal.
std::string Tree(const YamlDocument& document) {
    std::string out;
    if (document.root)
        Dump(*document.root, out);
    else
        out = "~";
    return out;
}

// Where the element of the notation that starts at i ends.
std::size_t ElementEnd(const std::string& tree, std::size_t i) {
    // The result is the index one past the element. In a text that is cut short it may lie beyond
    // the end, so the loops here and in TopLevelNames test i against the size before they read.
    if (i >= tree.size()) return i;
    const char c = tree[i];
    if (c == 's') {
        // Starts after the s and the opening quote. A backslash takes the next character with it,
        // so in `s"a\"b"` the inner quote does not end the string.
        for (i += 2; i < tree.size() && tree[i] != '"'; ++i)
            if (tree[i] == '\\') ++i;
        return i + 1;
    }
    if (c != '[' && c != '{') return i + 1;
    const char close = c == '[' ? ']' : '}';
    ++i;
    // One loop serves both collections: a ':' after an element means it was a key, and its value
    // is skipped as well. For `[i,{s"k":b,},]` from 0, i goes to 1, then to 3 past the comma; the
    // inner call returns 12, the comma makes it 13, where the ']' stands, and the result is 14.
    while (i < tree.size() && tree[i] != close) {
        i = ElementEnd(tree, i);
        if (i < tree.size() && tree[i] == ':') i = ElementEnd(tree, i + 1);
        ++i; // the ","
    }
    return i + 1;
}

// The root mapping's keys, in order; nothing for any other root.
std::vector<std::string> TopLevelNames(const std::string& tree) {
    std::vector<std::string> names;
    if (!tree.starts_with('{')) return names;
    // keyEnd is the place of the ':', so the value starts one later, and one more step passes the
    // comma. In `{s"a":i,s"b":b,}` the first key runs from 1 to 5, its value from 6 to 7, and the
    // next key starts at 8. Names keep their notation, so a string key is listed with its s and
    // quotes.
    for (std::size_t i = 1; i < tree.size() && tree[i] != '}';) {
        const std::size_t keyEnd = ElementEnd(tree, i);
        names.push_back(tree.substr(i, keyEnd - i));
        i = ElementEnd(tree, keyEnd + 1) + 1;
    }
    return names;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names)
        out += (out.empty() ? "" : " ") + name;
    return out;
}

// Just the first line of SnakeYAML's message is shown. A message of one line has no '\n', and
// substr then keeps it whole.
std::string ServerAnswer(const ServerTree& server) {
    if (!server.refused) return "loads " + server.tree;
    return "refuses at " + std::to_string(server.line) + ":" + std::to_string(server.column) + " (" +
           server.error.substr(0, server.error.find('\n')) + ")";
}

// Worded like ServerAnswer, so that the two lines of a report can be held against each other. The
// columns are shown for the reader; the test compares lines alone.
std::string OurAnswer(const YamlDocument& document) {
    if (!document.error) return "loads " + Tree(document);
    return "refuses at " + std::to_string(document.error->mark.line) + ":" +
           std::to_string(document.error->mark.column) + " (" + document.error->problem + ")";
}

// Where libyaml and SnakeYAML are known to part, and why the check keeps libyaml's reading.
struct KnownDifference {
    const char* name;
    const char* reason;
    // Given the file, what SnakeYAML made of it and what LoadYaml made of it, tells whether this
    // difference accounts for the disagreement. It is asked only about files already found to
    // disagree.
    std::function<bool(const CorpusFile&, const ServerTree&, const YamlDocument&)> applies;
};

// Looks in both parts of the error, as the words may stand in either. False when LoadYaml took the
// file.
bool OursRefusedWith(const YamlDocument& ours, std::string_view words) {
    return ours.error && (ours.error->problem.find(words) != std::string::npos ||
                          ours.error->context.find(words) != std::string::npos);
}

// Built once, on the first call. A match excuses the whole file, whatever the two parsers
// disagreed on, so a condition that is wider than its reason would hide other differences. Where
// it can, a condition therefore rests on the error reported and not on the text of the file.
const std::vector<KnownDifference>& KnownDifferences() {
    static const std::vector<KnownDifference> known = {
        {"recursive alias",
         "SnakeYAML builds a list or map that holds itself; LoadYaml refuses it, since no rule could "
         "walk it and no monster, item or spawn is written so",
         [](const CorpusFile&, const ServerTree&, const YamlDocument& ours) {
             return OursRefusedWith(ours, "recursive alias");
         }},
        {"':' right before a flow indicator inside a flow collection",
         "SnakeYAML takes `{e:[f]}`'s ':' for a value indicator, as YAML 1.2 does; libyaml wants a "
         "blank after it",
         [](const CorpusFile&, const ServerTree&, const YamlDocument& ours) {
             return OursRefusedWith(ours, "found unexpected ':'");
         }},
        {"directives",
         "SnakeYAML warns of a %YAML version it does not know or a directive of another name and goes "
         "on; libyaml refuses both",
         [](const CorpusFile&, const ServerTree&, const YamlDocument& ours) {
             return OursRefusedWith(ours, "directive") || OursRefusedWith(ours, "incompatible YAML document");
         }},
        {"a CR that ends the file",
         "SnakeYAML's reader counts a CR as a line end only when it can see the character after it, so "
         "an error at the end of a file that ends in a lone CR stands a line earlier there",
         [](const CorpusFile& file, const ServerTree& server, const YamlDocument& ours) {
             return file.utf8.ends_with('\r') && ours.error && server.refused &&
                    static_cast<int>(ours.error->mark.line) == server.line + 1;
         }},
        {"explicit keys",
         "after a '?' key the two parsers part on where a less indented line belongs; no file of the "
         "plugin is written with '?' keys",
         [](const CorpusFile& file, const ServerTree&, const YamlDocument&) {
             // Counts a '?' that opens the file or directly follows a line feed. An indented one
             // does not excuse the file.
             return file.utf8.starts_with('?') || file.utf8.find("\n?") != std::string::npos;
         }},
        {"a '#' right after a block scalar's indicator",
         "libyaml takes `|#` or `>-#` for the indicator and a comment; SnakeYAML wants a blank before "
         "the comment and refuses the file",
         [](const CorpusFile&, const ServerTree& server, const YamlDocument&) {
             // The 35 is the character code of '#', which SnakeYAML prints after the character.
             // Both parts of the message must fit, so other errors in a block scalar still count
             // as disagreements.
             return server.refused && server.error.starts_with("while scanning a block scalar") &&
                    server.error.find("but found #(35)") != std::string::npos;
         }},
        {"!!bool on a text that is no boolean",
         "SnakeYAML's constructor makes null of `!!bool ys`; ResolveScalar gives the tag's kind. No "
         "file of the plugin is written with tags",
         [](const CorpusFile& file, const ServerTree&, const YamlDocument&) {
             return file.utf8.find("!!bool") != std::string::npos;
         }},
        {"a tab before a token libyaml cannot finish",
         "libyaml holds a scalar back until it knows whether a ':' follows; when the token after it "
         "is broken (an unclosed quote, a key without its ':') libyaml reports that one, and the tab "
         "before it goes unjudged; both refuse the file, SnakeYAML at the tab, LoadYaml further on",
         [](const CorpusFile&, const ServerTree& server, const YamlDocument& ours) {
             // Strictly further on: if LoadYaml stopped on a line before the tab, the file still
             // counts as a disagreement.
             return server.refused && server.error.find("(TAB)") != std::string::npos && ours.error &&
                    static_cast<int>(ours.error->mark.line) > server.line;
         }},
    };
    return known;
}

// An empty view may hold no data at all: it is the empty file, which SnakeYAML loads as null.
TEST(ParserAgreement, AnEmptyViewLoadsAsTheEmptyFile) {
    const YamlDocument document = check::LoadYaml(std::string_view{});
    EXPECT_FALSE(document.error);
    // No error and no root together mean a file that loaded and holds nothing. Code that uses root
    // has to test it even after a successful load.
    EXPECT_FALSE(document.root);
}

TEST(ParserAgreement, TopLevelNamesAreTheRootMappingsKeysWhateverTheyHold) {
    // The second case holds keys that must not be cut at their inner marks: a string with a quote,
    // a colon and a comma in it, and a list with a mapping inside. Its '@' is not a letter Dump
    // writes; ElementEnd takes such a character for an element of one.
    const struct {
        const char* tree;
        std::vector<std::string> names;
    } cases[] = {
        {R"({s"a":i,s"b":[s"x",{s"c":~,},],})", {R"(s"a")", R"(s"b")"}},
        {R"({s"a\"b:,":{},[i,{s"k":b,},]:o,~:@,})", {R"(s"a\"b:,")", R"([i,{s"k":b,},])", "~"}},
        {R"([s"a",{s"b":i,},])", {}},
        {"~", {}},
        {"{}", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TopLevelNames(c.tree), c.names) << c.tree;
}

TEST(ParserAgreement, LoadYamlReadsWhatSnakeYamlReadsAndRefusesWhereItRefuses) {
    std::vector<CorpusFile> corpus = HandWrittenFaults();
    const std::vector<CorpusFile> seeds = FuzzSeeds(MMG_FUZZ_CORPUS);
    // Stops the test at once: with a wrong folder the comparison would still pass, over far fewer
    // files.
    ASSERT_FALSE(seeds.empty()) << "no fuzz seeds under " << MMG_FUZZ_CORPUS;
    corpus.insert(corpus.end(), seeds.begin(), seeds.end());
    // The mutants are drawn from the hand-written texts and the seeds together. Count and seed are
    // fixed, so the same bases give the same files on each run and a reported name can be found
    // again.
    const std::vector<CorpusFile> mutants = Mutated(corpus, 3000, 20261221);
    corpus.insert(corpus.end(), mutants.begin(), mutants.end());

    std::vector<std::string> texts;
    for (const CorpusFile& file : corpus)
        texts.push_back(file.utf8);
    // The whole corpus goes to Java in one run. server[i] answers corpus[i], so the corpus must
    // not be reordered or added to after this point.
    const std::vector<ServerTree> server = LoadTreesAsServer(texts);

    std::size_t refusedByBoth = 0, known = 0;
    std::vector<std::string> disagreements;
    for (std::size_t i = 0; i < corpus.size(); ++i) {
        const YamlDocument ours = check::LoadYaml(corpus[i].utf8);
        std::string what;
        // The comparisons run from coarse to fine and the first that fails names the disagreement;
        // an empty `what` means agreement. This one has to come first: once it has passed, a
        // refusal by the server means that ours.error holds a value, which the next branch reads.
        if (server[i].refused != ours.error.has_value())
            what = server[i].refused ? "only SnakeYAML refuses" : "only LoadYaml refuses";
        // Line 0: SnakeYAML failed outside its scanner and parser (a value its constructor could
        // not make) and gave no place.
        else if (server[i].refused && server[i].line != 0 &&
                 server[i].line != static_cast<int>(ours.error->mark.line))
            what = "refused on another line";
        else if (!server[i].refused && TopLevelNames(server[i].tree) != TopLevelNames(Tree(ours)))
            what = "other top-level names: " + Joined(TopLevelNames(server[i].tree)) + " / " +
                   Joined(TopLevelNames(Tree(ours)));
        else if (!server[i].refused && server[i].tree != Tree(ours))
            what = "another tree";
        // The check itself reports the refusal where the server stops, as one error of the file.
        if (what.empty() && server[i].refused && ours.error) {
            // The same text goes through the check of a file as one of the Mobs folder. Agreement
            // asks for an error on LoadYaml's line whose text is the error's explanation, so a
            // refusal that the check swallowed or moved to another line shows up here.
            const std::vector<check::Finding> findings = check::CheckFileBytes(
                corpus[i].utf8, check::FolderKind::Mobs, FileEncoding::Utf8, "Mobs/a.yml");
            const bool reported = std::any_of(findings.begin(), findings.end(), [&](const check::Finding& f) {
                return f.level == check::Level::Error && f.line == ours.error->mark.line &&
                       f.text == ours.error->explanation;
            });
            if (!reported) what = "the check does not report the refusal on that line";
        }
        // Files that agree leave the loop here, so one that merely fits a known difference is not
        // counted as known.
        if (what.empty()) {
            if (server[i].refused) ++refusedByBoth;
            continue;
        }
        bool isKnown = false;
        for (const KnownDifference& difference : KnownDifferences())
            isKnown = isKnown || difference.applies(corpus[i], server[i], ours);
        if (isKnown) {
            ++known;
            continue;
        }
        std::ostringstream report;
        report << corpus[i].name << ": " << what << "\n  SnakeYAML: " << ServerAnswer(server[i])
               << "\n  LoadYaml:  " << OurAnswer(ours) << "\n  text: \"" << Escaped(corpus[i].utf8) << "\"";
        disagreements.push_back(report.str());
    }
    // A corpus that both parsers load whole would test nothing of the errors.
    EXPECT_GT(refusedByBoth, corpus.size() / 10);
    // The report holds at most 25 disagreements, so that a fault that touches thousands of files
    // stays readable; the message below still gives the full count.
    std::string shown;
    for (std::size_t i = 0; i < disagreements.size() && i < 25; ++i)
        shown += disagreements[i] + "\n";
    EXPECT_TRUE(disagreements.empty())
        << disagreements.size() << " of " << corpus.size() << " files read otherwise (" << known
        << " more are known differences); the first:\n"
        << shown;
}

} // namespace
} // namespace mmg::test
