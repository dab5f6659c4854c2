// YAML 1.1's implicit types as SnakeYAML 1.33's Resolver has them. Its regular expressions are
// matched here by hand: every key of every file is resolved, and std::regex would cost more than
// libyaml's whole parse.
#include "check/yaml_scalars.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace mmg::check {

namespace {

using std::string_view;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsOctal(char c) {
    return c >= '0' && c <= '7';
}
bool IsBinary(char c) {
    return c == '0' || c == '1';
}
bool IsHex(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Where the run of matching characters from i ends. An i at or past the end comes back unchanged,
// so callers may pass the position after the last character.
template <class Pred> std::size_t Skip(string_view s, std::size_t i, Pred pred) {
    while (i < s.size() && pred(s[i])) {
        ++i;
    }
    return i;
}

std::size_t SkipSign(string_view s) {
    return !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
}

// One or more ":[0-5]?[0-9]" from i; where they end, or npos.
std::size_t Sexagesimal(string_view s, std::size_t i) {
    bool any = false;
    while (i < s.size() && s[i] == ':') {
        const std::size_t start = ++i;
        // The whole run of digits is taken before it is measured, so a part of three digits fails
        // instead of being cut after two. ":5" and ":59" pass, ":60" and ":123" do not.
        i = Skip(s, i, IsDigit);
        const std::size_t digits = i - start;
        if (digits == 0 || digits > 2 || (digits == 2 && s[start] > '5')) {
            return string_view::npos;
        }
        any = true;
    }
    return any ? i : string_view::npos;
}

// [eE][-+]?[0-9]+ from i, up to the end; required or not.
bool ExponentToEnd(string_view s, std::size_t i, bool required) {
    if (i == s.size()) {
        return !required;
    }
    if (s[i] != 'e' && s[i] != 'E') {
        return false;
    }
    ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        ++i;
    }
    const std::size_t start = i;
    i = Skip(s, i, IsDigit);
    // Needs at least one digit and nothing after the digits: "e3" and "E+10" pass, "e", "e+" and
    // "e3x" do not.
    return i > start && i == s.size();
}

// [-+]?0b_*[0-1][0-1_]* | [-+]?0_*[0-7][0-7_]* | [-+]?(?:0|[1-9][0-9_]*)
// | [-+]?0x_*[0-9a-fA-F][0-9a-fA-F_]* | [-+]?[1-9][0-9_]*(?::[0-5]?[0-9])+
bool IsInt(string_view s) {
    const string_view r = s.substr(SkipSign(s));
    if (r.empty()) {
        return false;
    }
    // Underscores may come before the first digit but cannot replace it: "0x_F" is an integer,
    // "0x_" is not.
    auto digitsThenTail = [&](std::size_t i, bool (*digit)(char)) {
        i = Skip(r, i, [](char c) { return c == '_'; });
        if (i >= r.size() || !digit(r[i])) {
            return false;
        }
        return Skip(r, i, [digit](char c) { return c == '_' || digit(c); }) == r.size();
    };
    if (r[0] == '0') {
        if (r.size() == 1) {
            return true;
        }
        if (r[1] == 'b') {
            return digitsThenTail(2, IsBinary);
        }
        if (r[1] == 'x') {
            return digitsThenTail(2, IsHex);
        }
        // A leading zero leaves only octal here, so "010" is an integer and "08" is not. "08" has
        // no point or exponent either, so it ends as a string.
        return digitsThenTail(1, IsOctal);
    }
    if (!IsDigit(r[0])) {
        return false;
    }
    const std::size_t i = Skip(r, 1, [](char c) { return c == '_' || IsDigit(c); });
    // Sexagesimal gives npos on failure, which never equals the size, so one comparison covers
    // both a bad part and leftover text. "1:30" is an integer, "1:75" is not.
    return i == r.size() || Sexagesimal(r, i) == r.size();
}

// [-+]?(?:[0-9][0-9_]*)\.[0-9_]*(?:[eE][-+]?[0-9]+)? | [-+]?(?:[0-9][0-9_]*)(?:[eE][-+]?[0-9]+)
// | [-+]?\.[0-9_]+(?:[eE][-+]?[0-9]+)? | [-+]?[0-9][0-9_]*(?::[0-5]?[0-9])+\.[0-9_]*
// | [-+]?\.(?:inf|Inf|INF) | \.(?:nan|NaN|NAN)
bool IsFloat(string_view s) {
    if (s == ".nan" || s == ".NaN" || s == ".NAN") {
        return true;
    }
    const string_view r = s.substr(SkipSign(s));
    if (r == ".inf" || r == ".Inf" || r == ".INF") {
        return true;
    }
    auto digitOrUnderscore = [](char c) { return c == '_' || IsDigit(c); };
    if (r.size() >= 2 && r[0] == '.') {
        const std::size_t i = Skip(r, 1, digitOrUnderscore);
        // At least one digit or underscore must follow the point, so i has to be past 1; ".5" and
        // ".5e3" pass.
        return i > 1 && ExponentToEnd(r, i, false);
    }
    if (r.empty() || !IsDigit(r[0])) {
        return false;
    }
    std::size_t i = Skip(r, 1, digitOrUnderscore);
    // Digits alone are no float: a point, a colon part or an exponent must follow.
    if (i == r.size()) {
        return false;
    }
    if (r[i] == '.') {
        return ExponentToEnd(r, Skip(r, i + 1, digitOrUnderscore), false);
    }
    if (r[i] == ':') {
        i = Sexagesimal(r, i);
        // The point is what makes a sexagesimal number a float: "1:30.5" passes here, while "1:30"
        // is left to IsInt.
        return i != string_view::npos && i < r.size() && r[i] == '.' &&
               Skip(r, i + 1, digitOrUnderscore) == r.size();
    }
    // With no point the exponent is required: "1e3" is a float, "1x" is not.
    return ExponentToEnd(r, i, true);
}

// Up to max digits, at least min, from i; where they end, or npos.
std::size_t Digits(string_view s, std::size_t i, std::size_t min, std::size_t max) {
    std::size_t n = 0;
    while (n < max && i + n < s.size() && IsDigit(s[i + n])) {
        ++n;
    }
    return n < min ? string_view::npos : i + n;
}

// Accepts the npos of a failed Digits and answers false, so the calls can be chained without a
// check between them. It moves i past the character only on a match.
bool Expect(string_view s, std::size_t& i, char c) {
    if (i == string_view::npos || i >= s.size() || s[i] != c) {
        return false;
    }
    ++i;
    return true;
}

// [0-9]{4}-[0-9]{2}-[0-9]{2}
// | [0-9]{4}-[0-9]{1,2}-[0-9]{1,2}(?:[Tt]|[ \t]+)[0-9]{1,2}:[0-9]{2}:[0-9]{2}(?:\.[0-9]*)?
//   (?:[ \t]*(?:Z|[-+][0-9]{1,2}(?::[0-9]{2})?))?
bool IsTimestamp(string_view s) {
    if (s.size() > 50) {
        return false;
    }
    // A date alone needs two digits for month and day. "2024-01-05" passes with the parts ending
    // at 4, 7 and 10; "2024-1-5" fails here, and below as well because no time follows it.
    if (s.size() == 10 && Digits(s, 0, 4, 4) == 4 && s[4] == '-' && Digits(s, 5, 2, 2) == 7 && s[7] == '-' &&
        Digits(s, 8, 2, 2) == 10) {
        return true;
    }
    std::size_t i = Digits(s, 0, 4, 4);
    if (!Expect(s, i, '-') || (i = Digits(s, i, 1, 2)) == string_view::npos || !Expect(s, i, '-') ||
        (i = Digits(s, i, 1, 2)) == string_view::npos || i >= s.size()) {
        return false;
    }
    if (s[i] == 'T' || s[i] == 't') {
        ++i;
    } else {
        // Without a "T", at least one blank must separate the date from the time.
        const std::size_t start = i;
        i = Skip(s, i, [](char c) { return c == ' ' || c == '\t'; });
        if (i == start) {
            return false;
        }
    }
    if ((i = Digits(s, i, 1, 2)) == string_view::npos || !Expect(s, i, ':') ||
        (i = Digits(s, i, 2, 2)) == string_view::npos || !Expect(s, i, ':') ||
        (i = Digits(s, i, 2, 2)) == string_view::npos) {
        return false;
    }
    if (i < s.size() && s[i] == '.') {
        i = Skip(s, i + 1, IsDigit);
    }
    // The zone is optional, but once anything follows the seconds or their fraction it must be a
    // complete zone: trailing blanks alone are refused below.
    if (i == s.size()) {
        return true;
    }
    i = Skip(s, i, [](char c) { return c == ' ' || c == '\t'; });
    if (i < s.size() && s[i] == 'Z') {
        return i + 1 == s.size();
    }
    if (i >= s.size() || (s[i] != '-' && s[i] != '+')) {
        return false;
    }
    if ((i = Digits(s, i + 1, 1, 2)) == string_view::npos) {
        return false;
    }
    if (i < s.size() && s[i] == ':') {
        i = Digits(s, i + 1, 2, 2);
    }
    // Also refuses zone minutes that are not two digits, because Digits then gave npos. "+5" and
    // "+05:30" pass, "+05:3" does not.
    return i == s.size();
}

// Only these exact spellings count, so "yEs" and "y" are strings when plain. KeyIdentity lowers
// the case itself before asking about a tagged value.
bool IsTrue(string_view s) {
    static constexpr string_view kTrue[] = {"yes", "Yes", "YES", "true", "True", "TRUE", "on", "On", "ON"};
    return std::find(std::begin(kTrue), std::end(kTrue), s) != std::end(kTrue);
}
bool IsFalse(string_view s) {
    static constexpr string_view kFalse[] = {"no",    "No",  "NO",  "false", "False",
                                             "FALSE", "off", "Off", "OFF"};
    return std::find(std::begin(kFalse), std::end(kFalse), s) != std::end(kFalse);
}
bool IsNull(string_view s) {
    return s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL";
}

// The resolvers SnakeYAML tries, chosen by the first character and in its order.
ScalarType ResolvePlain(string_view s) {
    if (s.empty()) {
        return ScalarType::Null;
    }
    switch (s[0]) {
    case 'y':
    case 'Y':
    case 't':
    case 'T':
    case 'f':
    case 'F':
    case 'o':
    case 'O':
        return IsTrue(s) || IsFalse(s) ? ScalarType::Bool : ScalarType::String;
    case 'n':
    case 'N':
        // "no" and "null" begin with the same letter, so both types are tried here.
        return IsFalse(s) ? ScalarType::Bool : IsNull(s) ? ScalarType::Null : ScalarType::String;
    case '~':
        return s.size() == 1 ? ScalarType::Null : ScalarType::String;
    case '<':
        // The merge key's type: it loads as no value a rule could use.
        return s == "<<" ? ScalarType::Other : ScalarType::String;
    case '.':
        return IsFloat(s) ? ScalarType::Float : ScalarType::String;
    case '-':
    case '+':
        // Signed infinities come through here, since their first character is the sign: "-.inf"
        // fails IsInt and passes IsFloat. A signed ".nan" is a string.
        return IsInt(s) ? ScalarType::Int : IsFloat(s) ? ScalarType::Float : ScalarType::String;
    default:
        if (IsDigit(s[0])) {
            return IsInt(s)         ? ScalarType::Int
                   : IsFloat(s)     ? ScalarType::Float
                   : IsTimestamp(s) ? ScalarType::Timestamp
                                    : ScalarType::String;
        }
        return ScalarType::String;
    }
}

std::string WithoutUnderscores(string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c != '_') {
            out.push_back(c);
        }
    }
    return out;
}

// SnakeYAML's ConstructYamlInt: the value, whichever of Integer, Long or BigInteger holds it.
std::string IntIdentity(string_view text) {
    std::string v = WithoutUnderscores(text);
    bool negative = false;
    string_view r = v;
    if (!r.empty() && (r[0] == '-' || r[0] == '+')) {
        negative = r[0] == '-';
        r.remove_prefix(1);
    }
    std::uint64_t value = 0;
    bool overflow = false;
    auto accumulate = [&](string_view digits, unsigned base) {
        for (char c : digits) {
            // Setting bit 0x20 turns an upper-case letter into its lower-case form, so "F" and "f"
            // both give 15.
            unsigned d = IsDigit(c) ? unsigned(c - '0') : unsigned((c | 0x20) - 'a' + 10);
            // Tested before multiplying, since unsigned arithmetic would wrap silently. In base 10
            // a value of 1844674407370955161 still takes the digit 5, which reaches the largest
            // 64-bit number, but not 6.
            if (value > (~std::uint64_t{0} - d) / base) {
                overflow = true;
                return;
            }
            value = value * base + d;
        }
    };
    if (r.find(':') != string_view::npos) {
        // Sexagesimal: the last part counts ones, the one before it sixties...
        std::vector<string_view> parts;
        std::size_t start = 0;
        for (std::size_t i = 0; i <= r.size(); ++i) {
            if (i == r.size() || r[i] == ':') {
                parts.push_back(r.substr(start, i - start));
                start = i + 1;
            }
        }
        std::uint64_t total = 0, weight = 1;
        for (auto it = parts.rbegin(); it != parts.rend() && !overflow; ++it) {
            // accumulate continues from value, so each part has to start at zero. "1:30:15" adds
            // 15, 30 times 60 and 1 times 3600, which makes 5415.
            value = 0;
            accumulate(*it, 10);
            total += value * weight;
            weight *= 60;
        }
        value = total;
    } else if (r.substr(0, 2) == "0b") {
        accumulate(r.substr(2), 2);
    } else if (r.substr(0, 2) == "0x") {
        accumulate(r.substr(2), 16);
    } else if (r.size() > 1 && r[0] == '0') {
        accumulate(r.substr(1), 8);
    } else {
        accumulate(r, 10);
    }
    // A magnitude too large for 64 bits is identified by its text without underscores, sign
    // included. The "?" keeps it apart from the computed values, which are digits with an optional
    // minus.
    if (overflow) {
        return "i?" + v;
    }
    std::string digits;
    // The digits come out lowest first and are reversed below, which is why the minus is appended
    // last. The do-while gives zero its one digit.
    do {
        digits.push_back(static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    // An integer has no negative zero, so "-0" and "0" share the identity "i0".
    if (negative && digits != "0") {
        digits.push_back('-');
    }
    std::reverse(digits.begin(), digits.end());
    return "i" + digits;
}

// Expects the sign to be gone, since from_chars accepts no leading "+". Text with no number in it,
// such as a lone ".", leaves the result at 0.
double ParseDouble(string_view s) {
    double d = 0;
    std::from_chars(s.data(), s.data() + s.size(), d);
    return d;
}

// SnakeYAML's ConstructYamlFloat, compared as Java's Double.equals does: by the bits, every NaN
// one value.
std::string FloatIdentity(string_view text) {
    std::string v = WithoutUnderscores(text);
    // Lower case lets one comparison cover the three spellings of each special value, such as
    // ".inf", ".Inf" and ".INF".
    std::transform(v.begin(), v.end(), v.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    // The sign is multiplied in at the end, so "-0.0" becomes negative zero, whose bits differ
    // from those of "0.0".
    double sign = 1;
    string_view r = v;
    if (!r.empty() && (r[0] == '-' || r[0] == '+')) {
        sign = r[0] == '-' ? -1 : 1;
        r.remove_prefix(1);
    }
    if (r == ".nan") {
        return "fnan";
    }
    double d = 0;
    if (r == ".inf") {
        d = sign * HUGE_VAL;
    } else if (r.find(':') != string_view::npos) {
        double weight = 1;
        std::size_t end = r.size();
        // Goes from the right, adding the part after each colon; the leftmost part has no colon
        // before it and is added after the loop. "1:30.5" gives 30.5 plus 60, which is 90.5.
        for (std::size_t i = r.size(); i-- > 0;) {
            if (r[i] == ':') {
                d += ParseDouble(r.substr(i + 1, end - i - 1)) * weight;
                weight *= 60;
                end = i;
            }
        }
        d += ParseDouble(r.substr(0, end)) * weight;
        d *= sign;
    } else {
        d = ParseDouble(r) * sign;
    }
    // The prefix keeps 1.0 apart from the integer 1, while "1.0" and "1e0" have the same bits and
    // so the same identity.
    return "f" + std::to_string(std::bit_cast<std::uint64_t>(d));
}

// The length in front keeps joined parts unambiguous. Without it the lists [a, sb] and [as, b]
// would both read "Ssassb"; with it they are "S2:sa3:ssb" and "S3:sas2:sb".
void AppendSized(std::string& out, const std::string& part) {
    out += std::to_string(part.size());
    out += ':';
    out += part;
}

} // namespace

ScalarType ResolveScalar(const Node& scalar) {
    if (scalar.kind != NodeKind::Scalar) {
        return ScalarType::Other;
    }
    // An explicit tag decides before the style does, and except for "!" the value is not looked
    // at: a scalar tagged !!int is Int whatever its text.
    if (!scalar.tag().empty()) {
        const std::string& t = scalar.tag();
        if (t == "!") {
            // SnakeYAML resolves a scalar of the non-specific tag as a plain one, quoted too.
            return ResolvePlain(scalar.value);
        }
        if (t == "!!str") {
            return ScalarType::String;
        }
        if (t == "!!int") {
            return ScalarType::Int;
        }
        if (t == "!!float") {
            return ScalarType::Float;
        }
        if (t == "!!bool") {
            return ScalarType::Bool;
        }
        if (t == "!!null") {
            return ScalarType::Null;
        }
        if (t == "!!timestamp") {
            return ScalarType::Timestamp;
        }
        return ScalarType::Other;
    }
    // Quoted and block scalars without a tag are strings, so "1" in quotes is never the integer 1.
    if (scalar.style != ScalarStyle::Plain) {
        return ScalarType::String;
    }
    return ResolvePlain(scalar.value);
}

// The type this text would have as an untagged plain scalar, for callers that have no Node.
ScalarType ResolvePlainText(std::string_view text) {
    return ResolvePlain(text);
}

// An untagged "<<" counts only when plain, so a quoted one is an ordinary key; with the !!merge
// tag neither style nor text matters.
bool IsMergeKey(const Node& key) {
    return key.kind == NodeKind::Scalar &&
           (key.tag() == "!!merge" ||
            (key.tag().empty() && key.style == ScalarStyle::Plain && key.value == "<<"));
}

// The first letter tells the type, so equal texts of different types stay apart: the integer 1 is
// "i1" and the string is "s1". Collections are built recursively from the identities of their
// children.
std::string KeyIdentity(const Node& key) {
    switch (key.kind) {
    case NodeKind::Sequence: {
        std::string out = "S";
        for (const Node& item : key.items) {
            AppendSized(out, KeyIdentity(item));
        }
        return out;
    }
    case NodeKind::Mapping: {
        // Java's maps are equal whatever their order.
        std::vector<std::string> entries;
        entries.reserve(key.entries.size());
        for (const KeyValue& kv : key.entries) {
            // Key and value are joined into one text before sorting, so each value stays with its
            // key. {a: 1, b: 2} has the entries "2:sa2:i1" and "2:sb2:i2", in whichever order it
            // was written.
            std::string e;
            AppendSized(e, KeyIdentity(kv.key));
            AppendSized(e, KeyIdentity(kv.value));
            entries.push_back(std::move(e));
        }
        std::sort(entries.begin(), entries.end());
        std::string out = "M";
        for (const std::string& e : entries) {
            AppendSized(out, e);
        }
        return out;
    }
    case NodeKind::Scalar:
        break;
    }
    switch (ResolveScalar(key)) {
    case ScalarType::Null:
        return "n";
    case ScalarType::Bool: {
        // An untagged scalar is Bool only if it matched one of the two lists exactly, so what is
        // not true here is false.
        if (key.tag().empty()) {
            return IsTrue(key.value) ? "b1" : "b0";
        }
        // A tagged value was not checked against the lists, so its case is lowered first: !!bool
        // "tRUE" gives "b1". Text that is no true word gives "b0".
        std::string lower = key.value;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
        return IsTrue(lower) ? "b1" : "b0";
    }
    case ScalarType::Int:
        return IntIdentity(key.value);
    case ScalarType::Float:
        return FloatIdentity(key.value);
    case ScalarType::Timestamp:
        return "t" + key.value;
    case ScalarType::String:
        return "s" + key.value;
    case ScalarType::Other:
        break;
    }
    // The tag is part of the identity, so the same text under two different unknown tags makes two
    // keys.
    return "o" + key.tag() + "!" + key.value;
}

// For display only: different keys can share a text, as the integer 1 and the string "1" do, so
// comparisons need KeyIdentity.
std::string KeyText(const Node& key) {
    switch (key.kind) {
    case NodeKind::Sequence:
        return "[…]";
    case NodeKind::Mapping:
        return "{…}";
    case NodeKind::Scalar:
        break;
    }
    return key.value;
}

} // namespace mmg::check
