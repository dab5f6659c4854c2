/*
 * Cuts text into lines, measures their indent and recognises those without content.
 */
#include "core/file_lines.h"

namespace mmg {

std::vector<std::string_view> LinesOf(std::string_view t) {
    std::vector<std::string_view> lines;
    while (!t.empty()) {
        const std::size_t end = t.find(kLineEnd);
        lines.push_back(t.substr(0, end));
        // A final CR LF adds no empty line: "a" CR LF gives one line.
        t = end == std::string_view::npos ? std::string_view() : t.substr(end + kLineEnd.size());
    }
    return lines;
}

std::size_t IndentOf(std::string_view line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string_view::npos ? line.size() : first;
}

bool HoldsNothing(std::string_view content) {
    // With its indent still on, "  # x" would count as content.
    return content.empty() || content.front() == '#';
}

} // namespace mmg
