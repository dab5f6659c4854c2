// The typed-character filter of a line edit: what it lets typing bring in, that text set by the
// program is never cut, the visible refusal of characters that may not be entered and of texts
// longer than a box holds, and the line end of a pasted line.

#include "driver.h"
#include "open_windows.h"

#include "core/text.h"
#include "qt/adapters.h"
#include "qt/input_filter.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QToolTip>
#include <QtTest>

#include <algorithm>
#include <limits>

namespace mmg::test {

namespace {

QString TooLong(int length) {
    return Q("一个输入框最多容纳 100000 个字符，这次输入后将有 %1 个字符，已拒绝输入。").arg(length);
}

void Commit(QLineEdit* edit, const QString& text) {
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(edit, &commit);
}

} // namespace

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
        Commit(&edit, Q("a5一6"));
        QCOMPARE(edit.text(), Q("56"));

        // The line edit itself would insert the letter of a Meta (Windows key) combination.
        edit.clear();
        QTest::keyClick(&edit, Qt::Key_A, Qt::MetaModifier);
        QTest::keyClick(&edit, Qt::Key_B, Qt::MetaModifier | Qt::ShiftModifier);
        QTest::keyClick(&edit, Qt::Key_C, Qt::AltModifier);
        QCOMPARE(edit.text(), Q(""));
        QTest::keyClick(&edit, Qt::Key_5, Qt::MetaModifier);
        QCOMPARE(edit.text(), Q("5"));
    }

    // An input method (the way Chinese users type) commits several characters at once: the box
    // takes what typing them one by one would give, up to its typed limit.
    void anInputMethodCommitTypesAsKeysWould_data() {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("committed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty, more than the limit") << Q("") << Q("1234567890123") << Q("123456789");
        QTest::newRow("empty, letters among the digits") << Q("") << Q("1a2b34567890") << Q("123456789");
        QTest::newRow("nearly full") << Q("1234567") << Q("890") << Q("123456789");
        QTest::newRow("full") << Q("123456789") << Q("0") << Q("123456789");
    }
    void anInputMethodCommitTypesAsKeysWould() {
        QFETCH(QString, set);
        QFETCH(QString, committed);
        QFETCH(QString, expected);
        QLineEdit typed, composed;
        for (QLineEdit* edit : {&typed, &composed}) {
            InstallInputFilter(edit, InputFilter::IntegerCharacters, 9);
            edit->show();
            edit->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(edit));
            edit->setText(set);
        }
        TypeAtEnd(&typed, committed);
        QTest::keyClick(&composed, Qt::Key_End);
        Commit(&composed, committed);
        QCOMPARE(composed.text(), expected);
        QCOMPARE(typed.text(), expected);
    }

    // One box holds at most kMaxBoxCharacters: a longer paste, typed text or commit is refused
    // whole, with a tooltip that names the bound; nothing is cut to fit.
    void aTextLongerThanABoxHoldsIsRefusedWhole() {
        QCOMPARE(kMaxBoxCharacters, 100000);
        QLineEdit edit;
        edit.setMaxLength(std::numeric_limits<int>::max()); // as every box of the program has it
        InstallInputFilter(&edit, InputFilter::None);
        edit.show();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        const QString full(kMaxBoxCharacters, QLatin1Char('7'));
        auto refused = [&](const QString& was, int length) {
            const bool ok =
                edit.text() == was && QToolTip::isVisible() && QToolTip::text() == TooLong(length);
            QToolTip::hideText();
            return QTest::qWaitFor([] { return !QToolTip::isVisible(); }) && ok;
        };

        // Refused before the line edit takes it in (and lays it out, which is what freezes).
        QSignalSpy changes(&edit, &QLineEdit::textChanged);
        Paste(&edit, full + Q("8"));
        QVERIFY(refused(Q(""), kMaxBoxCharacters + 1));
        QCOMPARE(changes.count(), 0);
        edit.setText(full.left(kMaxBoxCharacters - 2));
        PasteAtEnd(&edit, Q("abc"));
        QVERIFY(refused(full.left(kMaxBoxCharacters - 2), kMaxBoxCharacters + 1));
        // The paste of the box's context menu is checked first too.
        changes.clear();
        auto pasteFromMenu = [&](auto&& check) {
            QContextMenuEvent asked(QContextMenuEvent::Mouse, QPoint(2, 2), edit.mapToGlobal(QPoint(2, 2)));
            QCoreApplication::sendEvent(&edit, &asked);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return false;
            const QList<QAction*> actions = menu->actions();
            const auto paste = std::find_if(actions.begin(), actions.end(), [](QAction* a) {
                return a->text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste"));
            });
            if (paste != actions.end()) (*paste)->trigger();
            const bool ok = paste != actions.end() && check(); // before the menu's close hides the tooltip
            menu->close();
            return ok;
        };
        QVERIFY(
            pasteFromMenu([&] { return refused(full.left(kMaxBoxCharacters - 2), kMaxBoxCharacters + 1); }));
        QCOMPARE(changes.count(), 0);
        // Any other way in (Qt's own paste slot here) is refused once the text has come in.
        edit.paste();
        QVERIFY(refused(full.left(kMaxBoxCharacters - 2), kMaxBoxCharacters + 1));
        TypeAtEnd(&edit, Q("77"));
        QVERIFY(!QToolTip::isVisible());
        QCOMPARE(edit.text(), full);

        TypeAtEnd(&edit, Q("x"));
        QVERIFY(refused(full, kMaxBoxCharacters + 1));
        Commit(&edit, Q("烈焰"));
        QVERIFY(refused(full, kMaxBoxCharacters + 2));
        // Over a selection what is replaced makes room; a line end that is dropped takes none.
        edit.setSelection(0, 3);
        Paste(&edit, Q("abc\r\n"));
        QVERIFY(!QToolTip::isVisible());
        QCOMPARE(edit.text(), Q("abc") + full.mid(3));
        edit.clear();
        Paste(&edit, full);
        QCOMPARE(edit.text(), full);
        QVERIFY(!QToolTip::isVisible());
        edit.clear();
        QVERIFY(pasteFromMenu([&] { return edit.text() == full && !QToolTip::isVisible(); }));
    }

    // A line copied with its line end pastes as the line; a line end inside is still refused.
    void aPastedLineLosesTheLineEndsAtItsEnd_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("caret");
        QTest::newRow("CR LF") << Q("Boss\r\n") << 1 << Q("[Boss]") << 5;
        QTest::newRow("LF") << Q("Boss\n") << 1 << Q("[Boss]") << 5;
        QTest::newRow("CR") << Q("Boss\r") << 1 << Q("[Boss]") << 5;
        QTest::newRow("several") << Q("Boss\r\n\r\n") << 1 << Q("[Boss]") << 5;
        QTest::newRow("the text before repeats the line") << Q("[\r\n") << 1 << Q("[[]") << 2;
        QTest::newRow("at the end") << Q("x\n") << 2 << Q("[]x") << 3;
        QTest::newRow("a line end alone") << Q("\r\n") << 1 << Q("[]") << 1;
        QTest::newRow("inside") << Q("Bo\r\nss\r\n") << 1 << Q("[]") << 1;
        QTest::newRow("a blank after it") << Q("Boss\n ") << 1 << Q("[]") << 1;
    }
    void aPastedLineLosesTheLineEndsAtItsEnd() {
        QFETCH(QString, pasted);
        QFETCH(int, at);
        QFETCH(QString, expected);
        QFETCH(int, caret);
        QLineEdit edit;
        InstallInputFilter(&edit, InputFilter::None);
        edit.show();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        edit.setText(Q("[]"));
        edit.setCursorPosition(at);
        Paste(&edit, pasted);
        QCOMPARE(edit.text(), expected);
        QCOMPARE(edit.cursorPosition(), caret);
        QCOMPARE(QToolTip::isVisible(), expected == Q("[]") && pasted != Q("\r\n"));
    }

    // The tooltip names the first character refused, with its code point and, for one that
    // cannot be seen or told apart, its name.
    void theRefusalNamesTheFirstRefusedCharacter_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("tip");
        const QString gbk = Q("：该字符无法以 GBK 编码保存，已拒绝输入。");
        QTest::newRow("no-break space") << Q("a\u00A0b") << Q("不能输入“\u00A0”（U+00A0，不换行空格）") + gbk;
        QTest::newRow("zero-width space") << Q("a\u200Bb") << Q("不能输入“\u200B”（U+200B，零宽空格）") + gbk;
        QTest::newRow("byte-order mark")
            << Q("Bo\uFEFFss") << Q("不能输入“\uFEFF”（U+FEFF，字节顺序标记）") + gbk;
        QTest::newRow("private use") << Q("a\uE000") << Q("不能输入“\uE000”（U+E000，私用区字符）") + gbk;
        QTest::newRow("euro sign") << Q("€'") << Q("不能输入“€”（U+20AC，欧元符号）") + gbk;
        QTest::newRow("emoji") << Q("😀") << Q("不能输入“😀”（U+1F600）") + gbk;
        QTest::newRow("the first of several")
            << Q("1\u00A02😀\t3") << Q("不能输入“\u00A0”（U+00A0，不换行空格）") + gbk;
        QTest::newRow("lone surrogate")
            << (Q("a") + QChar(0xD800) + Q("b")) << Q("不能输入“") + QChar(0xD800) + Q("”（U+D800）") + gbk;
        QTest::newRow("zero byte") << (Q("a") + QChar(0))
                                   << Q("不能输入控制字符（U+0000，零字节），已拒绝输入。");
        QTest::newRow("tab") << Q("a\tb\u00A0") << Q("不能输入控制字符（U+0009，制表符），已拒绝输入。");
        QTest::newRow("line feed") << Q("a\nb") << Q("不能输入控制字符（U+000A，换行），已拒绝输入。");
        QTest::newRow("unit separator") << Q("\x1f") << Q("不能输入控制字符（U+001F），已拒绝输入。");
    }
    void theRefusalNamesTheFirstRefusedCharacter() {
        QFETCH(QString, pasted);
        QFETCH(QString, tip);
        QLineEdit edit;
        InstallInputFilter(&edit, InputFilter::None);
        edit.show();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        edit.setText(Q("ab"));
        Paste(&edit, pasted);
        QCOMPARE(edit.text(), Q("ab"));
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), tip);
        QToolTip::hideText();
        // Typed as the text of one key, or committed by an input method: the same. (Those carry
        // a lone surrogate on as U+FFFD, which is refused under that name.)
        if (!pasted.isValidUtf16()) return;
        for (bool typed : {true, false}) {
            if (typed)
                QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, pasted, Qt::NoModifier);
            else
                Commit(&edit, pasted);
            QCOMPARE(edit.text(), Q("ab"));
            // A key of a lone control character inserts nothing in the first place.
            if (pasted.size() == 1 && IsControlCharacter(pasted[0].unicode())) continue;
            QVERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), tip);
            QToolTip::hideText();
        }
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
        QCOMPARE(QToolTip::text(), Q("不能输入“😀”（U+1F600）：该字符无法以 GBK 编码保存，已拒绝输入。"));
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
