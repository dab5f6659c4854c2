#include "app/config_io.h"

#include "app/gbk.h"

namespace mmg {

bool WriteConfigFile(Services& services, const Path& folder, const Text& code, const Text& content,
                     const Text& doneMessage) {
    const std::optional<Path> file = FileForCode(folder, code);
    if (!file && !GbkToUtf8(code)) {
        // Only a code read from a damaged file can hold bytes that are not GBK.
        static const Text message = Gbk("代号中有无法识别的字符，不能用作文件名，文件没有生成。");
        services.showMessage(message);
        return false;
    }
    if (!file) {
        static const Text before = Gbk("代号“");
        static const Text after =
            Gbk("”不能用作文件名（不能含有 / 或 \\，也不能是 . 或 ..），文件没有生成。");
        services.showMessage(before + code + after);
        return false;
    }
    // No delete first: the rename in WriteWholeFile replaces the old file only once the new one
    // is complete.
    if (!WriteWholeFile(*file, BytesOfText(content))) {
        static const Text before = Gbk("无法写入文件：");
        static const Text after = Gbk("\r\n文件没有生成，原有文件保持不变。");
        services.showMessage(before + PathForMessage(*file) + after);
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
