// The YAML layer against what SnakeYAML 1.33 (the server's library) makes of the same text: the
// expectations below were read from the jar (tests/yaml/SnakeYamlLoad.java).
#include "check/yaml_errors.h"
#include "check/yaml_tree.h"
#include "core/gbk.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace mmg::check {
namespace {

// The colour-code sign that servers' own files write before a colour letter (U+00A7), as UTF-8
// bytes: a macro, so that it joins the literals around it.
#define MMG_COLOUR_SIGN "\xC2\xA7"

// The tree in one line: mappings as {k: v}, sequences as [a, b], an alias copy marked with *.
void Dump(const Node& n, std::string& out) {
    // The star goes on the top node of a copy alone: for "a: &x [1, 2]" and "b: *x" the rows
    // expect *[1, 2], not *[*1, *2]. A load that set fromAlias on the nodes below as well would
    // fail there.
    if (n.fromAlias) {
        out += '*';
    }
    switch (n.kind) {
    case NodeKind::Scalar:
        // The text goes out as loaded, neither resolved nor quoted. So 0x8 and 1.00 keep their
        // spelling, a value left blank prints as nothing ("{Name: , Id: 1}"), and the number 1 and
        // the quoted text "1" look alike. Types are told apart in the ResolveScalar test below,
        // not here.
        out += n.value;
        return;
    case NodeKind::Sequence:
        out += '[';
        // Items are written in stored order with the separator before each one but the first, so
        // an empty sequence prints as [] and no comma is left at the end.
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
            // A key is a whole node, not just a string, so it goes through the same recursion: the
            // row with "?d" in brackets expects an item that is itself a mapping, {d: }, with an
            // empty value after its colon.
            Dump(n.entries[i].key, out);
            out += ": ";
            Dump(n.entries[i].value, out);
        }
        out += '}';
        return;
    }
}

// Turns the whole outcome of a load into one string, so that a single comparison covers the
// values, their order, the alias stars and, for a refused text, the place and words of the error.
// The error is looked at first, and a refused document never shows a tree.
std::string Dump(const YamlDocument& doc) {
    if (doc.error) {
        return "error " + std::to_string(doc.error->mark.line) + ":" +
               std::to_string(doc.error->mark.column) + " " + doc.error->problem;
    }
    // Neither an error nor a root is a valid outcome: it is what an empty text, a lone comment or
    // bare document markers give. It must be tested before the root is dereferenced below.
    if (!doc.root) {
        return "null";
    }
    std::string out;
    Dump(*doc.root, out);
    return out;
}

// One row of the table. The name becomes part of the test's name, so GoogleTest needs it unique
// and made of letters, digits and underscores. The text is a C string and ends at its first zero
// byte, so a row cannot hold one.
struct TreeCase {
    const char* name;
    const char* yaml;
    const char* tree; // Dump() of what loads
};

// Its name under the test's name, not its bytes.
void PrintTo(const TreeCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture holds no state: it only carries the row type, and each row runs as a test of its
// own, so one failing row does not hide the others.
class LoadTree : public testing::TestWithParam<TreeCase> {};

TEST_P(LoadTree, AsSnakeYaml) {
    // Both sides are compared as text, the order of keys included. For "a: 1, b: 2, a: 3" on three
    // lines the first a is dropped and the tree must read {b: 2, a: 3}; {a: 3, b: 2} would hold
    // the same values and still fail.
    EXPECT_EQ(Dump(LoadYaml(GetParam().yaml)), GetParam().tree) << GetParam().yaml;
}

// Of a key given twice the later value stays, in the later one's place; merged keys never
// replace explicit ones, the first merged mapping wins over later ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadTree,
    testing::Values(
        TreeCase{"Empty", "", "null"}, TreeCase{"OnlyComment", "# nothing\n", "null"},
        TreeCase{"OnlyDocumentMarkers", "---\n...\n", "null"},
        TreeCase{"ByteOrderMarkSkipped",
                 "\xEF\xBB\xBF"
                 "a: [x,\t1]\n",
                 "error 1:7 found character '\\t(TAB)' that cannot start any token. (Do not use "
                 "\\t(TAB) for indentation)"},
        TreeCase{"DuplicateLaterWinsInItsPlace", "a: 1\nb: 2\na: 3\n", "{b: 2, a: 3}"},
        TreeCase{"KeysCompareAsLoadedObjects",
                 "1: a\n\"1\": b\nyes: c\ntrue: d\n010: e\n8: f\n0x8: g\n1.0: h\n1.00: i\n~: "
                 "j\nnull: k\n",
                 "{1: a, 1: b, true: d, 0x8: g, 1.00: i, null: k}"},
        TreeCase{"TextLikeAnIdentityIsItsOwnKey", "1: a\ni1: b\nn: c\n~: d\n", "{1: a, i1: b, n: c, ~: d}"},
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
        TreeCase{"SyntaxErrorWinsOverRecursiveAlias", "a: &x [1, *x]\nb: [\n",
                 "error 3:1 did not find expected node content"},
        TreeCase{"ScalarTagOnMapping", "a: !!float {c: d}\n",
                 "error 1:4 ClassCastException: a mapping tagged !!float"},
        TreeCase{"SetTagOnMapping", "a: !!set {c: }\n", "{a: {c: }}"},
        TreeCase{"ConstructorErrorsGoWithADroppedValue", "a: !!int x\nb: {<<: 1}\nb: 2\na: 1\n",
                 "{b: 2, a: 1}"},
        TreeCase{"ConstructorErrorOfTheKeptValue", "a: 1\na: !!int x\n",
                 "error 2:4 NumberFormatException: For input string: \"x\""},
        TreeCase{"JavaClassTag", "a: !!str.inf 1\n",
                 "error 1:4 could not determine a constructor for the tag !!str.inf"},
        TreeCase{"SecondDocument", "a: 1\n---\nb: 2\n", "error 2:1 expected a single document in the stream"},
        TreeCase{"MergeOfScalar", "a: &x 1\nb:\n  <<: *x\n",
                 "error 1:4 expected a mapping or list of mappings for merging, but found "
                 "scalar"},
        TreeCase{"MergeOfSequenceOfScalars", "b:\n  <<: [1]\n",
                 "error 2:8 expected a mapping for merging, but found scalar"},
        TreeCase{"MergeTagAsValue", "a: <<\n",
                 "error 1:4 Can't construct a java object for tag:yaml.org,2002:merge"},
        TreeCase{"ComplexMergeKey", "a: &b {x: 1}\nc:\n  ? <<\n  : *b\n", "{a: {x: 1}, c: {x: 1}}"},
        // libyaml reads an anchor's name in ASCII letters only, SnakeYAML in almost any.
        TreeCase{"ColourCodeAnchor", "Name: &6传说之剑\nId: 1\n", "{Name: , Id: 1}"},
        TreeCase{"ChineseAnchorAndAlias", "a: &传说 {x: 1}\nb: *传说\n", "{a: {x: 1}, b: *{x: 1}}"},
        TreeCase{"ChineseUndefinedAlias", "a: *传说\n", "error 1:4 found undefined alias 传说"},
        TreeCase{"NameReadOnAsSnakeYamlReadsIt", "a: &l? [1]\nb: *l?\nc: &x@y 2\n",
                 "{a: [1], b: *[1], c: 2}"},
        TreeCase{"NameReadOnInBrackets", "- [&a?b]\n- *a?b\n", "[[], *]"},
        TreeCase{"NameReadOnUndefined", "a: &x 1\nb: *x`\n", "error 2:4 found undefined alias x`"},
        TreeCase{"NameEndsWhereSnakeYamlEndsIt", "a: *无敌*\n",
                 "error 1:7 did not find expected alphabetic or numeric character"},
        TreeCase{"QuestionMarkInFlowMapping", "Options: {Un?breakable: true}\n",
                 "error 1:13 expected ',' or '}', but got ?"},
        TreeCase{"QuestionMarkInContinuedFlowScalar", "a: [x, b\n  ?c]\n",
                 "error 2:3 expected ',' or ']', but got ?"},
        TreeCase{"QuestionMarkQuotedOrFirst", "a: [x, \"b?c\", ?d]\n", "{a: [x, b?c, {d: }]}"},
        // In brackets SnakeYAML takes ":" before ",[]{}" for a value's colon; libyaml refuses it.
        TreeCase{"FlowColonBeforeComma", "a: {x:, y: 1}\n", "{a: {x: , y: 1}}"},
        TreeCase{"FlowColonBeforeBrackets", "Options: {Color:[255, 0], Silent:{a: 1}}\n",
                 "{Options: {Color: [255, 0], Silent: {a: 1}}}"},
        TreeCase{"FlowColonMarksAfterItStay", "a: {x:, y:, z: *nope}\n",
                 "error 1:16 found undefined alias nope"},
        TreeCase{"FlowColonBeforeQuestionMark", "a: {x:?}\n", "error 1:6 found unexpected ':'"},
        TreeCase{"IntTagOnText", "a: !!int Worlds\n",
                 "error 1:4 NumberFormatException: For input string: \"Worlds\""},
        TreeCase{"FloatTagOnInt", "a: !!float 1\n", "{a: 1}"},
        TreeCase{"LocalTag", "a: !foo bar\n", "error 1:4 could not determine a constructor for the tag !foo"},
        TreeCase{"SyntaxErrorWinsOverMerge", "a: &x 1\nb:\n  <<: *x\nc: [\n",
                 "error 5:1 did not find expected node content"},
        TreeCase{"ChineseColumnsInCharacters", "名字: 僵尸王\n怪物: [僵尸, *x]\n",
                 "error 2:10 found undefined alias x"}),
    [](const testing::TestParamInfo<TreeCase>& p) { return std::string(p.param.name); });

// YAML 1.1 as SnakeYAML resolves it; each row is a list item's text and the Java class the jar
// loads from it (Integer, Long and BigInteger are Int; Double is Float; Date is Timestamp).
TEST(ResolveScalar, AsSnakeYaml) {
    using T = ScalarType;
    // The item is YAML source and not a finished value, so quotes, block style and tags take part
    // in the result: 1 is Int, '1' is String, and !!int "12" is Int again because the tag
    // outweighs the quotes. Near misses stand beside the forms they resemble, such as 010 (octal)
    // and 08 (no octal digit, so a String).
    const struct {
        const char* item;
        ScalarType type;
    } cases[] = {
        {"", T::Null},
        {"~", T::Null},
        {"null", T::Null},
        {"Null", T::Null},
        {"NULL", T::Null},
        {"nUll", T::String},
        {"yes", T::Bool},
        {"Yes", T::Bool},
        {"YES", T::Bool},
        {"no", T::Bool},
        {"NO", T::Bool},
        {"True", T::Bool},
        {"FALSE", T::Bool},
        {"on", T::Bool},
        {"On", T::Bool},
        {"OFF", T::Bool},
        {"y", T::String},
        {"n", T::String},
        {"yEs", T::String},
        {"0", T::Int},
        {"010", T::Int},
        {"08", T::String},
        {"0x1F", T::Int},
        {"0b101", T::Int},
        {"-0b1", T::Int},
        {"+12", T::Int},
        {"1_000", T::Int},
        {"1_", T::Int},
        {"0_7", T::Int},
        {"-0", T::Int},
        {"0x_1", T::Int},
        {"0b_1", T::Int},
        {"0x", T::String},
        {"0x_", T::String},
        {"0o17", T::String},
        {"1:30", T::Int},
        {"190:20:30", T::Int},
        {"1:60", T::String},
        {"0:30", T::String},
        {"12345678901", T::Int},
        {"99999999999999999999", T::Int},
        {"1.5", T::Float},
        {"1.", T::Float},
        {".5", T::Float},
        {"-.5", T::Float},
        {"1e5", T::Float},
        {"1.5e+3", T::Float},
        {"1_0.5", T::Float},
        {"685.230_15e+03", T::Float},
        {"1:30.5", T::Float},
        {"190:20:30.15", T::Float},
        {".inf", T::Float},
        {"-.Inf", T::Float},
        {".NaN", T::Float},
        {"+.nan", T::String},
        {"1.2.3", T::String},
        {"1e", T::String},
        {"+", T::String},
        {".", T::String},
        {"1,000", T::String},
        {"1 000", T::String},
        {"$1", T::String},
        {"2001-12-14", T::Timestamp},
        {"2001-12-14t21:59:43.10-05:00", T::Timestamp},
        {"2001-12-14 21:59:43.10 -5", T::Timestamp},
        {"2002-12-14T01:02:03Z", T::Timestamp},
        {"2001-12-14 21:59:43", T::Timestamp},
        {"2001-12-14T1:02:03.", T::Timestamp},
        {"2001-1-1", T::String},
        {"'1'", T::String},
        {"\"yes\"", T::String},
        {"|\n  1", T::String},
        {"!!str 1", T::String},
        {"!!int \"12\"", T::Int},
        {"! 12", T::Int},
        {"! \"12\"", T::Int},
        {"!!float 1", T::Float},
        {"!!bool yes", T::Bool},
        {"!!null x", T::Null},
    };
    for (const auto& c : cases) {
        // The text is put behind "- " because a list item can also be empty: "" then becomes an
        // item with no content, which is Null, where an empty file would give no root at all. In
        // the row "|\n  1" the two spaces are the block scalar's indentation under the item.
        const YamlDocument doc = LoadYaml(std::string("- ") + c.item + "\n");
        // The root is read on the next line, so a row that does not load ends the test here. A
        // wrong type is only an EXPECT, and the rows after it still run.
        ASSERT_TRUE(doc.root) << c.item;
        EXPECT_EQ(ResolveScalar(doc.root->items.at(0)), c.type) << c.item;
    }
}

// Every scalar with its path and the Java class SnakeYAML loads it as ("Integer", "Double"...).
void List(const Node& n, const std::string& path, std::vector<std::string>& out) {
    // Walks the tree depth first in stored order and appends one line for each scalar value. Keys
    // only build the path and get no line themselves, and an empty mapping or list leaves no trace
    // in the result.
    if (n.kind == NodeKind::Mapping) {
        for (const KeyValue& kv : n.entries) {
            // The dot is left out while the path is empty, so top-level keys do not begin with
            // one. An index is added without a dot, which gives paths of the form Mob.Skills[0].
            List(kv.value, path.empty() ? kv.key.value : path + "." + kv.key.value, out);
        }
    } else if (n.kind == NodeKind::Sequence) {
        for (std::size_t i = 0; i < n.items.size(); ++i) {
            List(n.items[i], path + "[" + std::to_string(i) + "]", out);
        }
    } else {
        // The array is indexed by the numeric value of the enum, so its order has to follow the
        // declaration of ScalarType, with one name for each enumerator. A type added or moved
        // there needs the same change here, or the lines would carry the wrong class.
        static const char* const kClass[] = {"null", "Boolean", "Integer", "Double",
                                             "Date", "String",  "Other"};
        out.push_back(path + " " + kClass[static_cast<int>(ResolveScalar(n))] + " " + n.value);
    }
}

// A monster file as an administrator writes it, UTF-8 without a byte-order mark: what loads is
// what the jar loads from it (its classes; numbers as written).
TEST(LoadYaml, ChineseMonsterFile) {
    // The colour sign has to stay a literal of its own. Hex escapes take every hex digit that
    // follows, so "\xA7" and a 6 written in one literal would be read as \xA76; adjacent literals
    // are joined only after their escapes are read. The skill lines hold braces and quotes, but
    // begin with a letter in block style, so they are plain text to the end of the line.
    const char* yaml =
        "# 服务器的怪物：手写的文件\n"
        "僵尸王:\n"
        "  Type: ZOMBIE\n"
        "  Display: '&c僵尸王'\n"
        "  Health: 500\n"
        "  Damage: 12.5\n"
        "  Faction: 亡灵\n"
        "  Options:\n"
        "    PreventOtherDrops: yes\n"
        "    Despawn: off\n"
        "  Skills:\n"
        "  - damage{a=10} @target ~onAttack\n"
        "  - message{m=\"" MMG_COLOUR_SIGN "6僵尸王：我回来了！\"} @PlayersInRadius{r=20} ~onSpawn\n"
        "  - potion{type=SLOW;duration=100} @target ~onDamaged 0.2\n"
        "  Drops:\n"
        "  - 276 1 0.5\n"
        "  - 宝剑 1\n"
        "骷髅射手:\n"
        "  Type: SKELETON\n"
        "  Display: \"" MMG_COLOUR_SIGN "7骷髅射手\"\n"
        "  Health: 1:30\n"
        "  Damage: 010\n";
    const YamlDocument doc = LoadYaml(yaml);
    ASSERT_TRUE(doc.root);
    EXPECT_FALSE(doc.error);
    EXPECT_TRUE(doc.duplicates.empty());
    std::vector<std::string> listed;
    List(*doc.root, "", listed);
    // The lines follow the order of the file. Health 1:30 is an Integer because YAML 1.1 reads it
    // in base 60 (1 * 60 + 30 = 90), and Damage 010 is one because of its octal form (8), yet both
    // are listed as written. "276 1 0.5" is a String, since a number cannot hold spaces.
    const std::vector<std::string> expected = {
        "僵尸王.Type String ZOMBIE",
        "僵尸王.Display String &c僵尸王",
        "僵尸王.Health Integer 500",
        "僵尸王.Damage Double 12.5",
        "僵尸王.Faction String 亡灵",
        "僵尸王.Options.PreventOtherDrops Boolean yes",
        "僵尸王.Options.Despawn Boolean off",
        "僵尸王.Skills[0] String damage{a=10} @target ~onAttack",
        "僵尸王.Skills[1] String message{m=\"" MMG_COLOUR_SIGN
        "6僵尸王：我回来了！\"} @PlayersInRadius{r=20} ~onSpawn",
        "僵尸王.Skills[2] String potion{type=SLOW;duration=100} @target ~onDamaged 0.2",
        "僵尸王.Drops[0] String 276 1 0.5",
        "僵尸王.Drops[1] String 宝剑 1",
        "骷髅射手.Type String SKELETON",
        "骷髅射手.Display String " MMG_COLOUR_SIGN "7骷髅射手",
        "骷髅射手.Health Integer 1:30",
        "骷髅射手.Damage Integer 010",
    };
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(doc.root->entries.at(1).key.mark, (Mark{18, 1}));
    EXPECT_EQ(doc.root->entries.at(0).value.entries.at(4).value.mark, (Mark{7, 12}));
}

TEST(LoadYaml, MarksAreOneBasedInCharacters) {
    const YamlDocument doc = LoadYaml("名字:\n  - 僵尸: &a 王\n  - *a\n");
    ASSERT_TRUE(doc.root);
    const Node& list = doc.root->entries.at(0).value;
    EXPECT_EQ(doc.root->mark, (Mark{1, 1}));
    // The mark of a block sequence is its first dash, not the key above it nor the first item's
    // content.
    EXPECT_EQ(list.mark, (Mark{2, 3}));
    // The mark is that of the anchor sign, not of the text behind it, which starts in column 12.
    // The two Chinese characters count one column each: "  - " takes columns 1 to 4, the key 5 and
    // 6, the colon and space 7 and 8, so the sign is in column 9. Counted in UTF-8 bytes it would
    // be 13.
    EXPECT_EQ(list.items.at(0).entries.at(0).value.mark, (Mark{2, 9}));
    EXPECT_EQ(list.items.at(0).entries.at(0).value.anchor(), "a");
    // A copy carries two places, and both are needed: mark says where the value was written and
    // aliasMark where it is used. A message about the wrong one would send the reader to another
    // line.
    const Node& copy = list.items.at(1);
    EXPECT_TRUE(copy.fromAlias);
    EXPECT_EQ(copy.mark, (Mark{2, 9})); // the anchored node's
    EXPECT_EQ(copy.aliasMark, (Mark{3, 5}));
}

TEST(LoadYaml, NamesAndTabsAsSnakeYamlReadsThem) {
    const YamlDocument named = LoadYaml("Name: &6传说之剑\nOther: *6传说之剑\n");
    ASSERT_TRUE(named.root);
    EXPECT_EQ(named.root->entries.at(0).value.anchor(), "6传说之剑");
    // The node has no text, only an anchor, and still has a place: column 7, where the anchor sign
    // stands behind "Name: ". The alias below is in column 8, as "Other: " is one character
    // longer.
    EXPECT_EQ(named.root->entries.at(0).value.mark, (Mark{1, 7}));
    EXPECT_TRUE(named.root->entries.at(1).value.fromAlias);
    EXPECT_EQ(named.root->entries.at(1).value.aliasMark, (Mark{2, 8}));

    // A tab after a block scalar's indenting spaces is its text to SnakeYAML (the jar's values).
    const struct {
        // In the first row the three spaces before the tab set the indentation to 3. The second
        // line has four, so one space is left over as text, and a line indented further is not
        // folded into the one before it: the break stays and the value is "\t folded\n more\n".
        const char* yaml;
        const char* value;
    } blocks[] = {
        {"a: >\n   \t folded\n    more\n", "\t folded\n more\n"},
        {"a: |\n  \tx ~^\n  y\n", "\tx ~^\ny\n"},
        {"a:\n  b: |\n   \tx\n", "\tx\n"},
    };
    for (const auto& b : blocks) {
        const YamlDocument doc = LoadYaml(b.yaml);
        ASSERT_TRUE(doc.root) << b.yaml;
        const Node& v = doc.root->entries.at(0).value;
        // The last row nests its block scalar under b, so there the value of the first key is a
        // mapping and the text lies one level deeper.
        EXPECT_EQ(v.kind == NodeKind::Mapping ? v.entries.at(0).value.value : v.value, b.value) << b.yaml;
    }
    // Where the tab stands left of the indentation, both refuse it.
    EXPECT_EQ(LoadYaml("a:\n  b: |\n  \tx\n").error->mark, (Mark{3, 3}));
}

TEST(LoadYaml, DuplicatesInSourceOrderNotCountingMerges) {
    // The first x has its colon straight before a comma, which libyaml alone refuses. The second x
    // stands in column 9 of the text as given; a mark that counted a space added after that colon
    // would say 10.
    const YamlDocument flow = LoadYaml("a: {x:, x: 1}\n");
    ASSERT_EQ(flow.duplicates.size(), 1U);
    EXPECT_EQ(flow.duplicates[0].again, (Mark{1, 9}));

    const YamlDocument doc = LoadYaml("a: 1\nb: {x: 1, x: 2}\na: 3\nm: {<<: {x: 1}, x: 2}\n");
    ASSERT_EQ(doc.duplicates.size(), 2U);
    EXPECT_EQ(doc.duplicates[0].key, "x");
    EXPECT_EQ(doc.duplicates[0].first, (Mark{2, 5}));
    EXPECT_EQ(doc.duplicates[0].again, (Mark{2, 11}));
    EXPECT_EQ(doc.duplicates[1].key, "a");
    EXPECT_EQ(doc.duplicates[1].first, (Mark{1, 1}));
    EXPECT_EQ(doc.duplicates[1].again, (Mark{3, 1}));
}

// A big mapping is looked up by hash: the same rules hold there.
TEST(LoadYaml, DuplicatesInABigMapping) {
    std::string yaml;
    for (int i = 0; i < 40; ++i) {
        yaml += "k" + std::to_string(i) + ": " + std::to_string(i) + "\n";
    }
    yaml += "1: int\n'1': str\nk3: again\n0x1: hex\nk3: last\n";
    const YamlDocument doc = LoadYaml(yaml);
    ASSERT_TRUE(doc.root);
    ASSERT_EQ(doc.duplicates.size(), 3U);
    EXPECT_EQ(doc.duplicates[0].key, "k3");
    EXPECT_EQ(doc.duplicates[0].first, (Mark{4, 1}));
    EXPECT_EQ(doc.duplicates[0].again, (Mark{43, 1}));
    EXPECT_EQ(doc.duplicates[1].key, "1");
    EXPECT_EQ(doc.duplicates[1].again, (Mark{44, 1}));
    EXPECT_EQ(doc.duplicates[2].first, (Mark{4, 1}));
    EXPECT_EQ(doc.duplicates[2].again, (Mark{45, 1}));
    const std::vector<KeyValue>& e = doc.root->entries;
    // Of 45 pairs three are replaced, which leaves 42. With the first k3 gone every later key
    // moves up by one: k4 is at index 3 and k39 at 38, followed by the quoted '1', 0x1 and the
    // last k3.
    ASSERT_EQ(e.size(), 42U);
    EXPECT_EQ(e[38].key.value, "k39");
    EXPECT_EQ(e[39].value.value, "str");
    EXPECT_EQ(e[40].value.value, "hex");
    EXPECT_EQ(e[41].value.value, "last");
    EXPECT_EQ(e[3].key.value, "k4");
}

// SnakeYAML refuses a node deeper than 50 under the root, and the 51st alias to a collection.
TEST(LoadYaml, SnakeYamlBounds) {
    struct Case {
        std::string yaml;
        bool refused;
    };
    // Builds n lists inside one another around the inner text. The root is at depth 0, so 51
    // brackets put the innermost list at depth 50, which loads, and 52 put it at 51, which does
    // not. A scalar inside counts as a level too, so it fits in 50 brackets but not in 51.
    auto nested = [](std::size_t n, const char* inner) {
        return std::string(n, '[') + inner + std::string(n, ']');
    };
    // One anchored list and n aliases to it, each under its own key so that no duplicates come
    // into play. The 50 and 51 in the table are the two sides of the bound.
    auto aliases = [](int n) {
        std::string s = "x: &a [1]\n";
        for (int i = 0; i < n; ++i) {
            s += "k" + std::to_string(i) + ": *a\n";
        }
        return s;
    };
    // Sixty aliases to a scalar must load: the bound of 50 counts aliases to collections only.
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
        // A tab makes the load look for the tabs SnakeYAML refuses; past the bound's bracket it
        // need not look: libyaml scans deep brackets in time that grows with the square of their
        // depth (seconds here, many minutes for a file at the read bound).
        {"x: " + nested(100000, "") + "\n# \t\n", true},
        {"x: " + nested(51, "") + "\t\n", true},
        {[] {
             // Each "- " opens another list on the same line, so this reaches 100,000 levels
             // without a bracket. The depth has to be bounded in block style too.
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
        // Some inputs here are hundreds of thousands of characters long, so a failure prints only
        // the first 80.
        EXPECT_EQ(doc.error.has_value(), c.refused) << c.yaml.substr(0, 80);
        // A load gives either a root or an error in these cases, so a refused text must not leave
        // a partial tree behind.
        EXPECT_EQ(doc.root.has_value(), !c.refused) << c.yaml.substr(0, 80);
    }
}

// SnakeYAML reads no more than 3145728 characters (the jar: a text one past it is refused).
TEST(LoadYaml, CodePointLimit) {
    const std::string under = "a: " + std::string(3145728 - 4, 'x') + "\n";
    EXPECT_FALSE(LoadYaml(under).error);
    const YamlDocument over = LoadYaml(under + "b");
    ASSERT_TRUE(over.error);
    EXPECT_EQ(over.error->mark, (Mark{2, 1}));
}

// A hostile file that grows through aliases is refused, and never overflows the stack.
TEST(LoadYaml, AliasGrowthBounded) {
    // Each list holds the one before it twice, so the scalars double at every step: 2 in a0, 4 in
    // a1 and 2^18 = 262,144 in a17. The nesting stays under 50 even when expanded, so neither the
    // depth nor the number of aliases is what stops this text.
    std::string laughs = "a0: &a0 [x, x]\n";
    for (int i = 1; i < 18; ++i) { // 34 aliases, within SnakeYAML's bound
        laughs += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [*a" + std::to_string(i - 1) +
                  ", *a" + std::to_string(i - 1) + "]\n";
    }
    EXPECT_TRUE(LoadYaml(laughs).error);
    // Here the depth grows instead of the width. No line as written is deeper than 50 and there
    // are only 49 aliases, but each line wraps the one before it in 40 more lists: expanded, the
    // last would be 50 + 49 * 40 = 2010 levels deep.
    std::string deep = "a0: &a0 " + std::string(50, '[') + std::string(50, ']') + "\n";
    for (int i = 1; i < 50; ++i) {
        deep += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " " + std::string(40, '[') + "*a" +
                std::to_string(i - 1) + std::string(40, ']') + "\n";
    }
    EXPECT_TRUE(LoadYaml(deep).error);
    // Anchors inside anchors keep a copy each for the aliases.
    std::string nested;
    // Forty-nine anchored lists, one inside the other, around 25,001 scalars. A copy kept for each
    // anchor would come to 49 * 25,001, over 1.2 million scalars, while the depth stays within the
    // bound.
    for (int i = 0; i < 49; ++i) {
        nested += "&a" + std::to_string(i) + " [";
    }
    for (int i = 0; i < 25000; ++i) {
        nested += "1, ";
    }
    // The only star in the text stands in a comment, so no alias is ever used, and the load must
    // be refused all the same.
    nested += "1" + std::string(49, ']') + "\n# *a0\n";
    EXPECT_TRUE(LoadYaml(nested).error);
}

// Twelve faults as administrators make them. SnakeYAML (the jar) reports each on the same line,
// and at the same column but for the unknown escape, which it places one character later.
TEST(LoadYaml, TypicalFaultsWhereSnakeYamlReportsThem) {
    const struct {
        const char* yaml;
        Mark mark;           // libyaml's
        Mark snakeYaml;      // the jar's
        const char* problem; // libyaml's words
        const char* cause;   // what the explanation names (UTF-8)
    } cases[] = {
        {"Mob:\n\tType: ZOMBIE\n", {2, 1}, {2, 1}, "found character that cannot start any token", "Tab"},
        {"Mob:\n  Type: ZOMBIE\n\tHealth: 5\n",
         {3, 1},
         {3, 1},
         "found a tab character that violates indentation",
         "Tab"},
        {"Mob:\n  Display: Boss: King\n  Type: ZOMBIE\n",
         {2, 16},
         {2, 16},
         "mapping values are not allowed in this context",
         "“: ”"},
        {"Mob:\n  Display: \"King\n  Type: ZOMBIE\n",
         {4, 1},
         {4, 1},
         "found unexpected end of stream",
         "从第 2 行第 12 列开始的引号没有闭合"},
        {"Mob:\n  Display: 'King\n  Type: ZOMBIE\n",
         {4, 1},
         {4, 1},
         "found unexpected end of stream",
         "从第 2 行第 12 列开始的引号没有闭合"},
        {"Mob:\n  Type: ZOMBIE\n Health: 10\n", {3, 2}, {3, 2}, "did not find expected key", "左边对齐"},
        {"Mob:\n  Type: ZOMBIE\n    Health: 10\n",
         {3, 11},
         {3, 11},
         "mapping values are not allowed in this context",
         "缩进"},
        {"Mob:\n  Drops: [a, b\n  Type: X\n",
         {3, 7},
         {3, 7},
         "did not find expected ',' or ']'",
         "从第 2 行第 10 列开始的方括号"},
        {"Mob:\n  Skills: @target\n", {2, 11}, {2, 11}, "found character that cannot start any token", "@"},
        {"Mob:\n  Display: *Boss*\n",
         {2, 17},
         {2, 17},
         "did not find expected alphabetic or numeric character",
         "别名"},
        {"Mob:\n  Display: \"King\" of all\n",
         {2, 19},
         {2, 19},
         "did not find expected key",
         "引号后面还有文字"},
        {"Mob:\n  Display: \"a\\qb\"\n", {2, 14}, {2, 15}, "found unknown escape character", "反斜杠"},
    };
    for (const auto& c : cases) {
        const YamlDocument doc = LoadYaml(c.yaml);
        ASSERT_TRUE(doc.error) << c.yaml;
        EXPECT_EQ(doc.error->mark, c.mark) << c.yaml;
        // Only the line is compared with the jar's, because the column differs in the last row:
        // libyaml marks the backslash in column 14, SnakeYAML the letter after it in column 15.
        EXPECT_EQ(doc.error->mark.line, c.snakeYaml.line) << c.yaml;
        EXPECT_EQ(doc.error->problem, c.problem) << c.yaml;
        // The explanation is held in GBK, so the UTF-8 literal has to be converted before the
        // search, or the Chinese causes would never be found.
        EXPECT_NE(doc.error->explanation.find(Gbk(c.cause)), std::string::npos) << c.yaml;
        // The closing bracket is left out of the search on purpose of the format: where libyaml
        // gives a context, it follows the problem before the bracket closes.
        EXPECT_NE(doc.error->explanation.find(Gbk("（libyaml：") + c.problem), std::string::npos) << c.yaml;
    }
}

// Every problem libyaml 0.2.5 can give (its scanner, parser and reader) is told in its own words,
// never by the general sentence.
TEST(ExplainYamlError, EveryLibyamlProblem) {
    // The explanation is chosen by these words, so each must match libyaml to the letter, its
    // spelling "hexdecimal" included.
    const char* problems[] = {
        "block sequence entries are not allowed in this context",
        "could not find expected ':'",
        "could not find expected directive name",
        "did not find URI escaped octet",
        "did not find expected '!'",
        "did not find expected alphabetic or numeric character",
        "did not find expected comment or line break",
        "did not find expected digit or '.' character",
        "did not find expected hexdecimal number",
        "did not find expected tag URI",
        "did not find expected version number",
        "did not find expected whitespace or line break",
        "did not find expected whitespace",
        "did not find the expected '>'",
        "found a tab character that violates indentation",
        "found a tab character where an indentation space is expected",
        "found an incorrect leading UTF-8 octet",
        "found an incorrect trailing UTF-8 octet",
        "found an indentation indicator equal to 0",
        "found character that cannot start any token",
        "found extremely long version number",
        "found invalid Unicode character escape code",
        "found unexpected ':'",
        "found unexpected document indicator",
        "found unexpected end of stream",
        "found unexpected non-alphabetical character",
        "found unknown directive name",
        "found unknown escape character",
        "mapping keys are not allowed in this context",
        "mapping values are not allowed in this context",
        "did not find expected ',' or ']'",
        "did not find expected ',' or '}'",
        "did not find expected '-' indicator",
        "did not find expected <document start>",
        "did not find expected <stream-start>",
        "did not find expected key",
        "did not find expected node content",
        "found duplicate %TAG directive",
        "found duplicate %YAML directive",
        "found incompatible YAML document",
        "found undefined tag handle",
        "control characters are not allowed",
        "expected low surrogate area",
        "incomplete UTF-16 character",
        "incomplete UTF-16 surrogate pair",
        "incomplete UTF-8 octet sequence",
        "input is too long",
        "invalid Unicode character",
        "invalid leading UTF-8 octet",
        "invalid length of a UTF-8 sequence",
        "invalid trailing UTF-8 octet",
        "unexpected low surrogate area",
        "memory error",
    };
    // The general sentence is taken from the function itself by giving it words it cannot know, so
    // this test need not be changed when that sentence is reworded.
    const Text general = ExplainYamlError(YamlError{{1, 1}, "no such problem", "", {}, {}});
    // Only the part before libyaml's words is kept. With "no such problem" still in it, it could
    // not occur in any other explanation, and the check in the loop would pass even for a problem
    // that got the general sentence.
    const Text generalPart = general.substr(0, general.find(Gbk("（libyaml：")));
    for (const char* problem : problems) {
        const Text text = ExplainYamlError(YamlError{{1, 1}, problem, "while parsing", {1, 1}, {}});
        EXPECT_EQ(text.find(generalPart), std::string::npos) << problem;
        EXPECT_TRUE(text.starts_with(Gbk("服务器读不了这个文件"))) << problem;
        // The context is joined to the problem by a comma inside the brackets. The next test shows
        // the other form: with an empty context there is no comma either.
        EXPECT_TRUE(text.ends_with(Gbk("（libyaml：") + problem + ", while parsing" + Gbk("）"))) << problem;
    }
}

TEST(ExplainYamlError, UnknownWordsGetTheGeneralSentence) {
    const Text text = ExplainYamlError(YamlError{{3, 1}, "found something new 😀", "", {}, {}});
    EXPECT_NE(text.find(Gbk("缩进")), std::string::npos);
    // GBK has no character for the emoji, so its four UTF-8 bytes are spelled out as escapes
    // instead of being dropped or replaced by a question mark. The doubled backslashes here stand
    // for real ones in the text.
    EXPECT_TRUE(text.ends_with(Gbk("（libyaml：found something new \\xF0\\x9F\\x98\\x80）")));
}

// SnakeYAML skips only spaces between tokens, libyaml tabs too: where a tab is refused by the
// jar and where it is not (each row checked against it).
TEST(LoadYaml, TabsWhereSnakeYamlRefusesThem) {
    // What comes before the tab decides. A plain scalar takes in the blanks after it, so "a: 1"
    // and a tab loads; behind a quoted text, a colon, a comma or an anchor the tab stands between
    // tokens and is refused. Within quotes, comments and block text it is content.
    const struct {
        const char* yaml;
        Mark refused; // {0, 0}: loads
    } cases[] = {
        {"a:\t1\n", {1, 3}},
        {"a: \t1\n", {1, 4}},
        {"a: [1,\t2]\n", {1, 7}},
        {"a: 'x'\t\n", {1, 7}},
        {"a: {x:\t1}\n", {1, 7}},
        {"a: 1\n  \t\nb: 2\n", {2, 3}},
        {"k: a\n  \tb\n", {2, 3}},
        {"a: [a,\n  \tb]\n", {2, 3}},
        {"a: |\t# c\n  x\n", {1, 5}},
        {"a: &x\t1\n", {1, 6}},
        {"a: x\t\n  \tb: 1\n", {2, 3}},                 // before libyaml's own error, at 2:5
        {"a: &b {x: 1}\nc:\n  <<: 1\nd:\t2\n", {4, 3}}, // before the merge's error
        {"a: 1\t\n", {0, 0}},
        {"a: 1 \t# c\n", {0, 0}},
        {"a: b\tc\n", {0, 0}},
        {"a \t: 1\n", {0, 0}},
        {"a: [b\t, c]\n", {0, 0}},
        {"a: \"x\n\ty\"\n", {0, 0}},
        {"a: |\n  x\n  \ty\n", {0, 0}},
        {"a: | # c\t\n  x\n", {0, 0}},
        {"a: \"x\" #\tc\n", {0, 0}},
        {"#\tc\na: 1\n", {0, 0}},
    };
    for (const auto& c : cases) {
        const YamlDocument doc = LoadYaml(c.yaml);
        // Lines and columns count from 1, so {0, 0} cannot be a real place and serves for "no
        // error". One comparison thus catches a wrong place, a missed refusal and a refusal too
        // many.
        EXPECT_EQ(doc.error ? doc.error->mark : Mark{}, c.refused) << c.yaml;
        if (doc.error) {
            EXPECT_NE(doc.error->explanation.find(Gbk("Tab")), std::string::npos) << c.yaml;
        }
    }
}

TEST(LoadYaml, ErrorsAreExplained) {
    const YamlDocument doc = LoadYaml("a: b: c\n");
    ASSERT_TRUE(doc.error);
    // The first colon makes a the key, and b then starts its value on the same line. The colon
    // behind b, in column 5, would open a second mapping there, and that is the character marked.
    EXPECT_EQ(doc.error->mark, (Mark{1, 5}));
    EXPECT_EQ(doc.error->problem, "mapping values are not allowed in this context");
    // libyaml's words are plain ASCII, which has the same bytes in GBK, so they can be searched
    // for without a conversion.
    EXPECT_NE(doc.error->explanation.find("mapping values are not allowed in this context"),
              std::string::npos);
    EXPECT_FALSE(doc.root);
}

} // namespace
} // namespace mmg::check
