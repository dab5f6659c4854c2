#pragma once
// A report list of rows and columns (the command reference), as a handler sees it.

#include "core/text.h"

namespace mmg {

class ReportList {
public:
    virtual ~ReportList() = default;
    // The row the user has chosen, -1 when none.
    virtual int currentRow() const = 0;
    // Empty when out of range.
    virtual Text cellText(int row, int column) const = 0;
};

} // namespace mmg
