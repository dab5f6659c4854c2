// The shell and the Qt edge through real widgets: start-up, the window registry and frame, the
// prompt and the other dialogs, the typed-character filter and the adapters.

#include "gui_support.h"

#include "core/gbk.h"
#include "qt/adapters.h"
#include "qt/input_filter.h"
#include "qt/qt_services.h"
#include "qt/window_frame.h"
#include "qt/window_registry.h"
#include "app/shell.h"
#include "items/qt/item_window.h"
#include "mobs/qt/mob_window.h"
#include "spawns/qt/spawn_window.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include <filesystem>
#include <fstream>

namespace mmg::test {

namespace {

// Paths in a form that QCOMPARE can print.
QString Str(const Path& p) {
    return QString::fromStdString(p.string());
}

int OpenWindowsTitled(const QString& title) {
    int n = 0;
    for (QWidget* w : OpenWindows())
        if (w->windowTitle() == title) ++n;
    return n;
}

const QString& RefusedMessage() {
    static const QString message = Q("该字符无法以 GBK 编码保存，已拒绝输入。");
    return message;
}

} // namespace

class ShellTest : public QObject {
    Q_OBJECT

    RunningShell m_shell;

    QPushButton* button(const char* name) const { return Child<QPushButton>(m_shell.mob(), name); }

private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void init() {
        m_shell.start();
        QVERIFY(m_shell.mob());
        QVERIFY(QTest::qWaitForWindowActive(m_shell.mob()));
    }

    void cleanup() { m_shell.stop(); }

    void startUpCreatesThePluginFoldersAndOpensTheMobWindow() {
        const Path root = m_shell.folder() / "MythicMobs";
        for (const Path& folder : {root, root / "Mobs", root / "Items", root / "RandomSpawns"})
            QVERIFY2(std::filesystem::is_directory(folder), folder.c_str());
        QCOMPARE(m_shell.registry().find(WindowKind::Mob), m_shell.mob());
        QCOMPARE(QApplication::activeWindow(), m_shell.mob());
        // Asking again neither builds a second one nor loses the first.
        QCOMPARE(m_shell.registry().open(WindowKind::Mob), m_shell.mob());
        QCOMPARE(OpenWindowsTitled(Q("VarnookV1.4.1")), 1);
    }

    void everyWindowHasTheSharedFrame_data() {
        QTest::addColumn<WindowKind>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("outer");
        QTest::newRow("mob") << WindowKind::Mob << Q("VarnookV1.4.1") << QSize(760, 516);
        QTest::newRow("item") << WindowKind::Item << Q("TallowinV1.2") << QSize(380, 595);
        QTest::newRow("spawn") << WindowKind::Spawn << Q("VarnookV1.0") << QSize(380, 404);
        QTest::newRow("command") << WindowKind::Command << Q("指令查询(双击复制命令)") << QSize(681, 312);
    }
    void everyWindowHasTheSharedFrame() {
        QFETCH(WindowKind, kind);
        QFETCH(QString, caption);
        QFETCH(QSize, outer);
        QWidget* w = m_shell.registry().open(kind);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCoreApplication::processEvents();

        QCOMPARE(w->windowTitle(), caption);
        QVERIFY(!w->parentWidget());
        const Qt::WindowFlags flags = w->windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(w->minimumSize(), w->maximumSize());
        // The frame included, the window has the outer size of its layout; the client still
        // holds every child.
        QCOMPARE(w->frameGeometry().size(), outer);
        const QRect children = w->childrenRect();
        QVERIFY(w->width() >= children.x() + children.width());
        QVERIFY(w->height() >= children.y() + children.height());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(w->frameGeometry().topLeft(),
                 QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2));
    }

    void createdHandlersSetTheInitialFolders() {
        const Path root = m_shell.folder() / "MythicMobs";
        const Text filter = Gbk("配置文件（*.yml）|*.yml");
        const FileDialog& mob = qobject_cast<MobWindow*>(m_shell.mob())->fileDialog();
        QCOMPARE(Str(mob.initialFolder), Str(root / "Mobs"));
        QCOMPARE(Bytes(mob.filter), Bytes(filter));
        const FileDialog& item =
            qobject_cast<ItemWindow*>(m_shell.registry().open(WindowKind::Item))->fileDialog();
        QCOMPARE(Str(item.initialFolder), Str(root / "Items"));
        QCOMPARE(Bytes(item.filter), Bytes(filter));
        const FileDialog& spawn =
            qobject_cast<SpawnWindow*>(m_shell.registry().open(WindowKind::Spawn))->fileDialog();
        QCOMPARE(Str(spawn.initialFolder), Str(root / "RandomSpawns"));
        QCOMPARE(Bytes(spawn.filter), Bytes(filter));
    }

    void theGroupHoldsItsButtonsInTheLayoutFonts() {
        const auto* group = m_shell.mob()->findChild<QGroupBox*>(Q("分组框2"));
        QVERIFY(group);
        QCOMPARE(group->title(), Q("其他功能"));
        QCOMPARE(group->geometry(), QRect(384, 24, 368, 136));
        QCOMPARE(group->font().pixelSize(), 14);
        struct Control {
            const char* name;
            const char* text;
            QRect geometry;
            int pixels;
        };
        for (const Control& c : {Control{"按钮1", "Tallowin", {48, 24, 144, 40}, 14},
                                 Control{"按钮2", "刷怪点生成", {192, 24, 144, 40}, 14},
                                 Control{"按钮3", "查看插件常用指令", {48, 64, 288, 24}, 12}}) {
            const auto* b = group->findChild<QPushButton*>(Q(c.name));
            QVERIFY2(b, c.name);
            QCOMPARE(b->text(), Q(c.text));
            QCOMPARE(b->geometry(), c.geometry);
            QCOMPARE(b->font().family(), Q("微软雅黑"));
            QCOMPARE(b->font().pixelSize(), c.pixels);
        }
        // The credit line keeps the system's font, not the group's.
        const auto* credit = group->findChild<QLabel*>(Q("标签10"));
        QVERIFY(credit);
        QCOMPARE(credit->geometry(), QRect(88, 96, 200, 16));
        QVERIFY(!credit->text().isEmpty());
        QCOMPARE(credit->font().family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
        // Where the layout's face is missing, Chinese is drawn with an installed CJK face.
        const QStringList cjk{Q("微软雅黑"), Q("WenQuanYi Micro Hei"), Q("Noto Sans CJK SC"),
                              Q("Noto Sans SC"), Q("Droid Sans Fallback")};
        QVERIFY2(cjk.contains(QFontInfo(LayoutFont(14)).family()),
                 qPrintable(QFontInfo(LayoutFont(14)).family()));
    }

    void theButtonsOpenEachWindowOnce_data() {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<WindowKind>("kind");
        QTest::addColumn<QString>("caption");
        QTest::newRow("item") << Q("按钮1") << WindowKind::Item << Q("TallowinV1.2");
        QTest::newRow("spawn") << Q("按钮2") << WindowKind::Spawn << Q("VarnookV1.0");
        QTest::newRow("command") << Q("按钮3") << WindowKind::Command << Q("指令查询(双击复制命令)");
    }
    void theButtonsOpenEachWindowOnce() {
        QFETCH(QString, buttonName);
        QFETCH(WindowKind, kind);
        QFETCH(QString, caption);
        QPushButton* open = button(buttonName.toUtf8().constData());
        QVERIFY(open);

        QTest::mouseClick(open, Qt::LeftButton);
        QPointer<QWidget> first = m_shell.registry().find(kind);
        QVERIFY(first);
        QCOMPARE(first->windowTitle(), caption);
        QVERIFY(QTest::qWaitForWindowActive(first));
        // Something the user typed into it, to see whether the window keeps its contents.
        auto* typed = new QLineEdit(first);
        typed->setObjectName(Q("typed"));
        typed->show();
        QTest::keyClicks(typed, Q("abc"));

        // Behind the monster window: the second click brings it forward.
        m_shell.mob()->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), m_shell.mob());
        QTest::mouseClick(open, Qt::LeftButton);
        QCOMPARE(m_shell.registry().find(kind), first.data());
        QTRY_COMPARE(QApplication::activeWindow(), first.data());

        // Minimised: the click restores it.
        first->showMinimized();
        QVERIFY(first->isMinimized());
        QTest::mouseClick(open, Qt::LeftButton);
        QCOMPARE(m_shell.registry().find(kind), first.data());
        QVERIFY(!first->isMinimized());
        QCOMPARE(OpenWindowsTitled(caption), 1);
        QCOMPARE(first->findChild<QLineEdit*>(Q("typed"))->text(), Q("abc"));

        // Closed: discarded, and the next click builds it anew.
        first->close();
        QTest::mouseClick(open, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        QWidget* again = m_shell.registry().find(kind);
        QVERIFY(again);
        QVERIFY(!again->findChild<QLineEdit*>(Q("typed")));
        QCOMPARE(OpenWindowsTitled(caption), 1);
    }

    void thePromptAnswersOnOkAndKeepsTheHolderOtherwise_data() {
        QTest::addColumn<Dialogs::Leave>("how");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("OK button") << Dialogs::Leave::Ok << true;
        QTest::newRow("Enter") << Dialogs::Leave::Enter << true;
        QTest::newRow("cancel button") << Dialogs::Leave::Cancel << false;
        QTest::newRow("Escape") << Dialogs::Leave::Escape << false;
        QTest::newRow("close box") << Dialogs::Leave::CloseBox << false;
    }
    void thePromptAnswersOnOkAndKeepsTheHolderOtherwise() {
        QFETCH(Dialogs::Leave, how);
        QFETCH(bool, accepted);
        Dialogs dialogs;
        // Typing replaces the selected initial text.
        dialogs.type(Q("新 x "), how);
        QtServices services(m_shell.mob());
        Text holder = "kept";
        const bool result = services.askText(Gbk("第一行\r\n第二行"), Gbk("烈焰人"), InputMode::Text, holder);

        QVERIFY(dialogs.done());
        QCOMPARE(dialogs.shown.size(), 1);
        const Dialogs::Shown& seen = dialogs.shown[0];
        QCOMPARE(seen.kind, Q("prompt"));
        QCOMPARE(seen.title, Q("请输入："));
        QCOMPARE(seen.text, Q("第一行\n第二行"));
        QCOMPARE(seen.initial, Q("烈焰人"));
        QCOMPARE(seen.selected, Q("烈焰人"));
        QVERIFY(seen.inputHasFocus);
        QCOMPARE(seen.buttons, (QStringList{Q("确认输入(&O)"), Q("取消(&C)")}));
        QVERIFY(seen.okIsDefault);
        QVERIFY((seen.centre - m_shell.mob()->frameGeometry().center()).manhattanLength() <= 4);
        QCOMPARE(result, accepted);
        // The line exactly as typed, nothing trimmed.
        QCOMPARE(Bytes(holder), accepted ? QByteArray("\xD0\xC2 x ") : QByteArray("kept"));
    }

    void thePromptFiltersTypingByItsMode_data() {
        QTest::addColumn<InputMode>("mode");
        QTest::addColumn<QString>("answer");
        QTest::newRow("text") << InputMode::Text << Q("-1a2.5");
        QTest::newRow("integer") << InputMode::Integer << Q("-125");
        QTest::newRow("decimal") << InputMode::Decimal << Q("-12.5");
    }
    void thePromptFiltersTypingByItsMode() {
        QFETCH(InputMode, mode);
        QFETCH(QString, answer);
        Dialogs dialogs;
        dialogs.type(Q("-1a2.5"));
        QtServices services(m_shell.mob());
        Text holder;
        QVERIFY(services.askText(Gbk("数量"), {}, mode, holder));
        QVERIFY(dialogs.done());
        QCOMPARE(QString::fromStdString(holder), answer);
    }

    void thePromptGivesBackAnUntouchedInitialTextByteForByte() {
        Dialogs dialogs;
        dialogs.confirm();
        QtServices services(nullptr);
        const Text notGbk = "\x81\x20\xFF";
        Text holder;
        QVERIFY(services.askText("p", notGbk, InputMode::Text, holder));
        QVERIFY(dialogs.done());
        QCOMPARE(Bytes(holder), Bytes(notGbk));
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
        if (selectAll) edit.selectAll();
        QTest::keyClicks(&edit, keys);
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
        QTest::keyClicks(&edit, Q("ab"));
        edit.setCursorPosition(1);

        TypeText(&edit, Q("😀"));
        QCOMPARE(edit.text(), Q("ab"));
        QCOMPARE(edit.cursorPosition(), 1);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), RefusedMessage());
        QToolTip::hideText();

        QGuiApplication::clipboard()->setText(Q("x😀y"));
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit.text(), Q("ab"));
        QVERIFY(QToolTip::isVisible());
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());

        // Chinese has a GBK form; a replacement character shown for bytes the program set was
        // not typed, so typing next to it is fine.
        TypeText(&edit, Q("烈"));
        QCOMPARE(Bytes(box.text()), QByteArray("a\xC1\xD2"
                                               "b"));
        box.setText("\x81\x20");
        edit.end(false);
        QTest::keyClicks(&edit, Q("z"));
        QVERIFY(edit.text().endsWith(Q("z")));
        QVERIFY(!QToolTip::isVisible());
    }

    void theEditBoxKeepsTheBytesItWasGiven() {
        QLineEdit edit;
        QtEditBox box(&edit);
        const Text notGbk = "\x81\x20\xFF";
        box.setText(notGbk);
        QCOMPARE(Bytes(box.text()), Bytes(notGbk));
        QVERIFY(edit.text().contains(QChar::ReplacementCharacter));
        box.append("A");
        QCOMPARE(Bytes(box.text()), Bytes(notGbk + "A"));

        box.setText("&c\xC1\xD2\xD1\xE6\xC8\xCB");
        QCOMPARE(edit.text(), Q("&c烈焰人"));
        edit.setCursorPosition(0);
        box.append("&c");
        QCOMPARE(Bytes(box.text()), QByteArray("&c\xC1\xD2\xD1\xE6\xC8\xCB&c"));
        QCOMPARE(edit.cursorPosition(), static_cast<int>(edit.text().size()));

        // What the user typed is read as GBK.
        edit.clear();
        TypeText(&edit, Q("烈"));
        QCOMPARE(Bytes(box.text()), QByteArray("\xC1\xD2"));

        box.setTextColour(RGB(254, 63, 63));
        QCOMPARE(box.textColour(), RGB(254, 63, 63));
        QCOMPARE(edit.palette().color(QPalette::Text), QColor(254, 63, 63));
    }

    void theComboBoxSelectsAsTheProgramAsks() {
        QComboBox combo;
        QtComboBox box(&combo);
        box.setSelection(0);
        QCOMPARE(box.selection(), -1);
        box.setItems({"\xC1\xD2", "\x81\x20", "b"});
        QCOMPARE(box.count(), 3);
        QCOMPARE(box.selection(), -1);
        QCOMPARE(Bytes(box.itemText(1)), QByteArray("\x81\x20"));
        QCOMPARE(combo.itemText(0), Q("烈"));
        QCOMPARE(Bytes(box.itemText(3)), QByteArray());
        QCOMPARE(Bytes(box.itemText(-1)), QByteArray());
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
        QCOMPARE(box.itemValue(3), -1);
        QCOMPARE(box.itemValue(-1), -1);
        // A current row without a selected item is no selection.
        list.setFocus();
        QCOMPARE(box.selection(), -1);

        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(1)).center());
        QCOMPARE(box.selection(), 1);
        box.addItem("d");
        QCOMPARE(box.selection(), 1);
        box.deleteItem(4);
        box.deleteItem(-1);
        QCOMPARE(box.count(), 4);
        QCOMPARE(box.selection(), 1);
        box.deleteItem(1);
        QCOMPARE(box.count(), 3);
        QCOMPARE(Bytes(box.itemText(1)), QByteArray("c"));
        QCOMPARE(box.selection(), -1);
        box.clear();
        QCOMPARE(box.count(), 0);
    }

    void theMessageBoxHasOneOkButtonAndNoIcon() {
        Dialogs dialogs;
        dialogs.acknowledge();
        QtServices(m_shell.mob()).showMessage("\xC9\xFA\xB3\xC9\xCD\xEA\xB1\xCF\xA3\xA1");
        QVERIFY(dialogs.done());
        QCOMPARE(dialogs.shown.size(), 1);
        const Dialogs::Shown& seen = dialogs.shown[0];
        QCOMPARE(seen.kind, Q("message"));
        QCOMPARE(seen.title, Q("信息："));
        QCOMPARE(seen.text, Q("生成完毕！"));
        QCOMPARE(seen.buttons, QStringList{Q("确定")});
        QVERIFY(seen.noIcon);
    }

    void theFileDialogOpensInItsFolderAndRemembersThePick() {
        const Path mobs = m_shell.folder() / "MythicMobs" / "Mobs";
        std::ofstream(mobs / "a.yml") << "a";
        FileDialog state{ConfigFileFilter(), mobs, {}};
        Dialogs dialogs;
        dialogs.choose(Q("a.yml"));
        QtServices services(m_shell.mob());
        QVERIFY(services.pickFile(state));
        QVERIFY(dialogs.done());
        QCOMPARE(dialogs.shown.size(), 1);
        const Dialogs::Shown first = dialogs.shown[0];
        QCOMPARE(first.kind, Q("file"));
        QCOMPARE(first.name, Q("pickFile"));
        QCOMPARE(first.directory, Str(mobs));
        QCOMPARE(first.filter, Q("配置文件（*.yml）"));
        QVERIFY(first.open);
        QVERIFY(first.mustExist);
        QCOMPARE(Str(state.fileName), Str(mobs / "a.yml"));

        // The next time the pick is offered again; cancelling changes nothing.
        dialogs.dismiss();
        QVERIFY(!services.pickFile(state));
        QVERIFY(dialogs.done());
        QCOMPARE(dialogs.shown.size(), 2);
        const Dialogs::Shown second = dialogs.shown[1];
        QCOMPARE(second.kind, Q("file"));
        QCOMPARE(second.directory, Str(mobs));
        QCOMPARE(second.offered, QStringList{Str(mobs / "a.yml")});
        QCOMPARE(Str(state.fileName), Str(mobs / "a.yml"));
    }

    void theClipboardReceivesTheText() {
        QtServices(m_shell.mob()).copyToClipboard("/mm mobs spawn \xC1\xD2");
        QCOMPARE(QGuiApplication::clipboard()->text(), Q("/mm mobs spawn 烈"));
    }

    // Runs the real event loop, so it comes last.
    void theProgramEndsWhenItsLastWindowCloses() {
        QTest::mouseClick(button("按钮2"), Qt::LeftButton);
        QPointer<QWidget> spawn = m_shell.registry().find(WindowKind::Spawn);
        QVERIFY(spawn);
        bool runningAfterMobClosed = false;
        QTimer::singleShot(0, m_shell.mob(), [this, spawn, &runningAfterMobClosed] {
            m_shell.mob()->close();
            // Posted after the close: runs only if closing the monster window did not end the loop.
            QTimer::singleShot(0, spawn.data(), [spawn, &runningAfterMobClosed] {
                runningAfterMobClosed = true;
                spawn->close();
            });
        });
        // Only against a hang; the loop is expected to end at once.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, &guard, [] { QCoreApplication::exit(1); });
        guard.start(30000);
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(runningAfterMobClosed);
    }
};

} // namespace mmg::test

QTEST_MAIN(mmg::test::ShellTest)
#include "shell_test.moc"
