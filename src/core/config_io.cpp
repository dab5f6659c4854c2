#include "core/config_io.h"

#include "core/file_text.h"
#include "core/gbk.h"
#include "core/gbk_step.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

namespace mmg {

namespace {

// Why a code was refused, as the user is told it: 代号“<code>”不能用作文件名（<reason>），文件没有生成。
// A reason about a file already in the folder names it: <reason><file name><afterName>.
struct RefusalReason {
    CodeRefusal refusal;
    std::string_view reason;
    std::string_view afterName = {};
};

constexpr RefusalReason kRefusalReasons[] = {
    {CodeRefusal::LeavesFolder, "不能含有 / 或 \\"},
    {CodeRefusal::ControlCharacter, "不能含有控制字符"},
    {CodeRefusal::WindowsCharacter, "不能含有 < > : \" | ? * 这些字符"},
    {CodeRefusal::ReservedName,
     "第一个点号前不能是 Windows 的设备名 CON、PRN、AUX、NUL、CONIN$、CONOUT$、COM1 至 "
     "COM9 或 LPT1 至 LPT9，后面加空格或点号也不行"},
    {CodeRefusal::NameTooLong,
     "文件名太长：Windows 最多允许 255 个字符，Linux 最多允许 255 个字节，一个汉字占 3 个字节"},
    {CodeRefusal::SameButCase, "文件夹里已有“", "”，两者只差大小写，在 Windows 上是同一个文件"},
    {CodeRefusal::OpensOther, "系统会把它当作文件夹里已有的“", "”"},
};

Text MessageForRefusal(const CodeFile& file, const Text& code) {
    if (file.refusal == CodeRefusal::NotGbk) {
        // Only a code read from a damaged file can hold bytes that are not GBK; it is not quoted,
        // as it could not be shown.
        static const Text message = Gbk("代号中有无法识别的字符，不能用作文件名，文件没有生成。");
        return message;
    }
    for (const RefusalReason& r : kRefusalReasons) {
        if (r.refusal != file.refusal) continue;
        Text reason = Gbk(r.reason);
        if (!file.existing.empty()) reason += PathForMessage(file.existing.filename()) + Gbk(r.afterName);
        return Gbk("代号“") + code + Gbk("”不能用作文件名（") + reason + Gbk("），文件没有生成。");
    }
    return {};
}

// A refusal of the file itself, as opposed to a failure on the way.
bool MayNotWrite(const std::error_code& error) {
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
           error == std::errc::read_only_file_system;
}

// What stands in the way, as the user is told it.
Text NameOfKind(FileKind kind) {
    switch (kind) {
    case FileKind::Missing:
        return Gbk("不存在的文件");
    case FileKind::Regular:
        return Gbk("普通文件");
    case FileKind::Folder:
        return Gbk("文件夹");
    case FileKind::Link:
        return Gbk("符号链接");
    case FileKind::Fifo:
        return Gbk("命名管道（FIFO）");
    case FileKind::Socket:
        return Gbk("套接字");
    case FileKind::Device:
        return Gbk("设备");
    case FileKind::Other:
        break;
    }
    return Gbk("特殊文件");
}

Text Quoted(const Path& path) {
    return Gbk("“") + PathForMessage(path) + Gbk("”");
}

// The account's name is the system's bytes (UTF-8), turned into GBK as a path is.
Text OwnerForMessage(const WriteResult& error) {
    const Text id = std::to_string(*error.owner);
    return error.ownerName.empty()
               ? Gbk("编号为 ") + id + Gbk(" 的用户")
               : Gbk("用户 ") + PathForMessage(error.ownerName) + Gbk("（编号 ") + id + Gbk("）");
}

// Why the write failed, as far as it is known; empty when the reason has no words of its own.
Text ReasonForFailedWrite(const Path& file, const WriteResult& error, bool hadFile) {
    using std::errc;
    if (error.owner) {
        static const Text rule = Gbk("，而那里不属于这个用户。程序只跟随属于你、root 或所指文件主人的") +
                                 Gbk("链接，以免别人放的链接把写入引到别处的文件。");
        return Quoted(error.where) + Gbk("是属于") + OwnerForMessage(error) + Gbk("的链接，指向") +
               Quoted(error.leadsTo) + rule;
    }
    if (error == errc::too_many_symbolic_link_levels)
        return Gbk("路径经过的符号链接超过 40 个，或者链接绕成了圈。");
    if (!error.where.empty()) {
        if (error == errc::no_such_file_or_directory)
            return Gbk("文件夹") + Quoted(error.where) + Gbk("不存在。");
        if (error == errc::not_a_directory)
            return Quoted(error.where) + Gbk("不是文件夹，而是") + NameOfKind(error.kind) + Gbk("。");
        if (error == errc::permission_denied)
            return Gbk("你没有进入文件夹") + Quoted(error.where) + Gbk("的权限。");
        return Quoted(error.where) + Gbk("是") + NameOfKind(error.kind) +
               Gbk("，不是普通文件，程序不会写入或替换它。");
    }
    if (error == errc::read_only_file_system) return Gbk("文件所在的文件系统是只读挂载的。");
    if (!hadFile && MayNotWrite(error))
        return Gbk("你没有在文件夹") + Quoted(file.parent_path()) + Gbk("中新建文件的权限。");
    return {};
}

// oldTextAt: where the old text is when the file could not be put back.
Text MessageForFailedWrite(const Path& file, const WriteResult& error, bool hadFile, const Path& oldTextAt) {
    static const Text before = Gbk("无法写入文件：");
    static const Text readOnly =
        Gbk("\r\n这个文件是只读的，或者你没有写入它的权限。文件没有生成，原有文件保持不变。");
    static const Text kept = Gbk("\r\n文件没有生成，原有文件保持不变。");
    static const Text none = Gbk("\r\n文件没有生成。");
    const Text reason = ReasonForFailedWrite(file, error, hadFile);
    const Text why = reason.empty() ? Text() : Gbk("\r\n原因：") + reason;
    if (!oldTextAt.empty())
        return before + PathForMessage(file) +
               Gbk("\r\n文件没有完整写入，也没能放回原有内容。原有内容保存在：") + PathForMessage(oldTextAt) +
               Gbk("\r\n下次启动时程序会再次尝试放回。") + why;
    // A refused link says nothing about the file's own permissions.
    const Text& after = !hadFile ? none : MayNotWrite(error) && !error.owner ? readOnly : kept;
    return before + PathForMessage(file) + after + why;
}

// Whether a line is one that no form holds, whatever the readers make of it: a comment, anything
// above the code's line, and every further top-level name (a second monster) with what follows.
// The readers take all that into the code or the last section, and would write it again.
class BeyondForm {
public:
    bool operator()(std::string_view line) {
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string_view::npos) return false;
        if (line[first] == '#') return true;
        if (first == 0) return m_topLevel++ > 0;
        return m_topLevel == 0 || m_topLevel > 1;
    }

private:
    int m_topLevel = 0; // the top-level lines seen so far
};

// The lines of text that formText does not hold at all, in their order: what a write of the form
// would not keep. Blank lines do not count, nor a line that formText holds fewer times (the
// readers drop a last empty list entry, which the form can give again).
std::vector<Text> LinesNotKept(const Text& text, const Text& formText) {
    const auto lines = [](const Text& t) {
        std::vector<Text> out;
        for (std::size_t start = 0; start < t.size();) {
            const std::size_t end = t.find("\r\n", start);
            out.push_back(t.substr(start, end == Text::npos ? Text::npos : end - start));
            start = end == Text::npos ? t.size() : end + 2;
        }
        return out;
    };
    std::vector<Text> kept = lines(formText);
    std::sort(kept.begin(), kept.end());
    std::vector<Text> lost;
    BeyondForm beyond;
    for (Text& line : lines(text)) {
        const bool more = beyond(line);
        if (line.find_first_not_of(' ') != Text::npos &&
            (more || !std::binary_search(kept.begin(), kept.end(), line)))
            lost.push_back(std::move(line));
    }
    return lost;
}

// The first lines not kept, one a line, each at most a few dozen characters, and how many more.
Text LostLinesForMessage(const std::vector<Text>& lost) {
    constexpr std::size_t kShown = 3;
    constexpr int kCharacters = 40;
    Text out;
    for (std::size_t k = 0; k < lost.size() && k < kShown; ++k) {
        const Text& line = lost[k];
        std::size_t cut = 0;
        int characters = 0;
        // Whole characters, never half of a pair.
        while (cut < line.size() && characters < kCharacters) {
            cut += GbkCharLength(line, cut);
            ++characters;
        }
        if (k > 0) out += kLineEnd;
        out += "  " + line.substr(0, cut) + (cut < line.size() ? Gbk("…") : Text());
    }
    if (lost.size() > kShown) out += kLineEnd + Gbk("  ……共 ") + std::to_string(lost.size()) + Gbk(" 行");
    return out;
}

// The format's name as the user knows it: the plugin's version.
Text NameOfFormat(PluginFormat format) {
    return Gbk("插件 ") + Gbk(PluginFormatLabel(format));
}

// Whether the file that a write would replace is one the program could have written in this
// format; when it is not, the user says whether to replace it all the same.
bool MayReplace(Services& services, const Path& file, FileEncoding choice, const Rewrite& rewrite,
                PluginFormat format) {
    // Only a file the write would really reach is read: a link that the write refuses may lead to
    // a file of someone else's, whose lines must not be shown. The write then says why not.
    Path target;
    std::error_code status;
    if (TargetOfWrite(file, target) || !std::filesystem::is_regular_file(target, status)) return true;
    // Nor is a file the write will refuse (read-only, or not the user's to write): it says why.
    if (MayChange(target)) return true;
    ReadFailure failure;
    const std::optional<std::string> bytes = ReadWholeFile(target, failure);
    if (!bytes && failure.error == std::errc::no_such_file_or_directory) return true;
    const FileText text = bytes ? PrepareFileText(*bytes, choice) : FileText{};
    Text what;
    if (!bytes || text.refusal != FileTextRefusal::None) {
        what = Gbk("它不是本程序能读入的文本文件，替换后其中的内容将全部丢失。");
    } else {
        const Rewritten again = rewrite(text.text);
        const std::vector<Text> lost = LinesNotKept(text.text, again.text);
        if (!lost.empty())
            what = Gbk("其中有表单无法保存的内容，替换后将丢失：") + kLineEnd + LostLinesForMessage(lost);
        if (again.format != format) {
            // A server of the file's era cannot run what the chosen format writes, and the other way.
            const Text other = Gbk("文件“") + PathForMessage(file) + Gbk("”是") + NameOfFormat(again.format) +
                               Gbk("的格式，替换后将是") + NameOfFormat(format) + Gbk("的格式。");
            return services.askYesNo(other + (what.empty() ? Text() : kLineEnd + what) + kLineEnd +
                                     Gbk("仍然替换这个文件吗？"));
        }
        if (lost.empty()) return true;
    }
    return services.askYesNo(Gbk("文件“") + PathForMessage(file) + Gbk("”不是本程序写出的：") + what +
                             kLineEnd + Gbk("仍然替换这个文件吗？"));
}

} // namespace

bool WriteConfigFile(Services& services, const Path& folder, const Text& code, const Text& content,
                     const Text& doneMessage, FileEncoding encoding, const Rewrite& rewrite,
                     PluginFormat format) {
    const CodeFile file = FileForCode(folder, code);
    if (file.refusal != CodeRefusal::None) {
        services.showMessage(MessageForRefusal(file, code));
        return false;
    }
    const std::optional<std::string> bytes = EncodeFileText(content, encoding);
    if (!bytes) {
        // Only a text read from a damaged file holds bytes that are not GBK.
        static const Text message =
            Gbk("表单中有无法识别的字符（来自损坏的文件），不能保存为 UTF-8，文件没有生成。");
        services.showMessage(message);
        return false;
    }
    // Through a link, as the write goes: the file that would be replaced.
    std::error_code statusError;
    const bool hadFile = std::filesystem::is_regular_file(file.path, statusError);
    if (hadFile && rewrite && !MayReplace(services, file.path, encoding, rewrite, format)) return false;
    // No delete first: WriteWholeFile replaces the old file only once the new one is complete.
    Path oldTextAt;
    if (const WriteResult error = WriteWholeFile(file.path, *bytes, oldTextAt)) {
        services.showMessage(MessageForFailedWrite(file.path, error, hadFile, oldTextAt));
        return false;
    }
    services.showMessage(doneMessage);
    return true;
}

namespace {

// A count of bytes with its thousands grouped, as the messages give it: 4,194,304.
Text GroupedNumber(std::int64_t n) {
    const std::string digits = std::to_string(n);
    Text out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Why a file could not be read, as the user is told it (UTF-8 here, GBK in the message).
struct ReadReason {
    std::errc error;
    std::string_view reason;
};

constexpr ReadReason kReadReasons[] = {
    {std::errc::no_such_file_or_directory, "文件不存在"},
    {std::errc::permission_denied, "你没有读取这个文件的权限"},
    {std::errc::operation_not_permitted, "你没有读取这个文件的权限"},
    {std::errc::is_a_directory, "这是一个文件夹，不是文件"},
    {std::errc::invalid_argument, "这不是普通文件（而是设备、命名管道或套接字）"},
    {std::errc::too_many_symbolic_link_levels, "路径上的符号链接层次太多"},
    {std::errc::filename_too_long, "路径太长"},
    {std::errc::not_enough_memory, "内存不足"},
    {std::errc::io_error, "读取时发生输入输出错误"},
    // Windows: a program that opened the file shares no reading.
    {std::errc::device_or_resource_busy, "另一个程序正在使用这个文件"},
};

// The bound is told in whole MiB.
constexpr std::int64_t kMiB = std::int64_t{1024} * 1024;
static_assert(kMaxFileBytes % kMiB == 0);

Text ReasonOfFailedRead(const ReadFailure& failure) {
    if (failure.error == std::errc::file_too_large) {
        static const Text limit = Gbk("，超过了读入文件的上限 ") + GroupedNumber(kMaxFileBytes / kMiB) +
                                  " MiB" + Gbk("（") + GroupedNumber(kMaxFileBytes) + Gbk(" 字节）");
        return Gbk("文件有 ") + GroupedNumber(failure.size) + Gbk(" 字节") + limit;
    }
    for (const ReadReason& r : kReadReasons)
        if (failure.error == r.error) return Gbk(r.reason);
    return Gbk("读取时出错（错误码 ") + std::to_string(failure.error.value()) + Gbk("）");
}

// U+1F600: at least four hexadecimal digits, in capitals.
Text CodePointText(char32_t c) {
    static const char* const kDigits = "0123456789ABCDEF";
    Text digits;
    for (char32_t v = c; v != 0 || digits.size() < 4; v >>= 4)
        digits.insert(digits.begin(), kDigits[v & 0xFu]);
    return "U+" + digits;
}

Text ReasonOfRefusedText(const FileText& text) {
    const Text line = Gbk("第 ") + std::to_string(text.refusedLine) + Gbk(" 行");
    switch (text.refusal) {
    case FileTextRefusal::NotGbk:
        // The character is shown as it is only where GBK has no form for it: by its code point.
        return Gbk("文件按 UTF-8 读入，") + line + Gbk("有 GBK 无法表示的字符 ") +
               CodePointText(text.refusedCodePoint) + Gbk("，表单无法显示和保存它");
    case FileTextRefusal::Malformed:
        return Gbk("文件以 UTF-8 的字节顺序标记开头，但") + line + Gbk("有不是 UTF-8 的字节");
    case FileTextRefusal::Utf16:
        return Gbk(
            "文件是 UTF-16 编码的（以字节顺序标记 FF FE 或 FE FF 开头），只能读入 GBK 或 UTF-8 编码的文件");
    case FileTextRefusal::ZeroByte:
        return Gbk("文件中有零字节，不是文本文件");
    case FileTextRefusal::None:
        break;
    }
    return {};
}

// 无法读取文件：<path>\r\n<reason>。\r\n表单保持不变。
Text MessageForFailedRead(const Path& file, const Text& reason) {
    static const Text before = Gbk("无法读取文件：");
    static const Text after = Gbk("。\r\n表单保持不变。");
    return before + PathForMessage(file) + kLineEnd + reason + after;
}

} // namespace

std::optional<Text> PickAndReadConfigFile(Services& services, FileDialog& dialog, FileEncoding choice) {
    if (!services.pickFile(dialog)) return std::nullopt;
    return ReadConfigFileAt(services, dialog.fileName, choice);
}

std::optional<Text> ReadConfigFileAt(Services& services, const Path& file, FileEncoding choice) {
    ReadFailure failure;
    const std::optional<std::string> bytes = ReadWholeFile(file, failure);
    if (!bytes) {
        services.showMessage(MessageForFailedRead(file, ReasonOfFailedRead(failure)));
        return std::nullopt;
    }
    FileText text = PrepareFileText(*bytes, choice);
    if (text.refusal != FileTextRefusal::None) {
        services.showMessage(MessageForFailedRead(file, ReasonOfRefusedText(text)));
        return std::nullopt;
    }
    return std::move(text.text);
}

void TellWhatIsNotKept(Services& services, const Text& fileText, const Text& formText) {
    const std::vector<Text> lost = LinesNotKept(fileText, formText);
    if (lost.empty()) return;
    services.showMessage(Gbk("这个文件中有表单无法保存的内容，再次生成配置文件时将不会保留：") + kLineEnd +
                         LostLinesForMessage(lost));
}

void TellOtherFormat(Services& services, PluginFormat file, PluginFormat chosen) {
    if (file == chosen) return;
    services.showMessage(Gbk("这个文件是") + NameOfFormat(file) +
                         Gbk("的格式；再次生成配置文件时将按所选的") + NameOfFormat(chosen) +
                         Gbk("的格式写出。"));
}

Text DoneMessage(const Text& doneMessage, const Unconverted& unconverted) {
    if (unconverted.empty()) return doneMessage;
    Text message =
        doneMessage + kLineEnd + Gbk("下面的内容无法转换为插件 5.x 的写法，已按原样写出，请检查：");
    constexpr std::size_t kShown = 5;
    for (std::size_t k = 0; k < unconverted.size() && k < kShown; ++k)
        message += kLineEnd + Gbk("  ") + unconverted[k];
    if (unconverted.size() > kShown)
        message += kLineEnd + Gbk("  ……共 ") + std::to_string(unconverted.size()) + Gbk(" 项");
    return message;
}

Text MessageForInterruptedRewrites(const std::vector<InterruptedRewrite>& rewrites) {
    if (rewrites.empty()) return {};
    Text message = Gbk("上次运行时，程序在改写下面的文件时中断了：");
    for (const InterruptedRewrite& r : rewrites) {
        message += Gbk("\r\n") + PathForMessage(r.file);
        switch (r.outcome) {
        case InterruptedRewrite::Outcome::Restored:
            message += Gbk("\r\n已恢复为改写前的内容。");
            break;
        case InterruptedRewrite::Outcome::Completed:
            message += Gbk("\r\n新内容已经完整写入，保持新内容。");
            break;
        case InterruptedRewrite::Outcome::NotRestored:
            message += Gbk("\r\n没能恢复，改写前的内容保存在：") + PathForMessage(r.oldText);
            break;
        }
    }
    return message;
}

} // namespace mmg
