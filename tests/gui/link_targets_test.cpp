// The monster window writing where a link or a name leads somewhere the program must not write:
// to something that is not a regular file, or, run as root, through a link that the server's
// account planted. The user sees why, and nothing outside the file is changed.

#include "dialogs.h"
#include "driver.h"
#include "open_windows.h"

#include "core/files.h"
#include "mobs/mob_folder.h"
#include "qt/application.h"
#include "support/platform.h"
#include "support/temp_dir.h"

#include <QtTest>

#include <filesystem>
#include <fstream>
#include <functional>
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace mmg::test {

namespace {

namespace fs = std::filesystem;

// What stands where the link Mobs/Test.yml leads (the initial form's code is "Test").
using Make = std::function<bool(const Path&)>;

#ifndef _WIN32
// The server's account.
constexpr uid_t kServer = 65534;
#endif

} // namespace

class LinkTargetsTest : public QObject {
    Q_OBJECT

    RunningShell m_shell;

    // Clicks 生成 and gives the one message it showed.
    QString generate() {
        Dialogs dialogs;
        dialogs.acknowledge();
        m_shell.user().click("按钮_生成");
        return dialogs.done() && dialogs.seen.size() == 1 ? dialogs.seen.front()
                                                          : dialogs.seen.join(Q(" / "));
    }

private slots:
    void initTestCase() { PrepareApplication(*QCoreApplication::instance()); }

    void init() {
        m_shell.start();
        QVERIFY(m_shell.mob());
        QVERIFY(QTest::qWaitForWindowActive(m_shell.mob()));
    }

    void cleanup() { m_shell.stop(); }

    // Test.yml -> a device, a named pipe, a socket or a folder: the write is refused with a
    // message saying what it is, and the thing is still what it was (a device once became a
    // regular file of 125 bytes, and the message said 生成完毕！).
    void whatIsNotARegularFileIsNeverReplaced_data() {
        QTest::addColumn<Make>("make");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("type");
        QTest::newRow("folder") << Make([](const Path& p) { return fs::create_directory(p); }) << Q("文件夹")
                                << static_cast<int>(fs::file_type::directory);
#ifndef _WIN32
        QTest::newRow("named pipe") << Make([](const Path& p) { return ::mkfifo(p.c_str(), 0666) == 0; })
                                    << Q("命名管道（FIFO）") << static_cast<int>(fs::file_type::fifo);
        QTest::newRow("socket") << Make([](const Path& p) {
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            p.native().copy(address.sun_path, sizeof address.sun_path - 1);
            const bool bound = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            ::close(s);
            return bound;
        }) << Q("套接字") << static_cast<int>(fs::file_type::socket);
        // Root makes a device of its own like /dev/null; an ordinary user, who could not replace
        // /dev/null even should the rule fail, links to it.
        QTest::newRow("device") << Make([](const Path& p) {
            if (::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) return true;
            return ::geteuid() != 0 && ::symlink("/dev/null", p.c_str()) == 0;
        }) << Q("设备") << static_cast<int>(fs::file_type::character);
#endif
    }
    void whatIsNotARegularFileIsNeverReplaced() {
        QFETCH(Make, make);
        QFETCH(QString, what);
        QFETCH(int, type);
        const Path file = MobsFolder(m_shell.folder()) / "Test.yml";
        Path target = m_shell.folder() / "dev";
        QVERIFY(make(target));
        target = fs::canonical(target);
        QVERIFY(MakeSymlink(target, file));

        QCOMPARE(generate(), Q("无法写入文件：") + Native(file) + Q("\n文件没有生成。\n原因：“") +
                                 Native(target) + Q("”是") + what +
                                 Q("，不是普通文件，程序不会写入或替换它。"));
        QCOMPARE(static_cast<int>(fs::symlink_status(target).type()), type);
        QVERIFY(IsSymlink(file));
    }

#ifndef _WIN32
    // Run as root on the server account's folder: a link the account planted is followed only to
    // the account's own files, at the file and among the folders.
    void rootFollowsTheServersLinksOnlyToTheServersFiles_data() {
        QTest::addColumn<bool>("mobsIsTheLink");
        QTest::addColumn<bool>("toRootsFile");
        QTest::newRow("Test.yml to a file of root's") << false << true;
        QTest::newRow("Mobs to a folder of root's") << true << true;
        QTest::newRow("Test.yml to the server's file") << false << false;
        QTest::newRow("Mobs to the server's folder") << true << false;
    }
    void rootFollowsTheServersLinksOnlyToTheServersFiles() {
        if (::geteuid() != 0) QSKIP("only root can plant a link as another user");
        QFETCH(bool, mobsIsTheLink);
        QFETCH(bool, toRootsFile);
        // Where the link leads, like /etc: a folder and a file of its owner.
        const Path place = m_shell.folder() / "place";
        fs::create_directory(place);
        // Root's secret, or a file the program wrote for the server (so no question comes first).
        std::ofstream(place / "Test.yml", std::ios::binary)
            << (toRootsFile ? std::string("secret")
                            : std::string("Test:\r\n  Type: \r\n  Display: '&c\xC1\xD2\xD1\xE6\xC8\xCB'\r\n"
                                          "  Health: 30\r\n  Damage: 15\r\n  LegacySkills: \r\n"
                                          "  Drops: \r\n  Equipment: \r\n  Options: \r\n"));
        const uid_t owner = toRootsFile ? 0 : kServer;
        QCOMPARE(::chown(place.c_str(), owner, owner), 0);
        QCOMPARE(::chown((place / "Test.yml").c_str(), owner, owner), 0);
        QCOMPARE(::chmod((place / "Test.yml").c_str(), 0640), 0);

        const Path mobs = MobsFolder(m_shell.folder());
        QCOMPARE(::chown(mobs.c_str(), kServer, kServer), 0);
        const Path link = mobsIsTheLink ? mobs : mobs / "Test.yml";
        if (mobsIsTheLink) fs::remove(mobs);
        QVERIFY(MakeSymlink(mobsIsTheLink ? place : place / "Test.yml", link));
        QCOMPARE(::lchown(link.c_str(), kServer, kServer), 0);

        const QString shown = generate();
        struct stat info {};
        QCOMPARE(::stat((place / "Test.yml").c_str(), &info), 0);
        if (toRootsFile) {
            const Path leadsTo = mobsIsTheLink ? place : place / "Test.yml";
            QCOMPARE(shown, Q("无法写入文件：") + Native(mobs / "Test.yml") +
                                Q("\n文件没有生成，原有文件保持不变。\n原因：“") + Native(link) +
                                Q("”是属于用户 nobody（编号 65534）的链接，指向“") + Native(leadsTo) +
                                Q("”，而那里不属于这个用户。程序只跟随属于你、root "
                                  "或所指文件主人的链接，以免别人放的链接把写入引到别处的文件。"));
            QCOMPARE(ReadFileForTest(place / "Test.yml"), std::string("secret"));
        } else {
            QCOMPARE(shown, Q("生成完毕！"));
            QVERIFY(ReadFileForTest(place / "Test.yml").starts_with("Test:\r\n"));
        }
        // Owner and mode kept either way.
        QCOMPARE(info.st_uid, owner);
        QCOMPARE(info.st_mode & 07777, 0640u);
        QVERIFY(fs::is_symlink(link));
    }
#endif
};

} // namespace mmg::test

QTEST_MAIN(mmg::test::LinkTargetsTest)
#include "link_targets_test.moc"
