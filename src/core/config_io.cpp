#include "core/config_io.h"

#include "core/gbk.h"

#include <string_view>

namespace mmg {

namespace {

// Why a code was refused, as the user is told it: 代号“<code>”不能用作文件名（<reason>），文件没有生成。
struct RefusalReason {
    CodeRefusal refusal;
    std::string_view reason;
};

constexpr RefusalReason kRefusalReasons[] = {
    {CodeRefusal::LeavesFolder, "不能含有 / 或 \\"},
    {CodeRefusal::ControlCharacter, "不能含有控制字符"},
    {CodeRefusal::WindowsCharacter, "不能含有 < > : \" | ? * 这些字符"},
    {CodeRefusal::ReservedName,
     "第一个点号前不能是 Windows 的设备名 CON、PRN、AUX、NUL、COM1 至 COM9 或 LPT1 至 LPT9"},
};

Text MessageForRefusal(CodeRefusal refusal, const Text& code) {
    if (refusal == CodeRefusal::NotGbk) {
        // Only a code read from a damaged file can hold bytes that are not GBK; it is not quoted,
        // as it could not be shown.
        static const Text message = Gbk("代号中有无法识别的字符，不能用作文件名，文件没有生成。");
        return message;
    }
    for (const RefusalReason& r : kRefusalReasons)
        if (r.refusal == refusal)
            return Gbk("代号“") + code + Gbk("”不能用作文件名（") + Gbk(r.reason) + Gbk("），文件没有生成。");
    return {};
}

// A refusal of the file itself, as opposed to a failure on the way.
bool MayNotWrite(const std::error_code& error) {
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
           error == std::errc::read_only_file_system;
}

// oldTextAt: where the old text is when the file could not be put back.
Text MessageForFailedWrite(const Path& file, const std::error_code& error, bool hadFile,
                           const Path& oldTextAt) {
    static const Text before = Gbk("无法写入文件：");
    static const Text readOnly =
        Gbk("\r\n这个文件是只读的，或者你没有写入它的权限。文件没有生成，原有文件保持不变。");
    static const Text kept = Gbk("\r\n文件没有生成，原有文件保持不变。");
    static const Text none = Gbk("\r\n文件没有生成。");
    if (!oldTextAt.empty())
        return before + PathForMessage(file) +
               Gbk("\r\n文件没有完整写入，也没能放回原有内容。原有内容保存在：") + PathForMessage(oldTextAt) +
               Gbk("\r\n下次启动时程序会再次尝试放回。");
    const Text& after = !hadFile ? none : MayNotWrite(error) ? readOnly : kept;
    return before + PathForMessage(file) + after;
}

} // namespace

bool WriteConfigFile(Services& services, const Path& folder, const Text& code, const Text& content,
                     const Text& doneMessage) {
    const CodeFile file = FileForCode(folder, code);
    if (file.refusal != CodeRefusal::None) {
        services.showMessage(MessageForRefusal(file.refusal, code));
        return false;
    }
    // Through a link, as the write goes: the file that would be replaced.
    std::error_code statusError;
    const bool hadFile = std::filesystem::is_regular_file(file.path, statusError);
    // No delete first: WriteWholeFile replaces the old file only once the new one is complete.
    Path oldTextAt;
    if (const std::error_code error = WriteWholeFile(file.path, BytesOfText(content), oldTextAt)) {
        services.showMessage(MessageForFailedWrite(file.path, error, hadFile, oldTextAt));
        return false;
    }
    services.showMessage(doneMessage);
    return true;
}

std::optional<Text> PickAndReadConfigFile(Services& services, FileDialog& dialog) {
    if (!services.pickFile(dialog)) return std::nullopt;
    const std::optional<std::string> bytes = ReadWholeFile(dialog.fileName);
    if (!bytes) {
        static const Text before = Gbk("无法读取文件：");
        static const Text after = Gbk("\r\n表单保持不变。");
        services.showMessage(before + PathForMessage(dialog.fileName) + after);
        return std::nullopt;
    }
    return TextFromBytes(*bytes);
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
