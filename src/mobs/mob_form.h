#pragma once
// The monster window's controls as the handlers see them, named after the window's layout.

#include "core/controls.h"
#include "core/files.h"

namespace mmg {

struct MobForm {
    EditBox& 编辑框_代号;
    ComboBox& 组合框_种类;
    EditBox& 编辑框_名称;
    ComboBox& 组合框_颜色;
    EditBox& 编辑框_血量;
    EditBox& 编辑框_伤害;
    ComboBox& 组合框_掉落;
    ListBox& 列表框_掉落物品;
    ComboBox& 组合框_装备;
    ListBox& 列表框_装备;
    ComboBox& 组合框_属性;
    ListBox& 列表框_属性;
    ComboBox& 组合框_技能;
    ListBox& 列表框_技能;
    FileDialog& 通用对话框1;
};

// The state of a freshly opened window: texts, combo items with nothing selected, empty lists,
// black text, and the file dialog opening in the Mobs folder.
void InitMobForm(MobForm& form, const Path& programDir);

} // namespace mmg
