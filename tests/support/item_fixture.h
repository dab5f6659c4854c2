#pragma once
// An item form over in-memory controls, in the state in which the window opens.

#include "items/item_form.h"
#include "support/memory_controls.h"

#include <type_traits>
#include <vector>

namespace mmg::test {

// Everything a user can see in the item form, for comparing a form before and after an action.
struct ItemFormState {
    std::vector<Text> texts;
    std::vector<Colour> colours;
    std::vector<int> selections;
    std::vector<std::vector<MemListBox::Item>> lists;
    bool operator==(const ItemFormState&) const = default;
};

struct ItemFixture {
    explicit ItemFixture(const Path& programDir = "/nowhere") { InitItemForm(form, programDir); }

    ItemFormState state() const {
        ItemFormState s;
        for (const MemEditBox* box :
             {&编辑框_代号, &编辑框_物品ID, &编辑框_物品数据值, &编辑框_名称, &编辑框_描述}) {
            s.texts.push_back(box->text());
            s.colours.push_back(box->textColour());
        }
        for (const MemComboBox* combo : {&组合框_颜色a, &组合框_颜色b, &组合框_附魔, &组合框_属性})
            s.selections.push_back(combo->selection());
        for (const MemListBox* list : {&列表框_描述, &列表框_附魔, &列表框_属性}) {
            s.selections.push_back(list->selection());
            s.lists.push_back(list->items());
        }
        return s;
    }

    // The controls cannot be copied, and so neither can the fixture: its form refers to them.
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
static_assert(!std::is_copy_constructible_v<ItemFixture> && !std::is_copy_assignable_v<ItemFixture>);

} // namespace mmg::test
