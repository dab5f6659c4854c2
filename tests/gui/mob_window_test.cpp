// The monster window through its real widgets: its layout, a monster filled in through the real
// prompts and written to disk, and that file read back into a new window through the file dialog.

#include "gui_support.h"

#include "core/files.h"
#include "qt/window_frame.h"
#include "qt/window_registry.h"
#include "mobs/qt/mob_window.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <fstream>
#include <memory>

namespace mmg::test {

class MobWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> m_dir;
    WindowRegistry m_registry;
    std::unique_ptr<MobWindow> m_window;

    template <class W> W* child(const char* name) const { return Child<W>(m_window.get(), name); }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
    QComboBox* combo(const char* name) const { return child<QComboBox>(name); }
    QListWidget* list(const char* name) const { return child<QListWidget>(name); }
    void click(const char* name) const { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    Path mobs() const { return MobsFolder(m_dir->path()); }

    void openWindow() {
        m_window = std::make_unique<MobWindow>(m_dir->path(), m_registry);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Picks an item of a closed combo as the user does with the keyboard (one activation).
    static void pick(QComboBox* c, int index) {
        c->setCurrentIndex(index - 1);
        QTest::keyClick(c, Qt::Key_Down);
    }

    // Replaces a line edit's text by typing.
    static void retype(QLineEdit* e, const QString& text) {
        e->selectAll();
        QTest::keyClicks(e, text);
    }

private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void init() {
        m_dir = std::make_unique<TempDir>();
        CreatePluginFolders(m_dir->path());
        openWindow();
    }

    void cleanup() {
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        VerifyNothingLeftOpen();
        m_dir.reset();
    }

    void everyControlStandsAtItsPlaceInItsFont() {
        struct Control {
            const char* name;
            QRect box;
            int pixels;
            const char* text;
        };
        const Control controls[] = {
            {"标签1", {16, 16, 72, 24}, 12, "怪物代号:"},
            {"编辑框_代号", {104, 16, 256, 24}, 12, "Test"},
            {"标签5", {16, 48, 72, 24}, 12, "怪物种类:"},
            {"组合框_种类", {104, 48, 256, 25}, 12, ""},
            {"标签2", {16, 80, 72, 24}, 12, "怪物名称:"},
            {"编辑框_名称", {104, 80, 176, 24}, 12, "&c烈焰人"},
            {"组合框_颜色", {280, 80, 80, 25}, 12, ""},
            {"标签3", {16, 112, 72, 24}, 12, "怪物血量:"},
            {"编辑框_血量", {104, 112, 256, 24}, 12, "30"},
            {"标签4", {16, 144, 72, 24}, 12, "怪物伤害:"},
            {"编辑框_伤害", {104, 144, 256, 24}, 12, "15"},
            {"标签6", {16, 176, 72, 24}, 12, "怪物掉落:"},
            {"组合框_掉落", {104, 176, 256, 25}, 12, ""},
            {"按钮_添加掉落", {8, 208, 88, 32}, 14, "添加"},
            {"按钮_删除掉落", {8, 256, 88, 32}, 14, "删除"},
            {"列表框_掉落物品", {104, 208, 256, 88}, 12, ""},
            {"标签7", {16, 304, 72, 24}, 12, "怪物装备:"},
            {"组合框_装备", {104, 304, 256, 25}, 12, ""},
            {"按钮_添加装备", {8, 336, 88, 32}, 14, "添加"},
            {"按钮_删除装备", {8, 384, 88, 32}, 14, "删除"},
            {"列表框_装备", {104, 336, 256, 88}, 12, ""},
            {"分组框2", {384, 24, 368, 136}, 14, "其他功能"},
            {"标签8", {400, 176, 72, 24}, 12, "怪物属性:"},
            {"组合框_属性", {488, 176, 256, 25}, 12, ""},
            {"按钮_添加属性", {392, 208, 88, 32}, 14, "添加"},
            {"按钮_删除属性", {392, 256, 88, 32}, 14, "删除"},
            {"列表框_属性", {488, 208, 256, 88}, 12, ""},
            {"标签9", {400, 304, 72, 24}, 12, "怪物技能:"},
            {"组合框_技能", {488, 304, 256, 25}, 12, ""},
            {"按钮_添加技能", {392, 336, 88, 32}, 14, "添加"},
            {"按钮_删除技能", {392, 384, 88, 32}, 14, "删除"},
            {"列表框_技能", {488, 336, 256, 88}, 12, ""},
            {"按钮_生成", {144, 432, 360, 48}, 12, "生存配置文件"},
            {"按钮_读取配置", {504, 432, 72, 48}, 12, "读入配置"},
        };
        for (const Control& c : controls) {
            const QWidget* w = child<QWidget>(c.name);
            QVERIFY2(w, c.name);
            QCOMPARE(w->parentWidget(), m_window.get());
            QCOMPARE(w->geometry(), c.box);
            QCOMPARE(w->font().family(), Q("微软雅黑"));
            QCOMPARE(w->font().pixelSize(), c.pixels);
            QString text;
            if (auto* label = qobject_cast<const QLabel*>(w)) text = label->text();
            if (auto* button = qobject_cast<const QPushButton*>(w)) text = button->text();
            if (auto* line = qobject_cast<const QLineEdit*>(w)) text = line->text();
            if (auto* group = qobject_cast<const QGroupBox*>(w)) text = group->title();
            QCOMPARE(text, Q(c.text));
        }
        const struct {
            const char* name;
            int count;
        } combos[] = {{"组合框_种类", 41}, {"组合框_颜色", 15}, {"组合框_掉落", 4},
                      {"组合框_装备", 5},  {"组合框_属性", 20}, {"组合框_技能", 38}};
        for (const auto& c : combos) {
            QCOMPARE(combo(c.name)->count(), c.count);
            QCOMPARE(combo(c.name)->currentIndex(), -1);
            QVERIFY(!combo(c.name)->isEditable());
        }
        QCOMPARE(combo("组合框_种类")->itemText(40), Q("ZOMBIE_VILLAGER|僵尸猪人"));
        QCOMPARE(child<QLabel>("标签10")->font().family(),
                 QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
        QCOMPARE(edit("编辑框_名称")->palette().color(QPalette::Text), QColor(0, 0, 0));
    }

    void theNumberBoxesTakeNineTypedSignsOrDigitsButKeepSetText() {
        retype(edit("编辑框_血量"), Q("1a2-3.4567890123"));
        QCOMPARE(edit("编辑框_血量")->text(), Q("12-345678"));
        // A refused key leaves the selected text as it was.
        retype(edit("编辑框_伤害"), Q("x"));
        QCOMPARE(edit("编辑框_伤害")->text(), Q("15"));

        std::ofstream(mobs() / "long.yml", std::ios::binary) << "X:\r\n  Health: 123456789012\r\n";
        Dialogs dialogs;
        dialogs.choose(QString::fromStdString((mobs() / "long.yml").string()));
        click("按钮_读取配置");
        QVERIFY(dialogs.done());
        QCOMPARE(edit("编辑框_血量")->text(), Q("123456789012"));
    }

    void theColourComboAppendsItsCodeOnEveryPick() {
        pick(combo("组合框_颜色"), 12);
        pick(combo("组合框_颜色"), 14);
        QCOMPARE(edit("编辑框_名称")->text(), Q("&c烈焰人&c&e"));
        QCOMPARE(edit("编辑框_名称")->palette().color(QPalette::Text), QColor(254, 254, 63));
    }

    void theDeleteButtonsRemoveTheSelectedEntryOfTheirOwnList() {
        Dialogs dialogs;
        combo("组合框_属性")->setCurrentIndex(17);
        dialogs.type(Q("1")).type(Q("2")).type(Q("3"));
        for (int i = 0; i < 3; ++i)
            click("按钮_添加属性");
        combo("组合框_装备")->setCurrentIndex(0);
        dialogs.type(Q("a"));
        click("按钮_添加装备");
        QVERIFY(dialogs.done());

        list("列表框_属性")->setCurrentRow(1);
        for (const char* other : {"按钮_删除掉落", "按钮_删除装备", "按钮_删除技能"})
            click(other);
        QCOMPARE(list("列表框_装备")->count(), 1);
        click("按钮_删除属性");
        QCOMPARE(ItemTexts(list("列表框_属性")), (QStringList{Q("Size: 1"), Q("Size: 3")}));
        click("按钮_删除属性"); // nothing selected any more
        QCOMPARE(list("列表框_属性")->count(), 2);
    }

    void aMonsterFilledInThroughThePromptsIsWrittenAndReadBack() {
        retype(edit("编辑框_代号"), Q("Gui"));
        retype(edit("编辑框_名称"), Q("it's"));
        pick(combo("组合框_颜色"), 0);
        retype(edit("编辑框_血量"), Q("12-345678"));
        combo("组合框_种类")->setCurrentIndex(6);

        {
            Dialogs dialogs;
            // Experience 5 and money 10; a plugin item with the chance 0.1; the game item 276.
            dialogs.confirm().type(Q("10"));
            dialogs.type(Q("Sword")).confirm();
            dialogs.confirm().type(Q("1-3")).type(Q("0.5"));
            // A helmet, typed in Chinese.
            dialogs.type(Q("头盔"));
            // The skill damage: radius, damage, "true" kept, trigger, chance.
            dialogs.type(Q("3")).type(Q("10")).confirm().type(Q("=0")).type(Q("0.5"));
            // FollowRange as offered, then the done message.
            dialogs.confirm().acknowledge();
            for (int k : {0, 1, 2, 3}) {
                combo("组合框_掉落")->setCurrentIndex(k);
                click("按钮_添加掉落");
            }
            combo("组合框_装备")->setCurrentIndex(4);
            click("按钮_添加装备");
            combo("组合框_技能")->setCurrentIndex(4);
            click("按钮_添加技能");
            combo("组合框_属性")->setCurrentIndex(9);
            click("按钮_添加属性");
            click("按钮_生成");
            QVERIFY(dialogs.done());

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
            QCOMPARE(dialogs.seen.size(), expectedSeen.size());
            for (int i = 0; i < expectedSeen.size(); ++i) {
                QString shown = dialogs.seen[i];
                shown.replace(Q("\r\n"), Q("\n"));
                QCOMPARE(shown, expectedSeen[i]);
            }
        }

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
            reading.choose(QString::fromStdString(file.string()));
            click("按钮_读取配置");
            QVERIFY(reading.done());
            QCOMPARE(reading.seen, QStringList{Q("file")});
        }
        QCOMPARE(edit("编辑框_代号")->text(), Q("Gui"));
        QCOMPARE(combo("组合框_种类")->currentIndex(), 6);
        QCOMPARE(edit("编辑框_名称")->text(), Q("it's&0"));
        QCOMPARE(edit("编辑框_血量")->text(), Q("12-345678"));
        QCOMPARE(edit("编辑框_伤害")->text(), Q("15"));
        QCOMPARE(
            ItemTexts(list("列表框_掉落物品")),
            (QStringList{Q("exp|5|掉落5经验"), Q("money|10|掉落10块钱"),
                         Q("Sword|1|0.1|10%的几率掉落1个Sword"), Q("276|1-3|0.5|50%的几率掉落1-3个276")}));
        QCOMPARE(ItemTexts(list("列表框_装备")), QStringList{Q("头盔|帽子处装备为：头盔")});
        QCOMPARE(list("列表框_装备")->count(), 1);
        QCOMPARE(ItemTexts(list("列表框_技能")), QStringList{Q("damage 3:10:true =0 0.5 ")});
        QCOMPARE(ItemTexts(list("列表框_属性")), QStringList{Q("FollowRange: 1")});

        // Written again from the window that read it, the file is the same.
        Dialogs again;
        again.acknowledge();
        click("按钮_生成");
        QVERIFY(again.done());
        QCOMPARE(again.seen, QStringList{Q("生成完毕！")});
        QCOMPARE(Bytes(ReadFileForTest(file)), Bytes(expected));
    }
};

} // namespace mmg::test

QTEST_MAIN(mmg::test::MobWindowTest)
#include "mob_window_test.moc"
