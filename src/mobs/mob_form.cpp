#include "mobs/mob_form.h"

#include "core/colour.h"
#include "core/gbk.h"
#include "core/services.h"
#include "mobs/mob_catalogues.h"

namespace mmg {

namespace {

void SetItems(ComboBox& combo, const std::vector<Text>& items) {
    combo.setItems(items);
    combo.setSelection(-1);
}

} // namespace

void InitMobForm(MobForm& form, const Path& programDir) {
    static const Text initialName = Gbk("&c烈焰人");
    const Colour black = RGB(0, 0, 0);
    struct Box {
        EditBox& box;
        Text text;
    };
    for (auto& [box, text] : {Box{form.编辑框_代号, "Test"}, Box{form.编辑框_名称, initialName},
                              Box{form.编辑框_血量, "30"}, Box{form.编辑框_伤害, "15"}}) {
        box.setText(text);
        box.setTextColour(black);
    }

    SetItems(form.组合框_种类, MonsterTypeItems());
    SetItems(form.组合框_颜色, ColourItems());
    SetItems(form.组合框_掉落, DropKindItems());
    SetItems(form.组合框_装备, EquipmentSlotItems());
    SetItems(form.组合框_属性, OptionItems());
    SetItems(form.组合框_技能, SkillItems());

    for (ListBox* list : {&form.列表框_掉落物品, &form.列表框_装备, &form.列表框_属性, &form.列表框_技能})
        list->clear();

    // The window's created handler: the dialog offers monster files from the Mobs folder.
    form.通用对话框1.filter = ConfigFileFilter();
    form.通用对话框1.initialFolder = MobsFolder(programDir);
    form.通用对话框1.fileName.clear();
}

} // namespace mmg
