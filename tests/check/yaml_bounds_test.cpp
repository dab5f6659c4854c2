// Hostile files just inside the read bound, and the names SnakeYAML reads where libyaml refuses
// them, in the numbers real files hold: what loads is what SnakeYAML 1.33 loads from the same
// text (read from the jar, tests/yaml/SnakeYamlLoad.java), what is refused is refused with its
// Chinese sentence, and a load asked to stop stops. Their time and memory are in
// bench/bench_yaml_bombs.cpp, not here.
#include "check/yaml_tree.h"
#include "core/files.h"
#include "core/gbk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace mmg::check {
namespace {

constexpr auto kBound = static_cast<std::size_t>(kMaxFileBytes);

std::string Filled(const std::string& head, const std::string& line, const std::string& tail) {
    std::string text = head;
    while (text.size() + line.size() + tail.size() <= kBound) {
        text += line;
    }
    return text + tail;
}

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// 140,000 aliases of one anchor of 600,000 characters would be 84 GB of copies; SnakeYAML shares
// the one string. The copies' characters are bounded, and the file is refused with a sentence.
TEST(YamlBounds, AliasesToALongScalarAreBoundedAtTheReadBound) {
    const std::string big(600000, 'A');
    const struct {
        const char* name;
        std::string yaml;
    } bombs[] = {
        {"aliases of a scalar", Filled("x: &x " + big + "\ny: [*x", ",*x", "]\n")},
        // Within SnakeYAML's 50 aliases to a collection, a list that holds the long scalar.
        {"aliases of a list", "x: &x [" + big + "]\ny: [*x" + Repeat(",*x", 40) + "]\n"},
    };
    for (const auto& b : bombs) {
        ASSERT_LE(b.yaml.size(), kBound) << b.name;
        const YamlDocument doc = LoadYaml(b.yaml);
        ASSERT_TRUE(doc.error) << b.name;
        EXPECT_EQ(doc.error->problem.rfind("found aliases that copy more than", 0), 0U) << doc.error->problem;
        EXPECT_NE(GbkToUtf8Lossy(doc.error->explanation).find("展开后过于庞大"), std::string::npos) << b.name;
        EXPECT_FALSE(doc.root);
    }
    // Aliases of a long text that stay within the bound load, each a copy of it.
    const YamlDocument fine = LoadYaml("x: &x " + big + "\ny: [*x, *x, *x]\n");
    ASSERT_TRUE(fine.root);
    ASSERT_EQ(fine.root->entries.at(1).value.items.size(), 3U);
    EXPECT_EQ(fine.root->entries.at(1).value.items[2].value, big);
}

// A key given again is found by its hash, and every twin is told, in order, with the first place.
TEST(YamlBounds, DuplicateKeysAtTheReadBound) {
    for (const std::string line : {"a:\n", "a: b\n"}) {
        const std::string yaml = Filled("", line, "");
        const std::size_t lines = yaml.size() / line.size();
        const YamlDocument doc = LoadYaml(yaml);
        ASSERT_TRUE(doc.root) << line;
        ASSERT_EQ(doc.root->entries.size(), 1U);
        ASSERT_EQ(doc.duplicates.size(), lines - 1) << line;
        EXPECT_EQ(doc.duplicates.front().first, (Mark{1, 1}));
        EXPECT_EQ(doc.duplicates.front().again, (Mark{2, 1}));
        EXPECT_EQ(doc.duplicates.back().first, (Mark{1, 1}));
        EXPECT_EQ(doc.duplicates.back().again, (Mark{lines, 1}));
        // Each repeat names the key that stays, so that the rules need not look for it.
        for (const DuplicateKey& d : {doc.duplicates.front(), doc.duplicates.back()}) {
            EXPECT_EQ(d.last, (Mark{lines, 1}));
            EXPECT_TRUE(d.inRoot);
        }
    }
    const YamlDocument nested = LoadYaml("a: 1\nb: {x: 1, y: 2, x: 3, x: 4}\na: 5\n");
    ASSERT_EQ(nested.duplicates.size(), 3U);
    EXPECT_EQ(nested.duplicates[0].last, (Mark{2, 23}));
    EXPECT_FALSE(nested.duplicates[0].inRoot);
    EXPECT_EQ(nested.duplicates[1].last, (Mark{2, 23}));
    EXPECT_EQ(nested.duplicates[2].last, (Mark{3, 1}));
    EXPECT_TRUE(nested.duplicates[2].inRoot);
}

// A close of the check asks the load to stop: it ends inside the file, with nothing to tell.
TEST(YamlBounds, ALoadAskedToStopStopsInsideTheFile) {
    const std::string yaml = Filled("", "a: b\n", "");
    std::atomic<bool> stop{true};
    const YamlDocument stopped = LoadYaml(yaml, &stop);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_FALSE(stopped.root);
    EXPECT_FALSE(stopped.error);
    EXPECT_TRUE(stopped.duplicates.empty());

    stop = false;
    const YamlDocument whole = LoadYaml(yaml, &stop);
    EXPECT_FALSE(whole.stopped);
    ASSERT_TRUE(whole.root);
    EXPECT_EQ(whole.duplicates.size(), yaml.size() / 5 - 1);
}

// "Display: &6传说之剑" is an anchor's name to SnakeYAML, which loads the file (the value is
// null), and a fault to libyaml; libyaml's stop was once mended one name at a time, 256 at most.
TEST(YamlBounds, AnyNumberOfUnquotedColourCodesLoad) {
    for (const int monsters : {1, 255, 256, 257, 300, 2000}) {
        std::string yaml;
        for (int i = 0; i < monsters; ++i) {
            yaml += "Boss" + std::to_string(i) + ":\n  Type: ZOMBIE\n  Display: &6传说之剑\n";
        }
        yaml += "Last:\n  Display: *6传说之剑\n";
        const YamlDocument doc = LoadYaml(yaml);
        ASSERT_FALSE(doc.error) << monsters << ": " << doc.error->problem;
        ASSERT_TRUE(doc.root);
        ASSERT_EQ(doc.root->entries.size(), static_cast<std::size_t>(monsters) + 1);
        for (int i : {0, monsters - 1}) {
            const Node& display = doc.root->entries.at(static_cast<std::size_t>(i)).value.entries.at(1).value;
            EXPECT_EQ(display.anchor(), "6传说之剑");
            EXPECT_EQ(display.value, "");
            EXPECT_EQ(display.mark, (Mark{static_cast<std::size_t>(3 * i + 3), 12}));
        }
        const Node& last = doc.root->entries.back().value.entries.at(0).value;
        EXPECT_TRUE(last.fromAlias);
        EXPECT_EQ(last.aliasMark, (Mark{static_cast<std::size_t>(3 * monsters + 2), 12}));
    }
}

// An item file at the bound whose last 300 lore lines start with an unquoted "&7": each is an
// anchor on a null to SnakeYAML; the quoted ones are their text.
TEST(YamlBounds, AnItemFileOfRefusedNamesAtTheReadBound) {
    const std::string quoted = "  - '&7传说中由烈焰之王亲手锻造的宝剑'\n";
    const std::string bare = "  - &7传说中由烈焰之王亲手锻造的宝剑\n";
    std::string tail;
    for (int i = 0; i < 300; ++i) {
        tail += bare;
    }
    const std::string yaml = Filled("Sword:\n  Id: DIAMOND_SWORD\n  Lore:\n", quoted, tail);
    ASSERT_LE(yaml.size(), kBound);
    const YamlDocument doc = LoadYaml(yaml);
    ASSERT_FALSE(doc.error) << doc.error->problem;
    const std::vector<Node>& lore = doc.root->entries.at(0).value.entries.at(1).value.items;
    ASSERT_EQ(lore.size(), (yaml.size() - tail.size()) / quoted.size() + 300);
    EXPECT_EQ(lore.front().value, "&7传说中由烈焰之王亲手锻造的宝剑");
    EXPECT_EQ(lore.front().anchor(), "");
    EXPECT_EQ(lore.back().value, "");
    EXPECT_EQ(lore.back().anchor(), "7传说中由烈焰之王亲手锻造的宝剑");
}

// Such names in texts, comments and beside the other mended places are left as they are written
// (the values are the jar's).
TEST(YamlBounds, RefusedNamesInsideTextsStayText) {
    const YamlDocument lore = LoadYaml("Lore:\n- '&7传说 &6之剑'\n- 一把 &6传说之剑\n- \"前 &6传说之剑 后\"\n"
                                       "- |\n  块 &6传说之剑\n- &7名字 值\n# 注释 &6注释\n");
    ASSERT_TRUE(lore.root) << lore.error->problem;
    const std::vector<Node>& items = lore.root->entries.at(0).value.items;
    ASSERT_EQ(items.size(), 5U);
    EXPECT_EQ(items[0].value, "&7传说 &6之剑");
    EXPECT_EQ(items[1].value, "一把 &6传说之剑");
    EXPECT_EQ(items[2].value, "前 &6传说之剑 后");
    EXPECT_EQ(items[3].value, "块 &6传说之剑\n");
    EXPECT_EQ(items[4].value, "值");
    EXPECT_EQ(items[4].anchor(), "7名字");

    // After a colon that libyaml refuses in braces (mended by a space) and beside a tag.
    const YamlDocument flow = LoadYaml("a: {c:[1], b: '&6传说 x'}\nd: [x, &6传说 y, *6传说]\n");
    ASSERT_TRUE(flow.root) << flow.error->problem;
    EXPECT_EQ(flow.root->entries.at(0).value.entries.at(1).value.value, "&6传说 x");
    const std::vector<Node>& d = flow.root->entries.at(1).value.items;
    ASSERT_EQ(d.size(), 3U);
    EXPECT_EQ(d[1].anchor(), "6传说");
    EXPECT_EQ(d[2].value, "y");
    EXPECT_EQ(d[2].aliasMark, (Mark{2, 16}));

    const YamlDocument mixed = LoadYaml("a: !!str &6传说 x\nb: '*6传说 and &6传说'\nc: *6传说\n");
    ASSERT_TRUE(mixed.root) << mixed.error->problem;
    EXPECT_EQ(mixed.root->entries.at(0).value.anchor(), "6传说");
    EXPECT_EQ(mixed.root->entries.at(1).value.value, "*6传说 and &6传说");
    EXPECT_EQ(mixed.root->entries.at(2).value.value, "x");
    EXPECT_TRUE(mixed.root->entries.at(2).value.fromAlias);

    // An alias to a name never given is refused under the name as written.
    const YamlDocument undefined = LoadYaml("a: '&6传说'\nb: *6传说\n");
    ASSERT_TRUE(undefined.error);
    EXPECT_EQ(undefined.error->problem, "found undefined alias 6传说");
    EXPECT_EQ(undefined.error->mark, (Mark{2, 4}));
}

} // namespace
} // namespace mmg::check
