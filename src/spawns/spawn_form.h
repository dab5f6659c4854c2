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

// The state in which the window opens: default texts, the condition items with none chosen, an
// empty condition list, and the file dialog set to open in the folder the writer fills.
void InitSpawnForm(SpawnForm& form, const Path& programDir);

} // namespace mmg
