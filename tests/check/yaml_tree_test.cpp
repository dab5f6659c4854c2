// The YAML layer against what SnakeYAML 1.33 (the server's library) makes of the same text: the
// expectations below were read from the jar (tests/yaml/SnakeYamlLoad.java).
#include "check/yaml_errors.h"
#include "check/yaml_tree.h"
#include "core/gbk.h"

#include <gtest/gtest.h>

#include <string>

namespace mmg::check {
namespace {

// The tree in one line: mappings as {k: v}, sequences as [a, b], an alias copy marked with *.
void Dump(const Node& n, std::string& out) {
    if (n.fromAlias) {
        out += '*';
    }
    switch (n.kind) {
    case NodeKind::Scalar:
        out += n.value;
        return;
    case NodeKind::Sequence:
        out += '[';
        for (std::size_t i = 0; i < n.items.size(); ++i) {
            out += i == 0 ? "" : ", ";
            Dump(n.items[i], out);
        }
        out += ']';
        return;
    case NodeKind::Mapping:
        out += '{';
        for (std::size_t i = 0; i < n.entries.size(); ++i) {
            out += i == 0 ? "" : ", ";
            Dump(n.entries[i].key, out);
            out += ": ";
            Dump(n.entries[i].value, out);
        }
        out += '}';
        return;
    }
}

std::string Dump(const YamlDocument& doc) {
    if (doc.error) {
        return "error " + std::to_string(doc.error->mark.line) + ":" +
               std::to_string(doc.error->mark.column) + " " + doc.error->problem;
    }
    if (!doc.root) {
        return "null";
    }
    std::string out;
    Dump(*doc.root, out);
    return out;
}

struct TreeCase {
    const char* name;
    const char* yaml;
    const char* tree; // Dump() of what loads
};

class LoadTree : public testing::TestWithParam<TreeCase> {};

TEST_P(LoadTree, AsSnakeYaml) {
    EXPECT_EQ(Dump(LoadYaml(GetParam().yaml)), GetParam().tree) << GetParam().yaml;
}

// Of a key given twice the later value stays, in the later one's place; merged keys never
// replace explicit ones, the first merged mapping wins over later ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadTree,
    testing::Values(
        TreeCase{"Empty", "", "null"}, TreeCase{"OnlyComment", "# nothing\n", "null"},
        TreeCase{"OnlyDocumentMarkers", "---\n...\n", "null"},
        TreeCase{"DuplicateLaterWinsInItsPlace", "a: 1\nb: 2\na: 3\n", "{b: 2, a: 3}"},
        TreeCase{"KeysCompareAsLoadedObjects",
                 "1: a\n\"1\": b\nyes: c\ntrue: d\n010: e\n8: f\n0x8: g\n1.0: h\n1.00: i\n~: "
                 "j\nnull: k\n",
                 "{1: a, 1: b, true: d, 0x8: g, 1.00: i, null: k}"},
        TreeCase{"MergeExplicitWins", "base: &b {x: 1, y: 2, z: 3}\nm:\n  y: 9\n  <<: *b\n  x: 8\n",
                 "{base: {x: 1, y: 2, z: 3}, m: {y: 9, x: 8, z: 3}}"},
        TreeCase{"MergeSequenceFirstWins",
                 "m:\n  <<: [{a: 1, b: 2}, {b: 3, c: 4}]\n  c: 5\n  <<: {d: 6, a: 0}\n",
                 "{m: {a: 1, b: 2, c: 5, d: 6}}"},
        TreeCase{"MergeAndDuplicate", "m: {a: 1, <<: {a: 2, b: 3}, b: 4, a: 5}\n", "{m: {a: 5, b: 4}}"},
        TreeCase{"QuotedMergeIsAKey", "m: {\"<<\": {a: 1}}\n", "{m: {<<: {a: 1}}}"},
        TreeCase{"AliasCopies", "a: &x [1, 2]\nb: *x\nc: &s text\nd: *s\n",
                 "{a: [1, 2], b: *[1, 2], c: text, d: *text}"},
        TreeCase{"AnchorRedefined", "a: &x 1\nb: &x 2\nc: *x\n", "{a: 1, b: 2, c: *2}"},
        TreeCase{"UndefinedAlias", "a: *nope\n", "error 1:4 found undefined alias nope"},
        TreeCase{"RecursiveAlias", "a: &x [1, *x]\n", "error 1:11 found recursive alias x"},
        TreeCase{"SecondDocument", "a: 1\n---\nb: 2\n", "error 2:1 expected a single document in the stream"},
        TreeCase{"MergeOfScalar", "a: &x 1\nb:\n  <<: *x\n",
                 "error 1:4 expected a mapping or list of mappings for merging, but found "
                 "scalar"},
        TreeCase{"MergeOfSequenceOfScalars", "b:\n  <<: [1]\n",
                 "error 2:8 expected a mapping for merging, but found scalar"},
        TreeCase{"LocalTag", "a: !foo bar\n", "error 1:4 could not determine a constructor for the tag !foo"},
        TreeCase{"SyntaxErrorWinsOverMerge", "a: &x 1\nb:\n  <<: *x\nc: [\n",
                 "error 5:1 did not find expected node content"},
        TreeCase{"ChineseColumnsInCharacters", "名字: 僵尸王\n怪物: [僵尸, *x]\n",
                 "error 2:10 found undefined alias x"}),
    [](const testing::TestParamInfo<TreeCase>& p) { return std::string(p.param.name); });

TEST(LoadYaml, MarksAreOneBasedInCharacters) {
    const YamlDocument doc = LoadYaml("名字:\n  - 僵尸: &a 王\n  - *a\n");
    ASSERT_TRUE(doc.root);
    const Node& list = doc.root->entries.at(0).value;
    EXPECT_EQ(doc.root->mark, (Mark{1, 1}));
    EXPECT_EQ(list.mark, (Mark{2, 3}));
    EXPECT_EQ(list.items.at(0).entries.at(0).value.mark, (Mark{2, 9}));
    EXPECT_EQ(list.items.at(0).entries.at(0).value.anchor, "a");
    const Node& copy = list.items.at(1);
    EXPECT_TRUE(copy.fromAlias);
    EXPECT_EQ(copy.mark, (Mark{2, 9})); // the anchored node's
    EXPECT_EQ(copy.aliasMark, (Mark{3, 5}));
}

TEST(LoadYaml, DuplicatesInSourceOrderNotCountingMerges) {
    const YamlDocument doc = LoadYaml("a: 1\nb: {x: 1, x: 2}\na: 3\nm: {<<: {x: 1}, x: 2}\n");
    ASSERT_EQ(doc.duplicates.size(), 2U);
    EXPECT_EQ(doc.duplicates[0].key, "x");
    EXPECT_EQ(doc.duplicates[0].first, (Mark{2, 5}));
    EXPECT_EQ(doc.duplicates[0].again, (Mark{2, 11}));
    EXPECT_EQ(doc.duplicates[1].key, "a");
    EXPECT_EQ(doc.duplicates[1].first, (Mark{1, 1}));
    EXPECT_EQ(doc.duplicates[1].again, (Mark{3, 1}));
}

// SnakeYAML refuses a node deeper than 50 under the root, and the 51st alias to a collection.
TEST(LoadYaml, SnakeYamlBounds) {
    struct Case {
        std::string yaml;
        bool refused;
    };
    auto nested = [](std::size_t n, const char* inner) {
        return std::string(n, '[') + inner + std::string(n, ']');
    };
    auto aliases = [](int n) {
        std::string s = "x: &a [1]\n";
        for (int i = 0; i < n; ++i) {
            s += "k" + std::to_string(i) + ": *a\n";
        }
        return s;
    };
    std::string scalars = "x: &a 1\n";
    for (int i = 0; i < 60; ++i) {
        scalars += "k" + std::to_string(i) + ": *a\n";
    }
    const Case cases[] = {
        {nested(51, ""), false},
        {nested(52, ""), true},
        {nested(50, "1"), false},
        {nested(51, "1"), true},
        {aliases(50), false},
        {aliases(51), true},
        {scalars, false},
        {nested(100000, ""), true},
        {nested(100000, "{a: "), true},
        {[] {
             std::string s;
             for (int i = 0; i < 100000; ++i) {
                 s += "- ";
             }
             return s + "x\n";
         }(),
         true},
    };
    for (const Case& c : cases) {
        const YamlDocument doc = LoadYaml(c.yaml);
        EXPECT_EQ(doc.error.has_value(), c.refused) << c.yaml.substr(0, 80);
        EXPECT_EQ(doc.root.has_value(), !c.refused) << c.yaml.substr(0, 80);
    }
}

// A hostile file that grows through aliases is refused, and never overflows the stack.
TEST(LoadYaml, AliasGrowthBounded) {
    std::string laughs = "a0: &a0 [x, x]\n";
    for (int i = 1; i < 40; ++i) {
        laughs += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [*a" + std::to_string(i - 1) +
                  ", *a" + std::to_string(i - 1) + "]\n";
    }
    EXPECT_TRUE(LoadYaml(laughs).error);
    std::string deep = "a0: &a0 " + std::string(50, '[') + std::string(50, ']') + "\n";
    for (int i = 1; i < 50; ++i) {
        deep += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " " + std::string(40, '[') + "*a" +
                std::to_string(i - 1) + std::string(40, ']') + "\n";
    }
    EXPECT_TRUE(LoadYaml(deep).error);
}

TEST(LoadYaml, ErrorsAreExplained) {
    const YamlDocument doc = LoadYaml("a: b: c\n");
    ASSERT_TRUE(doc.error);
    EXPECT_EQ(doc.error->mark, (Mark{1, 5}));
    EXPECT_EQ(doc.error->problem, "mapping values are not allowed in this context");
    EXPECT_NE(doc.error->explanation.find("mapping values are not allowed in this context"),
              std::string::npos);
    EXPECT_FALSE(doc.root);
}

} // namespace
} // namespace mmg::check
