#pragma once
// The item form over in-memory controls: a form that is never shown, for taking a
// file apart and writing it again (and the fixture of the tests).

#include "core/memory_controls.h"
#include "items/item_form.h"

namespace mmg {

using ItemMemoryForm = ItemControls<MemKit>;

} // namespace mmg
