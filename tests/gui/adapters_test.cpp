// The adapters over the real widgets: the edit box, the combo box and the list box keep the bytes
// that the program gave them and read what the user typed as GBK.

#include "driver.h"
#include "open_windows.h"

#include "qt/adapters.h"

#include <QLabel>
#include <QtTest>

namespace mmg::test {

// The tests put an adapter over a plain Qt widget by pointer, then act on one side and read the
// other: what goes in through the adapter is compared with the bytes it returns and, where it
// matters, with the Unicode text or index the widget shows. The last test instead has a QtKit find
// the widgets of one window. Every test makes its own widgets, so no state passes between them.
class AdaptersTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { CloseEveryWindow(); }

    void theEditBoxKeepsTheBytesItWasGiven() {
        QLineEdit edit;
        QtEditBox box(&edit);
        edit.show();
        // In GBK 0x81 opens a two-byte character, but 0x20 cannot be its second byte and 0xFF
        // opens none. Reading the shown text back could not restore these bytes, so the adapter
        // must have kept them.
        const Text notGbk = "\x81\x20\xFF";
        box.setText(notGbk);
        QCOMPARE(Bytes(box.text()), Bytes(notGbk));
        QVERIFY(edit.text().contains(QChar::ReplacementCharacter));
        box.append("A");
        QCOMPARE(Bytes(box.text()), Bytes(notGbk + "A"));

        box.setText("&c\xC1\xD2\xD1\xE6\xC8\xCB");
        QCOMPARE(edit.text(), Q("&c烈焰人"));
        // With the cursor at the start, text inserted at the cursor would land in front; append
        // has to add at the end and leave the cursor there.
        edit.setCursorPosition(0);
        box.append("&c");
        QCOMPARE(Bytes(box.text()), QByteArray("&c\xC1\xD2\xD1\xE6\xC8\xCB&c"));
        QCOMPARE(edit.cursorPosition(), static_cast<int>(edit.text().size()));

        // What the user typed is read as GBK.
        edit.clear();
        // The bytes given earlier must no longer count once the user has edited: 烈 comes back as
        // C1 D2.
        Type(&edit, Q("烈"));
        QCOMPARE(Bytes(box.text()), QByteArray("\xC1\xD2"));

        // Red and blue differ, so a colour with its channels swapped would fail.
        box.setTextColour(RGB(254, 63, 63));
        QCOMPARE(box.textColour(), RGB(254, 63, 63));
        QCOMPARE(edit.palette().color(QPalette::Text), QColor(254, 63, 63));
    }

    void theComboBoxSelectsAsTheProgramAsks() {
        QComboBox combo;
        QtComboBox box(&combo);
        box.setSelection(0);
        QCOMPARE(box.selection(), -1);
        // A QComboBox makes the first item added to it current by itself; the adapter must still
        // report -1.
        box.setItems({"\xC1\xD2", "\x81\x20", "b"});
        QCOMPARE(box.count(), 3);
        QCOMPARE(box.selection(), -1);
        QCOMPARE(Bytes(box.itemText(1)), QByteArray("\x81\x20"));
        QCOMPARE(combo.itemText(0), Q("烈"));
        QCOMPARE(Bytes(box.itemText(3)), QByteArray());
        QCOMPARE(Bytes(box.itemText(-1)), QByteArray());
        // With three items, 7 is held to the last index 2, and -5 becomes -1, no selection.
        const std::pair<int, int> selections[] = {{1, 1}, {7, 2}, {-1, -1}, {0, 0}, {-5, -1}};
        for (auto [set, expected] : selections) {
            box.setSelection(set);
            QCOMPARE(box.selection(), expected);
            QCOMPARE(combo.currentIndex(), expected);
        }
    }

    void theListBoxKeepsBytesAndValues() {
        QListWidget list;
        QtListBox box(&list);
        list.show();
        // The list takes the keyboard focus below only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&list));
        box.addItem("\x81\x20|\xC1\xD2", 42);
        box.addItem("b");
        box.addItem("c", -7);
        QCOMPARE(box.count(), 3);
        QCOMPARE(Bytes(box.itemText(0)), QByteArray("\x81\x20|\xC1\xD2"));
        QCOMPARE(box.itemValue(0), 42);
        QCOMPARE(box.itemValue(1), 0);
        QCOMPARE(box.itemValue(2), -7);
        QCOMPARE(Bytes(box.itemText(3)), QByteArray());
        // -1 marks a row that does not exist, while an item added without a value has 0.
        QCOMPARE(box.itemValue(3), -1);
        QCOMPARE(box.itemValue(-1), -1);
        // A current row without a selected item is no selection.
        list.setFocus();
        QCOMPARE(box.selection(), -1);

        ClickRow(&list, 1);
        QCOMPARE(box.selection(), 1);
        box.addItem("d");
        QCOMPARE(box.selection(), 1);
        // Four items have the indices 0 to 3, so 4 is just past the end and must change nothing.
        box.deleteItem(4);
        box.deleteItem(-1);
        QCOMPARE(box.count(), 4);
        QCOMPARE(box.selection(), 1);
        // Deleting the selected "b" moves "c" up to index 1, but the selection must not pass to
        // it.
        box.deleteItem(1);
        QCOMPARE(box.count(), 3);
        QCOMPARE(Bytes(box.itemText(1)), QByteArray("c"));
        QCOMPARE(box.selection(), -1);
        box.clear();
        QCOMPARE(box.count(), 0);
    }

    // A form's controls are made over the window's widgets by name and kind: a widget of another
    // kind under the same name is not taken for the control.
    void theKitMakesEachControlOverTheWidgetOfItsNameAndKind() {
        QWidget window;
        auto named = [&window](QWidget* w, const char* name) {
            w->setParent(&window);
            w->setObjectName(QString::fromUtf8(name));
            return w;
        };
        // The label comes first among the children, so a search by name alone would meet it before
        // the edit box.
        named(new QLabel, "编辑框_名称");
        QWidget* name = named(new QLineEdit, "编辑框_名称");
        QWidget* code = named(new QLineEdit, "编辑框_代号");
        QWidget* combo = named(new QComboBox, "编辑框_名称");
        QWidget* list = named(new QListWidget, "编辑框_名称");
        const QtKit kit(&window);
        QCOMPARE(kit.edit("编辑框_名称").widget(), name);
        QCOMPARE(kit.edit("编辑框_代号").widget(), code);
        QCOMPARE(kit.combo("编辑框_名称").widget(), combo);
        QCOMPARE(kit.list("编辑框_名称").widget(), list);
    }
};

} // namespace mmg::test

QTEST_MAIN(mmg::test::AdaptersTest)
#include "adapters_test.moc"
