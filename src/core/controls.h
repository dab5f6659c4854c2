#pragma once
// The controls that handlers read and write, as small interfaces: plain in-memory objects in the
// tests, Qt widgets in the program. Indexes are 0-based.

#include "core/files.h"
#include "core/text.h"

#include <cstdint>
#include <vector>

namespace mmg {

using Colour = std::uint32_t;
constexpr Colour RGB(int r, int g, int b) {
    return static_cast<Colour>(r) + 256u * static_cast<Colour>(g) + 65536u * static_cast<Colour>(b);
}

class EditBox {
public:
    EditBox() = default;
    // A control is one thing on screen or in a test; a copy would be a second one.
    EditBox(const EditBox&) = delete;
    EditBox& operator=(const EditBox&) = delete;
    virtual ~EditBox() = default;
    virtual Text text() const = 0;
    virtual void setText(const Text& t) = 0;
    // Inserts at the end whatever the caret position, and scrolls to show it.
    virtual void append(const Text& t) = 0;
    virtual Colour textColour() const = 0;
    // The whole text is drawn in this one colour.
    virtual void setTextColour(Colour c) = 0;
};

class ComboBox {
public:
    ComboBox() = default;
    // A control is one thing on screen or in a test; a copy would be a second one.
    ComboBox(const ComboBox&) = delete;
    ComboBox& operator=(const ComboBox&) = delete;
    virtual ~ComboBox() = default;
    virtual void setItems(const std::vector<Text>& items) = 0;
    virtual int count() const = 0;
    // Empty when out of range.
    virtual Text itemText(int index) const = 0;
    // -1 when nothing is selected.
    virtual int selection() const = 0;
    // Beyond the last item selects the last; -1 or below clears; on an empty combo nothing.
    virtual void setSelection(int index) = 0;
};

class ListBox {
public:
    ListBox() = default;
    // A control is one thing on screen or in a test; a copy would be a second one.
    ListBox(const ListBox&) = delete;
    ListBox& operator=(const ListBox&) = delete;
    virtual ~ListBox() = default;
    // Appends at the end; the new item is not selected.
    virtual void addItem(const Text& text, std::int32_t value = 0) = 0;
    virtual int count() const = 0;
    // Empty when out of range.
    virtual Text itemText(int index) const = 0;
    // -1 when out of range.
    virtual std::int32_t itemValue(int index) const = 0;
    // -1 when none.
    virtual int selection() const = 0;
    // Nothing happens out of range (-1 in particular). Afterwards no item is selected.
    virtual void deleteItem(int index) = 0;
    virtual void clear() = 0;
};

// The state of a window's file-open dialog.
struct FileDialog {
    Text filter;        // description "|" pattern, as GBK
    Path initialFolder; // where the dialog opens until a file was chosen
    Path fileName;      // the chosen file; offered again the next time
};

// Gives the combo these items with none of them selected, as every combo is when a window opens.
void SetChoices(ComboBox& combo, const std::vector<Text>& items);
// Deletes the selected item of a list; nothing when none is selected.
void DeleteSelected(ListBox& list);

} // namespace mmg
