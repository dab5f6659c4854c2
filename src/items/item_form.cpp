/*
 * Puts the item form into its opening state through the control interfaces alone, so it works for
 * any kit's controls. The default texts are converted once and reused by later calls.
 */
#include "items/item_form.h"

#include "core/colour.h"
#include "core/gbk.h"
#include "core/services.h"
#include "items/item_catalogues.h"
#include "items/item_folder.h"

namespace mmg {

void InitItemForm(ItemForm& form, const Path& programDir) {
    static const Text kCode = Gbk("Test");
    static const Text kId = Gbk("276");
    static const Text kData = Gbk("0");
    static const Text kName = Gbk("&b钻石剑");
    static const Text kLore = Gbk("&c强大的宝剑");
    static const std::vector<Text> kAttributes = AttributeItems();

    form.编辑框_代号.setText(kCode);
    form.编辑框_物品ID.setText(kId);
    form.编辑框_物品数据值.setText(kData);
    form.编辑框_名称.setText(kName);
    form.编辑框_描述.setText({});
    // The name box is left out because it gets its own dark blue just below.
    for (EditBox* box : {&form.编辑框_代号, &form.编辑框_物品ID, &form.编辑框_物品数据值, &form.编辑框_描述})
        box->setTextColour(RGB(0, 0, 0));
    form.编辑框_名称.setTextColour(RGB(0, 0, 128));

    SetChoices(form.组合框_颜色a, ColourItems());
    SetChoices(form.组合框_颜色b, ColourItems());
    SetChoices(form.组合框_附魔, EnchantmentItems());
    SetChoices(form.组合框_属性, kAttributes);

    // Cleared first, so a repeated call leaves one sample line instead of adding another.
    form.列表框_描述.clear();
    form.列表框_描述.addItem(kLore);
    form.列表框_附魔.clear();
    form.列表框_属性.clear();

    InitFileDialog(form.通用对话框1, ItemsFolder(programDir));
}

} // namespace mmg
