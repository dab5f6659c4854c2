/*
 * Puts the opening state into the form's controls; the condition list is emptied, so calling it on
 * a form in use drops its conditions too.
 */
#include "spawns/spawn_form.h"

#include "core/services.h"
#include "spawns/spawn_catalogues.h"
#include "spawns/spawn_folder.h"

namespace mmg {

void InitSpawnForm(SpawnForm& form, const Path& programDir) {
    form.编辑框_代号.setText("TestRandom");
    form.编辑框_怪物代号.setText("Test");
    form.编辑框_世界名称.setText("world");
    form.编辑框_几率.setText("0.1");
    form.编辑框_优先权.setText("1");
    SetChoices(form.组合框_条件, ConditionItems());
    form.列表框_条件.clear();
    InitFileDialog(form.通用对话框1, SpawnsFolder(programDir));
}

} // namespace mmg
