// The windows under careless or unlucky use: a close that arrives while a handler waits in its
// prompts, pasted text that a file cannot hold, texts beyond Qt's default length, and Qt's own
// file dialog in Chinese, listing every file, without leaving settings behind.

#include "dialogs.h"
#include "driver.h"
#include "open_windows.h"

#include "core/files.h"
#include "core/gbk.h"
#include "core/text.h"
#include "mobs/mob_folder.h"
#include "qt/adapters.h"
#include "qt/application.h"
#include "qt/prompt_dialog.h"
#include "qt/qt_services.h"
#include "qt/window_registry.h"
#include "support/platform.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QToolTip>
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace mmg::test {

namespace {

// Qt's settings would land here, if anywhere (set before the application starts).
QString& ConfigHome() {
    static QString home;
    return home;
}

// The refusal of a control character, named by its code point and name.
QString ControlRefusal(const char* named) {
    return Q("不能输入控制字符（%1），已拒绝输入。").arg(Q(named));
}

// The refusal of a character that GBK cannot hold, shown and named.
QString GbkRefusal(const char* shown, const char* named) {
    return Q("不能输入“%1”（%2）：该字符无法以 GBK 编码保存，已拒绝输入。").arg(Q(shown), Q(named));
}

// The refusal of a text longer than a box holds, %1 for the length it would have given.
QString TooLong() {
    return Q("一个输入框最多容纳 100000 个字符，这次输入后将有 %1 个字符，已拒绝输入。");
}

QList<QLineEdit*> EditBoxesOf(QWidget* window) {
    QList<QLineEdit*> boxes = window->findChildren<QLineEdit*>();
    std::sort(boxes.begin(), boxes.end(),
              [](QLineEdit* a, QLineEdit* b) { return a->objectName() < b->objectName(); });
    return boxes;
}

} // namespace

// The windows of the table that write files: they have the boxes whose texts go into a file.
std::vector<EditorRow> FileEditors() {
    std::vector<EditorRow> rows;
    for (const EditorRow& row : Editors())
        if (!row.folder.empty()) rows.push_back(row);
    return rows;
}

class HostileUseTest : public QObject {
    Q_OBJECT

    RunningShell m_shell;

    QWidget* open(WindowKind kind) {
        QWidget* window = m_shell.registry().open(kind);
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window)) return nullptr;
        return window;
    }

private slots:
    void initTestCase() { PrepareApplication(*QCoreApplication::instance()); }

    void init() { m_shell.start(); }
    void cleanup() {
        QToolTip::hideText();
        m_shell.stop();
    }

    // A write killed half-way leaves its temporary; the next start removes it, and only it.
    void startUpRemovesTheTemporariesOfDeadWriters() {
        TempDir program;
        // In the folder of every editor of the table that writes files.
        const std::vector<Path> folders = PluginFolders(program.path());
        QVERIFY(!folders.empty());
        CreatePluginFolders(program.path(), folders);
        const auto dead = [](const Path& folder) {
            return folder / (".mobforge-" + std::to_string(EndedProcessId()) + "-0.tmp");
        };
        const auto live = [](const Path& folder) {
            return folder / (".mobforge-" + std::to_string(CurrentProcessId()) + "-0.tmp");
        };
        const auto other = [](const Path& folder) { return folder / ".mobforge-x.tmp"; };
        for (const Path& folder : folders)
            for (const Path& p : {dead(folder), live(folder), other(folder)})
                std::ofstream(p) << "half";
        FileSettings encoding(program.path());
        WindowRegistry registry(kWindowKinds);
        QPointer<QWidget> mob = StartShell(registry, program.path(), encoding);
        for (const Path& folder : folders) {
            QVERIFY2(!std::filesystem::exists(dead(folder)), qPrintable(Str(folder)));
            QVERIFY(std::filesystem::exists(live(folder)));
            QVERIFY(std::filesystem::exists(other(folder)));
        }
        mob->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The window waits for its handler: the close is carried out once the handler returns, the
    // chain of prompts is not cut, and the other windows stay open.
    void aCloseDuringAHandlerIsCarriedOutAfterIt_data() {
        QTest::addColumn<bool>("readFile");
        QTest::newRow("between the prompts of a drop") << false;
        QTest::newRow("between the file dialog and its message") << true;
    }
    void aCloseDuringAHandlerIsCarriedOutAfterIt() {
        QFETCH(bool, readFile);
        QPointer<QWidget> mob = m_shell.mob();
        QVERIFY(open(WindowKind::Spawn));
        Dialogs dialogs;
        auto closeMob = [mob] { mob->close(); };
        if (readFile) {
            // The file dialog offers no named pipe, so the file picked becomes one before it is
            // read (on Windows, where a folder holds no pipe, a folder); it cannot be read, and
            // the message is a second modal loop.
            const Path pipe = MobsFolder(m_shell.folder()) / "pipe.yml";
            std::ofstream(pipe) << "Pipe:\r\n";
            bool replaced = false;
            dialogs.choose(Str(pipe))
                .then([&] {
#ifdef _WIN32
                    replaced = std::filesystem::remove(pipe) && std::filesystem::create_directory(pipe);
#else
                    replaced = std::filesystem::remove(pipe) && ::mkfifo(pipe.c_str(), 0600) == 0;
#endif
                    closeMob();
                })
                .acknowledge();
            m_shell.user().click("按钮_读取配置");
            QVERIFY(replaced);
        } else {
            // The game item: id, amount, chance.
            dialogs.type(Q("276")).then(closeMob).type(Q("2")).type(Q("0.5"));
            m_shell.user().choose("组合框_掉落", 3);
            m_shell.user().click("按钮_添加掉落");
        }
        QVERIFY2(dialogs.done(), qPrintable(dialogs.seen.join(Q(" / "))));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(mob.isNull());
        QVERIFY(m_shell.registry().find(WindowKind::Spawn));
    }

    // Pasted text that a file cannot hold never enters any edit box of any window: a zero byte
    // (everything after it would be lost on reading), a line break or tab (it would split a line
    // of the file or its name), a character without a GBK form (the writer would drop it), "€"
    // (its one byte would hide the quote after it), a text longer than a box holds (Qt would
    // freeze on it). The tooltip names the first refused character, or the bound.
    void everyEditBoxRefusesWhatAFileCannotHold_data() {
        QTest::addColumn<WindowKind>("kind");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("refusal");
        const struct {
            const char* name;
            QString text;
            QString refusal;
        } texts[] = {
            {"zero byte", Q("ab") + QChar(0) + Q("cd"), ControlRefusal("U+0000，零字节")},
            {"line feed", Q("a\nb"), ControlRefusal("U+000A，换行")},
            {"carriage return", Q("a\rb"), ControlRefusal("U+000D，回车")},
            {"line end before a line end", Q("a\r\nb\r\n"), ControlRefusal("U+000D，回车")},
            {"tab", Q("a\tb"), ControlRefusal("U+0009，制表符")},
            {"delete", Q("a\x7f"), ControlRefusal("U+007F，删除符")},
            {"unit separator", Q("\x1f"), ControlRefusal("U+001F")},
            {"emoji", Q("7😀"), GbkRefusal("😀", "U+1F600")},
            {"no-break space", Q("Boss\u00A0II"), GbkRefusal("\u00A0", "U+00A0，不换行空格")},
            {"private use", Q("\uE000"), GbkRefusal("\uE000", "U+E000，私用区字符")},
            {"euro sign", Q("€'"), GbkRefusal("€", "U+20AC，欧元符号")},
            {"longer than a box holds", QString(kMaxBoxCharacters + 1, QLatin1Char('7')), TooLong()},
        };
        for (const EditorRow& w : FileEditors())
            for (const auto& t : texts)
                QTest::addRow("%s, %s", w.folder.data(), t.name) << w.kind << t.text << t.refusal;
    }
    void everyEditBoxRefusesWhatAFileCannotHold() {
        QFETCH(WindowKind, kind);
        QFETCH(QString, pasted);
        QFETCH(QString, refusal);
        QWidget* window = open(kind);
        QVERIFY(window);
        const QList<QLineEdit*> boxes = EditBoxesOf(window);
        QVERIFY(boxes.size() >= 4);
        for (QLineEdit* edit : boxes) {
            const QString where = edit->objectName();
            const QString before = edit->text();
            QToolTip::hideText();
            PasteAtEnd(edit, pasted);
            QVERIFY2(edit->text() == before, qPrintable(where));
            const QString expected =
                refusal == TooLong() ? refusal.arg(before.size() + pasted.size()) : refusal;
            QVERIFY2(QToolTip::isVisible() && QToolTip::text() == expected, qPrintable(where));
        }
        // What a file can hold still goes in.
        PasteAtEnd(boxes.first(), Q("a烈"));
        QVERIFY(boxes.first()->text().endsWith(Q("a烈")));
    }

    // A line copied with its line end pastes into every box as the line.
    void everyEditBoxTakesAPastedLineWithoutItsLineEnd_data() {
        QTest::addColumn<WindowKind>("kind");
        QTest::addColumn<QString>("lineEnd");
        for (const EditorRow& w : FileEditors())
            for (const auto& [end, text] :
                 {std::pair{"CR LF", "\r\n"}, std::pair{"LF", "\n"}, std::pair{"CR", "\r"}})
                QTest::addRow("%s, %s", w.folder.data(), end) << w.kind << Q(text);
    }
    void everyEditBoxTakesAPastedLineWithoutItsLineEnd() {
        QFETCH(WindowKind, kind);
        QFETCH(QString, lineEnd);
        if (kind == WindowKind::Mob) {
            // The code pasted so makes its file.
            Dialogs dialogs;
            dialogs.acknowledge();
            const Driver mob = m_shell.user();
            mob.edit("编辑框_代号")->clear();
            Paste(mob.edit("编辑框_代号"), Q("Boss") + lineEnd);
            mob.click("按钮_生成");
            QVERIFY(dialogs.done());
            QVERIFY(std::filesystem::exists(MobsFolder(m_shell.folder()) / "Boss.yml"));
        }
        QWidget* window = open(kind);
        QVERIFY(window);
        for (QLineEdit* edit : EditBoxesOf(window)) {
            const QString before = edit->text();
            PasteAtEnd(edit, Q("Boss") + lineEnd);
            QVERIFY2(edit->text() == before + Q("Boss"), qPrintable(edit->objectName()));
            QVERIFY2(!QToolTip::isVisible(), qPrintable(edit->objectName()));
        }
    }

    // The health and damage boxes take 9 digits typed: an input method's commit (the way Chinese
    // users type) of more stops there as typing does, and a Meta (Windows key) combination puts
    // no letter in them.
    void theIntegerBoxesOfTheMonsterWindowTakeWhatTypingWould() {
        const Driver mob = m_shell.user();
        for (const char* name : {"编辑框_血量", "编辑框_伤害"}) {
            QLineEdit* edit = mob.edit(name);
            for (const auto& [set, committed] :
                 {std::pair{"", "1234567890123"}, std::pair{"1234567", "890"}}) {
                edit->setText(Q(set));
                edit->setFocus();
                QTest::keyClick(edit, Qt::Key_End);
                QInputMethodEvent commit;
                commit.setCommitString(Q(committed));
                QCoreApplication::sendEvent(edit, &commit);
                QCOMPARE(edit->text(), Q("123456789"));
            }
            edit->clear();
            QTest::keyClick(edit, Qt::Key_A, Qt::MetaModifier);
            QTest::keyClick(edit, Qt::Key_5, Qt::MetaModifier);
            QCOMPARE(edit->text(), Q("5"));
        }
    }

    void thePromptRefusesWhatAFileCannotHold() {
        QString after, tip;
        bool answered = false;
        QTimer probe;
        probe.setInterval(5);
        connect(&probe, &QTimer::timeout, this, [&] {
            auto* prompt = qobject_cast<PromptDialog*>(QApplication::activeModalWidget());
            if (!prompt || answered) return;
            answered = true;
            PasteAtEnd(prompt->input(), Q("2\n3"));
            after = prompt->input()->text();
            tip = QToolTip::isVisible() ? QToolTip::text() : Q("no tooltip");
            PasteAtEnd(prompt->input(), Q("€"));
            after += prompt->input()->text();
            tip += QToolTip::isVisible() ? QToolTip::text() : Q("no tooltip");
            PasteAtEnd(prompt->input(), QString(40000, QLatin1Char('4')));
            Click(Find<QPushButton>(prompt, "ok"));
        });
        probe.start();
        QtServices services(m_shell.mob());
        Text holder;
        QVERIFY(services.askText(Gbk("数量"), "1", InputMode::Integer, holder));
        probe.stop();
        QCOMPARE(after, Q("11"));
        QCOMPARE(tip, ControlRefusal("U+000A，换行") + GbkRefusal("€", "U+20AC，欧元符号"));
        QCOMPARE(holder, "1" + Text(40000, '4'));
    }

    // Qt cuts a line edit at 32,767 characters unless told otherwise; a name read from a file
    // and written again must come back whole, and so must a long answer to a prompt.
    void longTextsAreNeverCut() {
        for (const EditorRow& row : FileEditors()) {
            QWidget* window = open(row.kind);
            QVERIFY(window);
            for (QLineEdit* edit : EditBoxesOf(window)) {
                const QString text(40000, QLatin1Char('7'));
                edit->setText(text);
                QVERIFY2(edit->text().size() == 40000, qPrintable(edit->objectName()));
                edit->clear();
                PasteAtEnd(edit, text);
                QVERIFY2(edit->text().size() == 40000, qPrintable(edit->objectName()));
            }
        }

        const std::string name(40000, 'n');
        const Path file = MobsFolder(m_shell.folder()) / "Long.yml";
        {
            Dialogs dialogs;
            dialogs.acknowledge();
            const Driver mob = m_shell.user();
            mob.edit("编辑框_代号")->setText(Q("Long"));
            mob.edit("编辑框_名称")->setText(QString::fromStdString(name));
            m_shell.user().click("按钮_生成");
            QVERIFY(dialogs.done());
        }
        const std::optional<std::string> written = ReadWholeFile(file);
        QVERIFY(written && written->find(name) != std::string::npos);
        {
            Dialogs dialogs;
            dialogs.choose(Str(file)).acknowledge();
            m_shell.user().edit("编辑框_名称")->clear();
            m_shell.user().click("按钮_读取配置");
            m_shell.user().click("按钮_生成");
            QVERIFY(dialogs.done());
        }
        QCOMPARE(ReadWholeFile(file), written);
    }

    // Qt's own dialog speaks Chinese whatever the locale, lists the hidden file ".yml" that an
    // empty code gives, and leaves no history in the user's settings.
    void theFileDialogIsChineseListsEveryFileAndLeavesNoSettings() {
        QVERIFY(!ConfigHome().isEmpty());
        const Path mobs = MobsFolder(m_shell.folder());
        std::ofstream(mobs / ".yml") << "Test:\r\n";
        std::ofstream(mobs / "A.yml") << "A:\r\n";

        QString title;
        QStringList labels, buttons, listed;
        QTimer probe;
        probe.setInterval(5);
        connect(&probe, &QTimer::timeout, this, [&] {
            auto* picker = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!picker || !title.isEmpty()) return;
            title = picker->windowTitle();
            for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
                labels << Find<QLabel>(picker, name)->text();
            for (QAbstractButton* b : Find<QDialogButtonBox>(picker, "buttonBox")->buttons())
                buttons << b->text();
            // The folder is read in the background; wait until both files could be there.
            auto* model = picker->findChild<QFileSystemModel*>();
            QElapsedTimer waited;
            waited.start();
            while (model && waited.elapsed() < 5000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                const QModelIndex root = model->index(picker->directory().absolutePath());
                if (model->rowCount(root) >= 1 && !model->canFetchMore(root)) {
                    listed.clear();
                    for (int row = 0; row < model->rowCount(root); ++row)
                        listed << model->index(row, 0, root).data().toString();
                    if (listed.contains(Q("A.yml"))) break;
                }
            }
            picker->reject();
        });
        probe.start();
        m_shell.user().click("按钮_读取配置");
        probe.stop();
        QCOMPARE(title, Q("打开"));
        QCOMPARE(labels.size(), 3);
        for (const QString& text : labels + buttons)
            QVERIFY2(std::none_of(text.begin(), text.end(),
                                  [](QChar c) { return c.isLetter() && c.unicode() < 0x80; }) ||
                         text.contains(Q("(&")),
                     qPrintable(text));
        QVERIFY2(listed.contains(Q(".yml")), qPrintable(listed.join(Q(", "))));

        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QDir home(ConfigHome());
        QVERIFY2(
            home.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty(),
            qPrintable(home.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(Q(", "))));
    }
};

} // namespace mmg::test

int main(int argc, char** argv) {
    // Where Qt would keep its settings, empty: the test checks that it stays so.
    mmg::test::TempDir home;
    mmg::test::ConfigHome() = QString::fromStdString(home.path().string());
    qputenv("XDG_CONFIG_HOME", home.path().string().c_str());
    qputenv("HOME", home.path().string().c_str());
    QApplication app(argc, argv);
    mmg::test::HostileUseTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "hostile_use_test.moc"
