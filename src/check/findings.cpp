/*
 * Puts findings in report order and names their levels.
 */
#include "check/findings.h"

#include "core/gbk.h"

#include <algorithm>
#include <tuple>

namespace mmg::check {

void SortFindings(std::vector<Finding>& findings) {
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
        return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
    });
}

Text LevelName(Level level) {
    static const Text error = Gbk("错误");
    static const Text warning = Gbk("警告");
    return level == Level::Error ? error : warning;
}

} // namespace mmg::check
