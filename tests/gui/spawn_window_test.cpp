// The spawn window through its real widgets: its layout, the boxes that take only decimals, and
// conditions added through the real prompts, written to disk and read back into a new window.

#include "dialogs.h"
#include "driver.h"
#include "layout_rows.h"
#include "open_windows.h"

#include "core/files.h"
#include "qt/window_frame.h"
#include "spawns/qt/spawn_window.h"

#include <QtTest>

namespace mmg::test {

// Each test begins with a newly started shell and a spawn window opened by the monster window's
// button, so no test depends on what another typed.
class SpawnWindowTest : public QObject {
    Q_OBJECT

    RunningShell m_shell;
    // Bound to one window, so openFromMobWindow replaces it at every opening; after a close the
    // old one must not be used.
    Driver m_user;

    // 按钮2 of the monster window, as the user opens the spawn editor.
    SpawnWindow* openFromMobWindow() {
        m_shell.user().click("按钮2");
        m_user = m_shell.user(WindowKind::Spawn);
        // Null when the window found is of another class, which the callers' QVERIFY turns into a
        // failure.
        return qobject_cast<SpawnWindow*>(m_user.window());
    }

private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void init() {
        m_shell.start();
        // Checked first because openFromMobWindow clicks a button in that window.
        QVERIFY(m_shell.mob());
        QVERIFY(openFromMobWindow());
    }

    void cleanup() { m_shell.stop(); }

    void everyControlStandsAtItsPlaceInItsFont_data() {
        // The texts given here are also the form's starting values: the write test leaves the
        // boxes untouched and expects TestRandom, Test, world, 0.1 and 1 in its file.
        LayoutRows({
            {"标签1", "QLabel", {16, 16, 72, 24}, 12, "刷怪代号:"},
            {"编辑框_代号", "QLineEdit", {104, 16, 256, 24}, 12, "TestRandom"},
            {"标签2", "QLabel", {16, 48, 72, 24}, 12, "怪物代号:"},
            {"编辑框_怪物代号", "QLineEdit", {104, 48, 256, 24}, 12, "Test"},
            {"标签4", "QLabel", {16, 80, 72, 24}, 12, "世界名称:"},
            {"编辑框_世界名称", "QLineEdit", {104, 80, 256, 24}, 12, "world"},
            {"物品描述", "QLabel", {16, 112, 72, 24}, 12, "刷怪几率:"},
            {"编辑框_几率", "QLineEdit", {104, 112, 256, 24}, 12, "0.1"},
            {"物品描述1", "QLabel", {16, 144, 72, 24}, 12, "刷怪优先权:"},
            {"编辑框_优先权", "QLineEdit", {104, 144, 256, 24}, 12, "1"},
            {"标签5", "QLabel", {16, 176, 72, 24}, 12, "生成条件:"},
            {"组合框_条件", "QComboBox", {104, 176, 256, 25}, 12, ""},
            {"按钮_添加条件", "QPushButton", {8, 216, 88, 32}, 14, "添加"},
            {"按钮_删除条件", "QPushButton", {8, 256, 88, 32}, 14, "删除"},
            {"列表框_条件", "QListWidget", {104, 208, 256, 88}, 12, ""},
            {"按钮_生成", "QPushButton", {48, 320, 192, 48}, 12, "生存配置文件到根目录"},
            {"按钮_读入配置", "QPushButton", {240, 320, 72, 48}, 12, "读入配置"},
        });
    }
    void everyControlStandsAtItsPlaceInItsFont() { VerifyPlaced(m_user.window()); }

    // The write test below picks index 6 and gets a raining row, so a change in the catalogue's
    // order affects both tests.
    void everyComboOffersItsCatalogue_data() { ComboRows({{"组合框_条件", 9, 6, "raining|下雨才生成"}}); }
    void everyComboOffersItsCatalogue() { VerifyOffered(m_user.window()); }

    void opensWithItsInitialForm() {
        QCOMPARE(m_user.list("列表框_条件")->count(), 0);
        QCOMPARE(m_user.window()->windowTitle(), Q("VarnookV1.0"));
        QCOMPARE(qobject_cast<SpawnWindow*>(m_user.window())->fileDialog().initialFolder,
                 m_shell.folder() / "MythicMobs" / "RandomSpawns");
    }

    void chanceAndPriorityTakeOnlyDecimalCharactersWhenTyped() {
        for (const char* name : {"编辑框_几率", "编辑框_优先权"}) {
            // The filter works character by character and does not check for a valid number: a,
            // the comma, x and e are dropped, while both points and both minus signs stay, leaving
            // 1.2.3--.
            m_user.retype(name, Q("a1,.2x.3--e"));
            QCOMPARE(m_user.edit(name)->text(), Q("1.2.3--"));
            // A Chinese numeral is refused as well, and the text already there stays.
            m_user.type(name, Q("五"));
            QCOMPARE(m_user.edit(name)->text(), Q("1.2.3--"));
        }
        // The other boxes take any text.
        m_user.typeAtEnd("编辑框_世界名称", Q("界,x"));
        QCOMPARE(m_user.edit("编辑框_世界名称")->text(), Q("world界,x"));
    }

    void addConditionsWriteAndReadBackFromTheMonsterWindow() {
        Dialogs dialogs;
        m_user.choose("组合框_条件", 6);
        // The answer is set before the click that brings up the prompt.
        dialogs.type(Q("true"));
        m_user.click("按钮_添加条件");
        m_user.choose("组合框_条件", 4);
        dialogs.type(Q("20"));
        m_user.click("按钮_添加条件");
        QVERIFY(dialogs.done());
        // The shown list keeps growing through the test: two prompts here, three entries once the
        // completion message has come.
        QCOMPARE(dialogs.shown.size(), 2);
        QCOMPARE(dialogs.shown[0].text, Q("输入true表示启用，false表示禁用"));
        QCOMPARE(dialogs.shown[1].text, Q("请输入距离"));
        // A row is the condition's keyword, a space and the typed answer, in the order added.
        QCOMPARE(m_user.rows("列表框_条件"), (QStringList{Q("raining true"), Q("playerwithin 20")}));

        dialogs.acknowledge();
        m_user.click("按钮_生成");
        QVERIFY(dialogs.done());
        QCOMPARE(dialogs.shown.size(), 3);
        QCOMPARE(dialogs.shown[2].text, Q("生成完毕"));
        // The file takes its name from the code box, TestRandom.
        const Path file = m_shell.folder() / "MythicMobs" / "RandomSpawns" / "TestRandom.yml";
        // Compared byte for byte: lines end in CRLF, and every line but the first has a space
        // before its line end.
        QCOMPARE(
            Bytes(ReadFileForTest(file)),
            QByteArray("TestRandom:\r\n  Mobname: Test \r\n  Worlds: world \r\n  Chance: 0.1 \r\n"
                       "  Priority: 1 \r\n  Conditions: \r\n  - raining true \r\n  - playerwithin 20 \r\n"));

        // A fresh window reads the file back.
        m_user.window()->close();
        // Carries out any deletion the close has put off, so that the next opening cannot meet the
        // old window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(openFromMobWindow());
        // A new window already shows TestRandom and world, so both boxes are changed first;
        // otherwise the checks after the read would pass even if nothing had been read.
        m_user.edit("编辑框_代号")->setText(Q("Other"));
        m_user.edit("编辑框_世界名称")->clear();
        QCOMPARE(m_user.list("列表框_条件")->count(), 0);
        dialogs.choose(Str(file));
        m_user.click("按钮_读入配置");
        QVERIFY(dialogs.done());
        QCOMPARE(m_user.edit("编辑框_代号")->text(), Q("TestRandom"));
        QCOMPARE(m_user.edit("编辑框_世界名称")->text(), Q("world"));
        QCOMPARE(m_user.list("列表框_条件")->count(), 2);
        QCOMPARE(m_user.list("列表框_条件")->item(1)->text(), Q("playerwithin 20"));

        // Removing the first of two rows shows that the selected row goes, not the last one added.
        m_user.clickRow("列表框_条件", 0);
        m_user.click("按钮_删除条件");
        QCOMPARE(m_user.rows("列表框_条件"), QStringList{Q("playerwithin 20")});
    }
};

} // namespace mmg::test

QTEST_MAIN(mmg::test::SpawnWindowTest)
#include "spawn_window_test.moc"
