#pragma once
// The event handler of the command reference window.

#include "core/report_list.h"
#include "core/services.h"

namespace mmg {

// Double-click on either cell: the command of the current row, without its leading blanks, goes
// to the clipboard. No current row: nothing happens.
void CopyCommand(const ReportList& list, Services& services);

} // namespace mmg
