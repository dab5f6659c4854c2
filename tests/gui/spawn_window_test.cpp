#include "gui_support.h"

#include "core/files.h"
#include "qt/window_registry.h"
#include "app/shell.h"
#include "spawns/qt/spawn_window.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace mmg::test {

class SpawnWindowTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { CloseEveryWindow(); }

    void controlsStandAtTheirPlacesWithTheirTexts() {
        TempDir dir;
        SpawnWindow window(dir.path());
        struct Expected {
            const char* name;
            QRect place;
            int font;
            const char* text;
        };
        const Expected controls[] = {
            {"标签1", {16, 16, 72, 24}, 12, "刷怪代号:"},
            {"编辑框_代号", {104, 16, 256, 24}, 12, "TestRandom"},
            {"标签2", {16, 48, 72, 24}, 12, "怪物代号:"},
            {"编辑框_怪物代号", {104, 48, 256, 24}, 12, "Test"},
            {"标签4", {16, 80, 72, 24}, 12, "世界名称:"},
            {"编辑框_世界名称", {104, 80, 256, 24}, 12, "world"},
            {"物品描述", {16, 112, 72, 24}, 12, "刷怪几率:"},
            {"编辑框_几率", {104, 112, 256, 24}, 12, "0.1"},
            {"物品描述1", {16, 144, 72, 24}, 12, "刷怪优先权:"},
            {"编辑框_优先权", {104, 144, 256, 24}, 12, "1"},
            {"标签5", {16, 176, 72, 24}, 12, "生成条件:"},
            {"组合框_条件", {104, 176, 256, 25}, 12, ""},
            {"按钮_添加条件", {8, 216, 88, 32}, 14, "添加"},
            {"按钮_删除条件", {8, 256, 88, 32}, 14, "删除"},
            {"列表框_条件", {104, 208, 256, 88}, 12, nullptr},
            {"按钮_生成", {48, 320, 192, 48}, 12, "生存配置文件到根目录"},
            {"按钮_读入配置", {240, 320, 72, 48}, 12, "读入配置"},
        };
        for (const auto& c : controls) {
            auto* w = Child<QWidget>(&window, c.name);
            QVERIFY2(w, c.name);
            QCOMPARE(w->geometry(), c.place);
            QCOMPARE(w->font().pixelSize(), c.font);
            if (!c.text) continue;
            QString shown;
            if (auto* label = qobject_cast<QLabel*>(w)) shown = label->text();
            if (auto* edit = qobject_cast<QLineEdit*>(w)) shown = edit->text();
            if (auto* button = qobject_cast<QPushButton*>(w)) shown = button->text();
            if (auto* combo = qobject_cast<QComboBox*>(w)) shown = combo->currentText();
            QCOMPARE(shown, QString::fromUtf8(c.text));
        }
        auto* combo = Child<QComboBox>(&window, "组合框_条件");
        QCOMPARE(combo->count(), 9);
        QCOMPARE(combo->currentIndex(), -1);
        QVERIFY(!combo->isEditable());
        QCOMPARE(combo->itemText(6), QStringLiteral("raining|下雨才生成"));
        QCOMPARE(Child<QListWidget>(&window, "列表框_条件")->count(), 0);
        QCOMPARE(window.windowTitle(), QStringLiteral("VarnookV1.0"));
        QCOMPARE(window.fileDialog().initialFolder, dir.path() / "MythicMobs" / "RandomSpawns");
    }

    void chanceAndPriorityTakeOnlyDecimalCharactersWhenTyped() {
        TempDir dir;
        SpawnWindow window(dir.path());
        for (const char* name : {"编辑框_几率", "编辑框_优先权"}) {
            auto* edit = Child<QLineEdit>(&window, name);
            edit->clear();
            QTest::keyClicks(edit, QStringLiteral("a1,.2x.3--e"));
            QCOMPARE(edit->text(), QStringLiteral("1.2.3--"));
            TypeText(edit, QStringLiteral("五"));
            QCOMPARE(edit->text(), QStringLiteral("1.2.3--"));
        }
        // The other boxes take any text.
        auto* world = Child<QLineEdit>(&window, "编辑框_世界名称");
        TypeText(world, QStringLiteral("界"));
        QTest::keyClicks(world, QStringLiteral(",x"));
        QCOMPARE(world->text(), QStringLiteral("world界,x"));
    }

    void addConditionsWriteAndReadBackFromTheMonsterWindow() {
        TempDir dir;
        WindowRegistry registry;
        QWidget* mobs = StartShell(registry, dir.path());
        QVERIFY(mobs);
        QTest::mouseClick(Child<QPushButton>(mobs, "按钮2"), Qt::LeftButton);
        QWidget* window = registry.find(WindowKind::Spawn);
        QVERIFY(qobject_cast<SpawnWindow*>(window));

        auto* combo = Child<QComboBox>(window, "组合框_条件");
        auto* list = Child<QListWidget>(window, "列表框_条件");
        auto* add = Child<QPushButton>(window, "按钮_添加条件");
        Dialogs dialogs;
        combo->setCurrentIndex(6);
        dialogs.type(QStringLiteral("true"));
        QTest::mouseClick(add, Qt::LeftButton);
        combo->setCurrentIndex(4);
        dialogs.type(QStringLiteral("20"));
        QTest::mouseClick(add, Qt::LeftButton);
        QVERIFY(dialogs.done());
        QCOMPARE(dialogs.shown.size(), 2);
        QCOMPARE(dialogs.shown[0].text, QStringLiteral("输入true表示启用，false表示禁用"));
        QCOMPARE(dialogs.shown[1].text, QStringLiteral("请输入距离"));
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral("raining true"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("playerwithin 20"));

        dialogs.acknowledge();
        QTest::mouseClick(Child<QPushButton>(window, "按钮_生成"), Qt::LeftButton);
        QVERIFY(dialogs.done());
        QCOMPARE(dialogs.shown.size(), 3);
        QCOMPARE(dialogs.shown[2].text, QStringLiteral("生成完毕"));
        const Path file = dir.path() / "MythicMobs" / "RandomSpawns" / "TestRandom.yml";
        QCOMPARE(
            QByteArray::fromStdString(ReadFileForTest(file)),
            QByteArray("TestRandom:\r\n  Mobname: Test \r\n  Worlds: world \r\n  Chance: 0.1 \r\n"
                       "  Priority: 1 \r\n  Conditions: \r\n  - raining true \r\n  - playerwithin 20 \r\n"));

        // A fresh window reads the file back.
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::mouseClick(Child<QPushButton>(mobs, "按钮2"), Qt::LeftButton);
        window = registry.find(WindowKind::Spawn);
        QVERIFY(window);
        list = Child<QListWidget>(window, "列表框_条件");
        Child<QLineEdit>(window, "编辑框_代号")->setText(QStringLiteral("Other"));
        Child<QLineEdit>(window, "编辑框_世界名称")->clear();
        QCOMPARE(list->count(), 0);
        dialogs.choose(QString::fromStdString(file.string()));
        QTest::mouseClick(Child<QPushButton>(window, "按钮_读入配置"), Qt::LeftButton);
        QVERIFY(dialogs.done());
        QCOMPARE(Child<QLineEdit>(window, "编辑框_代号")->text(), QStringLiteral("TestRandom"));
        QCOMPARE(Child<QLineEdit>(window, "编辑框_世界名称")->text(), QStringLiteral("world"));
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(1)->text(), QStringLiteral("playerwithin 20"));

        list->setCurrentRow(0);
        QTest::mouseClick(Child<QPushButton>(window, "按钮_删除条件"), Qt::LeftButton);
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("playerwithin 20"));
    }
};

} // namespace mmg::test

QTEST_MAIN(mmg::test::SpawnWindowTest)
#include "spawn_window_test.moc"
