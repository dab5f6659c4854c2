#pragma once
// A script that answers the modal dialogs one after another as the user would, and notes what
// each showed.

#include "driver.h"

#include "qt/prompt_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <deque>
#include <functional>

namespace mmg::test {

// It cannot fail the test from inside a dialog's event loop: the test asserts afterwards, on
// done(), seen and shown. A dialog whose controls are missing fails the test naming them and is
// closed, so that the test goes on.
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
        // The message box's button that Enter presses.
        QString defaultButton;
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
    // A question: the button of that text is clicked.
    Dialogs& reply(const QString& button) { return add(Kind::Message, button, Leave::Ok); }
    // The file dialog: type this name over the one in its file name box, then press 打开.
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
            auto* input = Find<QLineEdit>(prompt, "input");
            s.kind = Q("prompt");
            s.text = Find<QLabel>(prompt, "prompt")->text();
            s.initial = input->text();
            s.selected = input->selectedText();
            s.inputHasFocus = QApplication::focusWidget() == input;
            auto* ok = Find<QPushButton>(prompt, "ok");
            s.buttons << ok->text() << Find<QPushButton>(prompt, "cancel")->text();
            s.okIsDefault = ok->isDefault();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            s.kind = Q("message");
            s.text = box->text();
            for (QAbstractButton* b : box->buttons())
                s.buttons << b->text();
            if (const QPushButton* d = box->defaultButton()) s.defaultButton = d->text();
            s.noIcon = box->icon() == QMessageBox::NoIcon;
        } else if (auto* picker = qobject_cast<QFileDialog*>(modal)) {
            s.kind = Q("file");
            s.name = picker->objectName();
            s.directory = picker->directory().absolutePath();
            s.offered = picker->selectedFiles();
            s.filter = Find<QComboBox>(picker, "fileTypeCombo")->currentText();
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

    static void Finish(QWidget* prompt, QLineEdit* input, Leave how) {
        switch (how) {
        case Leave::Ok:
            Click(Find<QPushButton>(prompt, "ok"));
            break;
        case Leave::Enter:
            QTest::keyClick(input, Qt::Key_Return);
            break;
        case Leave::Cancel:
            Click(Find<QPushButton>(prompt, "cancel"));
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
        // The user answers a dialog once it has come up active, with its focus where it puts it.
        // A dialog that is never activated is answered all the same, after a while.
        if (!modal->isActiveWindow() && ++m_waited < kMaxWaits) return;
        m_waited = 0;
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
        const QPointer<QWidget> answered = modal;
        if (auto* prompt = qobject_cast<PromptDialog*>(modal)) {
            auto* input = Find<QLineEdit>(prompt, "input");
            Type(input, step.text);
            Finish(prompt, input, step.how);
        } else if (step.how == Leave::CloseBox) {
            modal->close();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            QAbstractButton* button = step.text.isEmpty() ? box->buttons().value(0) : nullptr;
            for (QAbstractButton* b : box->buttons())
                if (!step.text.isEmpty() && b->text() == step.text) button = b;
            if (button)
                Click(button);
            else
                FailAt(Q("a message box without a button: ") + box->text(), Where::current());
        } else if (auto* picker = qobject_cast<QFileDialog*>(modal)) {
            // The name typed over the one offered, then 打开.
            Retype(Find<QLineEdit>(picker, "fileNameEdit"), step.text);
            if (QPushButton* open =
                    Find<QDialogButtonBox>(picker, "buttonBox")->button(QDialogButtonBox::Open))
                Click(open);
            else
                FailAt(Q("the file dialog has no open button"), Where::current());
        }
        // A control that was missing failed the test; the dialog must not stay up waiting.
        if (Failed() && answered && answered->isVisible()) answered->close();
        if (step.after) step.after();
    }

    QTimer m_timer;
    std::deque<Step> m_script;
    QPointer<QWidget> m_last;
    static constexpr int kMaxWaits = 100;
    int m_waited = 0;
    bool m_unexpected = false;
};

} // namespace mmg::test
