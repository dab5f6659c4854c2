#pragma once
// What the Qt Test programs share: texts QCOMPARE can print, typing as the user types, a script
// that answers the modal dialogs and notes what each showed, and the shell started in a folder of
// its own with the check that closing left nothing on screen.

#include "qt/prompt_dialog.h"
#include "qt/window_registry.h"
#include "app/shell.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace mmg::test {

inline QString Q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Bytes in a form that QCOMPARE can print.
inline QByteArray Bytes(const Text& t) {
    return QByteArray::fromStdString(t);
}

template <typename T> T* Child(const QObject* parent, const char* name) {
    return parent->findChild<T*>(Q(name));
}

inline QStringList ItemTexts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

inline QWidgetList OpenWindows() {
    QWidgetList open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) open.append(w);
    return open;
}

// Text in one key event, as an input method delivers it; QTest::keyClicks handles ASCII only.
inline void TypeText(QWidget* w, const QString& text) {
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, text, Qt::NoModifier);
}

// Fails naming every window still on screen, and closes them so that the next test starts clean.
inline void VerifyNothingLeftOpen() {
    const QWidgetList left = OpenWindows();
    QStringList names;
    for (QWidget* w : left) {
        names << Q(w->metaObject()->className()) + Q(" \"") + w->windowTitle() + Q("\"");
        w->close();
    }
    QVERIFY2(left.isEmpty(), qPrintable(Q("left open: ") + names.join(Q(", "))));
}

// Closes every top-level window, lets those that delete themselves on close go, and checks that
// none stayed on screen.
inline void CloseEveryWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VerifyNothingLeftOpen();
}

// Answers the modal dialogs one after another as the user would, and notes what each showed. It
// cannot fail the test from inside a dialog's event loop: the test asserts afterwards, on done(),
// seen and shown.
class Dialogs {
public:
    // How a prompt is left once the text is typed.
    enum class Leave { Ok, Enter, Cancel, Escape, CloseBox };

    // Everything a dialog showed when it came up, before it was answered.
    struct Shown {
        QString kind; // "prompt", "message", "file", or the class name of any other dialog
        QString title;
        QString text;        // the prompt or the message
        QString initial;     // the prompt's input line
        QString selected;    // the selected part of it
        QStringList buttons; // the prompt's OK and cancel, or every button of the message box
        bool inputHasFocus = false;
        bool okIsDefault = false;
        bool noIcon = false;
        QPoint centre;
        QString name; // the file dialog's object name
        QString directory;
        QString filter;      // the name filter shown
        QStringList offered; // the files selected when it came up
        bool open = false;
        bool mustExist = false;
    };

    Dialogs() {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { answerOne(); });
        m_timer.start();
    }
    Dialogs(const Dialogs&) = delete;
    Dialogs& operator=(const Dialogs&) = delete;

    // A prompt: type this over the selected initial text (ASCII with key clicks, the rest as typed
    // text, a character at a time), then leave it.
    Dialogs& type(const QString& text, Leave how = Leave::Ok) { return add(Kind::Prompt, text, how); }
    // A prompt: press OK on the initial text.
    Dialogs& confirm() { return add(Kind::Prompt, {}, Leave::Ok); }
    // A prompt: press its cancel button.
    Dialogs& cancel() { return add(Kind::Prompt, {}, Leave::Cancel); }
    // A message box: press its button.
    Dialogs& acknowledge() { return add(Kind::Message, {}, Leave::Ok); }
    // The file dialog: choose this file.
    Dialogs& choose(const QString& path) { return add(Kind::File, path, Leave::Ok); }
    // Any dialog: close it with its close box.
    Dialogs& dismiss() { return add(Kind::Any, {}, Leave::CloseBox); }
    // Right after the last step was answered, still inside its dialog's event loop, as input that
    // was queued behind the answer arrives.
    Dialogs& then(std::function<void()> action) {
        m_script.back().after = std::move(action);
        return *this;
    }

    // Every step answered, and no dialog came up that the script did not expect.
    bool done() const { return m_script.empty() && !m_unexpected; }

    // One line per dialog: "prompt|initial" of a prompt, the text of a message, "file" for the
    // picker, "unexpected <class>" for one that the script did not expect there.
    QStringList seen;
    QList<Shown> shown;

private:
    enum class Kind { Prompt, Message, File, Any };
    struct Step {
        Kind kind;
        QString text;
        Leave how;
        std::function<void()> after;
    };
    Dialogs& add(Kind kind, const QString& text, Leave how) {
        m_script.push_back({kind, text, how, {}});
        return *this;
    }

    static Kind KindOf(QWidget* modal) {
        if (qobject_cast<PromptDialog*>(modal)) return Kind::Prompt;
        if (qobject_cast<QMessageBox*>(modal)) return Kind::Message;
        if (qobject_cast<QFileDialog*>(modal)) return Kind::File;
        return Kind::Any;
    }

    static Shown Record(QWidget* modal) {
        Shown s;
        s.title = modal->windowTitle();
        s.centre = modal->frameGeometry().center();
        if (auto* prompt = qobject_cast<PromptDialog*>(modal)) {
            auto* input = Child<QLineEdit>(prompt, "input");
            s.kind = Q("prompt");
            s.text = Child<QLabel>(prompt, "prompt")->text();
            s.initial = input->text();
            s.selected = input->selectedText();
            s.inputHasFocus = QApplication::focusWidget() == input;
            auto* ok = Child<QPushButton>(prompt, "ok");
            s.buttons << ok->text() << Child<QPushButton>(prompt, "cancel")->text();
            s.okIsDefault = ok->isDefault();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            s.kind = Q("message");
            s.text = box->text();
            for (QAbstractButton* b : box->buttons())
                s.buttons << b->text();
            s.noIcon = box->icon() == QMessageBox::NoIcon;
        } else if (auto* picker = qobject_cast<QFileDialog*>(modal)) {
            s.kind = Q("file");
            s.name = picker->objectName();
            s.directory = picker->directory().absolutePath();
            s.offered = picker->selectedFiles();
            if (auto* filter = Child<QComboBox>(picker, "fileTypeCombo")) s.filter = filter->currentText();
            s.open = picker->acceptMode() == QFileDialog::AcceptOpen;
            s.mustExist = picker->fileMode() == QFileDialog::ExistingFile;
        } else {
            s.kind = Q(modal->metaObject()->className());
        }
        return s;
    }

    // The line of seen for a dialog that was expected.
    static QString Line(const Shown& s) {
        if (s.kind == Q("prompt")) return s.text + Q("|") + s.initial;
        if (s.kind == Q("file")) return Q("file");
        if (s.kind == Q("message")) return s.text;
        return s.kind;
    }

    static void Type(QLineEdit* input, const QString& text) {
        for (QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClicks(input, QString(c));
            else
                TypeText(input, QString(c));
        }
    }

    static void Finish(QWidget* prompt, QLineEdit* input, Leave how) {
        switch (how) {
        case Leave::Ok:
            QTest::mouseClick(Child<QPushButton>(prompt, "ok"), Qt::LeftButton);
            break;
        case Leave::Enter:
            QTest::keyClick(input, Qt::Key_Return);
            break;
        case Leave::Cancel:
            QTest::mouseClick(Child<QPushButton>(prompt, "cancel"), Qt::LeftButton);
            break;
        case Leave::Escape:
            QTest::keyClick(input, Qt::Key_Escape);
            break;
        case Leave::CloseBox:
            prompt->close();
            break;
        }
    }

    void answerOne() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == m_last) return;
        m_last = modal;
        shown << Record(modal);
        const Kind kind = KindOf(modal);
        if (m_script.empty() || (m_script.front().kind != kind && m_script.front().kind != Kind::Any)) {
            m_unexpected = true;
            seen << Q("unexpected ") + Q(modal->metaObject()->className());
            modal->close();
            return;
        }
        const Step step = m_script.front();
        m_script.pop_front();
        seen << Line(shown.last());
        if (auto* prompt = qobject_cast<PromptDialog*>(modal)) {
            auto* input = Child<QLineEdit>(prompt, "input");
            Type(input, step.text);
            Finish(prompt, input, step.how);
        } else if (step.how == Leave::CloseBox) {
            modal->close();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            QTest::mouseClick(box->buttons().value(0), Qt::LeftButton);
        } else if (auto* picker = qobject_cast<QFileDialog*>(modal)) {
            picker->selectFile(step.text);
            // QFileDialog's own accept checks the name and is reached through QDialog's public one.
            static_cast<QDialog*>(picker)->accept();
        }
        if (step.after) step.after();
    }

    QTimer m_timer;
    std::deque<Step> m_script;
    QPointer<QWidget> m_last;
    bool m_unexpected = false;
};

// The program as the user starts it, in a folder of its own.
class RunningShell {
public:
    // Starts it; the test checks mob().
    void start() {
        m_dir = std::make_unique<TempDir>();
        m_registry = std::make_unique<WindowRegistry>();
        m_mob = StartShell(*m_registry, m_dir->path());
    }

    // Closes what the user would still have open, then checks that closing really discarded the
    // windows and that nothing else is left on screen.
    void stop() {
        std::vector<QPointer<QWidget>> closed;
        for (std::size_t k = 0; k < kWindowKinds; ++k)
            if (QWidget* w = m_registry->find(static_cast<WindowKind>(k))) {
                closed.emplace_back(w);
                w->close();
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const auto& w : closed)
            QVERIFY(w.isNull());
        VerifyNothingLeftOpen();
        m_registry.reset();
        m_dir.reset();
    }

    const Path& folder() const { return m_dir->path(); }
    WindowRegistry& registry() const { return *m_registry; }
    QWidget* mob() const { return m_mob; }

private:
    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<WindowRegistry> m_registry;
    QPointer<QWidget> m_mob;
};

} // namespace mmg::test
