/*
 * Item lookups outside the range give an empty text or -1, and the selection stays either -1 or a
 * valid index.
 */
#include "core/memory_controls.h"

namespace mmg {

Text MemComboBox::itemText(int index) const {
    return (index >= 0 && index < count()) ? m_items[static_cast<std::size_t>(index)] : Text{};
}

// An index past the end selects the last item: with 3 items, 7 gives 2.
void MemComboBox::setSelection(int index) {
    if (m_items.empty() || index < 0)
        m_selection = -1;
    else
        m_selection = index >= count() ? count() - 1 : index;
}

Text MemListBox::itemText(int index) const {
    return (index >= 0 && index < count()) ? m_items[static_cast<std::size_t>(index)].text : Text{};
}

// An item may itself hold -1, so that result alone does not prove a bad index.
std::int32_t MemListBox::itemValue(int index) const {
    return (index >= 0 && index < count()) ? m_items[static_cast<std::size_t>(index)].value : -1;
}

// Deleting any item clears the selection, as later items move down one; a bad index changes
// nothing.
void MemListBox::deleteItem(int index) {
    if (index < 0 || index >= count()) return;
    m_items.erase(m_items.begin() + index);
    m_selection = -1;
}

std::vector<Text> MemListBox::texts() const {
    std::vector<Text> out;
    out.reserve(m_items.size());
    for (const auto& item : m_items)
        out.push_back(item.text);
    return out;
}

} // namespace mmg
