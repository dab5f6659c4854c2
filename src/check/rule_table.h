#pragma once
// The check's rules, one table: each rule's name (what mobforge-check prints and --ignore takes),
// its level, its sentence and one line of what it checks. A finding carries its rule; the
// documentation's table of rules is made from this one.

#include "check/findings.h"
#include "core/text.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mmg::check {

struct RuleRow {
    Rule rule;
    std::string_view name; // "equipment-slot"
    Level level;
    std::string_view sentence; // UTF-8; "%1", "%2"... stand for what the finding names
    std::string_view checks;   // UTF-8, one line
};

// Every rule, in the order of Rule.
std::span<const RuleRow> RuleTable();
const RuleRow& RowOf(Rule rule);
// The rule's sentence, GBK.
const Text& SentenceOf(Rule rule);
// The rule of that name; nothing when no rule has it.
std::optional<Rule> RuleNamed(std::string_view name);
// The table as Markdown (UTF-8): name, level, what it checks, its sentence.
std::string RuleTableMarkdown();

} // namespace mmg::check
