/*
 * Splits one skill line into blank-separated parts and reads three things from them: whether the
 * line is in the legacy grammar, a weather type run together with its duration, and the skills or
 * monsters it names. All of it rests on SplitLine, which hands parts to a callback; LineTokens
 * collects them all, while the three readers go through FirstTokens and stop at two. SkillCallsOf
 * then passes the text in the first part's braces to Arguments, and the values that may hold a
 * name to NameValue. LineTokens and FirstTokens return views into the caller's line, which must
 * outlive them.
 */
#include "check/skill_lines.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace mmg::check {

namespace {

bool Blank(char c) {
    return c == ' ' || c == '\t';
}

// Plain ASCII ranges, so the locale plays no part and a byte beyond ASCII is not a letter.
bool Letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool Digit(char c) {
    return c >= '0' && c <= '9';
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The weather types of the 2014 window's prompt (rain, thunder, clear) and their other spellings,
// with today's name of each. Only these are told: any other word before the digits may be a
// parameter of some other meaning.
struct WeatherType {
    // Compared with lower-cased text, so an entry has to be in lower case to match.
    std::string_view legacy;
    std::string_view today;
};
constexpr WeatherType kWeatherTypes[] = {
    {"rain", "rainy"},    {"rainy", "rainy"}, {"thunder", "stormy"}, {"storm", "stormy"},
    {"stormy", "stormy"}, {"clear", "sunny"}, {"sun", "sunny"},      {"sunny", "sunny"},
};

} // namespace

namespace {

// Calls take(token) for each part of the line, left to right, until it returns false.
template <typename Take> void SplitLine(std::string_view line, Take take) {
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && Blank(line[i]))
            ++i;
        if (i == line.size()) break;
        // The character here is not blank, so a part is never empty and a caller may take its
        // front().
        const std::size_t start = i;
        int depth = 0;
        bool inBraceQuote = false; // a "text" inside braces
        bool inQuote = false;      // a 'text' outside them
        for (; i < line.size(); ++i) {
            const char c = line[i];
            if (depth > 0) {
                if (c == '"') inBraceQuote = !inBraceQuote;
                // Braces within a "text" do not count: in message{m="a } b"} the first "}" leaves
                // depth at 1, and the blanks stay inside the part.
                if (inBraceQuote) continue;
                if (c == '{') ++depth;
                if (c == '}') --depth;
            } else if (inQuote) {
                if (c == '\'') inQuote = false;
            } else if (c == '\'') {
                inQuote = true;
            } else if (c == '{') {
                depth = 1;
            } else if (Blank(c)) {
                // Not reached inside an unclosed brace or quote, so such a part runs to the end of
                // the line.
                break;
            }
        }
        if (!take(line.substr(start, i - start))) return;
    }
}

} // namespace

std::vector<std::string_view> LineTokens(std::string_view line) {
    std::vector<std::string_view> tokens;
    SplitLine(line, [&tokens](std::string_view token) {
        tokens.push_back(token);
        return true;
    });
    return tokens;
}

LeadingTokens FirstTokens(std::string_view line) {
    LeadingTokens first;
    SplitLine(line, [&first](std::string_view token) {
        first.token[first.count++] = token;
        // False once the second part is stored, which ends the split and keeps count from indexing
        // past the array.
        return first.count < first.token.size();
    });
    return first;
}

bool IsLegacySkillLine(std::string_view line) {
    const LeadingTokens tokens = FirstTokens(line);
    if (tokens.count < 2) return false;
    // A mechanic with arguments, "skill:Name", "effect:particles" are today's.
    if (!std::all_of(tokens[0].begin(), tokens[0].end(), Letter)) return false;
    const std::string_view second = tokens[1];
    if (second.front() == '\'') return true;
    // Has to come before the search for ":", since a trigger such as "~onTimer:100" holds one too.
    if (std::string_view("@~?<>=!").find(second.front()) != std::string_view::npos) return false;
    return second.find(':') != std::string_view::npos;
}

std::optional<JoinedWeather> JoinedWeatherOf(std::string_view line) {
    const LeadingTokens tokens = FirstTokens(line);
    if (tokens.count < 2 || Lower(tokens[0]) != "weather") return std::nullopt;
    const std::string_view parameter = tokens[1];
    // For "rain600" this finds the "6", which leaves the type "rain" and the duration "600".
    // "rain" or "600" alone fails the next test, "rain6x" the one after it, and "rain:600" matches
    // no row because its type would be "rain:".
    const auto digits = std::find_if(parameter.begin(), parameter.end(), Digit);
    if (digits == parameter.begin() || digits == parameter.end()) return std::nullopt;
    if (!std::all_of(digits, parameter.end(), Digit)) return std::nullopt;
    const std::string_view type = parameter.substr(0, static_cast<std::size_t>(digits - parameter.begin()));
    const std::string lower = Lower(type);
    for (const WeatherType& w : kWeatherTypes)
        if (w.legacy == lower)
            return JoinedWeather{std::string(type), std::string(parameter.substr(type.size())),
                                 std::string(w.today)};
    return std::nullopt;
}

namespace {

std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The arguments of "mechanic{a=1;b=2}" as key (lower case) and value, split at the ";" outside
// quotes and nested braces or brackets.
std::vector<std::pair<std::string, std::string_view>> Arguments(std::string_view inside) {
    std::vector<std::pair<std::string, std::string_view>> out;
    int depth = 0;
    char quote = 0;
    std::size_t start = 0;
    // Runs one step past the end, where a supplied ";" closes the last argument: "a=1;b=2" yields
    // b at i = 7.
    for (std::size_t i = 0; i <= inside.size(); ++i) {
        const char c = i < inside.size() ? inside[i] : ';';
        if (quote) {
            if (c == quote) quote = 0;
            if (i < inside.size()) continue;
        } else if (c == '"' || c == '\'') {
            quote = c;
            continue;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
        // Within the text only a ";" at depth 0 splits, so "a={x=1;y=2};b=3" gives a and b. At the
        // end depth is not asked, so an argument with an unclosed brace is still taken.
        if (c != ';' || (depth > 0 && i < inside.size())) continue;
        const std::string_view part = inside.substr(start, i - start);
        start = i + 1;
        const std::size_t eq = part.find('=');
        // Drops a part without "=", among them the empty one after a final ";".
        if (eq == std::string_view::npos) continue;
        out.emplace_back(LowerAscii(part.substr(0, eq)), part.substr(eq + 1));
    }
    return out;
}

// A value as a name: without its quotes; nothing for an inline skill or a placeholder.
std::optional<std::string> NameValue(std::string_view v) {
    while (!v.empty() && (v.front() == ' '))
        v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' '))
        v.remove_suffix(1);
    // The size test keeps a single quote mark from counting as its own pair.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (v.empty() || v.front() == '[' || v.find('<') != std::string_view::npos) return std::nullopt;
    return std::string(v);
}

} // namespace

std::vector<SkillCall> SkillCallsOf(std::string_view line) {
    std::vector<SkillCall> calls;
    const LeadingTokens tokens = FirstTokens(line);
    if (tokens.count == 0) return calls;
    const std::string_view first = tokens[0];
    const std::size_t brace = first.find('{');
    const std::string mechanic = LowerAscii(first.substr(0, brace));
    const auto call = [&calls](std::string_view value, bool summons) {
        if (std::optional<std::string> name = NameValue(value)) calls.push_back({std::move(*name), summons});
    };
    // skill:NAME, the short form of skill{s=NAME}.
    if (brace == std::string_view::npos) {
        // At most one prefix fits, as "metaskill:" does not begin with "meta:". The lower-case
        // copy is tested but the name is cut from the original, so "Skill:FireBall" gives
        // "FireBall".
        for (const std::string_view prefix : {"skill:", "metaskill:", "meta:"})
            if (mechanic.starts_with(prefix)) call(first.substr(prefix.size()), false);
        return calls;
    }
    // The last "}" is taken, so nested braces stay within the arguments; without one the line
    // yields no calls.
    const std::size_t close = first.rfind('}');
    if (close == std::string_view::npos || close < brace) return calls;
    const bool isSkill = mechanic == "skill" || mechanic == "metaskill" || mechanic == "meta";
    const bool isRandom = mechanic == "randomskill";
    const bool isSummon = mechanic == "summon";
    for (const auto& [key, value] : Arguments(first.substr(brace + 1, close - brace - 1))) {
        // A metaskill's own argument, or a projectile-like mechanic's skill at each stage.
        const bool callsSkill =
            (isSkill && (key == "s" || key == "skill" || key == "$" || key == "meta" || key == "m")) ||
            key == "ontick" || key == "onhit" || key == "onend" || key == "onstart";
        // The stage keys count under whatever mechanic bears them, while "m" depends on it: a
        // skill for skill, a monster for summon.
        if (callsSkill) {
            call(value, false);
        } else if (isRandom && (key == "skills" || key == "s")) {
            std::size_t start = 0;
            for (;;) {
                // For "A,B" the first pass takes "A" and moves start to 2; the second finds no
                // comma, so the length exceeds what is left and substr gives "B". NameValue drops
                // an empty piece.
                const std::size_t comma = value.find(',', start);
                call(value.substr(start, comma - start), false);
                if (comma == std::string_view::npos) break;
                start = comma + 1;
            }
        } else if (isSummon && (key == "type" || key == "t" || key == "mob" || key == "m")) {
            call(value, true);
        }
    }
    return calls;
}

} // namespace mmg::check
