#pragma once
// The monster form over in-memory controls: a form that is never shown, for taking a
// file apart and writing it again (and the fixture of the tests).

#include "core/memory_controls.h"
#include "mobs/mob_form.h"

namespace mmg {

struct MobMemoryForm {
    MobMemoryForm() = default;
    // The controls cannot be copied, and so neither can the form: it refers to them.
    MobMemoryForm(const MobMemoryForm&) = delete;
    MobMemoryForm& operator=(const MobMemoryForm&) = delete;

    MemEditBox 编辑框_代号, 编辑框_名称, 编辑框_血量, 编辑框_伤害;
    MemComboBox 组合框_种类, 组合框_颜色, 组合框_掉落, 组合框_装备, 组合框_属性, 组合框_技能;
    MemListBox 列表框_掉落物品, 列表框_装备, 列表框_属性, 列表框_技能;
    FileDialog 通用对话框1;
    MobForm form{.编辑框_代号 = 编辑框_代号,
                 .组合框_种类 = 组合框_种类,
                 .编辑框_名称 = 编辑框_名称,
                 .组合框_颜色 = 组合框_颜色,
                 .编辑框_血量 = 编辑框_血量,
                 .编辑框_伤害 = 编辑框_伤害,
                 .组合框_掉落 = 组合框_掉落,
                 .列表框_掉落物品 = 列表框_掉落物品,
                 .组合框_装备 = 组合框_装备,
                 .列表框_装备 = 列表框_装备,
                 .组合框_属性 = 组合框_属性,
                 .列表框_属性 = 列表框_属性,
                 .组合框_技能 = 组合框_技能,
                 .列表框_技能 = 列表框_技能,
                 .通用对话框1 = 通用对话框1};
};

} // namespace mmg
