#pragma once
// The random-spawn form over in-memory controls: a form that is never shown, for taking a
// file apart and writing it again (and the fixture of the tests).

#include "core/memory_controls.h"
#include "spawns/spawn_form.h"

namespace mmg {

using SpawnMemoryForm = SpawnControls<MemKit>;

} // namespace mmg
