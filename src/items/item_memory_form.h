#pragma once
// The item form over in-memory controls: a form that is never shown, for taking a
// file apart and writing it again (and the fixture of the tests).

#include "core/memory_controls.h"
#include "items/item_form.h"

namespace mmg {

struct ItemMemoryForm {
    ItemMemoryForm() = default;
    // The controls cannot be copied, and so neither can the form: it refers to them.
    ItemMemoryForm(const ItemMemoryForm&) = delete;
    ItemMemoryForm& operator=(const ItemMemoryForm&) = delete;

    MemEditBox 编辑框_代号, 编辑框_物品ID, 编辑框_物品数据值, 编辑框_名称, 编辑框_描述;
    MemComboBox 组合框_颜色a, 组合框_颜色b, 组合框_附魔, 组合框_属性;
    MemListBox 列表框_描述, 列表框_附魔, 列表框_属性;
    FileDialog 通用对话框1;
    ItemForm form{.编辑框_代号 = 编辑框_代号,
                  .编辑框_物品ID = 编辑框_物品ID,
                  .编辑框_物品数据值 = 编辑框_物品数据值,
                  .编辑框_名称 = 编辑框_名称,
                  .组合框_颜色a = 组合框_颜色a,
                  .编辑框_描述 = 编辑框_描述,
                  .组合框_颜色b = 组合框_颜色b,
                  .列表框_描述 = 列表框_描述,
                  .组合框_附魔 = 组合框_附魔,
                  .列表框_附魔 = 列表框_附魔,
                  .组合框_属性 = 组合框_属性,
                  .列表框_属性 = 列表框_属性,
                  .通用对话框1 = 通用对话框1};
};

} // namespace mmg
