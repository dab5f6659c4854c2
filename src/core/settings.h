#pragma once
// The one setting the program keeps: the encoding of the files it writes. It lives in
// mobforge.ini next to the program file, written only once the user changes the choice, so a
// user who never does gets GBK and no file of the program's own.

#include "core/encoding.h"
#include "core/files.h"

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

private:
    Path m_programDir;
    Path m_file;
    FileEncoding m_current;
};

} // namespace mmg
