#pragma once
// The one setting the program keeps: the encoding of the files it writes. It lives in
// mobforge.ini next to the program file, written only once the user changes the choice, so a
// user who never does gets GBK and no file of the program's own.

#include "core/controls.h"
#include "core/encoding.h"
#include "core/files.h"
#include "core/services.h"

#include <string_view>
#include <system_error>

namespace mmg {

inline constexpr std::string_view kSettingsFileName = "mobforge.ini";

Path SettingsFile(const Path& programDir);
// The choice kept in the file; GBK when there is none, or it is damaged or unknown.
FileEncoding ReadEncodingSetting(const Path& programDir);
// Keeps the choice, written as safely as the configuration files.
std::error_code WriteEncodingSetting(const Path& programDir, FileEncoding encoding);

// The choice while the program runs, shared by the windows that write and read files.
class EncodingSetting {
public:
    // The kept choice of the program in programDir.
    explicit EncodingSetting(Path programDir);
    EncodingSetting(const EncodingSetting&) = delete;
    EncodingSetting& operator=(const EncodingSetting&) = delete;

    FileEncoding current() const { return m_current; }
    // Sets the choice and keeps it; the choice holds until the program ends even when it could
    // not be kept. The reason when it could not; a choice equal to the current one writes nothing.
    std::error_code choose(FileEncoding encoding);
    const Path& file() const { return m_file; }
    // Whether the user was told that the choice could not be kept; they are told once a run.
    bool toldUnkept() const { return m_toldUnkept; }
    void setToldUnkept() { m_toldUnkept = true; }

private:
    Path m_programDir;
    Path m_file;
    FileEncoding m_current;
    bool m_toldUnkept = false;
};

// The choice's combo as the window opens: "GBK" and "UTF-8", the current choice selected.
void ShowEncodingChoice(ComboBox& combo, const EncodingSetting& setting);
// The user picked an item of that combo: it becomes the choice, kept for the next start. When it
// cannot be kept, a message says so, once a run; the choice holds all the same.
void ChooseEncoding(const ComboBox& combo, EncodingSetting& setting, Services& services);

} // namespace mmg
