#include "core/settings.h"

#include "core/gbk.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mmg {

namespace {

constexpr std::string_view kSectionName = "mobforge";
constexpr std::string_view kEncodingKey = "Encoding";
constexpr std::string_view kPluginKey = "Plugin";
constexpr std::string_view kCheckFolderKey = "CheckFolder";
constexpr std::string_view kIgnoreKey = "Ignore";

struct EncodingName {
    FileEncoding encoding;
    std::string_view name;
};
// The position here is also the item's index in the combo, which ChooseEncoding relies on; the
// first entry is the one WriteEncodingSetting starts from.
constexpr EncodingName kEncodingNames[] = {{FileEncoding::Gbk, "GBK"}, {FileEncoding::Utf8, "UTF-8"}};

struct PluginName {
    PluginFormat format;
    std::string_view value; // in the file
};
constexpr PluginName kPluginNames[] = {{PluginFormat::Legacy, "2"}, {PluginFormat::Modern, "5"}};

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

std::optional<PluginFormat> PluginOfValue(std::string_view value) {
    for (const PluginName& p : kPluginNames)
        if (Trimmed(value) == p.value) return p.format;
    return std::nullopt;
}

// The file's characters as the INI readers of Windows take them: UTF-16 (little or big end) by its
// byte-order mark, UTF-8 with or without one, else bytes. Only ASCII matters here; any other
// character becomes a byte no key or value holds.
std::string IniCharacters(const std::string& bytes) {
    const auto at = [&bytes](std::size_t i) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[i]));
    };
    const bool little = bytes.size() >= 2 && at(0) == 0xFF && at(1) == 0xFE;
    const bool big = bytes.size() >= 2 && at(0) == 0xFE && at(1) == 0xFF;
    if (!little && !big) return bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
    std::string out;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const unsigned unit = little ? at(i) | at(i + 1) << 8 : at(i) << 8 | at(i + 1);
        out += unit < 0x80 ? static_cast<char>(unit) : '\x80';
    }
    return out;
}

// The last value of the key in the file, as parse reads it; nothing when the file, the key or a
// known value is missing. The last line of the key counts, as in any INI reader; blanks round "="
// and the case of the key do not. Only the keys of the program's section count, and those before
// any section (a file written by hand without its head).
template <class T, class Parse>
std::optional<T> LastValue(const std::optional<std::string>& bytes, std::string_view key, Parse parse) {
    if (!bytes) return std::nullopt;
    const std::string characters = IniCharacters(*bytes);
    std::string_view rest = characters;
    std::optional<T> found;
    bool seen = false;
    bool ours = true;
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of("\r\n");
        const std::string_view line = Trimmed(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.starts_with('[') && line.ends_with(']')) {
            ours = SameLetters(Trimmed(line.substr(1, line.size() - 2)), kSectionName);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (ours && equals != std::string_view::npos && SameLetters(Trimmed(line.substr(0, equals)), key)) {
            found = parse(line.substr(equals + 1));
            seen = true;
        }
    }
    return seen ? found : std::nullopt;
}

// A path kept as its UTF-8 bytes; an empty value is none.
std::optional<std::string> PathValue(std::string_view value) {
    const std::string_view path = Trimmed(value);
    if (path.empty()) return std::nullopt;
    return std::string(path);
}

// Names separated by commas, blanks round them dropped; an empty value is a kept empty list.
std::optional<std::vector<std::string>> NamesValue(std::string_view value) {
    std::vector<std::string> names;
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        const std::string_view name = Trimmed(value.substr(0, comma));
        if (!name.empty()) names.emplace_back(name);
        value.remove_prefix(comma == std::string_view::npos ? value.size() : comma + 1);
    }
    return names;
}

Path PathOfUtf8(const std::string& utf8) {
    return Path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8OfPath(const Path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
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

// The file's bytes, read as the program's own file (ReadOwnFile); nothing when it is missing or
// was refused, and then why in unread (empty when it is missing).
std::optional<std::string> ReadSettingsFile(const Path& programDir, Text* unread = nullptr);

// What the file keeps; a key left out keeps what the file holds.
struct Kept {
    std::optional<FileEncoding> encoding;
    std::optional<PluginFormat> plugin;
    std::optional<std::string> checkFolder; // UTF-8
    std::optional<std::vector<std::string>> ignored;
};

// The file with every choice as it is to be kept: each only when chosen once, now or before.
WriteResult WriteSettings(const Path& programDir, Kept kept) {
    const std::optional<std::string> bytes = ReadSettingsFile(programDir);
    if (!kept.encoding) kept.encoding = LastValue<FileEncoding>(bytes, kEncodingKey, EncodingOfName);
    if (!kept.plugin) kept.plugin = LastValue<PluginFormat>(bytes, kPluginKey, PluginOfValue);
    if (!kept.checkFolder) kept.checkFolder = LastValue<std::string>(bytes, kCheckFolderKey, PathValue);
    if (!kept.ignored) kept.ignored = LastValue<std::vector<std::string>>(bytes, kIgnoreKey, NamesValue);
    std::string text;
    text.append("[").append(kSectionName).append("]\r\n");
    if (kept.encoding) text.append(kEncodingKey).append("=").append(NameOf(*kept.encoding)).append("\r\n");
    if (kept.plugin) text.append(kPluginKey).append("=").append(ValueOf(*kept.plugin)).append("\r\n");
    if (kept.checkFolder) text.append(kCheckFolderKey).append("=").append(*kept.checkFolder).append("\r\n");
    if (kept.ignored) {
        text.append(kIgnoreKey).append("=");
        for (std::size_t i = 0; i < kept.ignored->size(); ++i)
            text.append(i > 0 ? "," : "").append((*kept.ignored)[i]);
        text.append("\r\n");
    }
    return WriteOwnFile(SettingsFile(programDir), text);
}

Text Quoted(const Path& path) {
    return Gbk("“") + PathForMessage(path) + Gbk("”");
}

// Why a link is not followed: another user's on the way (owner), or one at the file's name.
Text LinkNotFollowed(const WriteResult& refused) {
    const Text leads = refused.leadsTo.empty() ? Text() : Gbk("，指向") + Quoted(refused.leadsTo);
    if (refused.owner)
        return Quoted(refused.where) + Gbk("是编号为 ") + std::to_string(*refused.owner) +
               Gbk(" 的用户的链接") + leads + Gbk("，而那里不属于这个用户。程序不跟随别人放的链接。");
    return Quoted(refused.where) + Gbk("是符号链接") + leads +
           Gbk("。程序只读写作为普通文件的设置文件，不跟随那里的链接，以免读写你并不想交给它的文件。");
}

std::optional<std::string> ReadSettingsFile(const Path& programDir, Text* unread) {
    ReadFailure failure;
    WriteResult refused;
    std::optional<std::string> bytes = ReadOwnFile(SettingsFile(programDir), failure, refused);
    if (bytes || !unread || failure.error == std::errc::no_such_file_or_directory) return bytes;
    Text why;
    if (refused.kind == FileKind::Link && !refused.where.empty())
        why = LinkNotFollowed(refused);
    else if (failure.error == std::errc::is_a_directory || failure.error == std::errc::invalid_argument)
        why = Gbk("它不是普通文件。");
    else if (failure.error == std::errc::permission_denied)
        why = Gbk("你没有读取它的权限。");
    else if (failure.error == std::errc::too_many_symbolic_link_levels)
        why = Gbk("它是符号链接，程序不跟随设置文件的链接。");
    else
        why = Gbk("读取时出错（错误码 ") + std::to_string(failure.error.value()) + Gbk("）。");
    *unread = Gbk("没有读取设置文件") + Quoted(SettingsFile(programDir)) + Gbk("：") + why +
              Gbk("\r\n这次使用默认的设置：GBK 编码，2.x 格式。");
    return std::nullopt;
}

// Told once a run, whichever choice could not be kept; a link at the file's name says why.
void TellUnkept(FileSettings& setting, Services& services, const WriteResult& reason, std::string_view what,
                std::string_view used) {
    if (setting.toldUnkept()) return;
    setting.setToldUnkept();
    const Text why = reason.kind == FileKind::Link && !reason.where.empty()
                         ? Gbk("\r\n原因：") + LinkNotFollowed(reason)
                         : Text();
    services.showMessage(Gbk("无法保存") + Gbk(what) + Gbk("的选择：") + PathForMessage(setting.file()) +
                         why + Gbk("\r\n在程序结束前仍使用所选的") + Gbk(used) +
                         Gbk("；下次启动时仍是原来的选择。"));
}

} // namespace

Path SettingsFile(const Path& programDir) {
    return programDir / Path(std::string(kSettingsFileName));
}

FileEncoding ReadEncodingSetting(const Path& programDir) {
    return LastValue<FileEncoding>(ReadSettingsFile(programDir), kEncodingKey, EncodingOfName)
        .value_or(FileEncoding::Gbk);
}

PluginFormat ReadPluginSetting(const Path& programDir) {
    return LastValue<PluginFormat>(ReadSettingsFile(programDir), kPluginKey, PluginOfValue)
        .value_or(PluginFormat::Legacy);
}

Text WhySettingsUnread(const Path& programDir) {
    Text unread;
    ReadSettingsFile(programDir, &unread);
    return unread;
}

WriteResult WriteEncodingSetting(const Path& programDir, FileEncoding encoding) {
    Kept kept;
    kept.encoding = encoding;
    return WriteSettings(programDir, kept);
}

WriteResult WritePluginSetting(const Path& programDir, PluginFormat format) {
    Kept kept;
    kept.plugin = format;
    return WriteSettings(programDir, kept);
}

FileSettings::FileSettings(Path programDir)
    : m_programDir(std::move(programDir)), m_file(SettingsFile(m_programDir)) {
    const std::optional<std::string> bytes = ReadSettingsFile(m_programDir, &m_unread);
    m_current = LastValue<FileEncoding>(bytes, kEncodingKey, EncodingOfName).value_or(FileEncoding::Gbk);
    m_plugin = LastValue<PluginFormat>(bytes, kPluginKey, PluginOfValue).value_or(PluginFormat::Legacy);
    if (const auto folder = LastValue<std::string>(bytes, kCheckFolderKey, PathValue))
        m_checkFolder = PathOfUtf8(*folder);
    m_ignored = LastValue<std::vector<std::string>>(bytes, kIgnoreKey, NamesValue).value_or(m_ignored);
}

WriteResult FileSettings::chooseCheckFolder(const Path& folder) {
    if (folder == m_checkFolder) return {};
    m_checkFolder = folder;
    Kept kept;
    kept.checkFolder = Utf8OfPath(folder);
    // A line end in the path would end the key's line: such a folder holds for this run only.
    if (kept.checkFolder->find_first_of("\r\n") != std::string::npos)
        return std::make_error_code(std::errc::invalid_argument);
    return WriteSettings(m_programDir, kept);
}

WriteResult FileSettings::chooseIgnored(std::vector<std::string> rules) {
    if (rules == m_ignored) return {};
    m_ignored = std::move(rules);
    Kept kept;
    kept.ignored = m_ignored;
    return WriteSettings(m_programDir, kept);
}

WriteResult FileSettings::choose(FileEncoding encoding) {
    if (encoding == m_current) return {};
    m_current = encoding;
    return WriteEncodingSetting(m_programDir, encoding);
}

WriteResult FileSettings::choosePlugin(PluginFormat format) {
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
    if (const WriteResult unkept = setting.choose(kEncodingNames[k].encoding))
        TellUnkept(setting, services, unkept, "文件编码", "编码");
}

void ShowPluginChoice(ComboBox& combo, const FileSettings& setting) {
    std::vector<Text> items;
    int selected = 0;
    for (const PluginName& p : kPluginNames) {
        if (p.format == setting.plugin()) selected = static_cast<int>(items.size());
        items.push_back(Gbk(PluginFormatLabel(p.format)));
    }
    combo.setItems(items);
    combo.setSelection(selected);
}

void ChoosePlugin(const ComboBox& combo, FileSettings& setting, Services& services) {
    const int k = std::max(combo.selection(), 0);
    if (k >= static_cast<int>(std::size(kPluginNames))) return;
    if (const WriteResult unkept = setting.choosePlugin(kPluginNames[k].format))
        TellUnkept(setting, services, unkept, "插件版本", "版本");
}

} // namespace mmg
