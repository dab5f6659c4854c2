// The item window through its real widgets: opened from the monster window, filled through the
// real prompts, written to disk, and read back into a new window.

#include "dialogs.h"
#include "driver.h"
#include "layout_rows.h"
#include "open_windows.h"

#include "items/item_folder.h"
#include "items/qt/item_window.h"
#include "qt/window_frame.h"
#include "qt/window_registry.h"

#include <QPointer>
#include <QtTest>

namespace mmg::test {

// Drives the item window inside a running shell, which init() starts and cleanup() stops for each
// test and data row. The tests reach the window through openFromMobWindow(), so they need the
// monster window that init() has checked for. The long test follows one item from the widgets to
// the list rows, to the bytes of Test.yml, into a new window and back to the same bytes. Prompts
// are answered through a Dialogs object, whose answers have to be set up in order before the
// clicks that use them.
class ItemWindowTest : public QObject {
    Q_OBJECT

    RunningShell m_shell;

    // 按钮1 of the monster window, as the user opens the item editor.
    ItemWindow* openFromMobWindow() {
        m_shell.user().click("按钮1");
        // The click returns no window, so it is looked up by kind in the shell's registry. The
        // cast gives null when nothing is registered or it is another class, hence the
        // QVERIFY(item) in tests that go on to use it.
        return qobject_cast<ItemWindow*>(m_shell.registry().find(WindowKind::Item));
    }

private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void init() {
        m_shell.start();
        // When this fails, Qt Test skips the test function, so openFromMobWindow() is not tried
        // without a monster window to click in.
        QVERIFY(m_shell.mob());
    }

    void cleanup() { m_shell.stop(); }

    void everyControlStandsAtItsPlaceInItsFont_data() {
        // No row names a parent, so each control has to be a direct child of the item window. A
        // combo row with "" also requires that nothing is picked yet.
        LayoutRows({
            {"标签1", "QLabel", {16, 16, 72, 24}, 12, "物品代号:"},
            {"编辑框_代号", "QLineEdit", {104, 16, 256, 24}, 12, "Test"},
            {"标签2", "QLabel", {16, 48, 72, 24}, 12, "物品ID:"},
            {"编辑框_物品ID", "QLineEdit", {104, 48, 120, 24}, 12, "276"},
            {"标签3", "QLabel", {224, 48, 16, 24}, 12, "："},
            {"编辑框_物品数据值", "QLineEdit", {240, 48, 120, 24}, 12, "0"},
            {"标签4", "QLabel", {16, 80, 72, 24}, 12, "物品名称:"},
            {"编辑框_名称", "QLineEdit", {104, 80, 176, 24}, 12, "&b钻石剑"},
            {"组合框_颜色a", "QComboBox", {280, 80, 80, 25}, 12, ""},
            {"物品描述", "QLabel", {16, 112, 72, 24}, 12, "物品描述:"},
            {"编辑框_描述", "QLineEdit", {104, 112, 176, 24}, 12, ""},
            {"组合框_颜色b", "QComboBox", {280, 112, 80, 25}, 12, ""},
            {"按钮_添加描述", "QPushButton", {8, 152, 88, 32}, 14, "添加"},
            {"按钮_删除描述", "QPushButton", {8, 192, 88, 32}, 14, "删除"},
            {"列表框_描述", "QListWidget", {104, 144, 256, 88}, 12, ""},
            {"标签5", "QLabel", {16, 240, 72, 24}, 12, "物品附魔:"},
            {"组合框_附魔", "QComboBox", {104, 240, 256, 25}, 12, ""},
            {"按钮_添加附魔", "QPushButton", {8, 280, 88, 32}, 14, "添加"},
            {"按钮_删除附魔", "QPushButton", {8, 320, 88, 32}, 14, "删除"},
            {"列表框_附魔", "QListWidget", {104, 272, 256, 88}, 12, ""},
            {"标签6", "QLabel", {16, 368, 72, 24}, 12, "物品属性:"},
            {"组合框_属性", "QComboBox", {104, 368, 256, 25}, 12, ""},
            {"按钮_添加属性", "QPushButton", {8, 408, 88, 32}, 14, "添加"},
            {"按钮_删除属性", "QPushButton", {8, 448, 88, 32}, 14, "删除"},
            {"列表框_属性", "QListWidget", {104, 400, 256, 88}, 12, ""},
            {"按钮_生成", "QPushButton", {56, 504, 192, 48}, 12, "生存配置文件到根目录"},
            {"按钮_读入配置", "QPushButton", {248, 504, 72, 48}, 12, "读入配置"},
        });
    }
    void everyControlStandsAtItsPlaceInItsFont() { VerifyPlaced(openFromMobWindow()); }

    void everyComboOffersItsCatalogue_data() {
        // Samples count from 0, so 14 of 15 and 8 of 9 are the last items. The picks by index
        // further down lean on this order: 14 is &e and attribute 8 is Lore.
        ComboRows({{"组合框_颜色a", 15, -1, ""},
                   {"组合框_颜色b", 15, 14, "&e柠檬"},
                   {"组合框_附魔", 22, 9, "FIRE_ASPECT|燃燒"},
                   {"组合框_属性", 9, 8, "Lore|标签"}});
    }
    void everyComboOffersItsCatalogue() { VerifyOffered(openFromMobWindow()); }

    void opensFromTheMonsterWindowWithItsInitialForm() {
        ItemWindow* item = openFromMobWindow();
        QVERIFY(item);
        QCOMPARE(item->windowTitle(), Q("TallowinV1.2"));
        const Driver user(item);
        // Navy, although the name begins with the code &b: the initial colour is not taken from
        // the text.
        QCOMPARE(user.edit("编辑框_名称")->palette().color(QPalette::Text), QColor(0, 0, 128));
        QCOMPARE(user.rows("列表框_描述"), QStringList{Q("&c强大的宝剑")});
        QCOMPARE(item->fileDialog().initialFolder, ItemsFolder(m_shell.folder()));
    }

    void idAndDataBoxesTakeOnlyDigitsAndMinus() {
        ItemWindow* item = openFromMobWindow();
        Driver user(item);
        for (const char* name : {"编辑框_物品ID", "编辑框_物品数据值"}) {
            auto* edit = user.edit(name);
            // setText() goes past the filter on typed keys, so the x stays and shows that only
            // typing is restricted.
            edit->setText(Q("x1"));
            // Of the seven keys, a, the point, b and the space are refused, while -, 2 and 3 are
            // appended: "x1" becomes "x1-23".
            TypeAtEnd(edit, Q("a-2.b3 "));
            QCOMPARE(edit->text(), Q("x1-23"));
        }
    }

    void writesAndReadsBackThroughTheRealDialogs() {
        ItemWindow* item = openFromMobWindow();
        Driver user(item);
        QVERIFY(item);
        Dialogs dialogs;

        // The name: a colour, then a quote typed at the end.
        user.choose("组合框_颜色a", 12); // &c珊瑚
        auto* name = user.edit("编辑框_名称");
        TypeAtEnd(name, Q("'"));
        // The pick appends its code at the end, and the quote typed after it follows: &b钻石剑, then
        // &c, then '. The text colour comes from the picked &c, not from the leading &b.
        QCOMPARE(name->text(), Q("&b钻石剑&c'"));
        QCOMPARE(name->palette().color(QPalette::Text), QColor(254, 63, 63));

        // A lore line typed in Chinese, then coloured.
        user.type("编辑框_描述", Q("&a宝剑"));
        // Picked before the add button is clicked, so that the code is part of the line that goes
        // into the list: &a宝剑 becomes &a宝剑&e.
        user.choose("组合框_颜色b", 14); // &e柠檬
        user.click("按钮_添加描述");

        // Sharpness 5, then a cancelled level, which adds nothing.
        user.choose("组合框_附魔", 4);
        dialogs.type(Q("5"));
        user.click("按钮_添加附魔");
        // The second click raises the same prompt, but the list must still hold one enchantment
        // afterwards.
        dialogs.cancel();
        user.click("按钮_添加附魔");

        // Knockback resistance 0.07 and a Lore attribute with double quotes in it.
        user.choose("组合框_属性", 2);
        dialogs.type(Q("0.07"));
        user.click("按钮_添加属性");
        user.choose("组合框_属性", 8);
        dialogs.type(Q("说 \"hi\""));
        user.click("按钮_添加属性");
        QVERIFY(dialogs.done());

        QCOMPARE(user.rows("列表框_描述"), (QStringList{Q("&c强大的宝剑"), Q("&a宝剑&e")}));
        QCOMPARE(user.rows("列表框_附魔"), QStringList{Q("DAMAGE_ALL|锋利|5级")});
        // A row is key, value and description, split by bars. The value is what the file gets
        // after the key: 0.07 stays 0.07 while the description says 7%, and the Lore value is
        // already quoted and escaped while its description shows the text as typed.
        const QStringList attributes{Q("KnockbackResistance|0.07|击退抗性：7%"),
                                     Q("Lore|\"说 \\\"hi\\\"\"|Lore：说 \"hi\"")};
        QCOMPARE(user.rows("列表框_属性"), attributes);

        dialogs.acknowledge();
        user.click("按钮_生成");
        QVERIFY(dialogs.done());
        // The file takes its name from the code box, still at its initial "Test".
        const Path file = ItemsFolder(m_shell.folder()) / "Test.yml";
        // Compared as bytes, since encoding and CRLF line ends matter. The three characters 钻石剑
        // take six bytes in GBK. The name is in single quotes, so its own quote is doubled, which
        // gives three in a row at the end.
        QCOMPARE(Bytes(ReadFileForTest(file)), Bytes("Test:\r\n"
                                                     "  Id: 276\r\n"
                                                     "  Data: 0\r\n"
                                                     "  Display: '&b\xD7\xEA\xCA\xAF\xBD\xA3&c'''\r\n"
                                                     "  Lore: \r\n"
                                                     "    - '&c\xC7\xBF\xB4\xF3\xB5\xC4\xB1\xA6\xBD\xA3'\r\n"
                                                     "    - '&a\xB1\xA6\xBD\xA3&e'\r\n"
                                                     "  Enchantments: \r\n"
                                                     "  - DAMAGE_ALL:5\r\n"
                                                     "  Options: \r\n"
                                                     "    KnockbackResistance: 0.07\r\n"
                                                     "    Lore: \"\xCB\xB5 \\\"hi\\\"\"\r\n"));

        // Closed and opened again it is the initial form; reading fills it from the file.
        QPointer<QWidget> first = item;
        item->close();
        // The window is deleted through a deferred event, which is not handled while the test
        // function runs without returning to the event loop. Sending it here destroys the window
        // now, and the QPointer turns null as proof.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        item = openFromMobWindow();
        // The old driver refers to the destroyed window, so it is replaced along with item.
        user = Driver(item);
        QCOMPARE(user.edit("编辑框_名称")->text(), Q("&b钻石剑"));
        // Both boxes are changed before reading, to tell them apart: the code must be overwritten
        // by the file, while the description box is no part of the file and must keep "typing".
        user.edit("编辑框_代号")->setText(Q("changed"));
        user.edit("编辑框_描述")->setText(Q("typing"));

        dialogs.choose(Str(file));
        user.click("按钮_读入配置");
        QVERIFY(dialogs.done());
        QCOMPARE(user.edit("编辑框_代号")->text(), Q("Test"));
        QCOMPARE(user.edit("编辑框_物品ID")->text(), Q("276"));
        QCOMPARE(user.edit("编辑框_物品数据值")->text(), Q("0"));
        QCOMPARE(user.edit("编辑框_名称")->text(), Q("&b钻石剑&c'"));
        // Still navy, though the name now contains &c: reading sets the text without recolouring
        // it, unlike a pick in the combo.
        QCOMPARE(user.edit("编辑框_名称")->palette().color(QPalette::Text), QColor(0, 0, 128));
        QCOMPARE(user.edit("编辑框_描述")->text(), Q("typing"));
        QCOMPARE(user.rows("列表框_描述"), (QStringList{Q("&c强大的宝剑"), Q("&a宝剑&e")}));
        QCOMPARE(user.rows("列表框_附魔"), QStringList{Q("DAMAGE_ALL|锋利|5级")});
        // The Lore description differs from the row added by hand: after reading, it repeats the
        // quoted and escaped value. The value in the middle is equal, so the file written from it
        // is too.
        QCOMPARE(user.rows("列表框_属性"),
                 (QStringList{attributes[0], Q("Lore|\"说 \\\"hi\\\"\"|Lore：\"说 \\\"hi\\\"\"")}));

        // Written again from the read form, the file is the same.
        const std::string before = ReadFileForTest(file);
        // One answer is enough, as replacing the existing file asks no question here.
        dialogs.acknowledge();
        user.click("按钮_生成");
        QVERIFY(dialogs.done());
        QCOMPARE(Bytes(ReadFileForTest(file)), Bytes(before));

        // The whole conversation in order. A prompt is logged as its text and the value it offers,
        // so the level prompt shows 1 although 5 was typed, and the cancelled one is logged as
        // well. The file dialog is logged as "file".
        const QStringList expectedSeen{
            Q("请输入需要附魔的等级|1"),
            Q("请输入需要附魔的等级|1"),
            Q("请输入抗性值(按百分比计算，如果输入1则为不被击退)|0.1"),
            Q("请输入Lore内容|这是一条Lore提示"),
            Q("生成完毕"),
            Q("file"),
            Q("生成完毕"),
        };
        QCOMPARE(dialogs.seen, expectedSeen);
    }

    void deleteButtonsRemoveTheSelectedEntry() {
        ItemWindow* item = openFromMobWindow();
        Driver user(item);
        user.choose("组合框_属性", 6); // Unbreakable: no prompt
        user.click("按钮_添加属性");
        // The same attribute may be added twice; the list does not merge equal entries.
        user.click("按钮_添加属性");
        auto* attributes = user.list("列表框_属性");
        auto* lore = user.list("列表框_描述");
        user.click("按钮_删除属性"); // nothing selected
        user.click("按钮_删除描述");
        QCOMPARE(attributes->count(), 2);
        QCOMPARE(lore->count(), 1);
        user.clickRow("列表框_属性", 1);
        user.click("按钮_删除属性");
        user.clickRow("列表框_描述", 0);
        user.click("按钮_删除描述");
        QCOMPARE(ItemTexts(attributes), QStringList{Q("Unbreakable|true|无限耐久度")});
        QCOMPARE(lore->count(), 0);
    }
};

} // namespace mmg::test

// The .moc include below is needed because a Q_OBJECT class defined in a .cpp file has its
// meta-object code generated there.
QTEST_MAIN(mmg::test::ItemWindowTest)
#include "item_window_test.moc"
