// The monster window through its real widgets: its layout, a monster filled in through the real
// prompts and written to disk, and that file read back into a new window through the file dialog.

#include "dialogs.h"
#include "driver.h"
#include "layout_rows.h"
#include "open_windows.h"

#include "core/files.h"
#include "core/settings.h"
#include "mobs/mob_folder.h"
#include "mobs/qt/mob_window.h"
#include "qt/window_frame.h"
#include "support/temp_dir.h"

#include <QtTest>

#include <fstream>
#include <memory>

namespace mmg::test {

// Checks each window control against a table of rows, tests single input rules, and takes a
// monster from typed prompts to the exact bytes on disk and back. init() gives every test a fresh
// temporary plugin folder and window, and cleanup() takes both down again. Tests act through
// m_user, while a local Dialogs object holds the answers to the prompts a click will open. Those
// answers therefore have to be queued before the click, in the order the prompts appear.
class MobWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> m_dir;
    // Declared before m_window, which is built from it: members are destroyed in reverse order, so
    // the window goes first.
    std::unique_ptr<FileSettings> m_encoding;
    std::unique_ptr<MobWindow> m_window;
    // Assigned anew for each window in openWindow(); not for use after cleanup() has destroyed
    // that window.
    Driver m_user;

    Path mobs() const { return MobsFolder(m_dir->path()); }

    // Called by init(), and again within a test that needs a second window on the same folder. The
    // folder must already exist.
    void openWindow() {
        m_encoding = std::make_unique<FileSettings>(m_dir->path());
        m_window = std::make_unique<MobWindow>(m_dir->path(), *m_encoding);
        // Must follow the assignment above, which destroys any earlier window; the driver would
        // otherwise still be aimed at that one.
        m_user = Driver(m_window.get());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    // Qt Test runs this before every test function and every data row, so each layout row checks a
    // window nothing has touched. The plugin folders are made before the window opens on them.
    void init() {
        m_dir = std::make_unique<TempDir>();
        CreatePluginFolders(m_dir->path(), PluginFolders(m_dir->path()));
        openWindow();
    }

    // The order matters: the window goes first, then objects waiting on deleteLater(), then the
    // check for leftovers, and the folder last, once no window is using it.
    void cleanup() {
        m_window.reset();
        // Deferred deletes normally wait for the event loop, which is not running here. Without
        // this line, such objects would still exist when the next check looks for leftovers.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        VerifyNothingLeftOpen();
        m_dir.reset();
    }

    // Boxes are relative to the parent: 按钮1 at (48, 24) in the group at (384, 24) stands at (432,
    // 48) in the window. An empty text on a combo means that nothing is picked; the encoding and
    // version combos name the item they start with.
    void everyControlStandsAtItsPlaceInItsFont_data() {
        const char* const group = "分组框2";
        LayoutRows({
            {"标签1", "QLabel", {16, 16, 72, 24}, 12, "怪物代号:"},
            {"编辑框_代号", "QLineEdit", {104, 16, 256, 24}, 12, "Test"},
            {"标签5", "QLabel", {16, 48, 72, 24}, 12, "怪物种类:"},
            {"组合框_种类", "QComboBox", {104, 48, 256, 25}, 12, ""},
            {"标签2", "QLabel", {16, 80, 72, 24}, 12, "怪物名称:"},
            {"编辑框_名称", "QLineEdit", {104, 80, 176, 24}, 12, "&c烈焰人"},
            {"组合框_颜色", "QComboBox", {280, 80, 80, 25}, 12, ""},
            {"标签3", "QLabel", {16, 112, 72, 24}, 12, "怪物血量:"},
            {"编辑框_血量", "QLineEdit", {104, 112, 256, 24}, 12, "30"},
            {"标签4", "QLabel", {16, 144, 72, 24}, 12, "怪物伤害:"},
            {"编辑框_伤害", "QLineEdit", {104, 144, 256, 24}, 12, "15"},
            {"标签6", "QLabel", {16, 176, 72, 24}, 12, "怪物掉落:"},
            {"组合框_掉落", "QComboBox", {104, 176, 256, 25}, 12, ""},
            {"按钮_添加掉落", "QPushButton", {8, 208, 88, 32}, 14, "添加"},
            {"按钮_删除掉落", "QPushButton", {8, 256, 88, 32}, 14, "删除"},
            {"列表框_掉落物品", "QListWidget", {104, 208, 256, 88}, 12, ""},
            {"标签7", "QLabel", {16, 304, 72, 24}, 12, "怪物装备:"},
            {"组合框_装备", "QComboBox", {104, 304, 256, 25}, 12, ""},
            {"按钮_添加装备", "QPushButton", {8, 336, 88, 32}, 14, "添加"},
            {"按钮_删除装备", "QPushButton", {8, 384, 88, 32}, 14, "删除"},
            {"列表框_装备", "QListWidget", {104, 336, 256, 88}, 12, ""},
            {"分组框2", "QGroupBox", {384, 24, 368, 136}, 14, "其他功能"},
            {"按钮1", "QPushButton", {48, 24, 144, 40}, 14, "Tallowin", group},
            {"按钮2", "QPushButton", {192, 24, 144, 40}, 14, "刷怪点生成", group},
            {"按钮3", "QPushButton", {48, 64, 288, 24}, 12, "查看插件常用指令", group},
            // The credit line keeps the system's font, not the group's.
            {"标签10", "QLabel", {88, 96, 200, 16}, 0, "配置文件生成器", group},
            {"标签8", "QLabel", {400, 176, 72, 24}, 12, "怪物属性:"},
            {"组合框_属性", "QComboBox", {488, 176, 256, 25}, 12, ""},
            {"按钮_添加属性", "QPushButton", {392, 208, 88, 32}, 14, "添加"},
            {"按钮_删除属性", "QPushButton", {392, 256, 88, 32}, 14, "删除"},
            {"列表框_属性", "QListWidget", {488, 208, 256, 88}, 12, ""},
            {"标签9", "QLabel", {400, 304, 72, 24}, 12, "怪物技能:"},
            {"组合框_技能", "QComboBox", {488, 304, 256, 25}, 12, ""},
            {"按钮_添加技能", "QPushButton", {392, 336, 88, 32}, 14, "添加"},
            {"按钮_删除技能", "QPushButton", {392, 384, 88, 32}, 14, "删除"},
            {"列表框_技能", "QListWidget", {488, 336, 256, 88}, 12, ""},
            {"按钮_生成", "QPushButton", {144, 432, 360, 48}, 12, "生存配置文件"},
            {"按钮_读取配置", "QPushButton", {504, 432, 72, 48}, 12, "读入配置"},
            {"标签_编码", "QLabel", {584, 432, 60, 22}, 12, "文件编码:"},
            {"组合框_编码", "QComboBox", {648, 432, 104, 22}, 12, "GBK"},
            {"按钮_检查", "QPushButton", {584, 456, 168, 24}, 12, "检查插件文件夹"},
            {"标签_版本", "QLabel", {488, 486, 60, 22}, 12, "插件版本:"},
            {"组合框_版本", "QComboBox", {552, 486, 200, 22}, 12, "2.x（1.7/1.8 服务器）"},
        });
    }
    void everyControlStandsAtItsPlaceInItsFont() { VerifyPlaced(m_window.get()); }

    void everyComboOffersItsCatalogue_data() {
        // Samples count from 0, so 40 is the last of the 41 kinds and 1 is the second of two. Rows
        // with -1 check the count alone.
        ComboRows({{"组合框_种类", 41, 40, "ZOMBIE_VILLAGER|僵尸猪人"},
                   {"组合框_颜色", 15, -1, ""},
                   {"组合框_掉落", 4, -1, ""},
                   {"组合框_装备", 5, -1, ""},
                   {"组合框_属性", 20, -1, ""},
                   {"组合框_技能", 38, -1, ""},
                   {"组合框_编码", 2, 1, "UTF-8"},
                   {"组合框_版本", 2, 1, "5.x（1.20 起的服务器）"}});
    }
    void everyComboOffersItsCatalogue() { VerifyOffered(m_window.get()); }

    // The starting name already begins with &c, yet the text is black; the colour test below sees
    // the palette change only after a pick.
    void theNameStartsInBlack() {
        QCOMPARE(m_user.edit("编辑框_名称")->palette().color(QPalette::Text), QColor(0, 0, 0));
    }

    void theNumberBoxesTakeNineTypedSignsOrDigitsButKeepSetText() {
        // The letter and the point are dropped, the digits and the minus sign kept. 12-345678 is
        // then nine characters long, so the remaining 90123 is refused.
        m_user.retype("编辑框_血量", Q("1a2-3.4567890123"));
        QCOMPARE(m_user.edit("编辑框_血量")->text(), Q("12-345678"));
        // A refused key leaves the selected text as it was.
        m_user.retype("编辑框_伤害", Q("x"));
        QCOMPARE(m_user.edit("编辑框_伤害")->text(), Q("15"));

        // Twelve digits, three more than can be typed, to show that loading a file does not cut
        // the value. The temporary stream closes at the end of this statement, so the file is
        // complete before the window reads it.
        std::ofstream(mobs() / "long.yml", std::ios::binary) << "X:\r\n  Health: 123456789012\r\n";
        Dialogs dialogs;
        dialogs.choose(Str(mobs() / "long.yml"));
        m_user.click("按钮_读取配置");
        QVERIFY(dialogs.done());
        QCOMPARE(m_user.edit("编辑框_血量")->text(), Q("123456789012"));
    }

    // Picks 12 and 14 append &c and &e, the index as a hex digit. Codes already in the name stay,
    // and the text takes the colour of the last pick.
    void theColourComboAppendsItsCodeOnEveryPick() {
        m_user.choose("组合框_颜色", 12);
        m_user.choose("组合框_颜色", 14);
        QCOMPARE(m_user.edit("编辑框_名称")->text(), Q("&c烈焰人&c&e"));
        QCOMPARE(m_user.edit("编辑框_名称")->palette().color(QPalette::Text), QColor(254, 254, 63));
    }

    void theDeleteButtonsRemoveTheSelectedEntryOfTheirOwnList() {
        Dialogs dialogs;
        // Attribute 17 is Size; the three answers make the rows Size: 1, Size: 2 and Size: 3.
        m_user.choose("组合框_属性", 17);
        dialogs.type(Q("1")).type(Q("2")).type(Q("3"));
        for (int i = 0; i < 3; ++i)
            m_user.click("按钮_添加属性");
        m_user.choose("组合框_装备", 0);
        dialogs.type(Q("a"));
        m_user.click("按钮_添加装备");
        QVERIFY(dialogs.done());

        m_user.clickRow("列表框_属性", 1);
        // The equipment row was added but never clicked, so its own delete button has nothing
        // selected and must leave it. The selection in the attribute list must not count for the
        // other buttons.
        for (const char* other : {"按钮_删除掉落", "按钮_删除装备", "按钮_删除技能"})
            m_user.click(other);
        QCOMPARE(m_user.list("列表框_装备")->count(), 1);
        m_user.click("按钮_删除属性");
        // Only Size: 2, the clicked row, is gone. Had one of the other buttons touched this list
        // as well, a second row would be missing.
        QCOMPARE(m_user.rows("列表框_属性"), (QStringList{Q("Size: 1"), Q("Size: 3")}));
        m_user.click("按钮_删除属性"); // nothing selected any more
        QCOMPARE(m_user.list("列表框_属性")->count(), 2);
    }

    void aMonsterFilledInThroughThePromptsIsWrittenAndReadBack() {
        m_user.retype("编辑框_代号", Q("Gui"));
        m_user.retype("编辑框_名称", Q("it's"));
        // Comes after the retyping, which replaces the whole text; the pick then appends &0,
        // giving it's&0.
        m_user.choose("组合框_颜色", 0);
        m_user.retype("编辑框_血量", Q("12-345678"));
        m_user.choose("组合框_种类", 6);

        {
            Dialogs dialogs;
            // Experience 5 and money 10; a plugin item with the chance 0.1; the game item 276.
            dialogs.confirm().type(Q("10"));
            // The plugin item asks for a name and a chance but not for an amount; the file gets 1
            // for it.
            dialogs.type(Q("Sword")).confirm();
            dialogs.confirm().type(Q("1-3")).type(Q("0.5"));
            // A helmet, typed in Chinese.
            dialogs.type(Q("头盔"));
            // The skill damage: radius, damage, "true" kept, trigger, chance.
            dialogs.type(Q("3")).type(Q("10")).confirm().type(Q("=0")).type(Q("0.5"));
            // FollowRange as offered, then the done message.
            dialogs.confirm().acknowledge();
            // The four kinds of drop ask 1, 1, 2 and 3 questions. With one for the equipment, five
            // for the skill, one for the attribute and the final message, that makes 15 dialogs.
            // Changing the order of these clicks means reordering the answers above and the list
            // below.
            for (int k : {0, 1, 2, 3}) {
                m_user.choose("组合框_掉落", k);
                m_user.click("按钮_添加掉落");
            }
            m_user.choose("组合框_装备", 4);
            m_user.click("按钮_添加装备");
            m_user.choose("组合框_技能", 4);
            m_user.click("按钮_添加技能");
            m_user.choose("组合框_属性", 9);
            m_user.click("按钮_添加属性");
            m_user.click("按钮_生成");
            QVERIFY(dialogs.done());

            // Each prompt is recorded as its label, a bar and the value it offered; a message is
            // recorded as its text alone.
            const QStringList expectedSeen{
                Q("掉落经验的数量|5"),
                Q("掉落钱的数量|5"),
                Q("请输入掉落物品的名称(必须是本插件生成的武器！)|"),
                Q("请输入掉落物品的几率，例如：0.1就是10%的几率掉落|0.1"),
                Q("请输入掉落物品的物品ID以及数据值，如276、35:15等(冒号是半角的不要输入错)|276"),
                Q("请输入掉落物品的数量，如1、1-3等|1"),
                Q("请输入掉落物品的几率，例如：0.1就是10%的几率掉落|0.1"),
                Q("请输入装备的名称(只能使用此插件定制的装备)|"),
                Q("请输入多少格范围内会被技能影响|"),
                Q("请输入伤害值|"),
                Q("请输入是否无视装备 true为是 false为否|true"),
                Q("请输入怪物在血量为多少时触发\n<0.1   血量小于10%时触发   >0.1 血量大于10%时触发  \n"
                  "=0.1   血量等于10%时触发   =0   血量死亡后触发|"),
                Q("请输入触发概率，1为百分百触发|"),
                Q("怪物检测到玩家的距离|1"),
                Q("生成完毕！"),
            };
            // Compared first because a mismatch leaves the test here, which keeps the indexing
            // below within both lists.
            QCOMPARE(dialogs.seen.size(), expectedSeen.size());
            for (int i = 0; i < expectedSeen.size(); ++i) {
                QString shown = dialogs.seen[i];
                shown.replace(Q("\r\n"), Q("\n"));
                QCOMPARE(shown, expectedSeen[i]);
            }
        }

        // The quote in the name is doubled inside the quoted YAML string. The helmet is in GBK,
        // the encoding the window starts with, and 4 is the index picked in the equipment combo.
        // The spaces before the line ends belong to the format, so the comparison covers them too.
        const std::string expected = "Gui:\r\n"
                                     "  Type: BLAZE\r\n"
                                     "  Display: 'it''s&0'\r\n"
                                     "  Health: 12-345678\r\n"
                                     "  Damage: 15\r\n"
                                     "  LegacySkills: \r\n"
                                     "  - damage 3:10:true =0 0.5  \r\n"
                                     "  Drops: \r\n"
                                     "  - exp 5 \r\n"
                                     "  - money 10 \r\n"
                                     "  - Sword 1 0.1 \r\n"
                                     "  - 276 1-3 0.5 \r\n"
                                     "  Equipment: \r\n"
                                     "  - \xCD\xB7\xBF\xF8:4 \r\n"
                                     "  Options: \r\n"
                                     "  - FollowRange: 1 \r\n";
        const Path file = mobs() / "Gui.yml";
        QCOMPARE(Bytes(ReadFileForTest(file)), Bytes(expected));

        // A new window reads the file through the real file dialog.
        openWindow();
        {
            Dialogs reading;
            reading.choose(Str(file));
            m_user.click("按钮_读取配置");
            QVERIFY(reading.done());
            // Exactly one dialog, the file dialog: reading shows no message or question besides.
            QCOMPARE(reading.seen, QStringList{Q("file")});
        }
        QCOMPARE(m_user.edit("编辑框_代号")->text(), Q("Gui"));
        QCOMPARE(m_user.combo("组合框_种类")->currentIndex(), 6);
        // The doubled quote of the file is single again.
        QCOMPARE(m_user.edit("编辑框_名称")->text(), Q("it's&0"));
        QCOMPARE(m_user.edit("编辑框_血量")->text(), Q("12-345678"));
        QCOMPARE(m_user.edit("编辑框_伤害")->text(), Q("15"));
        // The last part of each row is a description that is not in the file; it is rebuilt from
        // the values, so 0.1 reads as 10% and 0.5 as 50%.
        QCOMPARE(m_user.rows("列表框_掉落物品"), (QStringList{Q("exp|5|掉落5经验"), Q("money|10|掉落10块钱"),
                                                              Q("Sword|1|0.1|10%的几率掉落1个Sword"),
                                                              Q("276|1-3|0.5|50%的几率掉落1-3个276")}));
        QCOMPARE(m_user.rows("列表框_装备"), QStringList{Q("头盔|帽子处装备为：头盔")});
        QCOMPARE(m_user.list("列表框_装备")->count(), 1);
        // The row ends in one space, the file's line in two: writing adds one after each entry and
        // reading takes only that one off. Otherwise the line would change with every save.
        QCOMPARE(m_user.rows("列表框_技能"), QStringList{Q("damage 3:10:true =0 0.5 ")});
        QCOMPARE(m_user.rows("列表框_属性"), QStringList{Q("FollowRange: 1")});

        // Written again from the window that read it, the file is the same.
        Dialogs again;
        again.acknowledge();
        m_user.click("按钮_生成");
        QVERIFY(again.done());
        // The file already exists, yet the done message is the only dialog, with no question
        // before it.
        QCOMPARE(again.seen, QStringList{Q("生成完毕！")});
        QCOMPARE(Bytes(ReadFileForTest(file)), Bytes(expected));
    }
};

} // namespace mmg::test

// Supplies main() with a GUI application, which the widgets need. The .moc file is included after
// it because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(mmg::test::MobWindowTest)
#include "mob_window_test.moc"
