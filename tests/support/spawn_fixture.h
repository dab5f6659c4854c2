#pragma once
// A random-spawn form over in-memory controls, in the state in which the window opens.

#include "spawns/spawn_memory_form.h"

#include <type_traits>

namespace mmg::test {

struct SpawnFixture : SpawnMemoryForm {
    explicit SpawnFixture(const Path& programDir = "/nowhere") { InitSpawnForm(form, programDir); }
};
static_assert(!std::is_copy_constructible_v<SpawnFixture> && !std::is_copy_assignable_v<SpawnFixture>);

} // namespace mmg::test
