// Files read through 读入配置 in each editor window as they come from other editors and other
// systems: one with LF or CR line ends loads as its CR LF twin; one beyond the read bound, a
// UTF-16 file and one with a NUL byte are refused with a message that says why, and the form
// stays as it was.

#include "dialogs.h"
#include "driver.h"
#include "open_windows.h"

#include "core/files.h"
#include "core/gbk.h"
#include "items/item_catalogues.h"
#include "items/item_file.h"
#include "items/item_folder.h"
#include "mobs/mob_catalogues.h"
#include "mobs/mob_entries.h"
#include "mobs/mob_file.h"
#include "mobs/mob_folder.h"
#include "qt/application.h"
#include "qt/window_registry.h"
#include "spawns/spawn_file.h"
#include "spawns/spawn_folder.h"
#include "support/item_fixture.h"
#include "support/mob_fixture.h"
#include "support/platform.h"
#include "support/spawn_fixture.h"
#include "support/temp_dir.h"

#include <QtTest>

#include <filesystem>
#include <fstream>

namespace mmg::test {

namespace {

struct Editor {
    WindowKind kind;
    const char* readButton;
    Path (*folder)(const Path& programDir);
    const char* code; // of the file below, which names the file the window writes
    Text (*file)();   // a file as the program writes it: CR LF ends, every part filled
};

Text MobFile() {
    MobFixture f;
    f.编辑框_代号.setText("Boss");
    f.组合框_种类.setSelection(6);
    f.编辑框_名称.setText(Gbk("&c精英烈焰人"));
    f.编辑框_血量.setText("60");
    f.编辑框_伤害.setText("8");
    f.列表框_技能.addItem("damage 5:10:true <0.5 1 ");
    f.列表框_掉落物品.addItem(ExperienceDropEntry("5"));
    f.列表框_掉落物品.addItem(GameItemDropEntry("276", "1-3", "0.5"));
    f.列表框_装备.addItem(EquipmentEntry(Gbk("头盔"), EquipmentSlotItems()[4]), 4);
    f.列表框_属性.addItem("MovementSpeed: 0.3");
    return MobFileText(f.form);
}

Text ItemFile() {
    ItemFixture f;
    f.编辑框_代号.setText("Sword");
    f.编辑框_名称.setText(Gbk("&b钻石剑"));
    f.列表框_描述.clear();
    f.列表框_描述.addItem(Gbk("&c强大的宝剑"));
    f.列表框_附魔.addItem(EnchantmentEntry(EnchantmentItems()[4], "5"), 5);
    f.列表框_属性.addItem(AttributeEntry(*AttributeRowOfKey("Damage"), "10", "10"));
    return ItemFileText(f.form);
}

Text SpawnFile() {
    SpawnFixture f;
    f.编辑框_代号.setText("Rain");
    f.编辑框_怪物代号.setText("Boss");
    f.列表框_条件.addItem("raining true");
    f.列表框_条件.addItem("playerwithin 20");
    return SpawnFileText(f.form);
}

const Editor kEditors[] = {
    {WindowKind::Mob, "按钮_读取配置", &MobsFolder, "Boss", &MobFile},
    {WindowKind::Item, "按钮_读入配置", &ItemsFolder, "Sword", &ItemFile},
    {WindowKind::Spawn, "按钮_读入配置", &SpawnsFolder, "Rain", &SpawnFile},
};

Text WithEnds(const Text& crLf, const Text& end) {
    Text out;
    for (std::size_t i = 0; i < crLf.size(); ++i) {
        if (crLf.compare(i, 2, "\r\n") == 0) {
            out += end;
            ++i;
        } else {
            out += crLf[i];
        }
    }
    return out;
}

void PutFile(const Path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

class ReadFileTest : public QObject {
    Q_OBJECT

    RunningShell m_shell;

    // The window of that kind, open and active.
    Driver open(WindowKind kind) {
        QWidget* window = m_shell.registry().open(kind);
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            QTest::qFail("the window did not come up", __FILE__, __LINE__);
        return Driver(window);
    }

    // Reads the file through the window's read button; what the dialogs showed, a refused file's
    // message acknowledged.
    QStringList read(const Editor& e, const Path& file, bool refused) {
        const Driver user = open(e.kind);
        Dialogs dialogs;
        dialogs.choose(Str(file));
        if (refused) dialogs.acknowledge();
        user.click(e.readButton);
        if (!dialogs.done()) QTest::qFail(qPrintable(dialogs.seen.join(Q(" | "))), __FILE__, __LINE__);
        return dialogs.seen;
    }

    // Writes the form through the window's write button; the file it gave.
    std::string write(const Editor& e) {
        const Driver user = open(e.kind);
        Dialogs dialogs;
        dialogs.acknowledge();
        user.click("按钮_生成");
        // 生成完毕！ in the monster window, 生成完毕 in the others.
        if (!dialogs.done() || dialogs.seen.size() != 1 || !dialogs.seen[0].startsWith(Q("生成完毕")))
            QTest::qFail(qPrintable(dialogs.seen.join(Q(" | "))), __FILE__, __LINE__);
        return ReadFileForTest(e.folder(m_shell.folder()) / (std::string(e.code) + ".yml"));
    }

private slots:
    void initTestCase() { PrepareApplication(*QCoreApplication::instance()); }
    void init() { m_shell.start(); }
    void cleanup() { m_shell.stop(); }

    void lfAndCrEndsReadAsTheirCrLfTwin_data() {
        QTest::addColumn<int>("editor");
        QTest::addColumn<QByteArray>("end");
        const char* names[] = {"monster", "item", "random spawn"};
        for (int k = 0; k < 3; ++k) {
            QTest::addRow("%s, LF", names[k]) << k << QByteArray("\n");
            QTest::addRow("%s, CR", names[k]) << k << QByteArray("\r");
        }
    }
    void lfAndCrEndsReadAsTheirCrLfTwin() {
        QFETCH(int, editor);
        QFETCH(QByteArray, end);
        const Editor& e = kEditors[editor];
        const Text crLf = e.file();
        const Path file = m_shell.folder() / "twin.yml";
        PutFile(file, WithEnds(crLf, end.toStdString()));
        QCOMPARE(read(e, file, false), QStringList{Q("file")});
        // Written again, the form gives the CR LF file: every part came back.
        QCOMPARE(Bytes(write(e)), Bytes(crLf));
    }

    void refusedFilesLeaveTheFormAsItWas_data() {
        QTest::addColumn<int>("editor");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const char* names[] = {"monster", "item", "random spawn"};
        for (int k = 0; k < 3; ++k) {
            const QByteArray file = QByteArray::fromStdString(kEditors[k].file());
            QTest::addRow("%s, beyond the bound", names[k])
                << k << file + QByteArray(static_cast<int>(kMaxFileBytes) + 1 - file.size(), ' ')
                << Q("文件有 1,048,577 字节，超过了读入文件的上限 1 MiB（1,048,576 字节）。");
            QTest::addRow("%s, UTF-16", names[k])
                << k << QByteArray("\xFF\xFE\x42\0o\0s\0s\0:\0", 12) // "Boss:"
                << Q("文件是 UTF-16 编码的（以字节顺序标记 FF FE 或 FE FF 开头），只能读入 GBK 或 UTF-8 "
                     "编码的文件。");
            QTest::addRow("%s, a NUL byte", names[k])
                << k << file + QByteArray(1, '\0') << Q("文件中有零字节，不是文本文件。");
        }
    }
    void refusedFilesLeaveTheFormAsItWas() {
        QFETCH(int, editor);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const Editor& e = kEditors[editor];
        // The form holds a file that was read, and keeps it.
        const Text crLf = e.file();
        const Path good = m_shell.folder() / "good.yml";
        PutFile(good, crLf);
        QCOMPARE(read(e, good, false), QStringList{Q("file")});
        const Path refused = m_shell.folder() / "refused.yml";
        PutFile(refused, bytes.toStdString());
        const QStringList seen = read(e, refused, true);
        QCOMPARE(seen.size(), 2);
        QVERIFY2(seen[1].startsWith(Q("无法读取文件：")) &&
                     seen[1].endsWith(Q("\n") + reason + Q("\n表单保持不变。")),
                 qPrintable(seen[1]));
        QCOMPARE(Bytes(write(e)), Bytes(crLf));
    }
};

} // namespace mmg::test

QTEST_MAIN(mmg::test::ReadFileTest)
#include "read_file_test.moc"
