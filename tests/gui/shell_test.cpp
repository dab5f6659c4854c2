// The shell and the Qt edge through real widgets: start-up, the window registry and frame, the
// prompt and the other dialogs, the typed-character filter and the adapters.

#include "app/gbk.h"
#include "app/qt/adapters.h"
#include "app/qt/input_filter.h"
#include "app/qt/prompt_dialog.h"
#include "app/qt/qt_services.h"
#include "app/qt/window_frame.h"
#include "app/qt/window_registry.h"
#include "app/shell_window.h"
#include "items/item_window.h"
#include "mobs/mob_window.h"
#include "spawns/spawn_window.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace mmg::test {

namespace {

QString Q(const char* utf8) {
    return QString::fromUtf8(utf8);
}
// Texts and paths in a form that QCOMPARE can print.
QByteArray Bytes(const Text& t) {
    return QByteArray::fromStdString(t);
}
QString Str(const Path& p) {
    return QString::fromStdString(p.string());
}

QWidgetList OpenWindows() {
    QWidgetList open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) open.append(w);
    return open;
}

int OpenWindowsTitled(const QString& title) {
    int n = 0;
    for (QWidget* w : OpenWindows())
        if (w->windowTitle() == title) ++n;
    return n;
}

// Runs answer on the modal dialog as soon as one is up. It cannot fail the test from inside the
// dialog's event loop: it records, and the test asserts after the blocking call has returned.
void WhenModal(std::function<void(QWidget*)> answer) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        timer->stop();
        timer->deleteLater();
        answer(modal);
    });
    timer->start();
}

// Chinese and other non-ASCII text; QTest::keyClicks handles ASCII only.
void TypeText(QWidget* w, const QString& text) {
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, text, Qt::NoModifier);
}

const QString& RefusedMessage() {
    static const QString message = Q("该字符无法以 GBK 编码保存，已拒绝输入。");
    return message;
}

} // namespace

class ShellTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<WindowRegistry> m_registry;
    QPointer<QWidget> m_mob;

    QPushButton* button(const char* name) const { return m_mob->findChild<QPushButton*>(Q(name)); }

  private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void init() {
        m_dir = std::make_unique<TempDir>();
        m_registry = std::make_unique<WindowRegistry>();
        m_mob = StartShell(*m_registry, m_dir->path());
        QVERIFY(m_mob);
        QVERIFY(QTest::qWaitForWindowActive(m_mob));
    }

    // Closes what the user would still have open, then checks that nothing else is left on screen
    // and that closing really discarded the windows.
    void cleanup() {
        std::vector<QPointer<QWidget>> closed;
        for (WindowKind kind : {WindowKind::Mob, WindowKind::Item, WindowKind::Spawn, WindowKind::Command})
            if (QWidget* w = m_registry->find(kind)) {
                closed.emplace_back(w);
                w->close();
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const auto& w : closed)
            QVERIFY(w.isNull());
        const QWidgetList left = OpenWindows();
        for (QWidget* w : left)
            w->close();
        QCOMPARE(left.size(), 0);
        m_registry.reset();
        m_dir.reset();
    }

    void startUpCreatesThePluginFoldersAndOpensTheMobWindow() {
        const Path root = m_dir->path() / "MythicMobs";
        for (const Path& folder : {root, root / "Mobs", root / "Items", root / "RandomSpawns"})
            QVERIFY2(std::filesystem::is_directory(folder), folder.c_str());
        QCOMPARE(m_registry->find(WindowKind::Mob), m_mob.data());
        QCOMPARE(QApplication::activeWindow(), m_mob.data());
        // Asking again neither builds a second one nor loses the first.
        QCOMPARE(m_registry->open(WindowKind::Mob), m_mob.data());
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
        QWidget* w = m_registry->open(kind);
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
        const Path root = m_dir->path() / "MythicMobs";
        const Text filter = Gbk("配置文件（*.yml）|*.yml");
        const FileDialog& mob = qobject_cast<MobWindow*>(m_mob.data())->fileDialog();
        QCOMPARE(Str(mob.initialFolder), Str(root / "Mobs"));
        QCOMPARE(Bytes(mob.filter), Bytes(filter));
        const FileDialog& item = qobject_cast<ItemWindow*>(m_registry->open(WindowKind::Item))->fileDialog();
        QCOMPARE(Str(item.initialFolder), Str(root / "Items"));
        QCOMPARE(Bytes(item.filter), Bytes(filter));
        const FileDialog& spawn =
            qobject_cast<SpawnWindow*>(m_registry->open(WindowKind::Spawn))->fileDialog();
        QCOMPARE(Str(spawn.initialFolder), Str(root / "RandomSpawns"));
        QCOMPARE(Bytes(spawn.filter), Bytes(filter));
    }

    void theGroupHoldsItsButtonsInTheLayoutFonts() {
        const auto* group = m_mob->findChild<QGroupBox*>(Q("分组框2"));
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
        QPointer<QWidget> first = m_registry->find(kind);
        QVERIFY(first);
        QCOMPARE(first->windowTitle(), caption);
        QVERIFY(QTest::qWaitForWindowActive(first));
        // Something the user typed into it, to see whether the window keeps its contents.
        auto* typed = new QLineEdit(first);
        typed->setObjectName(Q("typed"));
        typed->show();
        QTest::keyClicks(typed, Q("abc"));

        // Behind the monster window: the second click brings it forward.
        m_mob->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), m_mob.data());
        QTest::mouseClick(open, Qt::LeftButton);
        QCOMPARE(m_registry->find(kind), first.data());
        QTRY_COMPARE(QApplication::activeWindow(), first.data());

        // Minimised: the click restores it.
        first->showMinimized();
        QVERIFY(first->isMinimized());
        QTest::mouseClick(open, Qt::LeftButton);
        QCOMPARE(m_registry->find(kind), first.data());
        QVERIFY(!first->isMinimized());
        QCOMPARE(OpenWindowsTitled(caption), 1);
        QCOMPARE(first->findChild<QLineEdit*>(Q("typed"))->text(), Q("abc"));

        // Closed: discarded, and the next click builds it anew.
        first->close();
        QTest::mouseClick(open, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        QWidget* again = m_registry->find(kind);
        QVERIFY(again);
        QVERIFY(!again->findChild<QLineEdit*>(Q("typed")));
        QCOMPARE(OpenWindowsTitled(caption), 1);
    }

    void thePromptAnswersOnOkAndKeepsTheHolderOtherwise_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("OK button") << Q("ok") << true;
        QTest::newRow("Enter") << Q("enter") << true;
        QTest::newRow("cancel button") << Q("cancel") << false;
        QTest::newRow("Escape") << Q("escape") << false;
        QTest::newRow("close box") << Q("close") << false;
    }
    void thePromptAnswersOnOkAndKeepsTheHolderOtherwise() {
        QFETCH(QString, how);
        QFETCH(bool, accepted);
        struct Seen {
            bool isPrompt = false;
            QString title, prompt, input, selected, okText, cancelText;
            bool inputHasFocus = false, okIsDefault = false;
            QPoint centre;
        } seen;
        WhenModal([&seen, how](QWidget* modal) {
            auto* dialog = qobject_cast<PromptDialog*>(modal);
            seen.isPrompt = dialog != nullptr;
            if (!dialog) {
                modal->close();
                return;
            }
            auto* input = dialog->findChild<QLineEdit*>(Q("input"));
            auto* ok = dialog->findChild<QPushButton*>(Q("ok"));
            auto* cancel = dialog->findChild<QPushButton*>(Q("cancel"));
            seen.title = dialog->windowTitle();
            seen.prompt = dialog->findChild<QLabel*>(Q("prompt"))->text();
            seen.input = input->text();
            seen.selected = input->selectedText();
            seen.inputHasFocus = QApplication::focusWidget() == input;
            seen.okText = ok->text();
            seen.cancelText = cancel->text();
            seen.okIsDefault = ok->isDefault();
            seen.centre = dialog->frameGeometry().center();
            // Typing replaces the selected initial text.
            TypeText(input, Q("新"));
            QTest::keyClicks(input, Q(" x "));
            if (how == Q("ok")) QTest::mouseClick(ok, Qt::LeftButton);
            if (how == Q("enter")) QTest::keyClick(input, Qt::Key_Return);
            if (how == Q("cancel")) QTest::mouseClick(cancel, Qt::LeftButton);
            if (how == Q("escape")) QTest::keyClick(input, Qt::Key_Escape);
            if (how == Q("close")) dialog->close();
        });
        QtServices services(m_mob);
        Text holder = "kept";
        const bool result = services.askText(Gbk("第一行\r\n第二行"), Gbk("烈焰人"), InputMode::Text, holder);

        QVERIFY(seen.isPrompt);
        QCOMPARE(seen.title, Q("请输入："));
        QCOMPARE(seen.prompt, Q("第一行\n第二行"));
        QCOMPARE(seen.input, Q("烈焰人"));
        QCOMPARE(seen.selected, Q("烈焰人"));
        QVERIFY(seen.inputHasFocus);
        QCOMPARE(seen.okText, Q("确认输入(&O)"));
        QCOMPARE(seen.cancelText, Q("取消(&C)"));
        QVERIFY(seen.okIsDefault);
        QVERIFY((seen.centre - m_mob->frameGeometry().center()).manhattanLength() <= 4);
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
        WhenModal([](QWidget* modal) {
            if (auto* input = modal->findChild<QLineEdit*>(Q("input"))) QTest::keyClicks(input, Q("-1a2.5"));
            if (auto* ok = modal->findChild<QPushButton*>(Q("ok"))) QTest::mouseClick(ok, Qt::LeftButton);
            modal->close();
        });
        QtServices services(m_mob);
        Text holder;
        QVERIFY(services.askText(Gbk("数量"), {}, mode, holder));
        QCOMPARE(QString::fromStdString(holder), answer);
    }

    void thePromptGivesBackAnUntouchedInitialTextByteForByte() {
        WhenModal([](QWidget* modal) {
            if (auto* ok = modal->findChild<QPushButton*>(Q("ok"))) QTest::mouseClick(ok, Qt::LeftButton);
            modal->close();
        });
        QtServices services(nullptr);
        const Text notGbk = "\x81\x20\xFF";
        Text holder;
        QVERIFY(services.askText("p", notGbk, InputMode::Text, holder));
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
        struct Seen {
            QString title, text, button;
            int buttons = 0;
            bool noIcon = false;
        } seen;
        WhenModal([&seen](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) {
                modal->close();
                return;
            }
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.buttons = static_cast<int>(box->buttons().size());
            seen.button = box->buttons().value(0)->text();
            seen.noIcon = box->icon() == QMessageBox::NoIcon;
            QTest::mouseClick(box->buttons().value(0), Qt::LeftButton);
        });
        QtServices(m_mob).showMessage("\xC9\xFA\xB3\xC9\xCD\xEA\xB1\xCF\xA3\xA1");
        QCOMPARE(seen.title, Q("信息："));
        QCOMPARE(seen.text, Q("生成完毕！"));
        QCOMPARE(seen.buttons, 1);
        QCOMPARE(seen.button, Q("确定"));
        QVERIFY(seen.noIcon);
    }

    void theFileDialogOpensInItsFolderAndRemembersThePick() {
        const Path mobs = m_dir->path() / "MythicMobs" / "Mobs";
        std::ofstream(mobs / "a.yml") << "a";
        FileDialog state{ConfigFileFilter(), mobs, {}};
        struct Seen {
            QString name, directory, shownFilter;
            QStringList offered;
            bool open = false, mustExist = false;
        } seen;
        auto record = [&seen](QFileDialog* picker) {
            seen.name = picker->objectName();
            seen.directory = picker->directory().absolutePath();
            seen.offered = picker->selectedFiles();
            seen.shownFilter = picker->findChild<QComboBox*>(Q("fileTypeCombo"))->currentText();
            seen.open = picker->acceptMode() == QFileDialog::AcceptOpen;
            seen.mustExist = picker->fileMode() == QFileDialog::ExistingFile;
        };
        WhenModal([&record](QWidget* modal) {
            auto* picker = qobject_cast<QFileDialog*>(modal);
            if (!picker) {
                modal->close();
                return;
            }
            record(picker);
            picker->selectFile(Q("a.yml"));
            static_cast<QDialog*>(picker)->accept(); // what the Open button does
        });
        QtServices services(m_mob);
        QVERIFY(services.pickFile(state));
        QCOMPARE(seen.name, Q("pickFile"));
        QCOMPARE(seen.directory, Str(mobs));
        QCOMPARE(seen.shownFilter, Q("配置文件（*.yml）"));
        QVERIFY(seen.open);
        QVERIFY(seen.mustExist);
        QCOMPARE(Str(state.fileName), Str(mobs / "a.yml"));

        // The next time the pick is offered again; cancelling changes nothing.
        WhenModal([&record](QWidget* modal) {
            if (auto* picker = qobject_cast<QFileDialog*>(modal)) record(picker);
            modal->close();
        });
        QVERIFY(!services.pickFile(state));
        QCOMPARE(seen.directory, Str(mobs));
        QCOMPARE(seen.offered, QStringList{Str(mobs / "a.yml")});
        QCOMPARE(Str(state.fileName), Str(mobs / "a.yml"));
    }

    void theClipboardReceivesTheText() {
        QtServices(m_mob).copyToClipboard("/mm mobs spawn \xC1\xD2");
        QCOMPARE(QGuiApplication::clipboard()->text(), Q("/mm mobs spawn 烈"));
    }

    // Runs the real event loop, so it comes last.
    void theProgramEndsWhenItsLastWindowCloses() {
        QTest::mouseClick(button("按钮2"), Qt::LeftButton);
        QPointer<QWidget> spawn = m_registry->find(WindowKind::Spawn);
        QVERIFY(spawn);
        bool runningAfterMobClosed = false;
        QTimer::singleShot(0, m_mob.data(), [this, spawn, &runningAfterMobClosed] {
            m_mob->close();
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
