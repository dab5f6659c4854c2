#pragma once
// Writing and reading one editor file, telling the user what went wrong.

#include "core/encoding.h"
#include "core/files.h"
#include "core/services.h"

#include <optional>

namespace mmg {

// Writes content (GBK) to folder/(code + ".yml"), in the encoding. Shows doneMessage only after a
// real write.
// A refused code is told with its reason; a failed write (a file the user may not write among
// them) is told in a message naming the file, which says the old file is unchanged only when
// there was one. Nothing is written then. True when written.
bool WriteConfigFile(Services& services, const Path& folder, const Text& code, const Text& content,
                     const Text& doneMessage, FileEncoding encoding = FileEncoding::Gbk);

// PickFile on the dialog, then reads the chosen file as text (PrepareFileText: line ends evened
// out to CR LF). Nothing when the user cancels, or when the file cannot be read or is not text
// the readers take (then a message names it and says why: its size and the bound, UTF-16, NUL
// bytes, the system's reason); the caller leaves the form as it is in both cases.
std::optional<Text> PickAndReadConfigFile(Services& services, FileDialog& dialog);

} // namespace mmg
