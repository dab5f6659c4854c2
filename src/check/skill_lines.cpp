#include "check/skill_lines.h"

#include <algorithm>
#include <cstddef>

namespace mmg::check {

namespace {

bool Blank(char c) {
    return c == ' ' || c == '\t';
}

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
    std::string_view legacy;
    std::string_view today;
};
constexpr WeatherType kWeatherTypes[] = {
    {"rain", "rainy"},    {"rainy", "rainy"}, {"thunder", "stormy"}, {"storm", "stormy"},
    {"stormy", "stormy"}, {"clear", "sunny"}, {"sun", "sunny"},      {"sunny", "sunny"},
};

} // namespace

std::vector<std::string_view> LineTokens(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && Blank(line[i]))
            ++i;
        if (i == line.size()) break;
        const std::size_t start = i;
        int depth = 0;
        bool inBraceQuote = false; // a "text" inside braces
        bool inQuote = false;      // a 'text' outside them
        for (; i < line.size(); ++i) {
            const char c = line[i];
            if (depth > 0) {
                if (c == '"') inBraceQuote = !inBraceQuote;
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
                break;
            }
        }
        tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

bool IsLegacySkillLine(std::string_view line) {
    const std::vector<std::string_view> tokens = LineTokens(line);
    if (tokens.size() < 2) return false;
    // A mechanic with arguments, "skill:Name", "effect:particles" are today's.
    if (!std::all_of(tokens[0].begin(), tokens[0].end(), Letter)) return false;
    const std::string_view second = tokens[1];
    if (second.front() == '\'') return true;
    if (std::string_view("@~?<>=!").find(second.front()) != std::string_view::npos) return false;
    return second.find(':') != std::string_view::npos;
}

std::optional<JoinedWeather> JoinedWeatherOf(std::string_view line) {
    const std::vector<std::string_view> tokens = LineTokens(line);
    if (tokens.size() < 2 || Lower(tokens[0]) != "weather") return std::nullopt;
    const std::string_view parameter = tokens[1];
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

} // namespace mmg::check
