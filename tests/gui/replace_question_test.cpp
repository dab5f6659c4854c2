// Writing over a file through the real windows: a file that holds more than the form would write
// again is replaced only once the user says 是 to the question (否 the default), and 否 leaves it
// as it was; a file the program could have written is replaced without a word, and a file the
// write will refuse is not asked about, the refusal alone says why.

#include "dialogs.h"
#include "driver.h"
#include "open_windows.h"

#include "app/editors.h"
#include "core/files.h"
#include "qt/application.h"

#include <QtTest>

#include <filesystem>
#include <fstream>
#include <string>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace mmg::test {

namespace {

namespace fs = std::filesystem;

// An editor as the tests use it: its name in the rows, its initial form's code (its file's name),
// the message after a write, and a box whose value the user changes, with the line of the file
// that holds it before and after.
struct EditorUse {
    WindowKind kind;
    const char* name;
    const char* code;
    const char* done;
    const char* box;
    const char* value;
    const char* line;
    const char* changed;
};

constexpr EditorUse kUses[] = {
    {WindowKind::Mob, "monster", "Test", "生成完毕！", "编辑框_血量", "99", "  Health: 30\r\n",
     "  Health: 99\r\n"},
    {WindowKind::Item, "item", "Test", "生成完毕", "编辑框_物品ID", "277", "  Id: 276\r\n", "  Id: 277\r\n"},
    {WindowKind::Spawn, "spawn", "TestRandom", "生成完毕", "编辑框_几率", "0.5", "  Chance: 0.1 \r\n",
     "  Chance: 0.5 \r\n"},
};

const EditorUse& UseOf(WindowKind kind) {
    for (const EditorUse& use : kUses)
        if (use.kind == kind) return use;
    return kUses[0];
}

void Put(const Path& file, const QByteArray& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes.toStdString();
}

// Gives a read-only file its write permission back, so that the folder can be removed (Windows
// removes no read-only file).
struct WritableAgain {
    Path file;
    ~WritableAgain() {
        std::error_code ignored;
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add, ignored);
    }
};

} // namespace

class ReplaceQuestionTest : public QObject {
    Q_OBJECT

    RunningShell m_shell;

    // The editor opened as the user opens it: from its button in the monster window.
    Driver openEditor(WindowKind kind) {
        const EditorRow& row = Editor(kind);
        if (!row.button.empty()) m_shell.user().click(row.button.data());
        return m_shell.user(kind);
    }

    Path fileOf(const EditorUse& use) const {
        return PluginFolder(m_shell.folder(), Editor(use.kind).folder) / (std::string(use.code) + ".yml");
    }

    // The initial form written: the program's own file, its bytes.
    QByteArray writeOwn(const Driver& user, const EditorUse& use) {
        Dialogs dialogs;
        dialogs.acknowledge();
        user.click("按钮_生成");
        if (!dialogs.done()) return {};
        return Bytes(ReadFileForTest(fileOf(use)));
    }

private slots:
    void initTestCase() { PrepareApplication(*QCoreApplication::instance()); }
    void init() { m_shell.start(); }
    void cleanup() { m_shell.stop(); }

    // The file: <own> stands for the bytes the initial form writes. The answer to the question,
    // none when none may come; the lines the question names as lost.
    void aFileThatHoldsMoreIsReplacedOnlyOnceTheUserSaysYes_data() {
        QTest::addColumn<WindowKind>("kind");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("lost");
        const QByteArray header = "# my notes\r\nTest:\r\n  Type: ZOMBIE\r\n";
        QTest::newRow("monster: a comment header, 否")
            << WindowKind::Mob << header << Q("否") << Q("  # my notes");
        QTest::newRow("monster: a comment header, 是")
            << WindowKind::Mob << header << Q("是") << Q("  # my notes");
        QTest::newRow("monster: a second monster, 否")
            << WindowKind::Mob << QByteArray("<own>  - FollowRange: 1 \r\nBoss2:\r\n  Health: 500\r\n")
            << Q("否") << Q("  Boss2:\n    Health: 500");
        // Its lines are the form's own: only as the second monster's are they lost.
        QTest::newRow("monster: a second monster with the form's lines, 否")
            << WindowKind::Mob << QByteArray("<own>  - FollowRange: 1 \r\nBoss2:\r\n  Health: 30\r\n")
            << Q("否") << Q("  Boss2:\n    Health: 30");
        QTest::newRow("monster: its own file") << WindowKind::Mob << QByteArray("<own>") << Q("") << Q("");
        QTest::newRow("monster: blank lines")
            << WindowKind::Mob << QByteArray("\r\n<own>\r\n  \r\n") << Q("") << Q("");
        QTest::newRow("spawn: a comment above it, 否")
            << WindowKind::Spawn << QByteArray("# night only\r\n<own>") << Q("否") << Q("  # night only");
        QTest::newRow("spawn: a comment above it, 是")
            << WindowKind::Spawn << QByteArray("# night only\r\n<own>") << Q("是") << Q("  # night only");
        QTest::newRow("spawn: its own file") << WindowKind::Spawn << QByteArray("<own>") << Q("") << Q("");
        QTest::newRow("item: a comment above it, 否")
            << WindowKind::Item << QByteArray("# for the arena\r\n<own>") << Q("否")
            << Q("  # for the arena");
        QTest::newRow("item: its own file") << WindowKind::Item << QByteArray("<own>") << Q("") << Q("");
    }
    // The user changes a value the form shows before writing again: that is no loss.
    void aFileThatHoldsMoreIsReplacedOnlyOnceTheUserSaysYes() {
        QFETCH(WindowKind, kind);
        QFETCH(QByteArray, file);
        QFETCH(QString, answer);
        QFETCH(QString, lost);
        const EditorUse& use = UseOf(kind);
        const Driver user = openEditor(kind);
        const Path path = fileOf(use);
        const QByteArray own = writeOwn(user, use);
        QVERIFY(own.contains(use.line));
        const QByteArray theirs = QByteArray(file).replace("<own>", own);
        Put(path, theirs);
        // The same file under another name: 否 must leave it as it was too.
        const Path twin = m_shell.folder() / "twin.yml";
        std::error_code linked;
        fs::create_hard_link(path, twin, linked);
        QVERIFY2(!linked, linked.message().c_str());
        user.retype(use.box, Q(use.value));

        Dialogs dialogs;
        if (!answer.isEmpty()) dialogs.reply(answer);
        if (answer != Q("否")) dialogs.acknowledge();
        user.click("按钮_生成");
        QVERIFY2(dialogs.done(), qPrintable(dialogs.seen.join(Q(" / "))));

        QStringList expected;
        if (!answer.isEmpty())
            expected << Q("文件“") + Native(path) +
                            Q("”不是本程序写出的：其中有表单无法保存的内容，替换后将丢失：\n") + lost +
                            Q("\n仍然替换这个文件吗？");
        if (answer != Q("否")) expected << Q(use.done);
        QCOMPARE(dialogs.seen, expected);
        if (!answer.isEmpty()) {
            QCOMPARE(dialogs.shown[0].buttons, (QStringList{Q("是"), Q("否")}));
            QCOMPARE(dialogs.shown[0].defaultButton, Q("否"));
        }

        QByteArray written = own;
        written.replace(use.line, use.changed);
        if (answer == Q("否")) {
            QCOMPARE(Bytes(ReadFileForTest(path)), theirs);
            QCOMPARE(Bytes(ReadFileForTest(twin)), theirs);
        } else {
            QCOMPARE(Bytes(ReadFileForTest(path)), written);
        }
    }

    // Read-only, and another user's where the tests run as root (root may write every file, but
    // the program takes a file without any write permission for read-only for root too). It holds
    // a comment, which the question would name.
    void aFileTheWriteWillRefuseIsNotAskedAbout_data() {
        QTest::addColumn<WindowKind>("kind");
        for (const EditorUse& use : kUses)
            QTest::newRow(use.name) << use.kind;
    }
    void aFileTheWriteWillRefuseIsNotAskedAbout() {
        QFETCH(WindowKind, kind);
        const EditorUse& use = UseOf(kind);
        const Driver user = openEditor(kind);
        const Path path = fileOf(use);
        const QByteArray theirs = "# the server's own\r\n" + writeOwn(user, use);
        Put(path, theirs);
#ifndef _WIN32
        if (::geteuid() == 0) QCOMPARE(::chown(path.c_str(), 65534, 65534), 0);
#endif
        fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        const WritableAgain again{path};
        user.retype(use.box, Q(use.value));

        Dialogs dialogs;
        dialogs.acknowledge();
        user.click("按钮_生成");
        QVERIFY2(dialogs.done(), qPrintable(dialogs.seen.join(Q(" / "))));
        QCOMPARE(
            dialogs.seen,
            QStringList{Q("无法写入文件：") + Native(path) +
                        Q("\n这个文件是只读的，或者你没有写入它的权限。文件没有生成，原有文件保持不变。")});
        QCOMPARE(Bytes(ReadFileForTest(path)), theirs);
    }
};

} // namespace mmg::test

QTEST_MAIN(mmg::test::ReplaceQuestionTest)
#include "replace_question_test.moc"
