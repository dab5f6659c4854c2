// Start-up as the user meets it: the plugin's folders created, the monster window first, each
// window given its folder, and the program ending with its last window.

#include "dialogs.h"
#include "driver.h"
#include "open_windows.h"

#include "app/shell.h"
#include "core/files_system.h"
#include "core/gbk.h"
#include "items/qt/item_window.h"
#include "mobs/qt/mob_window.h"
#include "qt/window_frame.h"
#include "qt/window_registry.h"
#include "spawns/qt/spawn_window.h"
#include "support/platform.h"
#include "support/temp_dir.h"

#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <fstream>

namespace mmg::test {

class ShellTest : public QObject {
    Q_OBJECT

    RunningShell m_shell;
    TempDir m_state; // the recovery folder's home, never the user's own

private slots:
    void initTestCase() {
        InstallFontSubstitutions();
#ifdef _WIN32
        qputenv("LOCALAPPDATA", QByteArray(Str(m_state.path()).toLocal8Bit()));
#else
        qputenv("XDG_STATE_HOME", QByteArray(m_state.path().c_str()));
#endif
    }

    void init() {
        m_shell.start();
        QVERIFY(m_shell.mob());
        QVERIFY(QTest::qWaitForWindowActive(m_shell.mob()));
    }

    void cleanup() {
        m_shell.stop();
    }

    void startUpCreatesThePluginFoldersAndOpensTheMobWindow() {
        const Path root = m_shell.folder() / "MythicMobs";
        for (const Path& folder : {root, root / "Mobs", root / "Items", root / "RandomSpawns"})
            QVERIFY2(std::filesystem::is_directory(folder), qPrintable(Str(folder)));
        QVERIFY(qobject_cast<MobWindow*>(m_shell.mob()));
        QCOMPARE(m_shell.registry().find(WindowKind::Mob), m_shell.mob());
        QCOMPARE(QApplication::activeWindow(), m_shell.mob());
        // Asking again neither builds a second one nor loses the first.
        QCOMPARE(m_shell.registry().open(WindowKind::Mob), m_shell.mob());
        QCOMPARE(OpenWindowsTitled(Q("VarnookV1.4.1")), 1);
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

    void startUpPutsBackAFileLeftHalfRewrittenAndSaysWhich() {
        m_shell.stop();
        // A hard-linked file whose rewrite could not put its old text back, as if the program had
        // then been killed: its copy and journal under the name of a process that has ended.
        TempDir files;
        const Path file = files.path() / "Boss.yml";
        std::ofstream(file, std::ios::binary) << "old text\r\n";
        std::filesystem::create_hard_link(file, files.path() / "server.yml");
        mmg::detail::FileCallHookForTests() = [](mmg::detail::FileCall call, const Path& path) {
            return call != mmg::detail::FileCall::Lock && path.filename() == "Boss.yml"
                       ? std::make_error_code(std::errc::io_error)
                       : std::error_code();
        };
        Path copy;
        QVERIFY(WriteWholeFile(file, "new text\r\n", copy));
        mmg::detail::FileCallHookForTests() = nullptr;
        QVERIFY(!copy.empty());
        const Path stem = copy.parent_path() / std::to_string(EndedProcessId()).append("-0");
        std::filesystem::rename(copy, Path(stem).concat(".old"));
        std::filesystem::rename(Path(copy).replace_extension(".journal"), Path(stem).concat(".journal"));

        Dialogs dialogs;
        dialogs.acknowledge();
        m_shell.start();
        QVERIFY(m_shell.mob());
        // The message comes once events run, over the window.
        QCoreApplication::processEvents();
        QVERIFY2(dialogs.done(), qPrintable(dialogs.seen.join(Q(" / "))));
        QCOMPARE(dialogs.seen.size(), 1);
        QVERIFY2(dialogs.seen[0].contains(Q("Boss.yml")) &&
                     dialogs.seen[0].contains(Q("已恢复为改写前的内容")),
                 qPrintable(dialogs.seen[0]));
        QCOMPARE(Str(ReadFileForTest(files.path() / "server.yml")), Q("old text\r\n"));
        QVERIFY(std::filesystem::is_empty(copy.parent_path()));
    }

    // Runs the real event loop, so it comes last.
    void theProgramEndsWhenItsLastWindowCloses() {
        m_shell.user().click("按钮2");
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
