// The program in a folder whose name has Chinese characters and a blank, as users keep it: the
// plugin's folders appear there, the monster file of the initial form is written byte for byte,
// and a file with a Chinese name is read back through the file dialog.

#include "dialogs.h"
#include "driver.h"
#include "open_windows.h"

#include "core/files.h"
#include "items/item_folder.h"
#include "mobs/mob_folder.h"
#include "mobs/qt/mob_window.h"
#include "qt/application.h"
#include "spawns/spawn_folder.h"

#include <QtTest>

#include <filesystem>
#include <fstream>

namespace mmg::test {

namespace {

// The initial form's file, as the writer tests have it (MobWriter.TheInitialFormGivesNineLines...).
const std::string kInitialFile = "Test:\r\n"
                                 "  Type: \r\n"
                                 "  Display: '&c\xC1\xD2\xD1\xE6\xC8\xCB'\r\n"
                                 "  Health: 30\r\n"
                                 "  Damage: 15\r\n"
                                 "  LegacySkills: \r\n"
                                 "  Drops: \r\n"
                                 "  Equipment: \r\n"
                                 "  Options: \r\n";

} // namespace

class ProgramFolderTest : public QObject {
    Q_OBJECT

    RunningShell m_shell;

private slots:
    void initTestCase() { PrepareApplication(*QCoreApplication::instance()); }

    void init() {
        m_shell.start(Path(u8"测试 文件夹"));
        QVERIFY(m_shell.mob());
        QVERIFY(QTest::qWaitForWindowActive(m_shell.mob()));
    }

    void cleanup() { m_shell.stop(); }

    void thePluginFoldersAppearInIt() {
        QVERIFY(Str(m_shell.folder()).endsWith(Q("/测试 文件夹")));
        for (const Path& folder : {PluginRoot(m_shell.folder()), MobsFolder(m_shell.folder()),
                                   ItemsFolder(m_shell.folder()), SpawnsFolder(m_shell.folder())})
            QVERIFY2(std::filesystem::is_directory(folder), qPrintable(Str(folder)));
        // The folder of every row of the table that has one, and those are the ones above.
        for (const EditorRow& row : Editors())
            if (!row.folder.empty()) {
                const Path folder = PluginFolder(m_shell.folder(), row.folder);
                QVERIFY2(std::filesystem::is_directory(folder), qPrintable(Str(folder)));
            }
        QVERIFY(PluginFolders(m_shell.folder()) ==
                (std::vector<Path>{MobsFolder(m_shell.folder()), ItemsFolder(m_shell.folder()),
                                   SpawnsFolder(m_shell.folder())}));
    }

    void theInitialFormIsWrittenByteForByte() {
        Dialogs dialogs;
        dialogs.acknowledge();
        m_shell.user().click("按钮_生成");
        QVERIFY(dialogs.done());
        QCOMPARE(dialogs.seen, QStringList{Q("生成完毕！")});
        const Path file = MobsFolder(m_shell.folder()) / "Test.yml";
        QCOMPARE(Bytes(ReadFileForTest(file)), Bytes(kInitialFile));
        QCOMPARE(Names(MobsFolder(m_shell.folder())), QStringList{Q("Test.yml")});
    }

    void aFileWithAChineseNameIsReadThroughTheDialog() {
        const Path mobs = MobsFolder(m_shell.folder());
        const Path file = mobs / u8"烈焰人 精英.yml";
        // 烈焰人:, its type, its name 精英烈焰人 in red.
        std::ofstream(file, std::ios::binary) << "\xC1\xD2\xD1\xE6\xC8\xCB:\r\n"
                                                 "  Type: BLAZE\r\n"
                                                 "  Display: '&c\xBE\xAB\xD3\xA2\xC1\xD2\xD1\xE6\xC8\xCB'\r\n"
                                                 "  Health: 60\r\n"
                                                 "  Damage: 8\r\n";
        Dialogs dialogs;
        dialogs.choose(Str(file));
        m_shell.user().click("按钮_读取配置");
        QVERIFY(dialogs.done());
        QCOMPARE(dialogs.seen, QStringList{Q("file")});
        QCOMPARE(dialogs.shown[0].directory, Str(mobs));
        const Driver mob = m_shell.user();
        QCOMPARE(mob.edit("编辑框_代号")->text(), Q("烈焰人"));
        QCOMPARE(mob.edit("编辑框_名称")->text(), Q("&c精英烈焰人"));
        QCOMPARE(mob.edit("编辑框_血量")->text(), Q("60"));
        QCOMPARE(Str(qobject_cast<MobWindow*>(m_shell.mob())->fileDialog().fileName), Str(file));
    }

private:
    static QStringList Names(const Path& folder) {
        QStringList names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names << Str(entry.path().filename());
        return names;
    }
};

} // namespace mmg::test

QTEST_MAIN(mmg::test::ProgramFolderTest)
#include "program_folder_test.moc"
