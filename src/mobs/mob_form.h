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

// The monster form's controls of one kit, and the form bound to them: the one list of them. The
// kit makes each control, from its name in the window's layout: the Qt adapters over the
// window's widgets (QtKit), in-memory controls (MemKit), or the tests' own.
template <class Kit> class MobControls {
    Kit m_kit; // first: the controls below are made by it

public:
    explicit MobControls(Kit kit = Kit()) : m_kit(kit) {}

    typename Kit::EditBox 编辑框_代号 = m_kit.edit("编辑框_代号");
    typename Kit::ComboBox 组合框_种类 = m_kit.combo("组合框_种类");
    typename Kit::EditBox 编辑框_名称 = m_kit.edit("编辑框_名称");
    typename Kit::ComboBox 组合框_颜色 = m_kit.combo("组合框_颜色");
    typename Kit::EditBox 编辑框_血量 = m_kit.edit("编辑框_血量");
    typename Kit::EditBox 编辑框_伤害 = m_kit.edit("编辑框_伤害");
    typename Kit::ComboBox 组合框_掉落 = m_kit.combo("组合框_掉落");
    typename Kit::ListBox 列表框_掉落物品 = m_kit.list("列表框_掉落物品");
    typename Kit::ComboBox 组合框_装备 = m_kit.combo("组合框_装备");
    typename Kit::ListBox 列表框_装备 = m_kit.list("列表框_装备");
    typename Kit::ComboBox 组合框_属性 = m_kit.combo("组合框_属性");
    typename Kit::ListBox 列表框_属性 = m_kit.list("列表框_属性");
    typename Kit::ComboBox 组合框_技能 = m_kit.combo("组合框_技能");
    typename Kit::ListBox 列表框_技能 = m_kit.list("列表框_技能");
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

// The state of a freshly opened window: texts, combo items with nothing selected, empty lists,
// black text, and the file dialog opening in the Mobs folder.
void InitMobForm(MobForm& form, const Path& programDir);

} // namespace mmg
