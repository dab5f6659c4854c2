#pragma once
// The monster form over in-memory controls: a form that is never shown, for taking a
// file apart and writing it again (and the fixture of the tests).

#include "core/memory_controls.h"
#include "mobs/mob_form.h"

namespace mmg {

using MobMemoryForm = MobControls<MemKit>;

} // namespace mmg
