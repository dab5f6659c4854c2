#include "core/controls.h"

namespace mmg {

// With nothing selected the selection is -1, which deleteItem ignores.
void DeleteSelected(ListBox& list) {
    list.deleteItem(list.selection());
}

} // namespace mmg
