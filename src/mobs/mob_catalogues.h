#pragma once
// The fixed item lists of the monster window's combos and the catalogue rows behind them. Every
// text is GBK, converted once from the UTF-8 literals of the tables.

#include "core/services.h"
#include "core/text.h"

#include <string>
#include <vector>

namespace mmg {

// The 41 entity types as "CODE|label".
const std::vector<Text>& MonsterTypeItems();
// The 5 equipment slots; the index is the slot number written into the file.
const std::vector<Text>& EquipmentSlotItems();

// Drops. The holders of one click: A amount, N plugin item name, I game item id, C chance.
enum class DropHolder { Amount, Name, Id, Chance };
struct DropAnswers {
    Text amount, name, id, chance;
    Text& operator[](DropHolder h);
};
struct DropPrompt {
    DropHolder holder;
    Text prompt;
    Text initial;
    InputMode mode;
};
struct DropKind {
    Text item;
    std::vector<DropPrompt> prompts;   // asked in order; any Cancel ends the click
    Text (*entry)(const DropAnswers&); // the entry once every prompt was confirmed
};
// The 4 drop kinds: experience, money, plugin item, game item.
const std::vector<DropKind>& DropKinds();
std::vector<Text> DropKindItems();

// Options: "Code|label", the prompt and the text the input line starts with.
struct OptionRow {
    Text item;
    Text prompt;
    Text initial;
};
const std::vector<OptionRow>& OptionRows();
std::vector<Text> OptionItems();

// Skills. A full row builds "keyword P H C ", a short one "keyword H C ", a refused one only
// shows its message.
enum class SkillKind { Full, Short, Refused };
// Radius and Duration are the shared prompts; Own prompts share the holder A; Parameter answers
// straight into P.
enum class StepKind { Radius, Duration, Own, Parameter };
struct SkillStep {
    StepKind kind;
    Text prompt;  // Own and Parameter only
    Text initial; // Own only
};
struct SkillRow {
    Text item;
    SkillKind kind;
    Text keyword;
    std::vector<SkillStep> steps;
    // How P is joined: R and D the shared answers, 1 2 3 the value of A after the row's first,
    // second and third own prompt, P the direct answer; any other character is literal.
    std::string recipe;
    Text message; // refused rows
};
const std::vector<SkillRow>& SkillRows();
std::vector<Text> SkillItems();

// The prompt texts of the shared skill routines.
const Text& RadiusPrompt();
const Text& DurationPrompt();
const Text& HealthTriggerPrompt();
const Text& ChancePrompt();

} // namespace mmg
