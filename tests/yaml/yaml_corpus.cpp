/*
 * Supplies the texts on which two YAML readers are compared: short ones written by hand, the files
 * of a fuzz corpus, and random variants of given texts. The texts are UTF-8, and the edits work on
 * whole characters, so a variant of valid UTF-8 is valid UTF-8 too. Nothing depends on the clock
 * or on the order a folder is listed in: the same bases, count and seed give the same variants
 * under the same names.
 */
#include "yaml/yaml_corpus.h"

#include "core/encoding.h"
#include "core/gbk.h"

#include <algorithm>
#include <filesystem>

namespace mmg::test {

std::vector<CorpusFile> HandWrittenFaults() {
    // Ends in a line feed, so that a text joined to it, such as a second document or a repeated
    // key, starts on a line of its own.
    const std::string mob = "僵尸王:\n"
                            "  Type: ZOMBIE\n"
                            "  Display: '&c僵尸王'\n"
                            "  Health: 200\n"
                            "  Damage: 10\n"
                            "  Skills:\n"
                            "  - damage{a=10} @target ~onAttack\n"
                            "  - message{m=<mob.name>你好} ~onDamaged 1\n"
                            "  Drops:\n"
                            "  - exp 10\n"
                            "  - 276 1 0.5\n";
    // Legal texts stand among the broken ones, as the readers must also agree on what they load.
    // In control_character the literal is split because \x takes all hex digits that follow, and
    // the b would become part of the escape. The 1100 letters of long_key go past the 1024
    // characters YAML allows a key written without '?'.
    return {
        {"faults/clean_mob", mob},
        {"faults/tab_indent", "僵尸王:\n\tType: ZOMBIE\n  Health: 200\n"},
        {"faults/tab_after_key", "僵尸王:\n  Type:\tZOMBIE\n  Health: 200\n"},
        {"faults/tab_in_list", "僵尸王:\n  Skills:\n  -\tdamage{a=10}\n"},
        {"faults/tab_after_plain_value", "僵尸王:\n  Type: ZOMBIE\t\n  Health: 200\t# 血量\n"},
        {"faults/tab_inside_plain_value", "僵尸王:\n  Display: 僵尸\t王\n"},
        {"faults/tab_after_quoted_value", "僵尸王:\n  Display: '僵尸王'\t\n  Health: 200\n"},
        {"faults/tab_in_flow", "僵尸王: [a,\tb]\n"},
        {"faults/tab_after_block_indicator", "僵尸王:\n  Display: |\t\n    僵尸\n"},
        {"faults/tab_after_anchor", "僵尸王:\n  Display: &a\t僵尸\n"},
        {"faults/tab_after_unknown_tag", "僵尸王:\n  Display: !王 a\n  Health:\t1\n"},
        {"faults/tab_in_comment", "# \t注释\n僵尸王:\n  Type: ZOMBIE # \tx\n"},
        {"faults/tab_line", "僵尸王:\n  Type: ZOMBIE\n\t\n  Health: 1\n"},
        {"faults/colon_in_plain_value", "僵尸王:\n  Display: 僵尸: 王\n  Health: 200\n"},
        {"faults/colon_in_skill", "僵尸王:\n  Skills:\n  - message{m=你好: 勇士} ~onAttack\n"},
        {"faults/colon_at_end", "僵尸王:\n  Display: 王:\n  Type: ZOMBIE\n"},
        {"faults/unclosed_double_quote", "僵尸王:\n  Display: \"&c僵尸王\n  Health: 200\n"},
        {"faults/unclosed_single_quote", "僵尸王:\n  Display: '&c僵尸王\n  Health: 200\n"},
        {"faults/quote_inside_single", "僵尸王:\n  Display: '僵尸'王'\n  Health: 200\n"},
        {"faults/text_after_quote", "僵尸王:\n  Display: \"僵尸\"王\n"},
        {"faults/less_indented_key", "僵尸王:\n    Type: ZOMBIE\n  Health: 200\n"},
        {"faults/more_indented_key", "僵尸王:\n  Type: ZOMBIE\n    Health: 200\n"},
        {"faults/list_under_scalar", "僵尸王:\n  Drops: exp\n  - 276\n"},
        {"faults/list_less_indented", "僵尸王:\n  Skills:\n    - a\n  - b\n"},
        {"faults/key_without_colon", "僵尸王:\n  Type ZOMBIE\n  Health: 200\n"},
        {"faults/duplicate_top_key", mob + "僵尸王:\n  Type: SKELETON\n"},
        {"faults/duplicate_nested_key", "僵尸王:\n  Type: ZOMBIE\n  Health: 1\n  Type: SKELETON\n"},
        {"faults/anchor_and_alias",
         "基础:\n  Type: ZOMBIE\n  Skills: &技能\n  - a\n  - b\n僵尸王:\n  Type: ZOMBIE\n  Skills: *技能\n"},
        {"faults/merge", "基础: &基础\n  Type: ZOMBIE\n  Health: 20\n僵尸王:\n  <<: *基础\n  Health: 200\n"},
        {"faults/merge_list",
         "a: &a\n  Type: ZOMBIE\nb: &b\n  Health: 20\n  Type: SKELETON\nc:\n  Damage: 1\n  <<: [*a, *b]\n"},
        {"faults/merge_of_scalar", "a: &a 5\nb:\n  <<: *a\n"},
        {"faults/undefined_alias", "僵尸王:\n  Display: *c红色\n"},
        {"faults/anchor_value", "僵尸王:\n  Display: &c红色 僵尸\n  Health: 200\n"},
        {"faults/anchor_only_value", "僵尸王:\n  Display: &c红色\n  Health: 200\n"},
        {"faults/ampersand_quoted", "僵尸王:\n  Display: '&c红色'\n"},
        {"faults/two_documents", mob + "---\n小僵尸:\n  Type: ZOMBIE\n"},
        {"faults/document_markers", "---\n" + mob + "...\n"},
        {"faults/directive", "%YAML 1.1\n---\n" + mob},
        {"faults/empty", ""},
        {"faults/comment_only", "# 只有注释\n\n"},
        {"faults/scalar_root", "僵尸王\n"},
        {"faults/list_root", "- a\n- b: c\n"},
        {"faults/scalars",
         "k:\n  a: yes\n  b: No\n  c: on\n  d: OFF\n  e: 010\n  f: 0x1F\n  g: 1:30\n  h: 1_000\n  i: .5\n"
         "  j: 1e3\n  k: 1.5e3\n  l: 2001-12-14\n  m: ~\n  n: null\n  o:\n  p: .inf\n  q: -.NaN\n"
         "  r: 0b101\n  s: y\n  t: '10'\n  u: !!str 10\n  v: 2001-12-14t21:59:43.10-05:00\n  w: +12\n"
         "  x: 0.\n  y: 190:20:30.15\n  z: 1,000\n"},
        {"faults/crlf", "僵尸王:\r\n  Type: ZOMBIE\r\n  Display: \"a\r\n  b\"\r\n"},
        {"faults/cr_only", "僵尸王:\r  Type: ZOMBIE\r  Health: 1\r"},
        {"faults/block_scalars", "a:\n  lit: |\n    一\n     二\n  fold: >-\n    三\n    四\n\n  after: 1\n"},
        {"faults/comments", "a: b # 注释\nc: d#不是注释\n# 注释\ne: 'f' # x\n"},
        {"faults/flow_unclosed", "僵尸王: {Type: ZOMBIE, Health: 200\n小: 1\n"},
        {"faults/flow_collections", "a: [1, '二', {b: c}]\nd: {e: [f, g], h: }\n"},
        {"faults/control_character", "僵尸王:\n  Type: ZOMBIE\n  Display: a\x01"
                                     "b\n"},
        {"faults/empty_list_item", "僵尸王:\n  Drops:\n  -\n  - exp 10\n"},
        {"faults/recursive_alias", "a: &a\n- 1\n- *a\n"},
        {"faults/complex_key", "? [a, b]\n: c\n? d\n"},
        {"faults/block_indicator_in_value", "僵尸王:\n  Display: 僵尸 - 王\n  Lore: [a\n"},
        {"faults/percent_start", "僵尸王:\n  Display: %王\n"},
        {"faults/at_start", "僵尸王:\n  Display: @王\n"},
        {"faults/backquote_start", "僵尸王:\n  Display: `王\n"},
        {"faults/tag_unknown", "僵尸王:\n  Display: !王 a\n"},
        {"faults/tag_int_quoted", "a: !!int '12'\nb: !!float 1\nc: !!bool yes\n"},
        {"faults/escapes", "a: \"\\u4e2d\\t\\x41\"\nb: \"\\q\"\n"},
        {"faults/unclosed_quote_at_end", "僵尸王:\n  Display: '僵尸"},
        {"faults/unfinished_key_at_end", "僵尸王:\n  Type: ZOMBIE\n  Health"},
        {"faults/unclosed_flow_at_end", "僵尸王: [a, b"},
        {"faults/long_key", std::string(1100, 'k') + ": 1\n"},
    };
}

std::vector<CorpusFile> FuzzSeeds(const Path& corpusFolder) {
    std::vector<Path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpusFolder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // A folder is listed in no fixed order, and Mutated picks its bases by index, so without the
    // sort the variants could differ from one system to the next.
    std::sort(files.begin(), files.end());
    std::vector<CorpusFile> seeds;
    for (const Path& file : files) {
        std::optional<std::string> bytes = ReadWholeFile(file);
        // A file that can't be read is left out, as is one further down that is neither UTF-8 nor
        // GBK.
        if (!bytes) continue;
        // generic_string writes '/' on every system, which the prefix test below and the seed
        // names rely on.
        const std::string name = file.lexically_relative(corpusFolder).generic_string();
        // The check's target takes a byte that chooses the folder kind before the file.
        if (name.starts_with("fuzz_check/") && !bytes->empty()) bytes->erase(0, 1);
        // UTF-8 is tried first, and bytes that pass are kept as they are; GBK is the fallback for
        // the rest.
        std::optional<std::string> utf8 = IsUtf8(*bytes) ? bytes : GbkToUtf8(*bytes);
        if (!utf8) continue;
        // The three bytes of a UTF-8 byte order mark, dropped so that the text begins with its
        // first real character.
        if (utf8->starts_with("\xEF\xBB\xBF")) utf8->erase(0, 3);
        seeds.push_back({"seeds/" + name, *utf8});
    }
    return seeds;
}

namespace {

// SplitMix64: the same numbers on every system, unlike the standard library's distributions.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next() {
        // The state moves on by a fixed step and the lines below mix a copy of it. The arithmetic
        // is unsigned and meant to wrap at 64 bits.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // A number from 0 to n - 1. With n at 0 the remainder would be undefined, so the answer is 0
    // and no number is drawn.
    std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }

private:
    std::uint64_t m_state;
};

// In UTF-8 the bytes after a character's first have the form 10xxxxxx. 中 is E4 B8 AD: E4 masked
// with C0 gives C0, a start; B8 and AD give 80. The end of the text counts as a start, which stops
// the loop in CharacterEnd.
bool StartsCharacter(const std::string& s, std::size_t i) {
    return i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
}

// i must be the start of a character. The step comes before the test, because i itself would pass
// it: for 中 at 0 the loop goes over 1 and 2 and returns 3.
std::size_t CharacterEnd(const std::string& s, std::size_t i) {
    do
        ++i;
    while (!StartsCharacter(s, i));
    return i;
}

// A place where a character begins (or the end), chosen at random.
std::size_t Boundary(const std::string& s, Random& random) {
    // The + 1 lets the end be chosen, so text can be appended. A place inside a character moves
    // back to its start: in "a中", a draw of 3 goes to 2 and then to 1. Valid UTF-8 does not begin
    // with a continuation byte, so the walk stops at 0 at the latest.
    std::size_t i = random.below(s.size() + 1);
    while (!StartsCharacter(s, i))
        --i;
    return i;
}

// Makes one random edit in place. It may leave the text unchanged, as when the character to delete
// would lie past the end.
void Mutate(std::string& s, Random& random) {
    static const std::vector<std::string> inserts = {": ", "\t", "'", "\"", "- ", ":", " ", "\n",
                                                     "#",  "&",  "*", "[",  "{",  "|", ">", "中"};
    const std::size_t at = Boundary(s, random);
    // Six numbers for five kinds of edit: the pieces of YAML syntax have two of them and so come
    // up about one time in three.
    switch (random.below(6)) {
    case 0: // delete a character
        if (at < s.size()) s.erase(at, CharacterEnd(s, at) - at);
        break;
    case 1: { // insert a printable ASCII character
        // below(0x5F) gives 0 to 0x5E, so the character lies between 0x20, the blank, and 0x7E,
        // the tilde.
        s.insert(at, 1, static_cast<char>(0x20 + random.below(0x5F)));
        break;
    }
    case 2: // swap a character with the next one
        // Needs a second character after the one at `at`; on the last one nothing is swapped.
        if (at < s.size() && CharacterEnd(s, at) < s.size()) {
            const std::size_t mid = CharacterEnd(s, at), end = CharacterEnd(s, mid);
            // Rotating moves the bytes of both characters as blocks, whatever their lengths: "a中"
            // with at 0, mid 1 and end 4 becomes "中a".
            std::rotate(s.begin() + static_cast<std::ptrdiff_t>(at),
                        s.begin() + static_cast<std::ptrdiff_t>(mid),
                        s.begin() + static_cast<std::ptrdiff_t>(end));
        }
        break;
    case 3:
    case 4: // one of the pieces administrators get wrong
        s.insert(at, inserts[random.below(inserts.size())]);
        break;
    default: { // a line indented one more or one less
        // The search starts before `at`, so a line feed at `at` still belongs to the line it ends.
        // In "a:\n b" with at 4 it finds 2, and the line starts at 3. On the first line rfind
        // gives npos, and npos + 1 wraps to 0. At 0 the subtraction would wrap instead and find
        // the last line feed of the text, hence the separate case.
        const std::size_t lineStart = at == 0 ? 0 : s.rfind('\n', at - 1) + 1;
        // Half the draws add a blank; the others take one away, if the line begins with one.
        if (random.below(2) == 0)
            s.insert(lineStart, 1, ' ');
        else if (lineStart < s.size() && s[lineStart] == ' ')
            s.erase(lineStart, 1);
        break;
    }
    }
}

} // namespace

std::vector<CorpusFile> Mutated(const std::vector<CorpusFile>& bases, std::size_t count, std::uint64_t seed) {
    std::vector<CorpusFile> mutants;
    // With no bases below(0) would give 0, and bases[0] does not exist.
    if (bases.empty()) return mutants;
    // One generator serves all variants, each going on where the one before stopped. A larger
    // count keeps the earlier files and adds new ones; a change in the bases can alter them all.
    Random random(seed);
    for (std::size_t i = 0; i < count; ++i) {
        const CorpusFile& base = bases[random.below(bases.size())];
        // Numbered from 1 and named after the base, as in mutated/12_from_faults/merge, so a
        // report shows what a variant was made of.
        CorpusFile mutant{"mutated/" + std::to_string(i + 1) + "_from_" + base.name, base.utf8};
        // One to three edits, made one after another on the same text. The base is picked from the
        // given texts, not from earlier variants, so no variant drifts further than that.
        for (std::size_t edits = 1 + random.below(3); edits > 0; --edits)
            Mutate(mutant.utf8, random);
        mutants.push_back(std::move(mutant));
    }
    return mutants;
}

} // namespace mmg::test
