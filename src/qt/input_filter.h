#pragma once
// The typed-character filter of a line edit: acts on key presses (and input-method commits)
// only, so text set or pasted by the program is never cut. Also refuses, visibly and whole, any
// typed or pasted text with a character that may not be entered (a control character such as a
// zero byte, a line break or a tab; one that GBK cannot hold; "€"), naming the first such
// character, and any that would make the box longer than kMaxBoxCharacters. Line ends at the end
// of a pasted text are dropped. Windows make their boxes through NewLineEdit, which installs it.

#include "core/services.h"

class QLineEdit;

namespace mmg {

// maxTyped 0 means no limit; the limit applies to typing only.
void InstallInputFilter(QLineEdit* edit, InputFilter filter, int maxTyped = 0);

} // namespace mmg
