#include "gui_support.h"

#include "qt/window_registry.h"
#include "app/shell.h"
#include "commands/qt/command_window.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace mmg::test {
namespace {

// What a user's double-click delivers: press, release, double-click, release. QTest's mouseDClick
// on a widget sends the double-click event alone, which an item view takes for a new press.
void DoubleClick(QWidget* widget, QPoint at) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

class CommandWindowTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { CloseEveryWindow(); }

    void showsTheCommandsInTwoFixedColumns() {
        CommandWindow window;
        QCOMPARE(window.windowTitle(), QStringLiteral("指令查询(双击复制命令)"));
        auto* list = window.findChild<QTreeWidget*>(QStringLiteral("超级列表框1"));
        QVERIFY(list);
        QCOMPARE(list->geometry(), QRect(16, 8, 648, 256));
        QCOMPARE(list->columnCount(), 2);
        QCOMPARE(list->headerItem()->text(0), QStringLiteral("命令"));
        QCOMPARE(list->headerItem()->text(1), QStringLiteral("描述"));
        for (int column = 0; column < 2; ++column) {
            QCOMPARE(list->columnWidth(column), 300);
            QCOMPARE(list->header()->defaultAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        }
        QVERIFY(!list->isSortingEnabled());
        QVERIFY(!list->rootIsDecorated());
        QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(list->topLevelItemCount(), 37);
        QCOMPARE(list->topLevelItem(2)->text(0), QStringLiteral("    /mm mobs list <查找条件>"));
        QCOMPARE(list->topLevelItem(36)->text(1), QStringLiteral("移除生成条件"));
        QVERIFY(list->selectedItems().isEmpty());
    }

    void doubleClickOnEitherCellCopiesTheCommand() {
        TempDir dir;
        WindowRegistry registry;
        QWidget* mobs = StartShell(registry, dir.path());
        QVERIFY(mobs);
        QTest::mouseClick(mobs->findChild<QPushButton*>(QStringLiteral("按钮3")), Qt::LeftButton);
        QWidget* window = registry.find(WindowKind::Command);
        QVERIFY(qobject_cast<CommandWindow*>(window));
        auto* list = window->findChild<QTreeWidget*>(QStringLiteral("超级列表框1"));

        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("before"));
        struct Case {
            int row;
            int column;
            QString command;
        };
        // Whichever cell is hit, the command without its blanks is copied.
        const Case cases[] = {{2, 1, QStringLiteral("/mm mobs list <查找条件>")},
                              {17, 0, QStringLiteral("/test skill [技能]")},
                              {0, 1, QStringLiteral("/mm")}};
        for (const auto& c : cases) {
            QTreeWidgetItem* item = list->topLevelItem(c.row);
            list->scrollToItem(item);
            const QPoint cell(list->columnViewportPosition(c.column) + 40,
                              list->visualItemRect(item).center().y());
            DoubleClick(list->viewport(), cell);
            QCOMPARE(clipboard->text(), c.command);
            QCOMPARE(list->currentItem(), item);
        }
        // Beside the columns there is no row: nothing is copied.
        list->clearSelection();
        clipboard->setText(QStringLiteral("before"));
        DoubleClick(list->viewport(), QPoint(list->columnViewportPosition(1) + 310, 10));
        QCOMPARE(clipboard->text(), QStringLiteral("before"));
        QVERIFY(window->isVisible());
    }
};

} // namespace mmg::test

QTEST_MAIN(mmg::test::CommandWindowTest)
#include "command_window_test.moc"
