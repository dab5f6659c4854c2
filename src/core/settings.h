#pragma once
// The settings the program keeps: the encoding of the files it writes, the plugin's format they
// are written in, and the check window's folder and hidden rules. They live in mobforge.ini next to the
// program file, each written only once the user changes it, so a user who never does gets GBK, the 2014
// format and no file of the program's own.

#include "core/controls.h"
#include "core/encoding.h"
#include "core/files.h"
#include "core/plugin_format.h"
#include "core/services.h"

#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace mmg {

inline constexpr std::string_view kSettingsFileName = "mobforge.ini";

Path SettingsFile(const Path& programDir);
// The choice kept in the file; GBK when there is none, or it is damaged or unknown.
FileEncoding ReadEncodingSetting(const Path& programDir);
// The format kept in the file; the 2014 one when there is none, or it is damaged or unknown.
PluginFormat ReadPluginSetting(const Path& programDir);
// The file is the program's own (ReadOwnFile, WriteOwnFile): a link at its name is neither read
// nor written, and only the keys of its section [mobforge] count (and any before a section).
// Why the file is there but was not read (a link at its name, not a regular file), as the user is
// told it; empty when it was read or is missing.
Text WhySettingsUnread(const Path& programDir);
// Keeps the encoding, written as safely as the configuration files; a kept format stays.
WriteResult WriteEncodingSetting(const Path& programDir, FileEncoding encoding);
// Keeps the format the same way; a kept encoding stays.
WriteResult WritePluginSetting(const Path& programDir, PluginFormat format);

// The choices while the program runs, shared by the windows that write and read files.
class FileSettings {
public:
    // The kept choice of the program in programDir.
    explicit FileSettings(Path programDir);
    FileSettings(const FileSettings&) = delete;
    FileSettings& operator=(const FileSettings&) = delete;

    FileEncoding current() const { return m_current; }
    // Sets the choice and keeps it; the choice holds until the program ends even when it could
    // not be kept. The reason when it could not; a choice equal to the current one writes nothing.
    WriteResult choose(FileEncoding encoding);
    PluginFormat plugin() const { return m_plugin; }
    // The same for the format.
    WriteResult choosePlugin(PluginFormat format);
    // The folder the check window checks when the user chose one (CheckFolder=, its UTF-8
    // bytes); empty when none was chosen.
    const Path& checkFolder() const { return m_checkFolder; }
    // Keeps it the same way, the other keys staying; a path with a line end holds for this run
    // only (invalid_argument).
    WriteResult chooseCheckFolder(const Path& folder);
    // The names of the check's rules the window does not show (Ignore=name,name), as kept; a name
    // no rule has is kept all the same, for a program that knows it.
    const std::vector<std::string>& ignored() const { return m_ignored; }
    WriteResult chooseIgnored(std::vector<std::string> rules);
    const Path& file() const { return m_file; }
    // Why the file was there but not read as the program started (WhySettingsUnread); empty else.
    const Text& unread() const { return m_unread; }
    // Whether the user was told that a choice could not be kept; they are told once a run.
    bool toldUnkept() const { return m_toldUnkept; }
    void setToldUnkept() { m_toldUnkept = true; }

private:
    Path m_programDir;
    Path m_file;
    Text m_unread;
    FileEncoding m_current = FileEncoding::Gbk;
    PluginFormat m_plugin = PluginFormat::Legacy;
    Path m_checkFolder;
    std::vector<std::string> m_ignored;
    bool m_toldUnkept = false;
};

// The choice's combo as the window opens: "GBK" and "UTF-8", the current choice selected.
void ShowEncodingChoice(ComboBox& combo, const FileSettings& setting);
// The user picked an item of that combo: it becomes the choice, kept for the next start. When it
// cannot be kept, a message says so, once a run; the choice holds all the same.
void ChooseEncoding(const ComboBox& combo, FileSettings& setting, Services& services);

// The format's combo as the window opens: "2.x（1.7/1.8 服务器）" and "5.x（1.20 起的服务器）", the
// current choice selected.
void ShowPluginChoice(ComboBox& combo, const FileSettings& setting);
// The user picked an item of that combo; as ChooseEncoding. Nothing selected counts as the first.
void ChoosePlugin(const ComboBox& combo, FileSettings& setting, Services& services);

} // namespace mmg
