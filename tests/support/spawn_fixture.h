#pragma once
// A random-spawn form over in-memory controls, in the state in which the window opens.

#include "spawns/spawn_form.h"
#include "support/memory_controls.h"

namespace mmg::test {

struct SpawnFixture {
    explicit SpawnFixture(const Path& programDir = "/nowhere") { InitSpawnForm(form, programDir); }

    MemEditBox 编辑框_代号;
    MemEditBox 编辑框_怪物代号;
    MemEditBox 编辑框_世界名称;
    MemEditBox 编辑框_几率;
    MemEditBox 编辑框_优先权;
    MemComboBox 组合框_条件;
    MemListBox 列表框_条件;
    FileDialog 通用对话框1;
    SpawnForm form{编辑框_代号,   编辑框_怪物代号, 编辑框_世界名称, 编辑框_几率,
                   编辑框_优先权, 组合框_条件,     列表框_条件,     通用对话框1};
};

} // namespace mmg::test
