// A file beyond what a form takes, read through the real window: refused with a message that names
// the figure and its bound, and the window's form stays as it was, down to its last list row.

#include "dialogs.h"
#include "driver.h"
#include "open_windows.h"

#include "core/files.h"
#include "qt/application.h"
#include "qt/window_registry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

#include <string>

namespace mmg::test {

namespace {

// Counts pieces, not bytes: a two-byte piece repeated 100001 times gives 200002 bytes.
std::string Repeated(const std::string& piece, int times) {
    std::string t;
    for (int i = 0; i < times; ++i)
        t += piece;
    return t;
}

// Everything a read may change in a window: its boxes, combos and lists.
QStringList FormOf(QWidget* window) {
    // Two snapshots of one window compare as plain lists, since findChildren gives the same order
    // while the widget tree is unchanged. The object name in front of each value lets a failed
    // comparison show which control moved.
    QStringList form;
    for (const QLineEdit* edit : window->findChildren<QLineEdit*>())
        form << edit->objectName() + Q("=") + edit->text();
    for (const QComboBox* combo : window->findChildren<QComboBox*>())
        form << combo->objectName() + Q("=") + QString::number(combo->currentIndex());
    for (const QListWidget* list : window->findChildren<QListWidget*>())
        form << list->objectName() + Q("=") + ItemTexts(list).join(Q("|"));
    return form;
}

} // namespace

// QtTest runs init and cleanup around every data row, so a form filled by one row's file never
// reaches the next.
class RefusedReadTest : public QObject {
    Q_OBJECT

    RunningShell m_shell;

private slots:
    void initTestCase() { PrepareApplication(*QCoreApplication::instance()); }
    void init() { m_shell.start(); }
    void cleanup() { m_shell.stop(); }

    void aFileBeyondTheFormsBoundsLeavesTheWindowAsItWas_data() {
        QTest::addColumn<WindowKind>("kind");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("refusal"); // empty: the file is read
        const std::string skill = "  - suicide =0 1  \r\n";
        const std::string condition = "  - raining true \r\n";
        // Twice as many bytes as characters, so the 100001 in the expected message shows that the
        // bound counts characters.
        const std::string wide = Repeated("\xB0\xA1", 100001); // 啊, two bytes each
        // The accepted side of the bound: exactly 10000 entries must still load. Together with the
        // next row, one entry longer, it pins the limit from both sides.
        QTest::newRow("monster: 10,000 entries are read")
            << WindowKind::Mob << Q("按钮_读取配置")
            << QByteArray::fromStdString("M:\r\n  LegacySkills: \r\n" + Repeated(skill, 10000) +
                                         "  Drops: \r\n")
            << QString();
        QTest::newRow("monster: 10,001 entries")
            << WindowKind::Mob << Q("按钮_读取配置")
            << QByteArray::fromStdString("M:\r\n  LegacySkills: \r\n" + Repeated(skill, 10001) +
                                         "  Drops: \r\n")
            << Q("文件中的列表共有 10001 项，超过了 10000 项的上限。表单保持不变。");
        QTest::newRow("monster: a health of 100,001 digits")
            << WindowKind::Mob << Q("按钮_读取配置")
            << QByteArray::fromStdString("M:\r\n  Health: " + std::string(100001, '1') + "\r\n")
            << Q("文件中“怪物血量”的文字有 100001 个字符，超过了一个输入框 100000 "
                 "个字符的上限。表单保持不变。");
        QTest::newRow("item: a name of 100,001 characters")
            << WindowKind::Item << Q("按钮_读入配置")
            << QByteArray::fromStdString("I:\r\n  Display: '" + wide + "'\r\n")
            << Q("文件中“物品名称”的文字有 100001 个字符，超过了一个输入框 100000 "
                 "个字符的上限。表单保持不变。");
        QTest::newRow("random spawn: 10,001 conditions")
            << WindowKind::Spawn << Q("按钮_读入配置")
            << QByteArray::fromStdString("S:\r\n  Conditions: \r\n" + Repeated(condition, 10001))
            << Q("文件中的列表共有 10001 项，超过了 10000 项的上限。表单保持不变。");
    }
    void aFileBeyondTheFormsBoundsLeavesTheWindowAsItWas() {
        QFETCH(WindowKind, kind);
        QFETCH(QString, button);
        QFETCH(QByteArray, file);
        QFETCH(QString, refusal);
        QWidget* window = m_shell.registry().open(kind);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const Driver user(window);
        user.retype("编辑框_代号", Q("Mine"));
        // Taken after the retyping, so that the typed text is part of what must survive.
        const QStringList before = FormOf(window);

        const Path path = PluginRoot(m_shell.folder()) / "big.yml";
        QCOMPARE(WriteWholeFile(path, file.toStdString()), std::error_code());
        Dialogs dialogs;
        // The answers are lined up before the click, in the order the dialogs come: first the
        // file, then the message where a refusal is expected.
        dialogs.choose(Str(path));
        if (!refusal.isEmpty()) dialogs.acknowledge();
        user.click(button.toUtf8().constData());
        QVERIFY2(dialogs.done(), qPrintable(dialogs.seen.join(Q(" / "))));
        // For the accepted file the file dialog must be the sole one seen, and the name box must
        // have changed from Mine to M.
        if (refusal.isEmpty()) {
            QCOMPARE(dialogs.seen, QStringList{Q("file")});
            QCOMPARE(user.edit("编辑框_代号")->text(), Q("M"));
            QCOMPARE(user.list("列表框_技能")->count(), 10000);
            return;
        }
        QCOMPARE(dialogs.seen.size(), 2);
        // Entry 0 is the file dialog, entry 1 the text of the message.
        QString message = dialogs.seen[1];
        // Line ends are unified first, because the check of the ending below looks for a bare line
        // feed before the refusal.
        message.replace(Q("\r\n"), Q("\n"));
        QVERIFY2(message.startsWith(Q("无法读取文件：")), qPrintable(message));
        QVERIFY2(message.endsWith(Q("\n") + refusal), qPrintable(message));
        QCOMPARE(FormOf(window), before);
    }
};

} // namespace mmg::test

// Creates the application object that initTestCase takes from QCoreApplication::instance().
QTEST_MAIN(mmg::test::RefusedReadTest)
#include "refused_read_test.moc"
