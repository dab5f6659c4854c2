#pragma once
// The controls of the item window, named as in its layout.

#include "core/controls.h"

namespace mmg {

struct ItemForm {
    EditBox& 编辑框_代号;
    EditBox& 编辑框_物品ID;
    EditBox& 编辑框_物品数据值;
    EditBox& 编辑框_名称;
    ComboBox& 组合框_颜色a;
    EditBox& 编辑框_描述;
    ComboBox& 组合框_颜色b;
    ListBox& 列表框_描述;
    ComboBox& 组合框_附魔;
    ListBox& 列表框_附魔;
    ComboBox& 组合框_属性;
    ListBox& 列表框_属性;
    FileDialog& 通用对话框1;
};

// The state in which the window opens: the sample item "Test" with one lore line, the combo items
// with none chosen, empty enchantment and attribute lists, and the file dialog set to open in the
// folder the writer fills.
void InitItemForm(ItemForm& form, const Path& programDir);

} // namespace mmg
