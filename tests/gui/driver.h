#pragma once
// The user at the real widgets: controls found by their object names, and worked with the mouse
// and the keyboard as a user works them, so that every signal comes from Qt itself.
//
// A control that is missing, or of another class, fails the running test with its name and where
// it was asked for, and gives a hidden stand-in in its place, so that the test runs on to its end
// without a crash. Once the test has failed, the actions do nothing: nothing is clicked or typed
// on the strength of a control that was not found.

#include "core/files.h"
#include "core/text.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace mmg::test {

// The caller's place in the test, for failure messages. The compiler's builtins work with g++ and
// clang alike; clang 14 cannot compile libstdc++ 12's <source_location>.
class Where {
public:
    static constexpr Where current(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
        return Where(file, line);
    }
    constexpr const char* file_name() const { return m_file; }
    constexpr int line() const { return m_line; }

private:
    constexpr Where(const char* file, int line) : m_file(file), m_line(line) {}
    const char* m_file;
    int m_line;
};

inline QString Q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Bytes and paths in a form that QCOMPARE can print.
inline QByteArray Bytes(const Text& t) {
    return QByteArray::fromStdString(t);
}
inline QString Str(const Path& p) {
#ifdef _WIN32
    return QDir::fromNativeSeparators(QString::fromStdWString(p.native())); // as Qt's dialogs give it
#else
    return QString::fromStdString(p.string());
#endif
}
// A path as a message shows it: with the system's separators.
inline QString Native(const Path& p) {
#ifdef _WIN32
    return QString::fromStdWString(p.native());
#else
    return Str(p);
#endif
}

// Fails the running test where the caller stands.
inline void FailAt(const QString& message, const Where& at) {
    QTest::qFail(message.toUtf8().constData(), at.file_name(), static_cast<int>(at.line()));
}

// A widget as a failure message names it: its class and its name or caption.
inline QString Describe(const QObject* o) {
    if (!o) return Q("no window");
    QString name = o->objectName();
    if (const auto* b = qobject_cast<const QAbstractButton*>(o); b && name.isEmpty()) name = b->text();
    if (const auto* w = qobject_cast<const QWidget*>(o); w && name.isEmpty()) name = w->windowTitle();
    return Q(o->metaObject()->className()) + Q(" \"") + name + Q("\"");
}

namespace detail {

// Owns the stand-ins asked for without a window; hidden, never shown.
inline QWidget* Orphanage() {
    static QPointer<QWidget> holder;
    if (!holder) holder = new QWidget;
    return holder;
}

} // namespace detail

// The descendant of parent of class W named name; failing that, a failure naming it and a hidden
// stand-in of the same class and name, which later look-ups find without failing again.
template <class W = QWidget> W* Find(QWidget* parent, const char* name, const Where& at = Where::current()) {
    const QString objectName = Q(name);
    if (parent)
        if (W* w = parent->findChild<W*>(objectName)) return w;
    const QString wanted = Q(W::staticMetaObject.className());
    QString why;
    if (!parent)
        why = Q("no window to look for ") + objectName + Q(" in");
    else if (const QObject* other = parent->findChild<QObject*>(objectName))
        why = objectName + Q(" in ") + Describe(parent) + Q(" is a ") + Q(other->metaObject()->className()) +
              Q(", not a ") + wanted;
    else
        why = Q("no ") + wanted + Q(" named ") + objectName + Q(" in ") + Describe(parent);
    FailAt(why, at);
    W* standIn = new W(parent ? parent : detail::Orphanage());
    standIn->setObjectName(objectName);
    standIn->hide();
    return standIn;
}

inline bool Failed() {
    return QTest::currentTestFailed();
}

// A user can only work a control that is on screen and enabled.
inline bool Workable(const QWidget* w, const Where& at) {
    if (Failed()) return false;
    if (!w->isVisible())
        FailAt(Describe(w) + Q(" is not on screen"), at);
    else if (!w->isEnabled())
        FailAt(Describe(w) + Q(" is disabled"), at);
    return !Failed();
}

// A left click in the middle.
inline void Click(QWidget* w, const Where& at = Where::current()) {
    if (Workable(w, at)) QTest::mouseClick(w, Qt::LeftButton);
}

// What a user's double-click delivers: press, release, double-click, release. QTest's mouseDClick
// sends the double-click event alone, which an item view takes for a new press.
inline void DoubleClick(QWidget* w, QPoint point, const Where& at = Where::current()) {
    if (!Workable(w, at)) return;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, point);
}

// Picks an item of a pick-only combo as a user does with the keyboard: F4 opens its list, Home
// goes to the first item and Down to the wanted one, Enter takes it and closes the list. Qt then
// reports the pick (activated) once, also for the item that was already selected.
inline void Choose(QComboBox* combo, int index, const Where& at = Where::current()) {
    if (!Workable(combo, at)) return;
    if (index < 0 || index >= combo->count()) {
        FailAt(Describe(combo) + QString::asprintf(" has %d items, none at %d", combo->count(), index), at);
        return;
    }
    QTest::keyClick(combo, Qt::Key_F4);
    QAbstractItemView* view = combo->view();
    if (!view->isVisible()) {
        FailAt(Q("the list of ") + Describe(combo) + Q(" did not open"), at);
        return;
    }
    QTest::keyClick(view, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(view, Qt::Key_Down);
    if (view->currentIndex().row() != index) {
        FailAt(Describe(combo) +
                   QString::asprintf(": the keys went to row %d, not %d", view->currentIndex().row(), index),
               at);
        combo->hidePopup();
        return;
    }
    QTest::keyClick(view, Qt::Key_Return);
    if (view->isVisible()) FailAt(Q("the list of ") + Describe(combo) + Q(" stayed open"), at);
}

// Types text where the caret stands: ASCII as key clicks, every other character as the text of
// one key event, as an input method delivers it (QTest::keyClicks aborts on Chinese).
inline void Type(QWidget* w, const QString& text, const Where& at = Where::current()) {
    if (!Workable(w, at)) return;
    QString ascii;
    for (char32_t cp : text.toUcs4()) {
        if (cp < 0x80) {
            ascii += QChar(static_cast<char16_t>(cp));
            continue;
        }
        if (!ascii.isEmpty()) QTest::keyClicks(w, ascii);
        ascii.clear();
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString::fromUcs4(&cp, 1), Qt::NoModifier);
    }
    if (!ascii.isEmpty()) QTest::keyClicks(w, ascii);
}

// End, then typing.
inline void TypeAtEnd(QLineEdit* edit, const QString& text, const Where& at = Where::current()) {
    if (!Workable(edit, at)) return;
    QTest::keyClick(edit, Qt::Key_End);
    Type(edit, text, at);
}

// Ctrl+A, then typing over the selection.
inline void Retype(QLineEdit* edit, const QString& text, const Where& at = Where::current()) {
    if (!Workable(edit, at)) return;
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    Type(edit, text, at);
}

// The text on the clipboard, then Ctrl+V in the box, at the caret.
inline void Paste(QLineEdit* edit, const QString& text, const Where& at = Where::current()) {
    if (!Workable(edit, at)) return;
    QGuiApplication::clipboard()->setText(text);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

// End, then pasting.
inline void PasteAtEnd(QLineEdit* edit, const QString& text, const Where& at = Where::current()) {
    if (!Workable(edit, at)) return;
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End);
    Paste(edit, text, at);
}

// A click on a row of a list, scrolled into view first.
inline void ClickRow(QListWidget* list, int row, const Where& at = Where::current()) {
    if (!Workable(list, at)) return;
    QListWidgetItem* item = list->item(row);
    if (!item) {
        FailAt(Describe(list) + QString::asprintf(" has %d rows, none at %d", list->count(), row), at);
        return;
    }
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
}

inline QStringList ItemTexts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// The user at one window: its controls by name, and the actions above on them. Holds the window
// weakly: once it is gone, every look-up fails naming the control.
class Driver {
public:
    explicit Driver(QWidget* window = nullptr) : m_window(window) {}

    QWidget* window() const { return m_window; }

    template <class W = QWidget> W* find(const char* name, const Where& at = Where::current()) const {
        return Find<W>(m_window, name, at);
    }
    QLineEdit* edit(const char* name, const Where& at = Where::current()) const {
        return find<QLineEdit>(name, at);
    }
    QComboBox* combo(const char* name, const Where& at = Where::current()) const {
        return find<QComboBox>(name, at);
    }
    QListWidget* list(const char* name, const Where& at = Where::current()) const {
        return find<QListWidget>(name, at);
    }
    QPushButton* button(const char* name, const Where& at = Where::current()) const {
        return find<QPushButton>(name, at);
    }
    // The texts of a list's rows.
    QStringList rows(const char* list, const Where& at = Where::current()) const {
        return ItemTexts(this->list(list, at));
    }

    void click(const char* button, const Where& at = Where::current()) const {
        Click(this->button(button, at), at);
    }
    void choose(const char* combo, int index, const Where& at = Where::current()) const {
        Choose(this->combo(combo, at), index, at);
    }
    void type(const char* edit, const QString& text, const Where& at = Where::current()) const {
        Type(this->edit(edit, at), text, at);
    }
    void typeAtEnd(const char* edit, const QString& text, const Where& at = Where::current()) const {
        TypeAtEnd(this->edit(edit, at), text, at);
    }
    void retype(const char* edit, const QString& text, const Where& at = Where::current()) const {
        Retype(this->edit(edit, at), text, at);
    }
    void clickRow(const char* list, int row, const Where& at = Where::current()) const {
        ClickRow(this->list(list, at), row, at);
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace mmg::test
