#include "core/config_io.h"

#include "core/gbk.h"

#include <string_view>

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

Text MessageForFailedWrite(const Path& file, const std::error_code& error, bool hadFile) {
    static const Text before = Gbk("无法写入文件：");
    static const Text readOnly =
        Gbk("\r\n这个文件是只读的，或者你没有写入它的权限。文件没有生成，原有文件保持不变。");
    static const Text kept = Gbk("\r\n文件没有生成，原有文件保持不变。");
    static const Text none = Gbk("\r\n文件没有生成。");
    const Text& after = !hadFile ? none : MayNotWrite(error) ? readOnly : kept;
    return before + PathForMessage(file) + after;
}

} // namespace

bool WriteConfigFile(Services& services, const Path& folder, const Text& code, const Text& content,
                     const Text& doneMessage, FileEncoding encoding) {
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
    // No delete first: WriteWholeFile replaces the old file only once the new one is complete.
    if (const std::error_code error = WriteWholeFile(file.path, *bytes)) {
        services.showMessage(MessageForFailedWrite(file.path, error, hadFile));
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

} // namespace mmg
