#pragma once
// What the read tests share: the program's allocations counted, one of them made to fail on
// request, controls that mark the moment a form first changes, and long texts. Linked only into
// the programs that ask for it (the library test_reads), since it replaces the global operator
// new.

#include "core/controls.h"
#include "support/memory_controls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <optional>

namespace mmg::test {

// This many two-byte characters: each counts one against a box's bound.
inline Text WideText(int characters) {
    Text t;
    for (int i = 0; i < characters; ++i)
        t += "\xB0\xA1";
    return t;
}

// Allocations through operator new since the program started.
std::uint64_t AllocationCount();
// The n-th allocation from now throws std::bad_alloc; 0: none does.
void FailAllocation(std::uint64_t n);

// The allocation count when a control of the form first changed.
struct ChangeMark {
    std::optional<std::uint64_t> firstChange;
    void note() {
        if (!firstChange) firstChange = AllocationCount();
    }
};

// An edit box that keeps nothing, so that changing it allocates nothing.
class MarkingEditBox : public EditBox {
public:
    explicit MarkingEditBox(ChangeMark& mark) : m_mark(mark) {}
    Text text() const override { return {}; }
    void setText(const Text&) override { m_mark.note(); }
    void append(const Text&) override { m_mark.note(); }
    Colour textColour() const override { return 0; }
    void setTextColour(Colour) override { m_mark.note(); }

private:
    ChangeMark& m_mark;
};

// A combo with its items, as the readers look them up.
class MarkingComboBox : public MemComboBox {
public:
    explicit MarkingComboBox(ChangeMark& mark) : m_mark(mark) {}
    void setItems(const std::vector<Text>& items) override {
        m_mark.note();
        MemComboBox::setItems(items);
    }
    void setSelection(int index) override {
        m_mark.note();
        MemComboBox::setSelection(index);
    }

private:
    ChangeMark& m_mark;
};

// A list that keeps nothing.
class MarkingListBox : public ListBox {
public:
    explicit MarkingListBox(ChangeMark& mark) : m_mark(mark) {}
    void addItem(const Text&, std::int32_t) override { m_mark.note(); }
    int count() const override { return 0; }
    Text itemText(int) const override { return {}; }
    std::int32_t itemValue(int) const override { return -1; }
    int selection() const override { return -1; }
    void deleteItem(int) override { m_mark.note(); }
    void clear() override { m_mark.note(); }

private:
    ChangeMark& m_mark;
};

// The marking controls as a kit for a form's controls (MobControls and the like), all sharing one
// mark.
struct MarkingKit {
    using EditBox = MarkingEditBox;
    using ComboBox = MarkingComboBox;
    using ListBox = MarkingListBox;
    ChangeMark& mark;
    MarkingEditBox edit(const char*) const { return MarkingEditBox(mark); }
    MarkingComboBox combo(const char*) const { return MarkingComboBox(mark); }
    MarkingListBox list(const char*) const { return MarkingListBox(mark); }
};

// The mark, as a base of its own: made before the controls that refer to it.
struct WithChangeMark {
    ChangeMark mark;
};

// A form's controls (Controls: MobControls and the like) that mark its first change.
template <template <class> class Controls> struct MarkedControls : WithChangeMark, Controls<MarkingKit> {
    MarkedControls() : Controls<MarkingKit>(MarkingKit{mark}) {}
};

// Runs read on a fresh Form (a form of marking controls, its ChangeMark named mark) once whole
// (after a first run that makes the texts kept for the program's lifetime), then again with each
// of that run's allocations failing in turn. Whole, the form first changes
// after the read's last allocation; failing, it does not change at all, whether the failure
// escapes (the window then says that memory ran out) or the read gives up on its own.
template <class Form, class Read> void ExpectAnAllocationFailureToLeaveTheFormAlone(const Read& read) {
    std::uint64_t total = 0;
    {
        Form first;
        read(first);
    }
    {
        Form whole;
        const std::uint64_t start = AllocationCount();
        read(whole);
        total = AllocationCount() - start;
        ASSERT_TRUE(whole.mark.firstChange) << "the read changed nothing";
        EXPECT_EQ(AllocationCount() - *whole.mark.firstChange, 0u)
            << "allocations once the form began to change";
    }
    int escaped = 0;
    for (std::uint64_t n = 1; n <= total; ++n) {
        Form f;
        FailAllocation(n);
        try {
            read(f);
        } catch (const std::bad_alloc&) {
            ++escaped;
        }
        FailAllocation(0);
        EXPECT_FALSE(f.mark.firstChange) << "allocation " << n << " of " << total << " failed";
    }
    EXPECT_GT(escaped, 0);
}

} // namespace mmg::test
