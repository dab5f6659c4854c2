// Files read through 读入配置 in each editor window as they come from other editors and other
// systems: one with LF or CR line ends loads as its CR LF twin; one beyond the read bound, a
// UTF-16 file and one with a NUL byte are refused with a message that says why, and the form
// stays as it was.

#include "dialogs.h"
#include "driver.h"
#include "open_windows.h"

#include "app/editors.h"
#include "check/folder_check.h"
#include "check/report_rows.h"
#include "core/files.h"
#include "core/gbk.h"
#include "qt/application.h"
#include "qt/window_registry.h"
#include "support/editor_helpers.h"
#include "support/platform.h"
#include "support/temp_dir.h"

#include <QtTest>

#include <filesystem>
#include <fstream>

namespace mmg::test {

namespace {

// The window of the editor of those helpers, as the program's table has it.
WindowKind KindOf(const EditorHelpers& e) {
    for (const EditorRow& row : Editors())
        if (row.folder == e.folder) return row.kind;
    QTest::qFail(qPrintable(Q("no row of the editors' table has the folder ") + Str(Path(e.folder))),
                 __FILE__, __LINE__);
    return WindowKind::Count;
}

Text WithEnds(const Text& crLf, const Text& end) {
    Text out;
    for (std::size_t i = 0; i < crLf.size(); ++i) {
        if (crLf.compare(i, 2, "\r\n") == 0) {
            out += end;
            ++i;
        } else {
            out += crLf[i];
        }
    }
    return out;
}

void PutFile(const Path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

class ReadFileTest : public QObject {
    Q_OBJECT

    RunningShell m_shell;

    // The window of that kind, open and active.
    Driver open(WindowKind kind) {
        QWidget* window = m_shell.registry().open(kind);
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            QTest::qFail("the window did not come up", __FILE__, __LINE__);
        return Driver(window);
    }

    // Reads the file through the window's read button; what the dialogs showed, a refused file's
    // message acknowledged.
    QStringList read(const EditorHelpers& e, const Path& file, bool refused) {
        const Driver user = open(KindOf(e));
        Dialogs dialogs;
        dialogs.choose(Str(file));
        if (refused) dialogs.acknowledge();
        user.click(e.readButton);
        if (!dialogs.done()) QTest::qFail(qPrintable(dialogs.seen.join(Q(" | "))), __FILE__, __LINE__);
        return dialogs.seen;
    }

    // Writes the form through the window's write button; the file it gave.
    std::string write(const EditorHelpers& e) {
        const Driver user = open(KindOf(e));
        Dialogs dialogs;
        dialogs.acknowledge();
        user.click("按钮_生成");
        // 生成完毕！ in the monster window, 生成完毕 in the others.
        if (!dialogs.done() || dialogs.seen.size() != 1 || !dialogs.seen[0].startsWith(Q("生成完毕")))
            QTest::qFail(qPrintable(dialogs.seen.join(Q(" | "))), __FILE__, __LINE__);
        return ReadFileForTest(FileForCode(PluginFolder(m_shell.folder(), e.folder), e.code()).path);
    }

private slots:
    void initTestCase() { PrepareApplication(*QCoreApplication::instance()); }
    void init() { m_shell.start(); }
    void cleanup() { m_shell.stop(); }

    // Each editor of the table that writes files has its helpers, which the tests of every editor
    // walk, and its folder under the name and kind the check gives it, which opens its files in it;
    // the check says no editor reads the files of the other folders.
    void eachFileEditorHasItsHelpersAndItsCheckedFolder() {
        QStringList wrong;
        const auto named = [](std::string_view text) {
            return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        };
        for (const EditorRow& row : Editors()) {
            if (row.folder.empty()) continue;
            const QString editor = named(row.caption) + Q(" (") + named(row.folder) + Q(")");
            if (!HelpersOfFolder(row.folder))
                wrong << Q("no test helpers for ") + editor +
                             Q(": add its row to tests/support/editor_helpers.cpp");
            bool checked = false;
            for (const check::CheckedFolder& folder : check::CheckedFolders())
                checked = checked || (folder.name == row.folder && row.checked == folder.kind);
            if (!checked) wrong << Q("the check has no folder ") + editor + Q(" of the row's kind");
            if (!row.checked || EditorOf(*row.checked) != &row)
                wrong << Q("the check opens the files of ") + editor + Q(" in another window");
        }
        for (const EditorHelpers& h : EditorHelpersTable())
            if (std::none_of(Editors().begin(), Editors().end(),
                             [&h](const EditorRow& row) { return row.folder == h.folder; }))
                wrong << Q("test helpers for ") + named(h.folder) + Q(", which no row of the table writes");
        for (const check::CheckedFolder& folder : check::CheckedFolders())
            if (check::NoEditorFor(folder.kind).empty() != (EditorOf(folder.kind) != nullptr))
                wrong << Q("the check and the table disagree whether an editor reads ") + named(folder.name);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(Q("\n"))));
    }

    void lfAndCrEndsReadAsTheirCrLfTwin_data() {
        QTest::addColumn<int>("editor");
        QTest::addColumn<QByteArray>("end");
        for (int k = 0; k < static_cast<int>(EditorHelpersTable().size()); ++k) {
            const char* name = EditorHelpersTable()[static_cast<std::size_t>(k)].name;
            QTest::addRow("%s, LF", name) << k << QByteArray("\n");
            QTest::addRow("%s, CR", name) << k << QByteArray("\r");
        }
    }
    void lfAndCrEndsReadAsTheirCrLfTwin() {
        QFETCH(int, editor);
        QFETCH(QByteArray, end);
        const EditorHelpers& e = EditorHelpersTable()[static_cast<std::size_t>(editor)];
        const Text crLf = e.sample(PluginFormat::Legacy);
        const Path file = m_shell.folder() / "twin.yml";
        PutFile(file, WithEnds(crLf, end.toStdString()));
        QCOMPARE(read(e, file, false), QStringList{Q("file")});
        // Written again, the form gives the CR LF file: every part came back.
        QCOMPARE(Bytes(write(e)), Bytes(crLf));
    }

    void refusedFilesLeaveTheFormAsItWas_data() {
        QTest::addColumn<int>("editor");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        for (int k = 0; k < static_cast<int>(EditorHelpersTable().size()); ++k) {
            const EditorHelpers& e = EditorHelpersTable()[static_cast<std::size_t>(k)];
            const char* name = e.name;
            const QByteArray file = QByteArray::fromStdString(e.sample(PluginFormat::Legacy));
            QTest::addRow("%s, beyond the bound", name)
                << k << file + QByteArray(static_cast<int>(kMaxFileBytes) + 1 - file.size(), ' ')
                << Q("文件有 1,048,577 字节，超过了读入文件的上限 1 MiB（1,048,576 字节）。");
            QTest::addRow("%s, UTF-16", name)
                << k << QByteArray("\xFF\xFE\x42\0o\0s\0s\0:\0", 12) // "Boss:"
                << Q("文件是 UTF-16 编码的（以字节顺序标记 FF FE 或 FE FF 开头），只能读入 GBK 或 UTF-8 "
                     "编码的文件。");
            QTest::addRow("%s, a NUL byte", name)
                << k << file + QByteArray(1, '\0') << Q("文件中有零字节，不是文本文件。");
        }
    }
    void refusedFilesLeaveTheFormAsItWas() {
        QFETCH(int, editor);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const EditorHelpers& e = EditorHelpersTable()[static_cast<std::size_t>(editor)];
        // The form holds a file that was read, and keeps it.
        const Text crLf = e.sample(PluginFormat::Legacy);
        const Path good = m_shell.folder() / "good.yml";
        PutFile(good, crLf);
        QCOMPARE(read(e, good, false), QStringList{Q("file")});
        const Path refused = m_shell.folder() / "refused.yml";
        PutFile(refused, bytes.toStdString());
        const QStringList seen = read(e, refused, true);
        QCOMPARE(seen.size(), 2);
        QVERIFY2(seen[1].startsWith(Q("无法读取文件：")) &&
                     seen[1].endsWith(Q("\n") + reason + Q("\n表单保持不变。")),
                 qPrintable(seen[1]));
        QCOMPARE(Bytes(write(e)), Bytes(crLf));
    }
};

} // namespace mmg::test

QTEST_MAIN(mmg::test::ReadFileTest)
#include "read_file_test.moc"
