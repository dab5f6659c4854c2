#pragma once
// A random-spawn form over in-memory controls, in the state in which the window opens.

#include "spawns/spawn_form.h"
#include "support/memory_controls.h"

#include <type_traits>

namespace mmg::test {

struct SpawnFixture {
    explicit SpawnFixture(const Path& programDir = "/nowhere") { InitSpawnForm(form, programDir); }

    // The controls cannot be copied, and so neither can the fixture: its form refers to them.
    MemEditBox 编辑框_代号, 编辑框_怪物代号, 编辑框_世界名称, 编辑框_几率, 编辑框_优先权;
    MemComboBox 组合框_条件;
    MemListBox 列表框_条件;
    FileDialog 通用对话框1;
    SpawnForm form{.编辑框_代号 = 编辑框_代号,
                   .编辑框_怪物代号 = 编辑框_怪物代号,
                   .编辑框_世界名称 = 编辑框_世界名称,
                   .编辑框_几率 = 编辑框_几率,
                   .编辑框_优先权 = 编辑框_优先权,
                   .组合框_条件 = 组合框_条件,
                   .列表框_条件 = 列表框_条件,
                   .通用对话框1 = 通用对话框1};
};
static_assert(!std::is_copy_constructible_v<SpawnFixture> && !std::is_copy_assignable_v<SpawnFixture>);

} // namespace mmg::test
