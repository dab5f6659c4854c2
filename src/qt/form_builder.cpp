#include "qt/form_builder.h"

#include "core/gbk.h"
#include "qt/input_filter.h"
#include "qt/qt_services.h"
#include "qt/window_frame.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTreeWidget>

#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace mmg {

namespace {

template <class Widget> Widget* Placed(Widget* w, const char* name, QRect at, int fontPixels) {
    Place(w, name, at.x(), at.y(), at.width(), at.height(), fontPixels);
    return w;
}

// Counts the handlers of one window that are running and holds back a close that arrives while
// any is: the handler's stack holds its dialogs and the form, and a window deleted under them
// takes the program down.
class HandlerGuard : public QObject {
public:
    explicit HandlerGuard(QWidget* window) : QObject(window), m_window(window) {
        setObjectName(QStringLiteral("handlerGuard"));
        window->installEventFilter(this);
    }

    static HandlerGuard* Of(QWidget* window) {
        if (auto* guard =
                window->findChild<HandlerGuard*>(QStringLiteral("handlerGuard"), Qt::FindDirectChildrenOnly))
            return guard;
        return new HandlerGuard(window); // owned by the window
    }

    void enter() { ++m_running; }
    // Carries out a close that was held back once the last running handler has returned.
    void leave() {
        if (--m_running > 0 || !m_closeWanted) return;
        m_closeWanted = false;
        m_window->close();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window || event->type() != QEvent::Close || m_running == 0) return false;
        m_closeWanted = true;
        event->ignore();
        return true;
    }

private:
    QWidget* m_window;
    int m_running = 0;
    bool m_closeWanted = false;
};

// The message itself needs memory; without it the handler just ends.
void TellOutOfMemory(Services& services) noexcept {
    try {
        services.showMessage(Gbk("内存不足，操作没有完成。"));
    } catch (...) {
    }
}

} // namespace

QLineEdit* NewLineEdit(QWidget* parent, InputFilter filter, int maxTyped) {
    auto* edit = new QLineEdit(parent);
    // The typed-character limit lives in the filter; this one would also cut set and pasted text.
    edit->setMaxLength(std::numeric_limits<int>::max());
    InstallInputFilter(edit, filter, maxTyped);
    return edit;
}

QLabel* FormBuilder::label(const char* name, const char* text, QRect at, int fontPixels) const {
    return Placed(new QLabel(QString::fromUtf8(text), m_parent), name, at, fontPixels);
}

QLineEdit* FormBuilder::edit(const char* name, QRect at, InputFilter filter, int maxTyped) const {
    return Placed(NewLineEdit(m_parent, filter, maxTyped), name, at, 12);
}

QComboBox* FormBuilder::combo(const char* name, QRect at) const {
    return Placed(new QComboBox(m_parent), name, at, 12);
}

QListWidget* FormBuilder::list(const char* name, QRect at) const {
    return Placed(new QListWidget(m_parent), name, at, 12);
}

QPushButton* FormBuilder::button(const char* name, const char* text, QRect at, int fontPixels) const {
    return Placed(new QPushButton(QString::fromUtf8(text), m_parent), name, at, fontPixels);
}

QTreeWidget* FormBuilder::report(const char* name, QRect at, std::initializer_list<Column> columns) const {
    auto* tree = Placed(new QTreeWidget(m_parent), name, at, 12);
    // No tree lines, no editing, no sorting, columns of fixed width.
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setSortingEnabled(false);
    tree->setUniformRowHeights(true);
    tree->setColumnCount(static_cast<int>(columns.size()));
    QStringList titles;
    for (const Column& c : columns)
        titles << QString::fromUtf8(c.title);
    tree->setHeaderLabels(titles);
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionsClickable(false);
    int column = 0;
    for (const Column& c : columns)
        tree->setColumnWidth(column++, c.width);
    return tree;
}

QGroupBox* FormBuilder::group(const char* name, const char* title, QRect at, int fontPixels) const {
    return Placed(new QGroupBox(QString::fromUtf8(title), m_parent), name, at, fontPixels);
}

void RunHandler(QWidget* window, const Handler& handler) {
    HandlerGuard* guard = HandlerGuard::Of(window);
    guard->enter();
    QtServices services(window);
    try {
        handler(services);
    } catch (const std::bad_alloc&) {
        TellOutOfMemory(services);
    } catch (const std::length_error&) { // a text too long to be held at all
        TellOutOfMemory(services);
    }
    guard->leave();
}

void OnClick(QPushButton* button, QWidget* window, Handler handler) {
    QObject::connect(button, &QPushButton::clicked, window,
                     [window, handler = std::move(handler)] { RunHandler(window, handler); });
}

void OnPick(QComboBox* combo, QWidget* window, Handler handler) {
    QObject::connect(combo, &QComboBox::activated, window,
                     [window, handler = std::move(handler)] { RunHandler(window, handler); });
}

void OnDoubleClick(QTreeWidget* report, QWidget* window, Handler handler) {
    QObject::connect(report, &QTreeWidget::itemDoubleClicked, window,
                     [window, handler = std::move(handler)] { RunHandler(window, handler); });
}

} // namespace mmg
