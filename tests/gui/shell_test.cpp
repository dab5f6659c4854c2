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
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#ifndef _WIN32
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mmg::test {

namespace {

// The user's one folder for Qt's settings in the temporary folder.
QString SettingsFolderName() {
#ifdef _WIN32
    return Q("mobforge-settings");
#else
    return Q("mobforge-settings-") + QString::number(geteuid());
#endif
}

struct Run {
    bool started = false;
    bool killed = false;
    int exitCode = -1;
};

// One run of the program's settings handling, with tmp as its temporary folder; as the account
// nobody when asked (POSIX, as root).
Run RunSettings(const Path& tmp, const char* how, bool asNobody = false) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"TMPDIR", "TMP", "TEMP"})
        environment.insert(Q(name), QDir::toNativeSeparators(Str(tmp)));
#ifndef _WIN32
    // Without one, Qt would make its own in the temporary folder.
    const Path runtime = tmp.parent_path() / (asNobody ? "runtime-nobody" : "runtime");
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms(0700));
    if (asNobody && chown(runtime.c_str(), 65534, 65534) != 0) return {};
    environment.insert(Q("XDG_RUNTIME_DIR"), Str(runtime));
#endif
    process.setProcessEnvironment(environment);
    if (asNobody)
        process.start(Q("setpriv"), {Q("--reuid=65534"), Q("--regid=65534"), Q("--clear-groups"),
                                     Q(MMG_SETTINGS_RUN), Q(how)});
    else
        process.start(Q(MMG_SETTINGS_RUN), {Q(how)});
    Run run;
    run.started = process.waitForStarted(60000);
    process.waitForFinished(120000);
#ifdef _WIN32
    run.killed = process.exitCode() == 9; // TerminateProcess's code
#else
    run.killed = process.exitStatus() == QProcess::CrashExit;
#endif
    run.exitCode = process.exitCode();
    return run;
}

QStringList EntriesOf(const Path& folder) {
    return QDir(Str(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace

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
        for (const Path& folder : PluginFolders(m_shell.folder()))
            QVERIFY2(std::filesystem::is_directory(folder), qPrintable(Str(folder)));
        // Each editor of the table that writes files is in MMG_FILE_EDITORS, which gives it its
        // fuzz target and seeds.
        QCOMPARE(PluginFolders(m_shell.folder()).size(), std::size_t{MMG_FILE_EDITOR_COUNT});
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

    // Qt's settings go to one folder of the user that every run reuses: runs that are killed
    // (a logout's SIGTERM, a kill, a crash) leave that one folder, and the next run starts from
    // it emptied. On Linux the file dialog's settings land there; on Windows it writes none.
    void qtSettingsStayInOneFolderOfTheUser() {
        TempDir dir;
        const Path tmp = dir.path() / "tmp";
        std::filesystem::create_directory(tmp);
        const Path folder = tmp / SettingsFolderName().toStdString();
        for (int i = 0; i < 3; ++i) {
            const Run run = RunSettings(tmp, "kill");
            QVERIFY(run.started);
            QVERIFY(run.killed);
            QCOMPARE(EntriesOf(tmp), QStringList{SettingsFolderName()});
#ifndef _WIN32
            QCOMPARE(EntriesOf(folder), QStringList{Q("QtProject.conf")});
            struct stat st {};
            QCOMPARE(lstat(folder.c_str(), &st), 0);
            QCOMPARE(st.st_mode & 07777, 0700u);
            QCOMPARE(st.st_uid, geteuid());
#endif
            // What an earlier run left, which the next one must not show.
            std::ofstream(folder / "left.ini") << "[FileDialog]\nhistory=file:///old\n";
        }
        const Run run = RunSettings(tmp, "exit");
        QVERIFY(run.started);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(EntriesOf(tmp), QStringList{SettingsFolderName()});
        QCOMPARE(EntriesOf(folder), QStringList{});
    }

#ifndef _WIN32
    // The temporary folder is shared with every account. The user's own folder is made there for
    // the user alone; a name planted there before the program starts (a link, another account's
    // folder, a file) is neither followed nor written into, nor emptied, and in a temporary folder
    // without the sticky bit, where others could swap it, none is made: the dialog then keeps no
    // settings at all, and the program runs as before.
    void theSettingsFolderIsTheUsersAloneAndAPlantedOneIsLeftAlone_data() {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<bool>("asNobody");
        QTest::newRow("nothing") << Q("") << false;
        QTest::newRow("as nobody: nothing") << Q("") << true;
        QTest::newRow("a temporary folder where others may swap it") << Q("swappable") << false;
        QTest::newRow("a link to a folder") << Q("link") << false;
        QTest::newRow("a file") << Q("file") << false;
        QTest::newRow("another account's folder") << Q("folder") << false;
        QTest::newRow("as nobody: a link of root's") << Q("link") << true;
        QTest::newRow("as nobody: root's folder") << Q("folder") << true;
    }
    void theSettingsFolderIsTheUsersAloneAndAPlantedOneIsLeftAlone() {
        QFETCH(QString, planted);
        QFETCH(bool, asNobody);
        const bool root = geteuid() == 0;
        if ((asNobody || planted == Q("folder")) && !root)
            QSKIP("needs root to plant another account's folder");
        TempDir dir;
        std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
        const Path tmp = dir.path() / "tmp";
        std::filesystem::create_directory(tmp);
        std::filesystem::permissions(tmp, std::filesystem::perms(planted == Q("swappable") ? 0777 : 01777));
        const uid_t runner = asNobody ? 65534 : geteuid();
        const Path name = tmp / ("mobforge-settings-" + std::to_string(runner));
        const Path elsewhere = dir.path() / "elsewhere";
        std::filesystem::create_directory(elsewhere);
        std::filesystem::permissions(elsewhere, std::filesystem::perms(0777));
        std::ofstream(elsewhere / "keep") << "keep";
        if (planted == Q("link")) {
            std::filesystem::create_directory_symlink(elsewhere, name);
        } else if (planted == Q("file")) {
            std::ofstream(name) << "keep";
        } else if (planted == Q("folder")) {
            std::filesystem::create_directory(name);
            std::filesystem::permissions(name, std::filesystem::perms(0777));
            std::ofstream(name / "keep") << "keep";
            // Another account's: the server's when the program runs as root, root's for nobody.
            if (!asNobody) {
                QCOMPARE(lchown(name.c_str(), 65534, 65534), 0);
                QCOMPARE(lchown((name / "keep").c_str(), 65534, 65534), 0);
            }
        }

        const Run run = RunSettings(tmp, "kill", asNobody);
        QVERIFY(run.started);
        QVERIFY2(run.killed, qPrintable(QString::number(run.exitCode)));
        if (planted.isEmpty()) {
            // The user's own folder, made for this run.
            QCOMPARE(EntriesOf(name), QStringList{Q("QtProject.conf")});
            struct stat st {};
            QCOMPARE(lstat(name.c_str(), &st), 0);
            QCOMPARE(st.st_mode & 07777, 0700u);
            QCOMPARE(st.st_uid, runner);
            return;
        }
        QCOMPARE(EntriesOf(tmp),
                 planted == Q("swappable") ? QStringList{} : QStringList{Str(name.filename())});
        QCOMPARE(EntriesOf(elsewhere), QStringList{Q("keep")});
        if (planted == Q("link")) QVERIFY(std::filesystem::is_symlink(name));
        if (planted == Q("file")) QCOMPARE(ReadFileForTest(name), std::string("keep"));
        if (planted == Q("folder")) QCOMPARE(EntriesOf(name), QStringList{Q("keep")});
    }
#endif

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

    // The program unzipped where it may not write (Program Files): the start says so, once, and
    // what to do; the next start in a writable place says nothing.
    void startUpInAFolderThatCannotBeWrittenSaysSoOnce() {
#ifdef _WIN32
        QSKIP("the program's folder is made read-only by the Linux build's test; the message is shared");
#else
        m_shell.stop();
        TempDir program;
        const bool root = geteuid() == 0;
        // Root writes anywhere but into an immutable folder.
        const auto lock = [&program, root](bool on) {
            if (!root) {
                std::filesystem::permissions(program.path(), std::filesystem::perms(on ? 0555 : 0755));
                return true;
            }
            const int fd = ::open(program.path().c_str(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            const bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                              (flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL,
                               ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
            if (fd >= 0) ::close(fd);
            return done;
        };
        QVERIFY2(lock(true), "the folder could not be made unwritable (the immutable attribute)");
        // Writable again however the test ends, so that the folder can go.
        const std::unique_ptr<void, std::function<void(void*)>> unlock(&program,
                                                                       [&lock](void*) { lock(false); });
        Dialogs dialogs;
        dialogs.acknowledge();
        {
            FileSettings encoding(program.path());
            WindowRegistry registry(kWindowKinds);
            QPointer<QWidget> mob = StartShell(registry, program.path(), encoding);
            QVERIFY(mob);
            QCoreApplication::processEvents();
            mob->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QVERIFY(lock(false));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.seen.join(Q(" / "))));
        QCOMPARE(dialogs.seen.size(), 1);
        QVERIFY2(dialogs.seen[0].startsWith(Q("程序所在的文件夹不能写入：") + Str(program.path())) &&
                     dialogs.seen[0].contains(Q("请把整个程序文件夹移到可以写入的位置")),
                 qPrintable(dialogs.seen[0]));
        QVERIFY(EntriesOf(program.path()).isEmpty());

        Dialogs none;
        m_shell.start();
        QVERIFY(m_shell.mob());
        QCoreApplication::processEvents();
        QVERIFY2(none.done() && none.seen.isEmpty(), qPrintable(none.seen.join(Q(" / "))));
#endif
    }

    // A link at the settings file's name is not read; the start says so, naming it.
    void startUpSaysWhyTheSettingsFileWasNotRead() {
        m_shell.stop();
        TempDir program;
        const Path secret = program.path() / "secret";
        std::ofstream(secret, std::ios::binary) << "[mobforge]\r\nEncoding=UTF-8\r\n";
        QVERIFY(MakeSymlink(secret, SettingsFile(program.path())));
        Dialogs dialogs;
        dialogs.acknowledge();
        {
            FileSettings encoding(program.path());
            QCOMPARE(encoding.current(), FileEncoding::Gbk);
            WindowRegistry registry(kWindowKinds);
            QPointer<QWidget> mob = StartShell(registry, program.path(), encoding);
            QVERIFY(mob);
            QCoreApplication::processEvents();
            mob->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QVERIFY2(dialogs.done(), qPrintable(dialogs.seen.join(Q(" / "))));
        QCOMPARE(dialogs.seen.size(), 1);
        const QString link = Q("“") + QDir::toNativeSeparators(Str(SettingsFile(program.path()))) + Q("”");
        QVERIFY2(dialogs.seen[0].startsWith(Q("没有读取设置文件") + link) &&
                     dialogs.seen[0].contains(link + Q("是符号链接")),
                 qPrintable(dialogs.seen[0]));
        QCOMPARE(ReadFileForTest(secret), std::string("[mobforge]\r\nEncoding=UTF-8\r\n"));
        m_shell.start(); // for cleanup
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
