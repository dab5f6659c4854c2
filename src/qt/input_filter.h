#pragma once
// The typed-character filter of a line edit: acts on key presses (and input-method commits)
// only, so text set or pasted by the program is never cut. Also refuses, visibly, any typed or
// pasted character that GBK cannot hold and any control character (a zero byte, a line break, a
// tab). Windows make their boxes through NewLineEdit, which installs it.

#include "core/services.h"

class QLineEdit;

namespace mmg {

// maxTyped 0 means no limit; the limit applies to typing only.
void InstallInputFilter(QLineEdit* edit, InputFilter filter, int maxTyped = 0);

} // namespace mmg
