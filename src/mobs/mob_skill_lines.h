#pragma once
// The skill entries of the monster window (the plugin's 2014 lines, "keyword parameter health
// chance ") as today's plugin reads them, "mechanic{argument=value;...} @targeter ~trigger
// health chance", and back again.

#include "core/text.h"

#include <optional>
#include <span>
#include <vector>

namespace mmg {

// Today's lines for an entry the skill catalogue makes (one line, two for the boss bar), or
// nothing when the entry is of no catalogue row, or its answers do not fit today's grammar (a
// radius that is no number, an empty value, a blank or a brace inside one...). A health answer
// that is a fraction below 1 becomes the percentage the prompt promises ("<0.1" gives "<10%"),
// "=0" the death trigger; anything else is written as typed. Only a conversion that reads back to
// the same lines is given.
std::optional<std::vector<Text>> ModernSkillLines(const Text& entry);

// The entry for today's lines at the start of `lines` as ModernSkillLines writes them, and how
// many of the lines it takes (1 or 2); nothing when they are not of that shape.
struct SkillEntryRead {
    Text entry;
    std::size_t lines = 1;
};
std::optional<SkillEntryRead> LegacySkillEntry(std::span<const Text> lines);

} // namespace mmg
