#pragma once
// Plain in-memory controls with the exact out-of-range behaviour of the real ones: the controls of
// a form that is never shown (the test that a file holds no more than a form), and of the tests.

#include "core/controls.h"

#include <utility>

namespace mmg {

class MemEditBox : public EditBox {
public:
    explicit MemEditBox(Text t = {}, Colour c = RGB(0, 0, 0)) : m_text(std::move(t)), m_colour(c) {}
    Text text() const override { return m_text; }
    void setText(const Text& t) override { m_text = t; }
    void append(const Text& t) override { m_text += t; }
    Colour textColour() const override { return m_colour; }
    void setTextColour(Colour c) override { m_colour = c; }

private:
    Text m_text;
    Colour m_colour;
};

class MemComboBox : public ComboBox {
public:
    MemComboBox() = default;
    explicit MemComboBox(std::vector<Text> items) : m_items(std::move(items)) {}
    void setItems(const std::vector<Text>& items) override {
        m_items = items;
        m_selection = -1;
    }
    int count() const override { return static_cast<int>(m_items.size()); }
    Text itemText(int index) const override;
    int selection() const override { return m_selection; }
    void setSelection(int index) override;

private:
    std::vector<Text> m_items;
    int m_selection = -1;
};

class MemListBox : public ListBox {
public:
    struct Item {
        Text text;
        std::int32_t value;
        bool operator==(const Item&) const = default;
    };
    void addItem(const Text& text, std::int32_t value = 0) override { m_items.push_back({text, value}); }
    int count() const override { return static_cast<int>(m_items.size()); }
    Text itemText(int index) const override;
    std::int32_t itemValue(int index) const override;
    int selection() const override { return m_selection; }
    void deleteItem(int index) override;
    void clear() override {
        m_items.clear();
        m_selection = -1;
    }
    // What the user does by clicking an item (-1 clears).
    void select(int index) { m_selection = (index >= 0 && index < count()) ? index : -1; }
    const std::vector<Item>& items() const { return m_items; }
    std::vector<Text> texts() const;

private:
    std::vector<Item> m_items;
    int m_selection = -1;
};

// The in-memory controls as a kit for a form's controls (MobControls and the like): each one
// fresh, whatever its name.
struct MemKit {
    using EditBox = MemEditBox;
    using ComboBox = MemComboBox;
    using ListBox = MemListBox;
    MemEditBox edit(const char*) const { return MemEditBox(); }
    MemComboBox combo(const char*) const { return MemComboBox(); }
    MemListBox list(const char*) const { return MemListBox(); }
};

} // namespace mmg
