#pragma once
// Qt widgets behind the control interfaces. Each adapter keeps the exact bytes that the program
// set, so a text that went into a control comes back byte for byte, even one that is not valid
// GBK; what the user typed is encoded when it is read.

#include "core/controls.h"
#include "core/report_list.h"
#include "core/services.h"

#include <QString>
#include <vector>

class QLineEdit;
class QComboBox;
class QListWidget;
class QTreeWidget;
class QWidget;

namespace mmg {

QString ToQString(const Text& gbk);
// The GBK form of a Qt string; characters without one never get into a box (see the filter), so
// the result is exact for anything that a control can hold.
Text FromQString(const QString& s);

class QtEditBox : public EditBox {
public:
    explicit QtEditBox(QLineEdit* edit);
    Text text() const override;
    void setText(const Text& t) override;
    void append(const Text& t) override;
    Colour textColour() const override;
    void setTextColour(Colour c) override;
    QLineEdit* widget() const { return m_edit; }

private:
    QLineEdit* m_edit;
    Text m_bytes;    // what the program set last
    QString m_shown; // how it was shown; if the widget still shows this, m_bytes is the text
    Colour m_colour; // the palette's text colour, as last set
};

class QtComboBox : public ComboBox {
public:
    explicit QtComboBox(QComboBox* combo);
    void setItems(const std::vector<Text>& items) override;
    int count() const override;
    Text itemText(int index) const override;
    int selection() const override;
    void setSelection(int index) override;
    QComboBox* widget() const { return m_combo; }

private:
    QComboBox* m_combo;
    std::vector<Text> m_items;
};

class QtListBox : public ListBox {
public:
    explicit QtListBox(QListWidget* list);
    void addItem(const Text& text, std::int32_t value = 0) override;
    int count() const override;
    Text itemText(int index) const override;
    std::int32_t itemValue(int index) const override;
    int selection() const override;
    void deleteItem(int index) override;
    void clear() override;
    QListWidget* widget() const { return m_list; }

private:
    QListWidget* m_list;
};

// The Qt adapters as a kit for a form's controls (MobControls and the like): each over the widget
// of its name among the window's, as the FormBuilder named it. A name without its widget is a
// programming error and aborts.
class QtKit {
public:
    using EditBox = QtEditBox;
    using ComboBox = QtComboBox;
    using ListBox = QtListBox;
    explicit QtKit(QWidget* window) : m_window(window) {}
    QtEditBox edit(const char* name) const;
    QtComboBox combo(const char* name) const;
    QtListBox list(const char* name) const;

private:
    QWidget* m_window;
};

// A flat QTreeWidget as a report list: rows of cells, each keeping the bytes it was given.
class QtReportList : public ReportList {
public:
    explicit QtReportList(QTreeWidget* tree);
    int currentRow() const override;
    Text cellText(int row, int column) const override;
    void addRow(const std::vector<Text>& cells);
    QTreeWidget* widget() const { return m_tree; }

private:
    QTreeWidget* m_tree;
};

} // namespace mmg
