// The file encoding through the real windows: GBK until the user picks UTF-8 in the monster
// window; then every editor writes UTF-8, the choice is kept in mobforge.ini and comes back at the
// next start. A run that never touches the choice writes no mobforge.ini.

#include "dialogs.h"
#include "driver.h"
#include "open_windows.h"

#include "core/files.h"
#include "core/gbk.h"
#include "core/settings.h"
#include "mobs/mob_folder.h"
#include "qt/application.h"

#include <QComboBox>
#include <QtTest>

#include <filesystem>
#include <fstream>

namespace mmg::test {

namespace {

// The initial monster form's file in UTF-8: its name is 烈焰人 in red.
const std::string kInitialMobFileUtf8 = "Test:\r\n"
                                        "  Type: \r\n"
                                        "  Display: '&c\xE7\x83\x88\xE7\x84\xB0\xE4\xBA\xBA'\r\n"
                                        "  Health: 30\r\n"
                                        "  Damage: 15\r\n"
                                        "  LegacySkills: \r\n"
                                        "  Drops: \r\n"
                                        "  Equipment: \r\n"
                                        "  Options: \r\n";

// The one file in folder.
Path OnlyFile(const Path& folder) {
    std::vector<Path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path());
    return files.size() == 1 ? files[0] : Path();
}

} // namespace

class FileEncodingTest : public QObject {
    Q_OBJECT

    RunningShell m_shell;

    // Writes the open form of each editor of the table that writes files (opening the others from
    // the monster window), in the table's order, and gives the files' bytes, removing the files.
    std::vector<std::string> writeEveryEditor() {
        const Driver mob = m_shell.user();
        std::vector<std::string> bytes;
        for (const EditorRow& row : Editors()) {
            if (row.folder.empty()) continue;
            if (!row.button.empty()) mob.click(row.button.data());
            Dialogs dialogs;
            dialogs.acknowledge();
            m_shell.user(row.kind).click("按钮_生成");
            if (!dialogs.done()) return {};
            const Path folder = PluginFolder(m_shell.folder(), row.folder);
            const Path file = OnlyFile(folder);
            bytes.push_back(file.empty() ? std::string() : ReadFileForTest(file));
            std::filesystem::remove(file);
        }
        return bytes;
    }

private slots:
    void initTestCase() { PrepareApplication(*QCoreApplication::instance()); }
    void init() { m_shell.start(); }
    void cleanup() { m_shell.stop(); }

    void anUntouchedRunWritesGbkAndNoSettingsFile() {
        const std::vector<std::string> files = writeEveryEditor();
        QCOMPARE(files.size(), PluginFolders(m_shell.folder()).size());
        QVERIFY(files[0].find("\xC1\xD2\xD1\xE6\xC8\xCB") != std::string::npos);
        m_shell.restart();
        QVERIFY(!std::filesystem::exists(SettingsFile(m_shell.folder())));
        QCOMPARE(m_shell.user().combo("组合框_编码")->currentText(), Q("GBK"));
    }

    void utf8WritesEveryEditorsLinesInUtf8AndIsKeptForTheNextStart() {
        const std::vector<std::string> gbk = writeEveryEditor();
        QCOMPARE(gbk.size(), PluginFolders(m_shell.folder()).size());
        m_shell.user().choose("组合框_编码", 1);
        QCOMPARE(Bytes(ReadFileForTest(SettingsFile(m_shell.folder()))),
                 Bytes("[mobforge]\r\nEncoding=UTF-8\r\n"));

        const std::vector<std::string> utf8 = writeEveryEditor();
        QCOMPARE(utf8.size(), gbk.size());
        QCOMPARE(Bytes(utf8[0]), Bytes(kInitialMobFileUtf8));
        for (std::size_t k = 0; k < gbk.size(); ++k)
            QCOMPARE(Bytes(utf8[k]), Bytes(*GbkToUtf8(gbk[k])));

        m_shell.restart();
        QCOMPARE(m_shell.user().combo("组合框_编码")->currentText(), Q("UTF-8"));
        QCOMPARE(Bytes(writeEveryEditor().at(0)), Bytes(kInitialMobFileUtf8));

        // And back: GBK again, byte for byte.
        m_shell.user().choose("组合框_编码", 0);
        QCOMPARE(Bytes(writeEveryEditor().at(1)), Bytes(gbk[1]));
    }

    // The plugin's format: the 2014 one until chosen; today's for every editor once chosen, kept
    // beside the encoding for the next start.
    void todaysFormatWritesEveryEditorsFileAndIsKeptForTheNextStart() {
        const std::vector<std::string> legacy = writeEveryEditor();
        QCOMPARE(m_shell.user().combo("组合框_版本")->currentText(), Q("2.x（1.7/1.8 服务器）"));
        m_shell.user().choose("组合框_编码", 1);
        m_shell.user().choose("组合框_版本", 1);
        QCOMPARE(Bytes(ReadFileForTest(SettingsFile(m_shell.folder()))),
                 Bytes("[mobforge]\r\nEncoding=UTF-8\r\nPlugin=5\r\n"));
        const std::vector<std::string> modern = writeEveryEditor();
        QCOMPARE(modern.size(), legacy.size());
        QVERIFY(modern[0].find("  Skills: []\r\n") != std::string::npos);
        QVERIFY(modern[2].find("  Type: ") != std::string::npos);
        for (std::size_t k = 0; k < modern.size(); ++k)
            QVERIFY(modern[k] != *GbkToUtf8(legacy[k]));

        m_shell.restart();
        QCOMPARE(m_shell.user().combo("组合框_版本")->currentText(), Q("5.x（1.20 起的服务器）"));
        QCOMPARE(Bytes(writeEveryEditor().at(0)), Bytes(modern[0]));
        m_shell.user().choose("组合框_版本", 0);
        QCOMPARE(Bytes(ReadFileForTest(SettingsFile(m_shell.folder()))),
                 Bytes("[mobforge]\r\nEncoding=UTF-8\r\nPlugin=2\r\n"));
        QCOMPARE(Bytes(writeEveryEditor().at(1)), Bytes(*GbkToUtf8(legacy[1])));
    }

    // A server's monster file, in UTF-8 with LF ends, that holds more than the form: the read
    // says what will not be kept, and writing over it asks first; 否 leaves it byte for byte.
    void aFileThatHoldsMoreThanTheFormIsToldAndAskedAbout() {
        const Path file = MobsFolder(m_shell.folder()) / "Boss.yml";
        const std::string servers = "Boss:\n"
                                    "  Type: ZOMBIE\n"
                                    "  Display: '&c\xE7\x8E\x8B'\n"
                                    "  # a comment\n"
                                    "  Faction: undead\n"
                                    "  Skills:\n"
                                    "  - damage{a=10} @target ~onAttack\n"
                                    "  Options:\n"
                                    "    MovementSpeed: 0.3\n"
                                    "Minion:\n"
                                    "  Type: ZOMBIE\n";
        std::ofstream(file, std::ios::binary) << servers;
        // Today's format, as the file is.
        m_shell.user().choose("组合框_版本", 1);
        {
            Dialogs dialogs;
            dialogs.choose(Str(file)).acknowledge();
            m_shell.user().click("按钮_读取配置");
            QVERIFY(dialogs.done());
            QCOMPARE(dialogs.seen.size(), 2);
            QCOMPARE(dialogs.seen[1], Q("这个文件中有表单无法保存的内容，再次生成配置文件时将不会保留：\n"
                                        "    # a comment\n    Faction: undead\n  Minion:\n  ……共 4 行"));
            QCOMPARE(m_shell.user().edit("编辑框_名称")->text(), Q("&c王"));
        }
        Dialogs dialogs;
        dialogs.reply(Q("否"));
        m_shell.user().click("按钮_生成");
        QVERIFY(dialogs.done());
        QCOMPARE(dialogs.seen.size(), 1);
        QVERIFY2(dialogs.seen[0].endsWith(Q("仍然替换这个文件吗？")), qPrintable(dialogs.seen[0]));
        QCOMPARE(dialogs.shown[0].buttons, QStringList({Q("是"), Q("否")}));
        QCOMPARE(dialogs.shown[0].title, Q("请确认："));
        QCOMPARE(Bytes(ReadFileForTest(file)), Bytes(servers));
    }
};

} // namespace mmg::test

QTEST_MAIN(mmg::test::FileEncodingTest)
#include "file_encoding_test.moc"
