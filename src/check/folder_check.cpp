#include "check/folder_check.h"

namespace mmg::check {

std::size_t CheckReport::errors() const {
    std::size_t n = 0;
    for (const Finding& f : findings)
        n += f.level == Level::Error ? 1 : 0;
    return n;
}

std::size_t CheckReport::warnings() const {
    return findings.size() - errors();
}

std::optional<CheckReport> CheckFolder(const Path&, const CheckOptions&, std::error_code& failure) {
    failure = std::make_error_code(std::errc::function_not_supported);
    return std::nullopt;
}

Text SummaryLine(const CheckReport&) {
    return {};
}

std::vector<Finding> CheckFileBytes(std::string_view, FolderKind, FileEncoding, const std::string&) {
    return {};
}

} // namespace mmg::check
