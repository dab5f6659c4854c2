#pragma once
// An item form over in-memory controls, in the state in which the window opens.

#include "items/item_memory_form.h"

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

struct ItemFixture : ItemMemoryForm {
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
};
static_assert(!std::is_copy_constructible_v<ItemFixture> && !std::is_copy_assignable_v<ItemFixture>);

} // namespace mmg::test
