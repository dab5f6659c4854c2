#pragma once
// Writing and reading one editor file, telling the user what went wrong.

#include "core/files.h"
#include "core/services.h"

#include <optional>
#include <vector>

namespace mmg {

// Writes content (GBK) to folder/(code + ".yml"). Shows doneMessage only after a real write.
// A refused code is told with its reason; a failed write (a file the user may not write among
// them) is told in a message naming the file, which says the old file is unchanged only when
// there was one and it holds its old text; when a rewrite in place could not put the old text
// back, the message names where it is kept. True when written.
bool WriteConfigFile(Services& services, const Path& folder, const Text& code, const Text& content,
                     const Text& doneMessage);

// PickFile on the dialog, then reads the chosen file as text (PrepareFileText: line ends evened
// out to CR LF). Nothing when the user cancels, or when the file cannot be read or is not text
// the readers take (then a message names it and says why: its size and the bound, UTF-16, NUL
// bytes, the system's reason); the caller leaves the form as it is in both cases.
std::optional<Text> PickAndReadConfigFile(Services& services, FileDialog& dialog);

// What start-up tells the user of the rewrites it finished or undid (RecoverInterruptedRewrites):
// each file and what it now holds; empty when there were none.
Text MessageForInterruptedRewrites(const std::vector<InterruptedRewrite>& rewrites);

} // namespace mmg
