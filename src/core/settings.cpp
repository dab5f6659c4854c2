/*
 * Reads, writes and offers the choice of file encoding. The file is read once, when
 * EncodingSetting is constructed; from then on the value in memory is what the combo shows. A pick
 * in the combo goes through choose, which changes that value first and then writes the file, so a
 * failed write costs only the next start. One table of names serves the file and the combo alike.
 */
#include "core/settings.h"

#include "core/gbk.h"

#include <optional>
#include <string>
#include <utility>

namespace mmg {

namespace {

constexpr std::string_view kSection = "[mobforge]";
constexpr std::string_view kEncodingKey = "Encoding=";

struct EncodingName {
    FileEncoding encoding;
    std::string_view name;
};
// The position here is also the item's index in the combo, which ChooseEncoding relies on; the
// first entry is the one WriteEncodingSetting starts from.
constexpr EncodingName kEncodingNames[] = {{FileEncoding::Gbk, "GBK"}, {FileEncoding::Utf8, "UTF-8"}};

// Ignores case for A to Z only, independent of the locale.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string_view Trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

std::optional<FileEncoding> EncodingOfName(std::string_view name) {
    for (const EncodingName& e : kEncodingNames)
        if (SameLetters(Trimmed(name), e.name)) return e.encoding;
    return std::nullopt;
}

} // namespace

Path SettingsFile(const Path& programDir) {
    return programDir / Path(std::string(kSettingsFileName));
}

FileEncoding ReadEncodingSetting(const Path& programDir) {
    const std::optional<std::string> bytes = ReadWholeFile(SettingsFile(programDir));
    if (!bytes) return FileEncoding::Gbk;
    std::string_view rest = *bytes;
    // The last line of the key counts, as in any INI reader; anything unknown means GBK.
    std::optional<FileEncoding> found;
    while (!rest.empty()) {
        // A line ending in CR LF is cut at the CR, and the LF then yields an empty line that
        // matches no key.
        const std::size_t end = rest.find_first_of("\r\n");
        const std::string_view line = Trimmed(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        // The key must match in case, its value need not: "Encoding= utf-8" gives UTF-8. An
        // unknown name clears an earlier valid one. The section line is not looked at.
        if (line.starts_with(kEncodingKey)) found = EncodingOfName(line.substr(kEncodingKey.size()));
    }
    return found.value_or(FileEncoding::Gbk);
}

std::error_code WriteEncodingSetting(const Path& programDir, FileEncoding encoding) {
    std::string_view name = kEncodingNames[0].name;
    for (const EncodingName& e : kEncodingNames)
        if (e.encoding == encoding) name = e.name;
    std::string text;
    text.append(kSection).append("\r\n").append(kEncodingKey).append(name).append("\r\n");
    // The whole file is replaced, so other lines in it are not kept.
    return WriteWholeFile(SettingsFile(programDir), text);
}

// Members initialise in the order of their declaration: m_programDir has to come first, since the
// other two are made from it.
EncodingSetting::EncodingSetting(Path programDir)
    : m_programDir(std::move(programDir)), m_file(SettingsFile(m_programDir)),
      m_current(ReadEncodingSetting(m_programDir)) {}

std::error_code EncodingSetting::choose(FileEncoding encoding) {
    if (encoding == m_current) return {};
    // Set before the write, so the choice holds even if that fails; picking it again then returns
    // early without another attempt.
    m_current = encoding;
    return WriteEncodingSetting(m_programDir, encoding);
}

void ShowEncodingChoice(ComboBox& combo, const EncodingSetting& setting) {
    std::vector<Text> items;
    int selected = 0;
    for (const EncodingName& e : kEncodingNames) {
        if (e.encoding == setting.current()) selected = static_cast<int>(items.size());
        items.emplace_back(e.name);
    }
    combo.setItems(items);
    combo.setSelection(selected);
}

void ChooseEncoding(const ComboBox& combo, EncodingSetting& setting, Services& services) {
    const int k = combo.selection();
    // Covers a combo with nothing selected as well as an index beyond the table.
    if (k < 0 || k >= static_cast<int>(std::size(kEncodingNames))) return;
    // An error code tests true on failure. The choice is made before the flag is looked at, so
    // later picks still take effect without a message.
    if (!setting.choose(kEncodingNames[k].encoding) || setting.toldUnkept()) return;
    // Marked before the message opens, so a failure while it is showing brings up no second one.
    setting.setToldUnkept();
    static const Text before = Gbk("无法保存文件编码的选择：");
    static const Text after = Gbk("\r\n在程序结束前仍使用所选的编码；下次启动时仍是原来的选择。");
    services.showMessage(before + PathForMessage(setting.file()) + after);
}

} // namespace mmg
