#pragma once
// The system's reasons in the check's own words: a finding or a message is Chinese throughout,
// never "Permission denied" inside a Chinese sentence.

#include "core/text.h"

#include <system_error>

namespace mmg::check {

// Why a file or folder could not be opened or read, GBK, without a closing stop; the error's
// number for a reason the table does not know.
Text ReasonOfSystemError(const std::error_code& error);

// Why a folder without any of the plugin's folders is not checked (NotPluginFolder), GBK, without
// a closing stop.
Text NotPluginFolderReason();
// Why a folder reached through another user's link is not checked (LinkNotFollowedError), GBK,
// without a closing stop.
Text LinkNotFollowedReason();

} // namespace mmg::check
