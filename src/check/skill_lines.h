#pragma once
// The skill lines of the plugin's two grammars, told apart: the one of LegacySkills (1.x, kept
// by 2.x and 4.x), "keyword p1:p2:... ~trigger healthmodifier chance", and today's,
// "mechanic{argument=value;...} @targeter ~trigger ?condition healthmodifier chance".

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mmg::check {

// The parts of a skill, drop or equipment line, split at the blanks that are neither inside
// braces ("message{m="a b"}") nor inside a quoted text of the legacy grammar ("10:'a b'").
std::vector<std::string_view> LineTokens(std::string_view line);

// The first two of those parts, which is all most callers read, without allocating; the rest of
// the line is not split.
struct LeadingTokens {
    std::array<std::string_view, 2> token;
    std::size_t count = 0; // how many were found, at most two
    std::string_view operator[](std::size_t i) const { return token[i]; }
};
LeadingTokens FirstTokens(std::string_view line);

// Whether a skill line is written in the legacy grammar: a bare keyword, then its parameters
// joined by ":" ("damage 3:10:true <0.1 0.5") or a quoted text ("cmd 'say hi'"). A line of
// today's grammar never is: its second part is a targeter, a trigger, a condition, a health
// modifier or a chance. A legacy line of one plain parameter ("healself 5") reads as today's
// mechanic and its chance, and is not told.
bool IsLegacySkillLine(std::string_view line);

// A legacy weather line whose parameter joins the weather's type and its duration without the
// ":" the plugin parts them at ("weather rain600 <1 1", as the 2014 monster window writes it).
struct JoinedWeather {
    std::string type;     // as written: "rain"
    std::string duration; // "600"
    std::string today;    // the type in today's mechanic: "rainy", "stormy" or "sunny"
};
std::optional<JoinedWeather> JoinedWeatherOf(std::string_view line);

// A skill that a line of today's grammar calls by name (skill{s=NAME}, skill:NAME,
// randomskill{skills=A,B}, a projectile's onHit=NAME...), or a monster it summons
// (summon{type=NAME}). Inline skills ("[ - ... ]") and placeholders ("<...>") name nothing.
struct SkillCall {
    std::string name;
    bool summons = false; // a monster, not a skill
};
std::vector<SkillCall> SkillCallsOf(std::string_view line);

} // namespace mmg::check
