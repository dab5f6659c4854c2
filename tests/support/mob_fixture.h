#pragma once
// A monster form over in-memory controls, in the state of a freshly opened window.

#include "mobs/mob_memory_form.h"

#include <type_traits>

namespace mmg::test {

struct MobFixture : MobMemoryForm {
    explicit MobFixture(const Path& programDir = "/nonexistent-program-dir") {
        InitMobForm(form, programDir);
    }
};
static_assert(!std::is_copy_constructible_v<MobFixture> && !std::is_copy_assignable_v<MobFixture>);

} // namespace mmg::test
