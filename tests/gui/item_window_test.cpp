// The item window through its real widgets: opened from the monster window, filled through the
// real prompts, written to disk, and read back into a new window.

#include "gui_support.h"

#include "core/gbk.h"
#include "qt/window_frame.h"
#include "qt/window_registry.h"
#include "app/shell.h"
#include "items/qt/item_window.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace mmg::test {

class ItemWindowTest : public QObject {
    Q_OBJECT

    RunningShell m_shell;

    template <typename T> T* in(QWidget* window, const char* name) const {
        T* w = Child<T>(window, name);
        if (!w) qFatal("no control %s", name);
        return w;
    }

    // 按钮1 of the monster window, as the user opens the item editor.
    ItemWindow* openFromMobWindow() {
        QTest::mouseClick(in<QPushButton>(m_shell.mob(), "按钮1"), Qt::LeftButton);
        return qobject_cast<ItemWindow*>(m_shell.registry().find(WindowKind::Item));
    }

    void click(QWidget* window, const char* button) {
        QTest::mouseClick(in<QPushButton>(window, button), Qt::LeftButton);
    }

    void pick(QWidget* window, const char* combo, int index) {
        auto* c = in<QComboBox>(window, combo);
        c->setCurrentIndex(index);
        Q_EMIT c->activated(index);
    }

private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void init() {
        m_shell.start();
        QVERIFY(m_shell.mob());
    }

    void cleanup() { m_shell.stop(); }

    void opensWithEveryControlInPlace() {
        ItemWindow* item = openFromMobWindow();
        QVERIFY(item);
        QCOMPARE(item->windowTitle(), Q("TallowinV1.2"));

        struct Placed {
            const char* name;
            const char* kind;
            QRect box;
            int font;
            const char* text; // label and button captions, edit box contents
        };
        const Placed controls[] = {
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
        };
        for (const Placed& c : controls) {
            auto* w = in<QWidget>(item, c.name);
            const QByteArray where = QByteArray(c.name);
            QVERIFY2(w->parentWidget() == item, where);
            QCOMPARE(QByteArray(w->metaObject()->className()), QByteArray(c.kind));
            QCOMPARE(w->geometry(), c.box);
            QCOMPARE(w->font().family(), Q("微软雅黑"));
            QCOMPARE(w->font().pixelSize(), c.font);
            if (auto* label = qobject_cast<QLabel*>(w)) QCOMPARE(label->text(), Q(c.text));
            if (auto* button = qobject_cast<QPushButton*>(w)) QCOMPARE(button->text(), Q(c.text));
            if (auto* edit = qobject_cast<QLineEdit*>(w)) QCOMPARE(edit->text(), Q(c.text));
            if (auto* combo = qobject_cast<QComboBox*>(w)) {
                QVERIFY2(!combo->isEditable(), where);
                QCOMPARE(combo->currentIndex(), -1);
            }
        }
        QCOMPARE(in<QLineEdit>(item, "编辑框_名称")->palette().color(QPalette::Text), QColor(0, 0, 128));
        QCOMPARE(ItemTexts(in<QListWidget>(item, "列表框_描述")), QStringList{Q("&c强大的宝剑")});
        QCOMPARE(in<QComboBox>(item, "组合框_颜色a")->count(), 15);
        QCOMPARE(in<QComboBox>(item, "组合框_颜色b")->itemText(14), Q("&e柠檬"));
        QCOMPARE(in<QComboBox>(item, "组合框_附魔")->count(), 22);
        QCOMPARE(in<QComboBox>(item, "组合框_附魔")->itemText(9), Q("FIRE_ASPECT|燃燒"));
        QCOMPARE(in<QComboBox>(item, "组合框_属性")->count(), 9);
        QCOMPARE(in<QComboBox>(item, "组合框_属性")->itemText(8), Q("Lore|标签"));
        QCOMPARE(item->fileDialog().initialFolder, ItemsFolder(m_shell.folder()));
    }

    void idAndDataBoxesTakeOnlyDigitsAndMinus() {
        ItemWindow* item = openFromMobWindow();
        for (const char* name : {"编辑框_物品ID", "编辑框_物品数据值"}) {
            auto* edit = in<QLineEdit>(item, name);
            edit->setText(Q("x1"));
            edit->end(false);
            QTest::keyClicks(edit, Q("a-2.b3 "));
            QCOMPARE(edit->text(), Q("x1-23"));
        }
    }

    void writesAndReadsBackThroughTheRealDialogs() {
        ItemWindow* item = openFromMobWindow();
        QVERIFY(item);
        Dialogs dialogs;

        // The name: a colour, then a quote typed at the end.
        pick(item, "组合框_颜色a", 12); // &c珊瑚
        auto* name = in<QLineEdit>(item, "编辑框_名称");
        name->end(false);
        QTest::keyClicks(name, Q("'"));
        QCOMPARE(name->text(), Q("&b钻石剑&c'"));
        QCOMPARE(name->palette().color(QPalette::Text), QColor(254, 63, 63));

        // A lore line typed in Chinese, then coloured.
        auto* lore = in<QLineEdit>(item, "编辑框_描述");
        QTest::keyClicks(lore, Q("&a"));
        TypeText(lore, Q("宝剑"));
        pick(item, "组合框_颜色b", 14); // &e柠檬
        click(item, "按钮_添加描述");

        // Sharpness 5, then a cancelled level, which adds nothing.
        pick(item, "组合框_附魔", 4);
        dialogs.type(Q("5"));
        click(item, "按钮_添加附魔");
        dialogs.cancel();
        click(item, "按钮_添加附魔");

        // Knockback resistance 0.07 and a Lore attribute with double quotes in it.
        pick(item, "组合框_属性", 2);
        dialogs.type(Q("0.07"));
        click(item, "按钮_添加属性");
        pick(item, "组合框_属性", 8);
        dialogs.type(Q("说 \"hi\""));
        click(item, "按钮_添加属性");
        QVERIFY(dialogs.done());

        QCOMPARE(ItemTexts(in<QListWidget>(item, "列表框_描述")),
                 (QStringList{Q("&c强大的宝剑"), Q("&a宝剑&e")}));
        QCOMPARE(ItemTexts(in<QListWidget>(item, "列表框_附魔")), QStringList{Q("DAMAGE_ALL|锋利|5级")});
        const QStringList attributes{Q("KnockbackResistance|0.07|击退抗性：7%"),
                                     Q("Lore|\"说 \\\"hi\\\"\"|Lore：说 \"hi\"")};
        QCOMPARE(ItemTexts(in<QListWidget>(item, "列表框_属性")), attributes);

        dialogs.acknowledge();
        click(item, "按钮_生成");
        QVERIFY(dialogs.done());
        const Path file = ItemsFolder(m_shell.folder()) / "Test.yml";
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
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        item = openFromMobWindow();
        QCOMPARE(in<QLineEdit>(item, "编辑框_名称")->text(), Q("&b钻石剑"));
        in<QLineEdit>(item, "编辑框_代号")->setText(Q("changed"));
        in<QLineEdit>(item, "编辑框_描述")->setText(Q("typing"));

        dialogs.choose(QString::fromStdString(file.string()));
        click(item, "按钮_读入配置");
        QVERIFY(dialogs.done());
        QCOMPARE(in<QLineEdit>(item, "编辑框_代号")->text(), Q("Test"));
        QCOMPARE(in<QLineEdit>(item, "编辑框_物品ID")->text(), Q("276"));
        QCOMPARE(in<QLineEdit>(item, "编辑框_物品数据值")->text(), Q("0"));
        QCOMPARE(in<QLineEdit>(item, "编辑框_名称")->text(), Q("&b钻石剑&c'"));
        QCOMPARE(in<QLineEdit>(item, "编辑框_名称")->palette().color(QPalette::Text), QColor(0, 0, 128));
        QCOMPARE(in<QLineEdit>(item, "编辑框_描述")->text(), Q("typing"));
        QCOMPARE(ItemTexts(in<QListWidget>(item, "列表框_描述")),
                 (QStringList{Q("&c强大的宝剑"), Q("&a宝剑&e")}));
        QCOMPARE(ItemTexts(in<QListWidget>(item, "列表框_附魔")), QStringList{Q("DAMAGE_ALL|锋利|5级")});
        QCOMPARE(ItemTexts(in<QListWidget>(item, "列表框_属性")),
                 (QStringList{attributes[0], Q("Lore|\"说 \\\"hi\\\"\"|Lore：\"说 \\\"hi\\\"\"")}));

        // Written again from the read form, the file is the same.
        const std::string before = ReadFileForTest(file);
        dialogs.acknowledge();
        click(item, "按钮_生成");
        QVERIFY(dialogs.done());
        QCOMPARE(Bytes(ReadFileForTest(file)), Bytes(before));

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
        pick(item, "组合框_属性", 6); // Unbreakable: no prompt
        click(item, "按钮_添加属性");
        click(item, "按钮_添加属性");
        auto* attributes = in<QListWidget>(item, "列表框_属性");
        auto* lore = in<QListWidget>(item, "列表框_描述");
        click(item, "按钮_删除属性"); // nothing selected
        click(item, "按钮_删除描述");
        QCOMPARE(attributes->count(), 2);
        QCOMPARE(lore->count(), 1);
        attributes->setCurrentRow(1);
        click(item, "按钮_删除属性");
        lore->setCurrentRow(0);
        click(item, "按钮_删除描述");
        QCOMPARE(ItemTexts(attributes), QStringList{Q("Unbreakable|true|无限耐久度")});
        QCOMPARE(lore->count(), 0);
    }
};

} // namespace mmg::test

QTEST_MAIN(mmg::test::ItemWindowTest)
#include "item_window_test.moc"
