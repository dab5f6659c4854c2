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

// The item form's controls of one kit, and the form bound to them: the one list of them. The kit
// makes each control, from its name in the window's layout: the Qt adapters over the window's
// widgets (QtKit), in-memory controls (MemKit), or the tests' own.
template <class Kit> class ItemControls {
    Kit m_kit; // first: the controls below are made by it

public:
    explicit ItemControls(Kit kit = Kit()) : m_kit(kit) {}

    typename Kit::EditBox 编辑框_代号 = m_kit.edit("编辑框_代号");
    typename Kit::EditBox 编辑框_物品ID = m_kit.edit("编辑框_物品ID");
    typename Kit::EditBox 编辑框_物品数据值 = m_kit.edit("编辑框_物品数据值");
    typename Kit::EditBox 编辑框_名称 = m_kit.edit("编辑框_名称");
    typename Kit::ComboBox 组合框_颜色a = m_kit.combo("组合框_颜色a");
    typename Kit::EditBox 编辑框_描述 = m_kit.edit("编辑框_描述");
    typename Kit::ComboBox 组合框_颜色b = m_kit.combo("组合框_颜色b");
    typename Kit::ListBox 列表框_描述 = m_kit.list("列表框_描述");
    typename Kit::ComboBox 组合框_附魔 = m_kit.combo("组合框_附魔");
    typename Kit::ListBox 列表框_附魔 = m_kit.list("列表框_附魔");
    typename Kit::ComboBox 组合框_属性 = m_kit.combo("组合框_属性");
    typename Kit::ListBox 列表框_属性 = m_kit.list("列表框_属性");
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

// The state in which the window opens: the sample item "Test" with one lore line, the combo items
// with none chosen, empty enchantment and attribute lists, and the file dialog set to open in the
// folder the writer fills.
void InitItemForm(ItemForm& form, const Path& programDir);

} // namespace mmg
