#pragma once
// A finding as the check's tests compare it: where it stands, how grave it is and its rule, by the
// rule's name.

#include "check/findings.h"
#include "check/rule_table.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace mmg::check {

struct Ruled {
    std::string file;
    std::size_t line = 0;
    std::size_t column = 0;
    Level level = Level::Error;
    std::string rule;
    bool operator==(const Ruled&) const = default;
};

inline void PrintTo(const Ruled& r, std::ostream* os) {
    *os << r.file << ":" << r.line << ":" << r.column << (r.level == Level::Error ? " error" : " warning")
        << " [" << r.rule << "]";
}

inline std::vector<Ruled> RuledPlaces(const std::vector<Finding>& findings) {
    std::vector<Ruled> out;
    for (const Finding& f : findings)
        out.push_back({f.file, f.line, f.column, f.level, std::string(RowOf(f.rule).name)});
    return out;
}

} // namespace mmg::check
