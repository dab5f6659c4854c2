// The registry behind the monster window's buttons: each window open at most once, brought
// forward or restored when asked for again, built anew once closed; and no window for Count.

#include "driver.h"
#include "open_windows.h"

#include "qt/window_frame.h"
#include "qt/window_registry.h"

#include <QPointer>
#include <QSet>
#include <QtTest>

namespace mmg::test {

class WindowRegistryTest : public QObject {
    Q_OBJECT

    RunningShell m_shell;

private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void init() {
        m_shell.start();
        QVERIFY(m_shell.mob());
        QVERIFY(QTest::qWaitForWindowActive(m_shell.mob()));
    }

    void cleanup() { m_shell.stop(); }

    void theButtonsOpenEachWindowOnce_data() {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<WindowKind>("kind");
        QTest::addColumn<QString>("caption");
        // Every row of the table but the first window's own has its button there.
        for (const EditorRow& row : Editors().subspan(1))
            QTest::newRow(row.button.data()) << Q(row.button.data()) << row.kind << Q(row.caption.data());
    }
    void theButtonsOpenEachWindowOnce() {
        QFETCH(QString, buttonName);
        QFETCH(WindowKind, kind);
        QFETCH(QString, caption);
        QPushButton* open = m_shell.user().button(buttonName.toUtf8().constData());

        Click(open);
        QPointer<QWidget> first = m_shell.registry().find(kind);
        QVERIFY(first);
        QCOMPARE(first->windowTitle(), caption);
        QVERIFY(QTest::qWaitForWindowActive(first));
        // Something the user typed into it, to see whether the window keeps its contents.
        auto* typed = new QLineEdit(first);
        typed->setObjectName(Q("typed"));
        typed->show();
        Type(typed, Q("abc"));

        // Behind the monster window: the second click brings it forward.
        m_shell.mob()->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), m_shell.mob());
        Click(open);
        QCOMPARE(m_shell.registry().find(kind), first.data());
        QTRY_COMPARE(QApplication::activeWindow(), first.data());

        // Minimised: the click restores it.
        first->showMinimized();
        QVERIFY(first->isMinimized());
        Click(open);
        QCOMPARE(m_shell.registry().find(kind), first.data());
        QVERIFY(!first->isMinimized());
        QCOMPARE(OpenWindowsTitled(caption), 1);
        QCOMPARE(Find<QLineEdit>(first, "typed")->text(), Q("abc"));

        // Closed: discarded, and the next click builds it anew.
        first->close();
        Click(open);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        QWidget* again = m_shell.registry().find(kind);
        QVERIFY(again);
        QVERIFY(!again->findChild<QLineEdit*>(Q("typed")));
        QCOMPARE(OpenWindowsTitled(caption), 1);
    }

    // Start-up wires a window of its own for every kind before Count; Count and what lies beyond
    // it name none, whatever factory is handed over for them.
    void everyKindBeforeCountHasItsWindowAndCountHasNone() {
        WindowRegistry& registry = m_shell.registry();
        QSet<QWidget*> windows;
        for (std::size_t k = 0; k < kWindowKinds; ++k) {
            const auto kind = static_cast<WindowKind>(k);
            QWidget* w = registry.open(kind);
            QVERIFY2(w, qPrintable(QString::asprintf("kind %zu", k)));
            QCOMPARE(registry.find(kind), w);
            windows.insert(w);
        }
        QCOMPARE(windows.size(), static_cast<qsizetype>(kWindowKinds));

        for (const auto beyond : {WindowKind::Count, static_cast<WindowKind>(kWindowKinds + 1)}) {
            bool made = false;
            registry.setFactory(beyond, [&made] {
                made = true;
                return new QWidget;
            });
            QVERIFY(!registry.open(beyond));
            QVERIFY(!registry.find(beyond));
            QVERIFY(!made);
        }
    }
};

} // namespace mmg::test

QTEST_MAIN(mmg::test::WindowRegistryTest)
#include "window_registry_test.moc"
