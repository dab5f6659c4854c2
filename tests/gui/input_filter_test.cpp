// The typed-character filter of a line edit: what it lets typing bring in, that text set by the
// program is never cut, and the visible refusal of characters that GBK cannot hold.

#include "driver.h"
#include "open_windows.h"

#include "qt/adapters.h"
#include "qt/input_filter.h"

#include <QInputMethodEvent>
#include <QToolTip>
#include <QtTest>

namespace mmg::test {

class InputFilterTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        QToolTip::hideText();
        CloseEveryWindow();
    }

    void theFilterActsOnTypingOnly_data() {
        QTest::addColumn<InputFilter>("filter");
        QTest::addColumn<int>("maxTyped");
        QTest::addColumn<QString>("set");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        const auto Int = InputFilter::IntegerCharacters;
        QTest::newRow("integer refuses a letter") << Int << 0 << Q("") << false << Q("12a-3") << Q("12-3");
        QTest::newRow("integer refuses a point") << Int << 0 << Q("") << false << Q("1.5") << Q("15");
        QTest::newRow("decimal takes a point")
            << InputFilter::DecimalCharacters << 0 << Q("") << false << Q("-1.5x") << Q("-1.5");
        QTest::newRow("none takes anything")
            << InputFilter::None << 0 << Q("") << false << Q("a1.-") << Q("a1.-");
        QTest::newRow("typing stops at the limit")
            << Int << 9 << Q("") << false << Q("1234567890") << Q("123456789");
        QTest::newRow("typing over a selection replaces it")
            << Int << 9 << Q("123456789") << true << Q("5") << Q("5");
        QTest::newRow("a longer text set is kept")
            << Int << 9 << Q("123456789012") << false << Q("3") << Q("123456789012");
    }
    void theFilterActsOnTypingOnly() {
        QFETCH(InputFilter, filter);
        QFETCH(int, maxTyped);
        QFETCH(QString, set);
        QFETCH(bool, selectAll);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QLineEdit edit;
        InstallInputFilter(&edit, filter, maxTyped);
        edit.show();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        edit.setText(set);
        if (selectAll)
            Retype(&edit, keys);
        else
            Type(&edit, keys);
        QCOMPARE(edit.text(), expected);
    }

    void controlKeysAndInputMethodCommitsObeyTheFilter() {
        QLineEdit edit;
        InstallInputFilter(&edit, InputFilter::IntegerCharacters, 9);
        edit.show();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        edit.setText(Q("123456789012"));
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClick(&edit, Qt::Key_Home);
        QTest::keyClick(&edit, Qt::Key_Delete);
        QCOMPARE(edit.text(), Q("2345678901"));

        edit.clear();
        QInputMethodEvent commit;
        commit.setCommitString(Q("a5一6"));
        QCoreApplication::sendEvent(&edit, &commit);
        QCOMPARE(edit.text(), Q("56"));
    }

    void aCharacterWithoutGbkFormIsRefusedVisibly() {
        QLineEdit edit;
        QtEditBox box(&edit);
        InstallInputFilter(&edit, InputFilter::None);
        edit.show();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        Type(&edit, Q("ab"));
        QTest::keyClick(&edit, Qt::Key_Left);

        Type(&edit, Q("😀"));
        QCOMPARE(edit.text(), Q("ab"));
        QCOMPARE(edit.cursorPosition(), 1);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), Q("该字符无法以 GBK 编码保存，已拒绝输入。"));
        QToolTip::hideText();

        Paste(&edit, Q("x😀y"));
        QCOMPARE(edit.text(), Q("ab"));
        QVERIFY(QToolTip::isVisible());
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());

        // Chinese has a GBK form; a replacement character shown for bytes the program set was
        // not typed, so typing next to it is fine.
        Type(&edit, Q("烈"));
        QCOMPARE(Bytes(box.text()), QByteArray("a\xC1\xD2"
                                               "b"));
        box.setText("\x81\x20");
        TypeAtEnd(&edit, Q("z"));
        QVERIFY(edit.text().endsWith(Q("z")));
        QVERIFY(!QToolTip::isVisible());
    }
};

} // namespace mmg::test

QTEST_MAIN(mmg::test::InputFilterTest)
#include "input_filter_test.moc"
