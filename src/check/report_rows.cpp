#include "check/report_rows.h"

#include "check/folder_identity.h"
#include "check/system_reasons.h"
#include "check/visible_text.h"
#include "core/gbk.h"

#include <string>
#include <utility>

namespace mmg::check {

namespace {

struct FolderReason {
    std::errc error;
    std::string_view reason; // UTF-8
};

// Compared as portable conditions, so a system's own code matches through its category's mapping
// and not by its number.
constexpr FolderReason kFolderReasons[] = {
    {std::errc::no_such_file_or_directory, "文件夹不存在"},
    {std::errc::not_a_directory, "这不是文件夹"},
    {std::errc::permission_denied, "你没有读取这个文件夹的权限"},
    {std::errc::operation_not_permitted, "你没有读取这个文件夹的权限"},
    {std::errc::too_many_symbolic_link_levels, "路径上的符号链接层次太多"},
    {std::errc::filename_too_long, "路径太长"},
    {std::errc::not_enough_memory, "内存不足"},
    {std::errc::io_error, "读取时发生输入输出错误"},
};

} // namespace

FindingRow RowOfFinding(const Finding& finding) {
    // As the command's lines: nothing of a file's name or text acts on the row.
    return {VisibleName(finding.file), finding.line == 0 ? Text() : std::to_string(finding.line),
            LevelName(finding.level), VisibleGbk(finding.text)};
}

// For "Mobs/a/b.yml" the part looked up is "Mobs", in exactly that case; a name without a slash
// gives nothing.
std::optional<FolderKind> FolderOfFinding(std::string_view file) {
    const std::size_t slash = file.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view first = file.substr(0, slash);
    for (const auto& [name, kind] : CheckedFolders())
        if (first == name) return kind;
    return std::nullopt;
}

Path FileOfFinding(const Path& folder, std::string_view file) {
    // The names as the walk gave them, byte for byte: a name that is not UTF-8 is its own file's.
    // Under the walk's path, which Windows takes as it is: CON or a trailing dot there is the
    // file's own name, as it was when checked.
    return WalkPath(folder) / PathOfName(file);
}

Text NoEditorFor(FolderKind kind) {
    // The loop serves only to find the folder's name for the message.
    for (const auto& [name, k] : CheckedFolders())
        if (k == kind && (kind == FolderKind::DropTables || kind == FolderKind::Skills))
            return Gbk("这个文件在 ") + Text(name) + Gbk(" 文件夹中，本程序没有编辑这种文件的窗口。");
    return {};
}

Text ProgressLine(std::size_t done, std::size_t total) {
    static const Text checking = Gbk("正在检查……");
    // A total of 0 means the count is not known yet.
    if (total == 0) return checking;
    return checking + Gbk("（") + std::to_string(done) + "/" + std::to_string(total) + Gbk("）");
}

Text FailureLine(const Path& folder, const std::error_code& failure) {
    Text reason = Gbk("检查时出错（错误码 ") + std::to_string(failure.value()) + Gbk("）");
    for (const FolderReason& r : kFolderReasons)
        if (failure == r.error) reason = Gbk(r.reason);
    if (failure == NotPluginFolder()) reason = NotPluginFolderReason();
    if (failure == LinkNotFollowedError()) reason = LinkNotFollowedReason();
    Path shown = folder;
    return Gbk("无法检查文件夹：") + PathForMessage(shown.make_preferred()) + Gbk("，") + reason + Gbk("。");
}

} // namespace mmg::check
