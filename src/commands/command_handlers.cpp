#include "commands/command_handlers.h"

namespace mmg {

void CopyCommand(const ReportList& list, Services& services) {
    const int row = list.currentRow();
    if (row < 0) return;
    // Always the command cell, whichever cell was double-clicked.
    services.copyToClipboard(TrimLeadingSpaces(list.cellText(row, 0)));
}

} // namespace mmg
