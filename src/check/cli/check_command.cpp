/*
 * Turns a command line into a folder check and gives back everything as a CommandResult: text for
 * output, text for errors, and a status. Nothing here prints or exits. The arguments are read in
 * full first, and a bad one ends the run before the folder is touched. Then the folder, encoding
 * and plugin format are settled, with the program folder's settings filling in what the arguments
 * left open. The report that comes back is stripped of the ignored rules before its lines, summary
 * and status are made from it. Findings hold GBK text while this side speaks UTF-8, so their words
 * are converted on the way out.
 */
#include "check/cli/check_command.h"

#include "check/folder_check.h"
#include "check/rule_table.h"
#include "check/system_reasons.h"
#include "check/visible_text.h"
#include "core/gbk.h"
#include "core/settings.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>

namespace mmg::check {

namespace {

constexpr std::string_view kUsage =
    "用法：mobforge-check [--encoding=gbk|utf-8] [--plugin=2|5] [--ignore=规则,...] [文件夹]\n"
    "像服务器那样读入插件文件夹（含 Mobs、Items、RandomSpawns 的文件夹）的每个文件，\n"
    "每个问题一行：“路径:行:列: 错误: 说明 [规则]”或“路径:行:列: 警告: 说明 [规则]”，最后是总结。\n"
    "  --encoding=gbk|utf-8  服务器读文件的编码；不给时按程序旁 mobforge.ini 的选择，否则 GBK\n"
    "  --plugin=2|5          服务器上插件的版本：2 是 2014 年的 2.x（1.7/1.8 服务器），5 是今天的 5.x\n"
    "                        （1.20 起的服务器）；不给时按程序旁 mobforge.ini 的选择，否则 2\n"
    "  --ignore=规则,...     不报告这些规则的问题（规则名见每行末尾的 [ ]，或 --rules）\n"
    "  --rules               列出所有规则（Markdown 表格）\n"
    "  --version             显示版本\n"
    "  文件夹                默认是程序旁的 MythicMobs 文件夹\n"
    "退出状态：0 没有错误，1 有错误，2 无法检查。\n";

#ifndef MMG_VERSION
// Has to be a string literal, since --version joins it to its neighbours at compile time.
#define MMG_VERSION "0"
#endif

constexpr std::string_view kName = "mobforge-check: ";

// The command line's text as a path: on Windows a narrow path would be read in the ANSI code page.
Path PathFromUtf8(const std::string& utf8) {
    // A path built from char8_t text is read as UTF-8 on every platform.
    return Path(std::u8string(utf8.begin(), utf8.end()));
}

// The text passes through GBK on its way, so it is for showing only and must not be turned back
// into a path to open.
std::string Utf8OfPathForMessage(const Path& path) {
    return GbkToUtf8Lossy(PathForMessage(path));
}

// Changes ASCII letters only, whatever the locale, so the bytes of a UTF-8 character pass through
// untouched.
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

// The whole value must match: "5" is taken, "5.x" gives nullopt and is refused by the caller.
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
    // Comparing with std::errc matches by meaning, so the different codes that systems use for one
    // failure land in the same branch. What no branch knows falls through to the system's own
    // words.
    if (failure == std::errc::no_such_file_or_directory) return "没有这个文件夹";
    if (failure == std::errc::not_a_directory) return "这不是文件夹";
    if (failure == std::errc::permission_denied) return "没有读取它的权限";
    if (failure == NotPluginFolder()) return GbkToUtf8Lossy(NotPluginFolderReason());
    if (failure == LinkNotFollowedError()) return GbkToUtf8Lossy(LinkNotFollowedReason());
    return "无法读取（" + GbkToUtf8Lossy(ReasonOfSystemError(failure)) + "）";
}

#ifdef _WIN32
constexpr bool kWindowsCommandLine = true;
#else
constexpr bool kWindowsCommandLine = false;
#endif

} // namespace

// The shortened name is used only if it is a directory. Otherwise the argument comes back with its
// quote, so a later message shows it as it arrived. A lone quote would leave an empty name and is
// returned unchanged too.
std::string FolderArgument(const std::string& arg, bool windowsCommandLine) {
    // Windows' command line reads \" as a quote: "C:\MythicMobs\" arrives as C:\MythicMobs".
    // No Windows name holds a quote, so the folder without it is the one meant.
    if (!windowsCommandLine || !arg.ends_with('"')) return arg;
    const std::string without = arg.substr(0, arg.size() - 1);
    std::error_code failure;
    // With the error_code overload, a failed look-up counts as "not a directory" instead of
    // throwing.
    return !without.empty() && std::filesystem::is_directory(PathFromUtf8(without), failure) ? without : arg;
}

std::string FindingLine(const Finding& finding) {
    // A file's name and text never reach the terminal raw: an escape sequence could erase the
    // lines above, a line end forge one, an override reorder one.
    std::string line = VisibleName(finding.file);
    if (finding.line > 0) {
        line.append(":").append(std::to_string(finding.line));
        if (finding.column > 0) line.append(":").append(std::to_string(finding.column));
    }
    line.append(": ").append(GbkToUtf8Lossy(LevelName(finding.level))).append(": ");
    return line.append(VisibleUtf8(GbkToUtf8Lossy(finding.text)))
        .append(" [")
        .append(RowOf(finding.rule).name)
        .append("]");
}

// hiddenRules is the number of different rules ignored, not of findings left out. folder goes in
// as given, so the caller must have made it fit to show.
std::string CommandSummary(const CheckReport& report, const std::string& folder, std::size_t hiddenRules) {
    std::string line = GbkToUtf8Lossy(SummaryLine(report)) + "（文件夹 " + folder;
    if (hiddenRules > 0) line += "；隐藏了 " + std::to_string(hiddenRules) + " 类问题";
    return line + "）";
}

CommandResult RunCheckCommand(const std::vector<std::string>& args, const Path& programDir) {
    std::optional<FileEncoding> encoding;
    std::optional<PluginFormat> plugin;
    std::optional<std::string> folderArgument;
    std::set<Rule> ignored;
    // Turned off by "--"; from then on an argument such as "-mobs" is a folder name.
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // "--name=value", or "--name value" as the next argument.
        const auto value = [&](std::string_view name) -> std::optional<std::string> {
            if (!options) return std::nullopt;
            const std::string joined = std::string(name) + "=";
            if (arg.starts_with(joined)) return arg.substr(joined.size());
            // Moves the loop past the value just taken. arg still refers to the option itself, and
            // whatever follows is taken as its value, even if it begins with "-".
            if (arg == name && i + 1 < args.size()) return args[++i];
            return std::nullopt;
        };
        if (options && arg == "--") {
            options = false;
        } else if (options && (arg == "--help" || arg == "-h" || arg == "/?")) {
            return {std::string(kUsage), {}, kCheckedClean};
        } else if (options && arg == "--version") {
            return {"mobforge-check " MMG_VERSION "\n", {}, kCheckedClean};
        } else if (options && arg == "--rules") {
            return {RuleTableMarkdown(), {}, kCheckedClean};
        } else if (const std::optional<std::string> e = value("--encoding")) {
            encoding = EncodingNamed(*e);
            if (!encoding) return Refused("编码只能是 gbk 或 utf-8，不是“" + *e + "”。");
        } else if (const std::optional<std::string> p = value("--plugin")) {
            plugin = PluginNamed(*p);
            if (!plugin) return Refused("插件版本只能是 2 或 5，不是“" + *p + "”。");
        } else if (const std::optional<std::string> names = value("--ignore")) {
            // For "a,b" (size 3), start goes 0, 2, 4 and the loop ends. start moves on before the
            // empty-name test, so "a,,b" skips the gap rather than looping forever.
            for (std::size_t start = 0; start <= names->size();) {
                std::size_t end = names->find(',', start);
                if (end == std::string::npos) end = names->size();
                const std::string name = names->substr(start, end - start);
                start = end + 1;
                if (name.empty()) continue;
                const std::optional<Rule> rule = RuleNamed(name);
                if (!rule) return Refused("没有这条规则：" + name + "（--rules 列出所有规则）。");
                ignored.insert(*rule);
            }
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            // Comes after the known options, so only unknown ones get here. A single "-" is let
            // through as a folder name.
            return Refused("没有这个选项：" + arg);
        } else if (folderArgument) {
            return Refused("只能检查一个文件夹，多了“" + arg + "”。");
        } else {
            folderArgument = arg;
        }
    }

    if (folderArgument) folderArgument = FolderArgument(*folderArgument, kWindowsCommandLine);
    const Path folder = folderArgument ? PathFromUtf8(*folderArgument) : PluginRoot(programDir);
    CheckOptions checkOptions;
    // Each setting is looked up on its own: giving --encoding still leaves the plugin format to
    // the settings.
    checkOptions.expected = encoding ? *encoding : ReadEncodingSetting(programDir);
    checkOptions.plugin = plugin ? *plugin : ReadPluginSetting(programDir);
    std::error_code failure;
    std::optional<CheckReport> report = CheckFolder(folder, checkOptions, failure);
    // With the system's separators throughout, as the findings' paths are.
    const std::string shown = VisibleName(folderArgument ? *folderArgument : Utf8OfPathForMessage(folder));
    if (!report) {
        std::string message = std::string(kName) + "无法检查“" + shown + "”：" + Reason(failure) + "。\n";
        // Run from elsewhere than the program's folder, as on a server: say what to give.
        if (!folderArgument)
            message += "请在命令后写出插件文件夹（含 Mobs、Items、RandomSpawns 的文件夹）。\n";
        return {{}, message, kCouldNotCheck};
    }

    // Must come before the lines, summary and status below, which all read this same report.
    std::erase_if(report->findings, [&ignored](const Finding& f) { return ignored.contains(f.rule); });
    CommandResult result;
    // An ini that was there and not read (a link at its name) is told: the defaults were used.
    if (!encoding || !plugin) {
        // Asked only when a setting was needed. The notice goes to the error text and leaves the
        // status alone.
        const Text why = WhySettingsUnread(programDir);
        if (!why.empty()) result.err += std::string(kName) + GbkToUtf8Lossy(why) + "\n";
    }
    for (const Finding& finding : report->findings)
        result.out += FindingLine(finding) + "\n";
    result.out += CommandSummary(*report, shown, ignored.size()) + "\n";
    // kCouldNotCheck is not possible here; those cases have returned above.
    result.status = report->errors() > 0 ? kFoundErrors : kCheckedClean;
    return result;
}

} // namespace mmg::check
