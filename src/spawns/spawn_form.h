#pragma once
// The controls of the random-spawn window, named as in its layout.

#include "core/controls.h"

namespace mmg {

struct SpawnForm {
    EditBox& 编辑框_代号;
    EditBox& 编辑框_怪物代号;
    EditBox& 编辑框_世界名称;
    EditBox& 编辑框_几率;
    EditBox& 编辑框_优先权;
    ComboBox& 组合框_条件;
    ListBox& 列表框_条件;
    FileDialog& 通用对话框1;
};

// The random-spawn form's controls of one kit, and the form bound to them: the one list of them.
// The kit makes each control, from its name in the window's layout: the Qt adapters over the
// window's widgets (QtKit), in-memory controls (MemKit), or the tests' own.
template <class Kit> class SpawnControls {
    Kit m_kit; // first: the controls below are made by it

public:
    explicit SpawnControls(Kit kit = Kit()) : m_kit(kit) {}

    typename Kit::EditBox 编辑框_代号 = m_kit.edit("编辑框_代号");
    typename Kit::EditBox 编辑框_怪物代号 = m_kit.edit("编辑框_怪物代号");
    typename Kit::EditBox 编辑框_世界名称 = m_kit.edit("编辑框_世界名称");
    typename Kit::EditBox 编辑框_几率 = m_kit.edit("编辑框_几率");
    typename Kit::EditBox 编辑框_优先权 = m_kit.edit("编辑框_优先权");
    typename Kit::ComboBox 组合框_条件 = m_kit.combo("组合框_条件");
    typename Kit::ListBox 列表框_条件 = m_kit.list("列表框_条件");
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

// The state in which the window opens: default texts, the condition items with none chosen, an
// empty condition list, and the file dialog set to open in the folder the writer fills.
void InitSpawnForm(SpawnForm& form, const Path& programDir);

} // namespace mmg
