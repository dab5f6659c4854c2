/*
 * Puts the form into its starting state: default texts, filled combos, empty lists and the
 * dialog's folder. Running it again discards what the user entered.
 */
#include "mobs/mob_form.h"

#include "core/colour.h"
#include "core/gbk.h"
#include "core/services.h"
#include "mobs/mob_catalogues.h"
#include "mobs/mob_folder.h"

namespace mmg {

void InitMobForm(MobForm& form, const Path& programDir) {
    static const Text initialName = Gbk("&c烈焰人");
    const Colour black = RGB(0, 0, 0);
    struct Box {
        EditBox& box;
        Text text;
    };
    // Box holds a reference to its control, so setText in the loop reaches the form's own boxes;
    // only the text is copied.
    for (auto& [box, text] : {Box{form.编辑框_代号, "Test"}, Box{form.编辑框_名称, initialName},
                              Box{form.编辑框_血量, "30"}, Box{form.编辑框_伤害, "15"}}) {
        box.setText(text);
        box.setTextColour(black);
    }

    SetChoices(form.组合框_种类, MonsterTypeItems());
    SetChoices(form.组合框_颜色, ColourItems());
    SetChoices(form.组合框_掉落, DropKindItems());
    SetChoices(form.组合框_装备, EquipmentSlotItems());
    SetChoices(form.组合框_属性, OptionItems());
    SetChoices(form.组合框_技能, SkillItems());

    for (ListBox* list : {&form.列表框_掉落物品, &form.列表框_装备, &form.列表框_属性, &form.列表框_技能})
        list->clear();

    InitFileDialog(form.通用对话框1, MobsFolder(programDir));
}

} // namespace mmg
