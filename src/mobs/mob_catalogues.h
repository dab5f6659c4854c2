#pragma once
// The fixed item lists of the monster window's combos and the catalogue rows behind them. Every
// text is GBK, converted once from the UTF-8 literals of the tables.

#include "core/services.h"
#include "core/text.h"

#include <string>
#include <vector>

namespace mmg {

// The entity types as "CODE|label".
const std::vector<Text>& MonsterTypeItems();
// The equipment slots; the index is the slot number written into the file.
const std::vector<Text>& EquipmentSlotItems();

// Drops. One click on the add button asks the prompts of the chosen kind; each answer goes into
// one field: the amount, the name of a plugin item, the id of a game item, or the chance.
enum class DropField { Amount, Name, Id, Chance };
struct DropAnswers {
    Text amount, name, id, chance;
    Text& operator[](DropField field);
};
struct DropPrompt {
    DropField field; // where the answer goes
    Text prompt;
    Text initial;
    InputMode mode;
};
struct DropKind {
    Text item;
    std::vector<DropPrompt> prompts;   // asked in order; any Cancel ends the click
    Text (*entry)(const DropAnswers&); // the entry once every prompt was confirmed
};
// The drop kinds: experience, money, plugin item, game item.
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

// Skills. A full row adds "keyword parameter trigger chance " to the skill list, a short one
// "keyword trigger chance ", a refused one only shows its message.
enum class SkillKind { Full, Short, Refused };
// The prompts of a row. Radius and Duration ask the radius and duration prompts that several
// rows share. Own asks a prompt of the row's own; all of a row's own prompts answer into one
// text, so a Cancel leaves the previous answer in it. Parameter asks for the whole parameter.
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
    // How the parameter is joined: "R" and "D" stand for the radius and duration answers; "1",
    // "2" and "3" for the own answer as it stood after the row's first, second and third own
    // prompt; "P" for the answer of the Parameter prompt; any other character is copied as is.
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
