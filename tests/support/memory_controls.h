#pragma once
// The in-memory controls, under the names the tests have always used.

#include "core/memory_controls.h"

namespace mmg::test {

using mmg::MemComboBox;
using mmg::MemEditBox;
using mmg::MemListBox;

} // namespace mmg::test
