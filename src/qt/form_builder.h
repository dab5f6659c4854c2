#pragma once
// The one way a window makes its controls and wires its events. A control is created, named,
// placed and given its font in one call; every edit box gets the entry filter and no length cut,
// so no window can forget either. Every event runs its handler through RunHandler.

#include "core/services.h"

#include <QRect>

#include <functional>
#include <initializer_list>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace mmg {

// A line edit as every box and prompt of the program has it: no maximum length (Qt's default of
// 32,767 would cut longer texts silently) and the entry filter (typing limited by filter and
// maxTyped; characters that GBK cannot hold and control characters refused, typed or pasted).
QLineEdit* NewLineEdit(QWidget* parent, InputFilter filter = InputFilter::None, int maxTyped = 0);

class FormBuilder {
public:
    explicit FormBuilder(QWidget* parent) : m_parent(parent) {}

    // fontPixels: the layout's face at that height; 0 for the system's default font.
    QLabel* label(const char* name, const char* text, QRect at, int fontPixels = 12) const;
    QLineEdit* edit(const char* name, QRect at, InputFilter filter = InputFilter::None,
                    int maxTyped = 0) const;
    // Pick-only: not editable, items in the given order.
    QComboBox* combo(const char* name, QRect at) const;
    // Never sorted: the order of adding.
    QListWidget* list(const char* name, QRect at) const;
    QPushButton* button(const char* name, const char* text, QRect at, int fontPixels = 12) const;
    struct Column {
        const char* title;
        int width;
    };
    // A flat report list: rows of cells under fixed columns, one row selected at a time, not
    // sorted, not editable.
    QTreeWidget* report(const char* name, QRect at, std::initializer_list<Column> columns) const;
    QGroupBox* group(const char* name, const char* title, QRect at, int fontPixels = 12) const;
    // A builder for the controls inside a group box, placed relative to it.
    FormBuilder inside(QWidget* group) const { return FormBuilder(group); }

private:
    QWidget* m_parent;
};

using Handler = std::function<void(Services&)>;

// Runs one handler of window with services whose dialogs are centred on it. The window is not
// deleted while the handler runs (its prompts are modal loops inside it): a close asked for in
// the meantime is carried out once the handler has returned. An allocation failure ends the
// handler with a message instead of ending the program.
void RunHandler(QWidget* window, const Handler& handler);

// A click on button, a pick in combo or a double-click on a row runs handler through RunHandler.
void OnClick(QPushButton* button, QWidget* window, Handler handler);
void OnPick(QComboBox* combo, QWidget* window, Handler handler);
void OnDoubleClick(QTreeWidget* report, QWidget* window, Handler handler);

} // namespace mmg
