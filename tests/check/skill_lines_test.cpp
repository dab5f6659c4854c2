// The two skill-line grammars told apart: lines written to the plugin's documentation, today's
// valid ones never taken for the legacy grammar, and the 2014 window's weather line found in
// either.

#include "check/skill_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mmg::check {
namespace {

// Feeds single skill lines to the functions that split them, tell their grammar, and pull weather,
// skill and summon names out of them. Each test is a table of lines with expected results, walked
// by one loop that names the line in its failures. The tables hold near misses beside the matches,
// so loosening a rule fails as surely as tightening it.
TEST(LineTokens, SplitAtBlanksOutsideBracesAndQuotedText) {
    const struct {
        std::string_view line;
        std::vector<std::string_view> tokens;
    } cases[] = {
        {"damage 3:10:true <0.1 0.5", {"damage", "3:10:true", "<0.1", "0.5"}},
        {"msg 10:'a b' =0 1", {"msg", "10:'a b'", "=0", "1"}},
        {"message{m=\"a b\"} @PIR{r=1; y=2} ~onSpawn", {"message{m=\"a b\"}", "@PIR{r=1; y=2}", "~onSpawn"}},
        {"message{m=\"}\"} @self", {"message{m=\"}\"}", "@self"}},
        {"  a\t b  ", {"a", "b"}},
        {"msg 'a b", {"msg", "'a b"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LineTokens(c.line), c.tokens) << c.line;
        // The first two alone are split alike.
        const LeadingTokens first = FirstTokens(c.line);
        // An ASSERT, because the loop below indexes the expected tokens up to this count.
        ASSERT_EQ(first.count, std::min<std::size_t>(c.tokens.size(), 2)) << c.line;
        for (std::size_t i = 0; i < first.count; ++i)
            EXPECT_EQ(first[i], c.tokens[i]) << c.line;
    }
}

TEST(IsLegacySkillLine, TellsTheLegacyGrammarAndNeverTodays) {
    // A colon alone does not make a line legacy. It may stand in a trigger (~onTimer:100), inside
    // braces or quotes, or in the mechanic's own name (skill:Fireball), and none of these count.
    // In "Lightning 5:3" it joins the parameters after the name, which does.
    const struct {
        std::string_view line;
        bool legacy;
    } cases[] = {
        // The legacy grammar: parameters joined by ":", or a quoted text.
        {"damage 3:10:true <0.1 0.5", true},
        {"msg 10:'hi' =0 1", true},
        {"msg 10:'hello there' =0 1", true},
        {"cmd 'say hi' <1 1", true},
        {"potion 10:SLOW:100:2 ~onAttack 0.3", true},
        {"pushbutton 200:150:15", true},
        {"Lightning 5:3", true},
        // Today's grammar.
        {"skill{s=Fireball} @target ~onTimer:100", false},
        {"message{m=\"a:b\"} @PIR{r=10}", false},
        {"heal{amount=5} @self <50% 0.5", false},
        {"suicide", false},
        {"teleport @target", false},
        {"damage{amount=10;ignoreArmor=true} @PlayersInRadius{r=3} <10% 0.5", false},
        {"message{m=\"hi\"} @PlayersOnServer ~onDeath 1", false},
        {"command{c=\"say a:b\"} @self ~onSpawn", false},
        {"message{m='a: b'} @self", false},
        {"weather{type=rainy;duration=600}", false},
        {"skill:Fireball @self", false},
        {"effect:particles{p=flame;amount=50} @self", false},
        {"lightning @target ~onAttack 0.2", false},
        {"potion{type=SLOW} @target ?~isMonster 0.5", false},
        {"damage =10-20 1", false},
        {"delay 20", false},
        // A legacy line of one plain parameter reads as today's mechanic and chance: not told.
        {"healself 5", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsLegacySkillLine(c.line), c.legacy) << c.line;
}

TEST(JoinedWeatherOf, FindsTypeAndDurationWrittenTogether) {
    // The keyword matches in any case and the type keeps its spelling, so "WEATHER Thunder1200"
    // gives "Thunder", "1200" and today's word "stormy". A type without digits, digits without a
    // type, an unknown type such as snow, or a letter after the digits gives nothing.
    const struct {
        std::string_view line;
        std::optional<JoinedWeather> weather;
    } cases[] = {
        {"weather rain600 <1 1", JoinedWeather{"rain", "600", "rainy"}},
        {"WEATHER Thunder1200", JoinedWeather{"Thunder", "1200", "stormy"}},
        {"weather clear20 =0 1", JoinedWeather{"clear", "20", "sunny"}},
        {"weather rain:600 <1 1", std::nullopt},
        {"weather{type=rainy;duration=600}", std::nullopt},
        {"weather snow600", std::nullopt},
        {"weather rain", std::nullopt},
        {"weather 600", std::nullopt},
        {"weather rain600x", std::nullopt},
        {"weathers rain600", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<JoinedWeather> got = JoinedWeatherOf(c.line);
        // Presence has to agree before the fields are read. After that, an empty result means an
        // empty expectation, and the case is done.
        ASSERT_EQ(got.has_value(), c.weather.has_value());
        if (!got) continue;
        EXPECT_EQ(got->type, c.weather->type);
        EXPECT_EQ(got->duration, c.weather->duration);
        EXPECT_EQ(got->today, c.weather->today);
    }
}

// The skills a line calls and the monsters it summons, as the wiki writes its mechanics; names
// in inline skills, placeholders and other mechanics' arguments are none.
TEST(SkillCallsOf, FindsTheNamesOfSkillsAndSummons) {
    // Mechanic and argument names match in any case, and quotes around a name are dropped. One
    // line may give several names, in the order written. The key oT yields no call although onhit
    // does, and an empty value yields none. A summoned ZOMBIE is listed like a monster of the
    // folder, so telling those apart is left to the caller.
    const struct {
        std::string_view line;
        std::vector<std::string> skills, summons;
    } cases[] = {
        {"skill{s=Fireball} @target ~onAttack", {"Fireball"}, {}},
        {"skill{skill=\"Ice Nova\"} @self", {"Ice Nova"}, {}},
        {"SKILL{S=Fire} @self", {"Fire"}, {}},
        {"skill:Fireball ~onSpawn", {"Fireball"}, {}},
        {"metaskill{s=Heal} @self", {"Heal"}, {}},
        {"randomskill{skills=A,B,C} @self", {"A", "B", "C"}, {}},
        {"projectile{onTick=Trail;onHit=Hit;onEnd=End;onStart=Start;v=8} @target",
         {"Trail", "Hit", "End", "Start"},
         {}},
        {"missile{oT=Trail;onhit=Hit} @target", {"Hit"}, {}},
        {"summon{type=Minion;amount=2} @self", {}, {"Minion"}},
        {"summon{t=ZOMBIE} @self", {}, {"ZOMBIE"}},
        {"skill{s=[ - damage{a=1} - heal{a=2} ]} @self", {}, {}},
        {"skill{s=<caster.var.next>} @self", {}, {}},
        {"message{m=\"skill{s=X}\"} @self", {}, {}},
        {"damage{amount=10} @target", {}, {}},
        {"skill{s=}", {}, {}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> skills, summons;
        // Skills and summons come back in one list, told apart by a flag. The conditional picks
        // the vector to append to, which keeps the order within each kind.
        for (const SkillCall& call : SkillCallsOf(c.line))
            (call.summons ? summons : skills).push_back(call.name);
        EXPECT_EQ(skills, c.skills) << c.line;
        EXPECT_EQ(summons, c.summons) << c.line;
    }
}

} // namespace
} // namespace mmg::check
