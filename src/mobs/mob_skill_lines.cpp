#include "mobs/mob_skill_lines.h"

#include "core/gbk_step.h"
#include "core/numbers.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <string_view>

namespace mmg {

namespace {

// One catalogue row as today's plugin reads it. The recipe parts the entry's parameter into its
// answers, as the catalogue joined them: R the radius, D the duration, 1 to 4 the row's own
// answers (a coordinate answer "x:y:z" counts as three), ':' and '\'' literal; "12" is the
// weather row's two answers joined without a separator; empty for a row without a parameter.
// The line holds today's text with placeholders: $1 to $4 an answer, $q answer 1 between double
// quotes, $R the radius, $T the radius's targeter (0: the target; else the players within it), $M
// that of a message (0: every player on the server), $L answer 3 less one (a potion's level
// counts from 0 today), $S answer 2 as today's slot word, $W answer 1 as today's weather word, $D
// the duration in ticks. A "\n" parts two lines.
struct LineRow {
    std::string_view keyword;
    std::string_view recipe;
    std::string_view line;
};

// clang-format off
constexpr LineRow kRows[] = {
    {"activatespawner", "1", "activatespawner{spawner=$1}"},
    // The bar has no duration of its own today: a second line removes it once the time is up.
    {"bartimer", "R:D:'1'", "barCreate{name=bartimer;display=\"$q\"} $T\nbarRemove{name=bartimer;delay=$D}"},
    {"cmd", "'1'", "command{c=\"$q\"}"},
    {"damage", "R:1:2", "damage{amount=$1;ignoreArmor=$2} $T"},
    {"damageall", "R:1:2", "damage{amount=$1;ignoreArmor=$2} @EntitiesInRadius{r=$R}"},
    {"damageself", "1:2", "damage{amount=$1;ignoreArmor=$2} @self"},
    {"equip", "1:2", "equip{item=$1:$S} @self"},
    {"explosion", "R:1:2:3", "explosion{yield=$1;fire=$2;blockdamage=$3} $T"},
    {"forcepull", "R", "forcepull $T"},
    {"forcepullnear", "R:1:2", "forcepull{spread=$1;vspread=$2} $T"},
    {"healself", "1", "heal{amount=$1} @self"},
    {"ignite", "R:1", "ignite{ticks=$1} $T"},
    {"igniteall", "R:1", "ignite{ticks=$1} @EntitiesInRadius{r=$R}"},
    {"lightning", "R:1", "lightning{damage=$1} $T"},
    {"lightningall", "R:1", "lightning{damage=$1} @EntitiesInRadius{r=$R}"},
    {"msg", "R:'1'", "message{m=\"$q\"} $M"},
    {"newtarget", "R", "settarget @PlayersInRadius{r=$R;limit=1;sort=RANDOM}"},
    {"potion", "R:1:2:3", "potion{type=$1;duration=$2;level=$L} $T"},
    {"potionself", "1:2:3", "potion{type=$1;duration=$2;level=$L} @self"},
    {"pushbutton", "1:2:3", "pushbutton{x=$1;y=$2;z=$3}"},
    {"suicide", "", "suicide"},
    // Within the largest distance: the nearest player within it.
    {"teleport", "1", "teleport @NearestPlayer{r=$1}"},
    {"teleportlocation", "1:2:3", "teleportto{location=$1,$2,$3} @self"},
    {"teleportnear", "1:2:3", "teleport{spreadh=$1;spreadv=$2} @NearestPlayer{r=$3}"},
    {"throw", "R:1:2", "throw{velocity=$1;velocityY=$2} $T"},
    {"weather", "12", "weather{type=$W;duration=$2}"},
    {"mount", "1", "mount{type=$1}"},
    {"dismount", "", "dismount"},
    {"spawnpassenger", "1", "summonpassenger{type=$1}"},
    {"ejectpassenger", "", "ejectpassenger"},
    {"mountplayer", "", "mounttarget @target"},
    {"togglelever", "1:2:3:4", "togglelever{x=$1;y=$2;z=$3;duration=$4}"},
    {"sethealth", "1", "sethealth{amount=$1} @self"},
    {"setmaxhealth", "1", "setmaxhealth{amount=$1} @self"},
};
// clang-format on

// The window's slots by their number, and today's weather words by the window's.
constexpr std::string_view kSlotWords[] = {"HAND", "FEET", "LEGS", "CHEST", "HEAD"};
struct WeatherWord {
    std::string_view window, today;
};
constexpr WeatherWord kWeatherWords[] = {{"rain", "rainy"}, {"thunder", "stormy"}, {"clear", "sunny"}};
constexpr double kTicksPerSecond = 20;

// The answers of one entry.
struct Answers {
    Text radius, duration;
    std::array<Text, 4> own;
};

// The first c at a character's start from `from`, or npos.
std::size_t FindCharacter(std::string_view t, char c, std::size_t from = 0) {
    for (std::size_t i = from; i < t.size(); i += GbkCharLength(t, i))
        if (t[i] == c) return i;
    return std::string_view::npos;
}

bool HasAnyOf(std::string_view t, std::string_view bytes) {
    for (std::size_t i = 0; i < t.size(); i += GbkCharLength(t, i))
        if (bytes.find(t[i]) != std::string_view::npos) return true;
    return false;
}

// A value of today's grammar outside quotes: not empty, and nothing that would part it.
bool IsPlainValue(std::string_view t) {
    return !t.empty() && !HasAnyOf(t, " ;{}=\":,'\t");
}

std::optional<double> Decimal(std::string_view t) {
    double v = 0;
    if (t.empty() || t.front() == '+' || t.front() == '-') return std::nullopt;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (error != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

std::optional<int> Integer(std::string_view t) {
    int v = 0;
    if (t.empty() || t.front() == '+') return std::nullopt;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (error != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

Text* AnswerOf(Answers& a, char piece) {
    if (piece == 'R') return &a.radius;
    if (piece == 'D') return &a.duration;
    if (piece >= '1' && piece <= '4') return &a.own[static_cast<std::size_t>(piece - '1')];
    return nullptr;
}

// The entry's parameter parted by the recipe; nothing when it is not of its shape.
std::optional<Answers> PartParameter(std::string_view p, std::string_view recipe) {
    Answers a;
    if (recipe == "12") {
        // The weather word, then the time: the first digit starts the time.
        const std::size_t digit = p.find_first_of("0123456789");
        if (digit == std::string_view::npos || digit == 0) return std::nullopt;
        a.own[0] = Text(p.substr(0, digit));
        a.own[1] = Text(p.substr(digit));
        return a;
    }
    std::size_t at = 0;
    for (std::size_t k = 0; k < recipe.size(); ++k) {
        Text* answer = AnswerOf(a, recipe[k]);
        if (!answer) {
            if (at >= p.size() || p[at] != recipe[k]) return std::nullopt;
            ++at;
            continue;
        }
        std::size_t end = p.size();
        if (k + 1 < recipe.size() && recipe[k + 1] == ':') {
            end = FindCharacter(p, ':', at);
            if (end == std::string_view::npos) return std::nullopt;
        } else if (k + 1 < recipe.size()) {
            // A quoted answer runs to the closing quote, which ends the parameter.
            if (p.size() <= at || p.back() != recipe[k + 1] || k + 2 != recipe.size()) return std::nullopt;
            end = p.size() - 1;
        }
        *answer = Text(p.substr(at, end - at));
        at = end;
    }
    return at == p.size() ? std::optional(a) : std::nullopt;
}

Text JoinParameter(const Answers& a, std::string_view recipe) {
    Answers copy = a;
    Text p;
    for (char piece : recipe) {
        const Text* answer = AnswerOf(copy, piece);
        if (answer)
            p += *answer;
        else
            p += piece;
    }
    return p;
}

// The radius's targeter: the target at 0, else whoever the row reaches within it.
std::optional<Text> RadiusTargeter(const Text& radius, std::string_view atZero) {
    const std::optional<double> r = Decimal(radius);
    if (!r) return std::nullopt;
    if (*r == 0) return Text(atZero);
    return "@PlayersInRadius{r=" + radius + "}";
}

// The text of one placeholder; nothing when the answer does not fit it.
std::optional<Text> Fill(char placeholder, const Answers& a) {
    switch (placeholder) {
    case '1':
    case '2':
    case '3':
    case '4': {
        const Text& v = a.own[static_cast<std::size_t>(placeholder - '1')];
        return IsPlainValue(v) ? std::optional(v) : std::nullopt;
    }
    case 'q':
        return FindCharacter(a.own[0], '"') == std::string_view::npos ? std::optional(a.own[0])
                                                                      : std::nullopt;
    case 'R':
        return Decimal(a.radius) ? std::optional(a.radius) : std::nullopt;
    case 'T':
        return RadiusTargeter(a.radius, "@target");
    case 'M':
        return RadiusTargeter(a.radius, "@PlayersOnServer");
    case 'L': {
        const std::optional<int> level = Integer(a.own[2]);
        if (!level || *level < 1) return std::nullopt;
        return NumberToText(static_cast<std::int32_t>(*level - 1));
    }
    case 'S': {
        const std::optional<int> slot = Integer(a.own[1]);
        if (!slot || *slot < 0 || *slot >= static_cast<int>(std::size(kSlotWords))) return std::nullopt;
        return Text(kSlotWords[static_cast<std::size_t>(*slot)]);
    }
    case 'W':
        for (const WeatherWord& w : kWeatherWords)
            if (a.own[0] == w.window) return Text(w.today);
        return std::nullopt;
    case 'D': {
        const std::optional<double> seconds = Decimal(a.duration);
        if (!seconds) return std::nullopt;
        return NumberToText(*seconds * kTicksPerSecond);
    }
    default:
        return std::nullopt;
    }
}

// Takes the text of one placeholder from the front of `line`, up to `stop` (the template's next
// character; '\0' at its end: up to the tail's blank), into the answers.
bool Take(char placeholder, std::string_view& line, char stop, Answers& a) {
    const auto takeUpTo = [&line](char c) {
        const std::size_t end = FindCharacter(line, c == '\0' ? ' ' : c);
        const std::size_t n = end == std::string_view::npos ? line.size() : end;
        const std::string_view v = line.substr(0, n);
        line.remove_prefix(n);
        return Text(v);
    };
    const auto targeter = [&line, &a](std::string_view atZero) {
        if (ConsumeFront(line, atZero)) {
            a.radius = "0";
            return true;
        }
        if (!ConsumeFront(line, "@PlayersInRadius{r=")) return false;
        const std::size_t end = FindCharacter(line, '}');
        if (end == std::string_view::npos) return false;
        a.radius = Text(line.substr(0, end));
        line.remove_prefix(end + 1);
        const std::optional<double> r = Decimal(a.radius);
        return r && *r != 0;
    };
    switch (placeholder) {
    case '1':
    case '2':
    case '3':
    case '4': {
        Text& v = a.own[static_cast<std::size_t>(placeholder - '1')];
        v = takeUpTo(stop);
        return IsPlainValue(v);
    }
    case 'q':
        a.own[0] = takeUpTo('"');
        return true;
    case 'R':
        a.radius = takeUpTo(stop);
        return Decimal(a.radius).has_value();
    case 'T':
        return targeter("@target");
    case 'M':
        return targeter("@PlayersOnServer");
    case 'L': {
        const std::optional<int> level = Integer(takeUpTo(stop));
        if (!level || *level < 0) return false;
        a.own[2] = NumberToText(static_cast<std::int32_t>(*level + 1));
        return true;
    }
    case 'S': {
        const Text word = takeUpTo(stop);
        for (std::size_t k = 0; k < std::size(kSlotWords); ++k)
            if (word == kSlotWords[k]) {
                a.own[1] = NumberToText(static_cast<std::int32_t>(k));
                return true;
            }
        return false;
    }
    case 'W': {
        const Text word = takeUpTo(stop);
        for (const WeatherWord& w : kWeatherWords)
            if (word == w.today) {
                a.own[0] = Text(w.window);
                return true;
            }
        return false;
    }
    case 'D': {
        const std::optional<double> ticks = Decimal(takeUpTo(stop));
        if (!ticks) return false;
        a.duration = NumberToText(*ticks / kTicksPerSecond);
        return true;
    }
    default:
        return false;
    }
}

// The rows' lines filled in with the answers, each without its tail.
std::optional<std::vector<Text>> FillLines(std::string_view lines, const Answers& a) {
    std::vector<Text> out(1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == '\n') {
            out.emplace_back();
        } else if (lines[i] == '$' && i + 1 < lines.size()) {
            const std::optional<Text> v = Fill(lines[++i], a);
            if (!v) return std::nullopt;
            out.back() += *v;
        } else {
            out.back() += lines[i];
        }
    }
    return out;
}

// Matches one line of a row's template (without "\n") against the front of `line`, taking the
// answers; leaves the rest of the line (its tail) in `line`.
bool MatchLine(std::string_view pattern, std::string_view& line, Answers& a) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '$' && i + 1 < pattern.size()) {
            const char placeholder = pattern[++i];
            const char stop = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
            if (!Take(placeholder, line, stop, a)) return false;
        } else {
            if (line.empty() || line.front() != pattern[i]) return false;
            line.remove_prefix(1);
        }
    }
    return true;
}

// The health answer as today's grammar writes it, and the trigger it may give (or be); nothing
// when the answer holds a blank.
struct Tail {
    Text trigger, health, chance;
};

constexpr std::string_view kDeathTrigger = "~onDeath";

std::optional<Tail> TodaysTail(const Text& health, const Text& chance) {
    if (HasAnyOf(health, " \t") || HasAnyOf(chance, " \t")) return std::nullopt;
    Tail t{{}, health, chance};
    if (health.starts_with("~")) {
        // A trigger typed where the health goes, as the 2014 grammar allowed: today's trigger.
        t.trigger = health;
        t.health.clear();
    } else if (!health.empty() && (health[0] == '<' || health[0] == '>' || health[0] == '=')) {
        if (const std::optional<double> x = Decimal(std::string_view(health).substr(1))) {
            if (*x > 0 && *x < 1) {
                t.health = health.substr(0, 1) + NumberToText(*x * 100) + "%";
            } else if (*x == 0 && health[0] == '=') {
                // Nothing is ever at 0 hit points and above it: the death is what was meant.
                t.trigger = Text(kDeathTrigger);
                t.health.clear();
            }
        }
    }
    return t;
}

Text TailText(const Tail& t) {
    Text out;
    for (const Text* token : {&t.trigger, &t.health, &t.chance})
        if (!token->empty()) out += " " + *token;
    return out;
}

// The tail of a line back into the health and chance answers.
std::optional<Tail> WindowsTail(std::string_view rest) {
    Tail t;
    std::vector<std::string_view> tokens;
    while (!rest.empty()) {
        if (!ConsumeFront(rest, " ")) return std::nullopt;
        const std::size_t end = FindCharacter(rest, ' ');
        const std::string_view token = rest.substr(0, end);
        if (token.empty()) return std::nullopt;
        tokens.push_back(token);
        rest.remove_prefix(token.size());
    }
    std::size_t k = 0;
    if (k < tokens.size() && tokens[k].starts_with("~")) {
        t.health = tokens[k] == kDeathTrigger ? Text("=0") : Text(tokens[k]);
        ++k;
    }
    if (k < tokens.size() && t.health.empty() &&
        (tokens[k][0] == '<' || tokens[k][0] == '>' || tokens[k][0] == '=')) {
        t.health = Text(tokens[k]);
        std::string_view number = tokens[k].substr(1);
        if (ConsumeBack(number, "%"))
            if (const std::optional<double> n = Decimal(number); n && *n > 0 && *n < 100)
                t.health = Text(tokens[k].substr(0, 1)) + NumberToText(*n / 100);
        ++k;
    }
    if (k < tokens.size()) {
        const char c = tokens[k][0];
        if (c == '@' || c == '~' || c == '?' || c == '<' || c == '>' || c == '=') return std::nullopt;
        t.chance = Text(tokens[k++]);
    }
    if (k != tokens.size()) return std::nullopt;
    return t;
}

const LineRow* RowOfKeyword(std::string_view keyword) {
    for (const LineRow& row : kRows)
        if (row.keyword == keyword) return &row;
    return nullptr;
}

// The entry's lines by its row, without the check that they read back.
std::optional<std::vector<Text>> Convert(const Text& entry) {
    // keyword, blank, [parameter, blank,] health, blank, chance, blank.
    std::string_view e = entry;
    if (!ConsumeBack(e, " ")) return std::nullopt;
    const std::size_t lastBlank = e.rfind(' ');
    if (lastBlank == std::string_view::npos) return std::nullopt;
    const Text chance(e.substr(lastBlank + 1));
    e = e.substr(0, lastBlank);
    const std::size_t healthBlank = e.rfind(' ');
    if (healthBlank == std::string_view::npos) return std::nullopt;
    const Text health(e.substr(healthBlank + 1));
    e = e.substr(0, healthBlank);
    const std::size_t keywordEnd = e.find(' ');
    const LineRow* row = RowOfKeyword(e.substr(0, keywordEnd));
    if (!row || row->recipe.empty() != (keywordEnd == std::string_view::npos)) return std::nullopt;
    Answers answers;
    if (!row->recipe.empty()) {
        const std::optional<Answers> parted = PartParameter(e.substr(keywordEnd + 1), row->recipe);
        if (!parted) return std::nullopt;
        answers = *parted;
    }
    std::optional<std::vector<Text>> lines = FillLines(row->line, answers);
    const std::optional<Tail> tail = TodaysTail(health, chance);
    if (!lines || !tail) return std::nullopt;
    for (Text& line : *lines)
        line += TailText(*tail);
    return lines;
}

} // namespace

std::optional<SkillEntryRead> LegacySkillEntry(std::span<const Text> lines) {
    if (lines.empty()) return std::nullopt;
    for (const LineRow& row : kRows) {
        const std::string_view pattern = row.line;
        const std::size_t parts = 1 + (pattern.find('\n') != std::string_view::npos ? 1 : 0);
        if (lines.size() < parts) continue;
        Answers answers;
        std::optional<Tail> tail;
        bool matches = true;
        for (std::size_t k = 0; k < parts && matches; ++k) {
            const std::size_t start = k == 0 ? 0 : pattern.find('\n') + 1;
            const std::size_t end = k + 1 < parts ? pattern.find('\n') : pattern.size();
            std::string_view line = lines[k];
            matches = MatchLine(pattern.substr(start, end - start), line, answers);
            const std::optional<Tail> lineTail = matches ? WindowsTail(line) : std::nullopt;
            // Both lines of a row carry the same tail.
            matches =
                lineTail && (!tail || (tail->health == lineTail->health && tail->chance == lineTail->chance));
            if (matches) tail = lineTail;
        }
        if (!matches) continue;
        Text entry(row.keyword);
        entry += " ";
        if (!row.recipe.empty()) entry += JoinParameter(answers, row.recipe) + " ";
        entry += tail->health + " " + tail->chance + " ";
        return SkillEntryRead{std::move(entry), parts};
    }
    return std::nullopt;
}

std::optional<std::vector<Text>> ModernSkillLines(const Text& entry) {
    std::optional<std::vector<Text>> lines = Convert(entry);
    if (!lines) return std::nullopt;
    // Only what reads back to the same lines: a conversion that loses nothing the lines say.
    const std::optional<SkillEntryRead> back = LegacySkillEntry(*lines);
    if (!back || back->lines != lines->size() || Convert(back->entry) != lines) return std::nullopt;
    return lines;
}

} // namespace mmg
