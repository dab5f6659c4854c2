#include "check/cli/check_command.h"

#include "check/folder_check.h"
#include "core/gbk.h"
#include "core/settings.h"

#include <optional>
#include <string_view>
#include <system_error>

namespace mmg::check {

namespace {

constexpr std::string_view kUsage =
    "用法：mobforge-check [--encoding=gbk|utf-8] [文件夹]\n"
    "像服务器那样读入插件文件夹（含 Mobs、Items、RandomSpawns 的文件夹）的每个文件，\n"
    "每个问题一行：“路径:行:列: 错误: 说明”或“路径:行:列: 警告: 说明”，最后是总结。\n"
    "  --encoding=gbk|utf-8  服务器读文件的编码；不给时按程序旁 mobforge.ini 的选择，否则 GBK\n"
    "  --plugin=2|5          服务器上插件的版本：2 是 2014 年的 2.x（1.7/1.8 服务器），5 是今天的 5.x\n"
    "                        （1.20 起的服务器）；不给时按程序旁 mobforge.ini 的选择，否则 2\n"
    "  文件夹                默认是程序旁的 MythicMobs 文件夹\n"
    "退出状态：0 没有错误，1 有错误，2 无法检查。\n";

constexpr std::string_view kName = "mobforge-check: ";

// The command line's text as a path: on Windows a narrow path would be read in the ANSI code page.
Path PathFromUtf8(const std::string& utf8) {
    return Path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8OfPathForMessage(const Path& path) {
    return GbkToUtf8Lossy(PathForMessage(path));
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::optional<FileEncoding> EncodingNamed(std::string_view name) {
    const std::string lower = Lower(name);
    if (lower == "gbk") return FileEncoding::Gbk;
    if (lower == "utf-8" || lower == "utf8") return FileEncoding::Utf8;
    return std::nullopt;
}

std::optional<PluginFormat> PluginNamed(std::string_view name) {
    if (name == "2") return PluginFormat::Legacy;
    if (name == "5") return PluginFormat::Modern;
    return std::nullopt;
}

CommandResult Refused(const std::string& message) {
    return {{}, std::string(kName) + message + "\n用 --help 查看用法。\n", kCouldNotCheck};
}

// Why the folder cannot be checked, in the words of the rest of the program's messages.
std::string Reason(const std::error_code& failure) {
    if (failure == std::errc::no_such_file_or_directory) return "没有这个文件夹";
    if (failure == std::errc::not_a_directory) return "这不是文件夹";
    if (failure == std::errc::permission_denied) return "没有读取它的权限";
    return "无法读取（" + failure.message() + "）";
}

} // namespace

std::string FindingLine(const Finding& finding) {
    std::string line = finding.file;
    if (finding.line > 0) {
        line.append(":").append(std::to_string(finding.line));
        if (finding.column > 0) line.append(":").append(std::to_string(finding.column));
    }
    line.append(": ").append(GbkToUtf8Lossy(LevelName(finding.level))).append(": ");
    return line.append(GbkToUtf8Lossy(finding.text));
}

CommandResult RunCheckCommand(const std::vector<std::string>& args, const Path& programDir) {
    std::optional<FileEncoding> encoding;
    std::optional<PluginFormat> plugin;
    std::optional<std::string> folderArgument;
    bool options = true;
    for (const std::string& arg : args) {
        if (options && arg == "--") {
            options = false;
        } else if (options && (arg == "--help" || arg == "-h")) {
            return {std::string(kUsage), {}, kCheckedClean};
        } else if (options && arg.starts_with("--encoding=")) {
            const std::string_view value =
                std::string_view(arg).substr(std::string_view("--encoding=").size());
            encoding = EncodingNamed(value);
            if (!encoding) return Refused("编码只能是 gbk 或 utf-8，不是“" + std::string(value) + "”。");
        } else if (options && arg.starts_with("--plugin=")) {
            const std::string_view value = std::string_view(arg).substr(std::string_view("--plugin=").size());
            plugin = PluginNamed(value);
            if (!plugin) return Refused("插件版本只能是 2 或 5，不是“" + std::string(value) + "”。");
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            return Refused("没有这个选项：" + arg);
        } else if (folderArgument) {
            return Refused("只能检查一个文件夹，多了“" + arg + "”。");
        } else {
            folderArgument = arg;
        }
    }

    const Path folder = folderArgument ? PathFromUtf8(*folderArgument) : PluginRoot(programDir);
    CheckOptions checkOptions;
    checkOptions.expected = encoding ? *encoding : ReadEncodingSetting(programDir);
    checkOptions.plugin = plugin ? *plugin : ReadPluginSetting(programDir);
    std::error_code failure;
    const std::optional<CheckReport> report = CheckFolder(folder, checkOptions, failure);
    if (!report) {
        const std::string shown = folderArgument ? *folderArgument : Utf8OfPathForMessage(folder);
        std::string message = std::string(kName) + "无法检查“" + shown + "”：" + Reason(failure) + "。\n";
        // Run from elsewhere than the program's folder, as on a server: say what to give.
        if (!folderArgument)
            message += "请在命令后写出插件文件夹（含 Mobs、Items、RandomSpawns 的文件夹）。\n";
        return {{}, message, kCouldNotCheck};
    }

    CommandResult result;
    for (const Finding& finding : report->findings)
        result.out += FindingLine(finding) + "\n";
    result.out += GbkToUtf8Lossy(SummaryLine(*report)) + "\n";
    result.status = report->errors() > 0 ? kFoundErrors : kCheckedClean;
    return result;
}

} // namespace mmg::check
