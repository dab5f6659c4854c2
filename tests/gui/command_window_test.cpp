// The command window through its real widgets: its list of commands in two fixed columns, and a
// double-click on a row copying the command.

#include "driver.h"
#include "layout_rows.h"
#include "open_windows.h"

#include "commands/qt/command_window.h"
#include "qt/window_frame.h"

#include <QClipboard>
#include <QHeaderView>
#include <QTreeWidget>
#include <QtTest>

namespace mmg::test {

// Each test runs in a freshly started shell: it clicks through the monster window to the command
// list, then either compares the tree's texts and columns or double-clicks at points computed in
// the viewport and reads the clipboard. The clipboard outlives the single test, so the tests write
// a known text to it before a click whose effect could be mistaken for an older copy.
class CommandWindowTest : public QObject {
    Q_OBJECT

    RunningShell m_shell;

    // 按钮3 of the monster window, as the user opens the command list.
    Driver openFromMobWindow() {
        m_shell.user().click("按钮3");
        // The window is looked up by its kind only after the click, since the click is what opens
        // it.
        return m_shell.user(WindowKind::Command);
    }

private slots:
    // Runs once, before the first window is made, because the placement test also checks fonts.
    void initTestCase() { InstallFontSubstitutions(); }

    void init() {
        m_shell.start();
        // A failure here makes QtTest skip the test function, so no test goes on without a monster
        // window.
        QVERIFY(m_shell.mob());
    }

    void cleanup() { m_shell.stop(); }

    void everyControlStandsAtItsPlaceInItsFont_data() {
        LayoutRows({{"超级列表框1", "QTreeWidget", {16, 8, 648, 256}, 12, ""}});
    }
    void everyControlStandsAtItsPlaceInItsFont() { VerifyPlaced(openFromMobWindow().window()); }

    void showsTheCommandsInTwoFixedColumns() {
        const Driver user = openFromMobWindow();
        QVERIFY(qobject_cast<CommandWindow*>(user.window()));
        QCOMPARE(user.window()->windowTitle(), Q("指令查询(双击复制命令)"));
        auto* list = user.find<QTreeWidget>("超级列表框1");
        QCOMPARE(list->columnCount(), 2);
        QCOMPARE(list->headerItem()->text(0), Q("命令"));
        QCOMPARE(list->headerItem()->text(1), Q("描述"));
        for (int column = 0; column < 2; ++column) {
            QCOMPARE(list->columnWidth(column), 300);
            // The alignment also carries vertical flags; the mask leaves only the horizontal part
            // to compare.
            QCOMPARE(list->header()->defaultAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        }
        QVERIFY(!list->isSortingEnabled());
        QVERIFY(!list->rootIsDecorated());
        QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(list->topLevelItemCount(), 37);
        // The four leading blanks are part of the shown text; the copy tests expect the same
        // command without them.
        QCOMPARE(list->topLevelItem(2)->text(0), Q("    /mm mobs list <查找条件>"));
        QCOMPARE(list->topLevelItem(36)->text(1), Q("移除生成条件"));
        QVERIFY(list->selectedItems().isEmpty());
    }

    // Whichever cell is hit, the command without its blanks is copied.
    void doubleClickOnEitherCellCopiesTheCommand_data() {
        // QtTest runs the test once for each row, with init and cleanup around each run, so every
        // row gets a new window.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("command");
        QTest::newRow("description of a command with a parameter") << 2 << 1 << Q("/mm mobs list <查找条件>");
        QTest::newRow("command with an optional parameter") << 17 << 0 << Q("/test skill [技能]");
        QTest::newRow("description of the first") << 0 << 1 << Q("/mm");
    }
    void doubleClickOnEitherCellCopiesTheCommand() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, command);
        const Driver user = openFromMobWindow();
        auto* list = user.find<QTreeWidget>("超级列表框1");
        QClipboard* clipboard = QGuiApplication::clipboard();
        // If the double-click copied nothing, "before" would remain and the comparison would fail.
        clipboard->setText(Q("before"));
        QTreeWidgetItem* item = list->topLevelItem(row);
        // The cell's position is taken from the viewport, so the row must be scrolled into view
        // before it is computed.
        list->scrollToItem(item);
        // 40 pixels into the column: with columns of 300, column 1 is hit at x = 340 when the list
        // is not scrolled sideways.
        const QPoint cell(list->columnViewportPosition(column) + 40, list->visualItemRect(item).center().y());
        DoubleClick(list->viewport(), cell);
        QCOMPARE(clipboard->text(), command);
        QCOMPARE(list->currentItem(), item);
    }

    // Beside the columns there is no row: nothing is copied, not even the row last copied.
    void doubleClickBesideTheColumnsCopiesNothing() {
        const Driver user = openFromMobWindow();
        auto* list = user.find<QTreeWidget>("超级列表框1");
        QClipboard* clipboard = QGuiApplication::clipboard();
        const QPoint first(list->columnViewportPosition(1) + 40,
                           list->visualItemRect(list->topLevelItem(0)).center().y());
        // This first copy gives the window a last copied row, which the later click must not copy
        // again.
        DoubleClick(list->viewport(), first);
        QCOMPARE(clipboard->text(), Q("/mm"));
        // Clearing the selection leaves the current item set, so the window cannot rely on the
        // current item alone.
        list->clearSelection();
        clipboard->setText(Q("before"));
        // Column 1 is 300 wide, so an offset of 310 lies 10 pixels past its right edge, still
        // inside the list.
        DoubleClick(list->viewport(), QPoint(list->columnViewportPosition(1) + 310, 10));
        QCOMPARE(clipboard->text(), Q("before"));
        QVERIFY(user.window()->isVisible());
    }
};

} // namespace mmg::test

QTEST_MAIN(mmg::test::CommandWindowTest)
#include "command_window_test.moc"
