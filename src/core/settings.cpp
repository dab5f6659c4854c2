#include "core/settings.h"

#include "core/gbk.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace mmg {

namespace {

constexpr std::string_view kSection = "[mobforge]";
constexpr std::string_view kEncodingKey = "Encoding=";
constexpr std::string_view kPluginKey = "Plugin=";

struct EncodingName {
    FileEncoding encoding;
    std::string_view name;
};
constexpr EncodingName kEncodingNames[] = {{FileEncoding::Gbk, "GBK"}, {FileEncoding::Utf8, "UTF-8"}};

struct PluginName {
    PluginFormat format;
    std::string_view value; // in the file
    std::string_view item;  // in the combo (UTF-8)
};
constexpr PluginName kPluginNames[] = {{PluginFormat::Legacy, "2", "2.x（1.7/1.8 服务器）"},
                                       {PluginFormat::Modern, "5", "5.x（1.20 起的服务器）"}};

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

std::optional<PluginFormat> PluginOfValue(std::string_view value) {
    for (const PluginName& p : kPluginNames)
        if (Trimmed(value) == p.value) return p.format;
    return std::nullopt;
}

// The last value of the key in the file, as parse reads it; nothing when the file, the key or a
// known value is missing. The last line of the key counts, as in any INI reader.
template <class T, class Parse>
std::optional<T> LastValue(const std::optional<std::string>& bytes, std::string_view key, Parse parse) {
    if (!bytes) return std::nullopt;
    std::string_view rest = *bytes;
    std::optional<T> found;
    bool seen = false;
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of("\r\n");
        const std::string_view line = Trimmed(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.starts_with(key)) {
            found = parse(line.substr(key.size()));
            seen = true;
        }
    }
    return seen ? found : std::nullopt;
}

std::string_view NameOf(FileEncoding encoding) {
    for (const EncodingName& e : kEncodingNames)
        if (e.encoding == encoding) return e.name;
    return kEncodingNames[0].name;
}

std::string_view ValueOf(PluginFormat format) {
    for (const PluginName& p : kPluginNames)
        if (p.format == format) return p.value;
    return kPluginNames[0].value;
}

// The file with both choices as they are to be kept: each only when chosen once, now or before.
std::error_code WriteSettings(const Path& programDir, std::optional<FileEncoding> encoding,
                              std::optional<PluginFormat> plugin) {
    const std::optional<std::string> bytes = ReadWholeFile(SettingsFile(programDir));
    if (!encoding) encoding = LastValue<FileEncoding>(bytes, kEncodingKey, EncodingOfName);
    if (!plugin) plugin = LastValue<PluginFormat>(bytes, kPluginKey, PluginOfValue);
    std::string text;
    text.append(kSection).append("\r\n");
    if (encoding) text.append(kEncodingKey).append(NameOf(*encoding)).append("\r\n");
    if (plugin) text.append(kPluginKey).append(ValueOf(*plugin)).append("\r\n");
    return WriteWholeFile(SettingsFile(programDir), text);
}

// Told once a run, whichever choice could not be kept.
void TellUnkept(FileSettings& setting, Services& services, std::string_view what, std::string_view used) {
    if (setting.toldUnkept()) return;
    setting.setToldUnkept();
    services.showMessage(Gbk("无法保存") + Gbk(what) + Gbk("的选择：") + PathForMessage(setting.file()) +
                         Gbk("\r\n在程序结束前仍使用所选的") + Gbk(used) +
                         Gbk("；下次启动时仍是原来的选择。"));
}

} // namespace

Path SettingsFile(const Path& programDir) {
    return programDir / Path(std::string(kSettingsFileName));
}

FileEncoding ReadEncodingSetting(const Path& programDir) {
    return LastValue<FileEncoding>(ReadWholeFile(SettingsFile(programDir)), kEncodingKey, EncodingOfName)
        .value_or(FileEncoding::Gbk);
}

PluginFormat ReadPluginSetting(const Path& programDir) {
    return LastValue<PluginFormat>(ReadWholeFile(SettingsFile(programDir)), kPluginKey, PluginOfValue)
        .value_or(PluginFormat::Legacy);
}

std::error_code WriteEncodingSetting(const Path& programDir, FileEncoding encoding) {
    return WriteSettings(programDir, encoding, std::nullopt);
}

std::error_code WritePluginSetting(const Path& programDir, PluginFormat format) {
    return WriteSettings(programDir, std::nullopt, format);
}

FileSettings::FileSettings(Path programDir)
    : m_programDir(std::move(programDir)), m_file(SettingsFile(m_programDir)),
      m_current(ReadEncodingSetting(m_programDir)), m_plugin(ReadPluginSetting(m_programDir)) {}

std::error_code FileSettings::choose(FileEncoding encoding) {
    if (encoding == m_current) return {};
    m_current = encoding;
    return WriteEncodingSetting(m_programDir, encoding);
}

std::error_code FileSettings::choosePlugin(PluginFormat format) {
    if (format == m_plugin) return {};
    m_plugin = format;
    return WritePluginSetting(m_programDir, format);
}

void ShowEncodingChoice(ComboBox& combo, const FileSettings& setting) {
    std::vector<Text> items;
    int selected = 0;
    for (const EncodingName& e : kEncodingNames) {
        if (e.encoding == setting.current()) selected = static_cast<int>(items.size());
        items.emplace_back(e.name);
    }
    combo.setItems(items);
    combo.setSelection(selected);
}

void ChooseEncoding(const ComboBox& combo, FileSettings& setting, Services& services) {
    const int k = combo.selection();
    if (k < 0 || k >= static_cast<int>(std::size(kEncodingNames))) return;
    if (setting.choose(kEncodingNames[k].encoding)) TellUnkept(setting, services, "文件编码", "编码");
}

void ShowPluginChoice(ComboBox& combo, const FileSettings& setting) {
    std::vector<Text> items;
    int selected = 0;
    for (const PluginName& p : kPluginNames) {
        if (p.format == setting.plugin()) selected = static_cast<int>(items.size());
        items.push_back(Gbk(p.item));
    }
    combo.setItems(items);
    combo.setSelection(selected);
}

void ChoosePlugin(const ComboBox& combo, FileSettings& setting, Services& services) {
    const int k = std::max(combo.selection(), 0);
    if (k >= static_cast<int>(std::size(kPluginNames))) return;
    if (setting.choosePlugin(kPluginNames[k].format)) TellUnkept(setting, services, "插件版本", "版本");
}

} // namespace mmg
