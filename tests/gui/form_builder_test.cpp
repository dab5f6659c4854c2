// The form builder and the handler wiring: what every window gets without asking for it.

#include "dialogs.h"
#include "driver.h"
#include "open_windows.h"

#include "qt/form_builder.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <new>
#include <stdexcept>

namespace mmg::test {

class FormBuilderTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { CloseEveryWindow(); }

    void aControlIsNamedPlacedAndItsEditBoxIsNeverCut() {
        QWidget window;
        const FormBuilder ui(&window);
        QLineEdit* edit = ui.edit("编辑框_代号", {104, 16, 256, 24}, InputFilter::IntegerCharacters, 9);
        QCOMPARE(edit->objectName(), Q("编辑框_代号"));
        QCOMPARE(edit->geometry(), QRect(104, 16, 256, 24));
        QCOMPARE(edit->parentWidget(), &window);
        edit->setText(QString(100000, QLatin1Char('1')));
        QCOMPARE(edit->text().size(), 100000);
    }

    // A handler that runs out of memory ends with a message; the program and the window go on.
    void anAllocationFailureEndsTheHandlerNotTheProgram_data() {
        QTest::addColumn<bool>("tooLong");
        QTest::newRow("bad_alloc") << false;
        QTest::newRow("length_error") << true;
    }
    void anAllocationFailureEndsTheHandlerNotTheProgram() {
        QFETCH(bool, tooLong);
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        auto* button = new QPushButton(window);
        button->show();
        OnClick(button, window, [tooLong](Services&) {
            if (tooLong) throw std::length_error("text");
            throw std::bad_alloc();
        });
        Dialogs dialogs;
        dialogs.acknowledge();
        Click(button);
        QVERIFY(dialogs.done());
        QCOMPARE(dialogs.seen, QStringList{Q("内存不足，操作没有完成。")});
        QVERIFY(window->isVisible());
    }

    // A close asked for while a handler runs waits for it; one asked for afterwards is at once.
    void aCloseWaitsForTheRunningHandler() {
        QPointer<QWidget> window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        bool visibleAfterClose = false;
        RunHandler(window, [&](Services&) {
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            visibleAfterClose = !window.isNull() && window->isVisible();
        });
        QVERIFY(visibleAfterClose);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.isNull());
    }
};

} // namespace mmg::test

QTEST_MAIN(mmg::test::FormBuilderTest)
#include "form_builder_test.moc"
