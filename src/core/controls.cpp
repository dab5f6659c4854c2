#include "core/controls.h"

namespace mmg {

void SetChoices(ComboBox& combo, const std::vector<Text>& items) {
    combo.setItems(items);
    combo.setSelection(-1);
}

// With nothing selected the selection is -1, which deleteItem ignores.
void DeleteSelected(ListBox& list) {
    list.deleteItem(list.selection());
}

} // namespace mmg
