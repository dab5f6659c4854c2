#pragma once
// The random-spawn form over in-memory controls: a form that is never shown, for taking a
// file apart and writing it again (and the fixture of the tests).

#include "core/memory_controls.h"
#include "spawns/spawn_form.h"

namespace mmg {

struct SpawnMemoryForm {
    SpawnMemoryForm() = default;
    // The controls cannot be copied, and so neither can the form: it refers to them.
    SpawnMemoryForm(const SpawnMemoryForm&) = delete;
    SpawnMemoryForm& operator=(const SpawnMemoryForm&) = delete;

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

} // namespace mmg
