// The folder check's window through its real widgets: opened by 检查插件文件夹, the report of the
// plugin folder in its list and the summary under it, checked again after a mend, a finding's file
// opened in its editor by a double-click; and a check held by the test, to see the window while it
// runs and closed during it.

#include "dialogs.h"
#include "driver.h"
#include "layout_rows.h"
#include "open_windows.h"

#include "check/folder_identity.h"
#include "check/qt/check_window.h"
#include "check/report_rows.h"
#include "check/rule_table.h"
#include "core/gbk.h"
#include "core/settings.h"
#include "items/item_file.h"
#include "mobs/mob_file.h"
#include "qt/adapters.h"
#include "qt/window_frame.h"
#include "spawns/spawn_file.h"
#include "support/item_fixture.h"
#include "support/mob_fixture.h"
#include "support/platform.h"
#include "support/spawn_fixture.h"
#include "support/temp_dir.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace mmg::test {

namespace {

using check::CheckOptions;
using check::CheckReport;
using check::Finding;
using check::FolderKind;
using check::Level;
using check::Rule;

// Rows or files as the window shows them: with the system's separators (on Windows "\\").
QStringList Shown(QStringList rows) {
    for (QString& row : rows)
        row = QDir::toNativeSeparators(row);
    return rows;
}

// The rows of the report list, "file|line|level|text".
QStringList Rows(const QTreeWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        rows << item->text(0) + Q("|") + item->text(1) + Q("|") + item->text(2) + Q("|") + item->text(3);
    }
    return rows;
}

// The same of the report the check itself gives for the folder.
QStringList RowsOf(const CheckReport& report) {
    QStringList rows;
    for (const Finding& f : report.findings) {
        const check::FindingRow row = check::RowOfFinding(f);
        rows << QString::fromStdString(row.file) + Q("|") + ToQString(row.line) + Q("|") +
                    ToQString(row.level) + Q("|") + ToQString(row.text);
    }
    return rows;
}

void PutFile(const Path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A check that tells of its first file of three and then holds: until the test lets it go, or,
// when it is held until stopped, until the window tells it to stop (it looks at the flag as the
// real check does, only without end). What it shares with the checking thread outlives both; a
// test that ends early lets it go.
class HeldCheck {
public:
    HeldCheck(CheckReport report, bool untilStopped) : m_state(std::make_shared<State>()) {
        m_state->report = std::move(report);
        m_state->untilStopped = untilStopped;
    }
    ~HeldCheck() { release(); }
    HeldCheck(const HeldCheck&) = delete;
    HeldCheck& operator=(const HeldCheck&) = delete;

    CheckWindow::Checker checker() const {
        return [state = m_state](const Path&, const CheckOptions& options,
                                 std::error_code&) -> std::optional<CheckReport> {
            options.progress(1, 3);
            std::unique_lock lock(state->mutex);
            ++state->calls;
            state->started = true;
            state->changed.notify_all();
            if (state->untilStopped) {
                lock.unlock();
                while (!options.stop->load())
                    std::this_thread::yield();
                state->sawStop = true;
            } else {
                state->changed.wait(lock, [&state] { return state->released; });
            }
            return state->report;
        };
    }
    void waitUntilStarted() const {
        std::unique_lock lock(m_state->mutex);
        m_state->changed.wait(lock, [this] { return m_state->started; });
    }
    void release() const {
        const std::lock_guard lock(m_state->mutex);
        m_state->released = true;
        m_state->changed.notify_all();
    }
    int calls() const {
        const std::lock_guard lock(m_state->mutex);
        return m_state->calls;
    }
    bool sawStop() const { return m_state->sawStop; }

private:
    struct State {
        CheckReport report;
        bool untilStopped = false;
        std::mutex mutex;
        std::condition_variable changed;
        bool started = false;
        bool released = false;
        int calls = 0;
        std::atomic<bool> sawStop{false};
    };
    std::shared_ptr<State> m_state;
};

// Opens the row menu over row as a right-click does and picks the item of that text (none when
// empty); the items the menu offered.
QStringList PickInRowMenu(QTreeWidget* list, int row, const QString& pick) {
    QStringList offered;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        timer.stop();
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions()) {
            offered << a->text();
            if (a->text() == pick) chosen = a;
        }
        menu->close();
        if (chosen) chosen->trigger();
    });
    timer.start();
    const QPoint at = list->visualItemRect(list->topLevelItem(row)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    QCoreApplication::processEvents();
    return offered;
}

// The first row of the list whose file (and line, unless empty) is that.
QTreeWidgetItem* RowFor(const QTreeWidget* list, const QString& file, const QString& line = {}) {
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        if (item->text(0) == QDir::toNativeSeparators(file) && (line.isEmpty() || item->text(1) == line))
            return item;
    }
    return nullptr;
}

void DoubleClickRow(QTreeWidget* list, QTreeWidgetItem* row) {
    list->scrollToItem(row);
    DoubleClick(list->viewport(), list->visualItemRect(row).center());
}

const char* const kUnsavedQuestion = "当前表单有未保存的修改，打开这个文件会替换它们。仍然打开吗？";

// A report of findings in three folders, as the check sorts them.
CheckReport ThreeFolders() {
    CheckReport report;
    report.files = 4;
    report.findings = {
        {"DropTables/Loot.yml", 2, 3, Level::Warning, Gbk("乙")},
        {"Mobs/Boss.yml", 0, 0, Level::Warning, Gbk("整个文件")},
        {"Mobs/Boss.yml", 7, 1, Level::Error, Gbk("甲")},
        {"Skills/Fire.yml", 1, 1, Level::Error, Gbk("丙")},
    };
    return report;
}

} // namespace

class CheckWindowTest : public QObject {
    Q_OBJECT

    RunningShell m_shell;
    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<FileSettings> m_encoding;
    std::vector<QPointer<CheckWindow>> m_own;

    // A window of its own over a check of the test's, deleted on close as the registry's are.
    CheckWindow* ownWindow(CheckWindow::Checker checker, CheckWindow::Opener open = {},
                           int progressAfterMs = 0) {
        auto* w = new CheckWindow({m_dir->path() / "MythicMobs", *m_encoding, std::move(open),
                                   std::move(checker), progressAfterMs});
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        m_own.emplace_back(w);
        return w;
    }

    // 按钮_检查 of the monster window, and the check it starts, run to its end.
    Driver openFromMobWindow() {
        m_shell.user().click("按钮_检查");
        const Driver user = m_shell.user(WindowKind::Check);
        auto* window = qobject_cast<CheckWindow*>(user.window());
        if (!window) {
            QTest::qFail("no check window", __FILE__, __LINE__);
            return user;
        }
        [&] { QTRY_VERIFY(!window->checking()); }();
        return user;
    }

    // The folder's report as the check gives it, in the window's encoding.
    CheckReport checkOfPluginFolder() {
        CheckOptions options;
        options.expected = FileEncoding::Gbk;
        std::error_code failure;
        const std::optional<CheckReport> report =
            check::CheckFolder(PluginRoot(m_shell.folder()), options, failure);
        if (!report) QTest::qFail(qPrintable(Q("the folder cannot be checked")), __FILE__, __LINE__);
        return report.value_or(CheckReport{});
    }

    // A file of each editor as it writes it, in UTF-8 where GBK is the choice, so that each has a
    // finding; the spawn's monster is defined nowhere.
    void plantEditorFiles() {
        MobFixture mob;
        mob.编辑框_代号.setText("Boss");
        mob.组合框_种类.setSelection(6);
        mob.编辑框_名称.setText(Gbk("&c精英烈焰人"));
        mob.编辑框_血量.setText("60");
        mob.编辑框_伤害.setText("8");
        PutFile(PluginRoot(m_shell.folder()) / "Mobs" / "Boss.yml", *GbkToUtf8(MobFileText(mob.form)));
        ItemFixture item;
        item.编辑框_代号.setText("Sword");
        item.编辑框_名称.setText(Gbk("&b钻石剑"));
        PutFile(PluginRoot(m_shell.folder()) / "Items" / "Sword.yml", *GbkToUtf8(ItemFileText(item.form)));
        SpawnFixture spawn;
        spawn.编辑框_代号.setText("Rain");
        spawn.编辑框_怪物代号.setText(Gbk("无名"));
        PutFile(PluginRoot(m_shell.folder()) / "RandomSpawns" / "Rain.yml",
                *GbkToUtf8(SpawnFileText(spawn.form)));
    }

private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void init() {
        m_shell.start();
        QVERIFY(m_shell.mob());
        m_dir = std::make_unique<TempDir>();
        m_encoding = std::make_unique<FileSettings>(m_dir->path());
    }

    void cleanup() {
        for (const QPointer<CheckWindow>& w : m_own)
            if (w) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_own.clear();
        m_shell.stop();
        m_encoding.reset();
        m_dir.reset();
    }

    // Seen while a check runs that shows no progress yet.
    void everyControlStandsAtItsPlaceInItsFont_data() {
        LayoutRows({{"列表框_报告", "QTreeWidget", {8, 8, 744, 360}, 12, ""},
                    {"标签_摘要", "QLabel", {8, 376, 608, 36}, 12, ""},
                    {"按钮_重新检查", "QPushButton", {632, 380, 120, 28}, 12, "重新检查"},
                    {"按钮_选择文件夹", "QPushButton", {632, 418, 120, 28}, 12, "选择文件夹…"}});
    }
    void everyControlStandsAtItsPlaceInItsFont() {
        HeldCheck held(CheckReport{}, false);
        VerifyPlaced(ownWindow(held.checker(), {}, std::numeric_limits<int>::max()));
    }

    void theButtonOpensTheReportOfThePluginFolder() {
        plantEditorFiles();
        const Driver user = openFromMobWindow();
        QCOMPARE(user.window()->windowTitle(), Q("插件文件夹检查"));
        auto* list = user.find<QTreeWidget>("列表框_报告");
        QCOMPARE(list->columnCount(), 4);
        const QStringList titles{Q("文件"), Q("行"), Q("级别"), Q("说明")};
        for (int c = 0; c < 4; ++c)
            QCOMPARE(list->headerItem()->text(c), titles[c]);
        QVERIFY(!list->isSortingEnabled());
        QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);

        const CheckReport report = checkOfPluginFolder();
        QVERIFY(!report.findings.empty());
        QCOMPARE(Rows(list), RowsOf(report));
        QCOMPARE(user.find<QLabel>("标签_摘要")->text(), ToQString(check::SummaryLine(report)));
        // Each planted file has its findings, the files in order.
        QStringList files;
        for (const Finding& f : report.findings)
            if (files.isEmpty() || files.last() != QString::fromStdString(f.file))
                files << QString::fromStdString(f.file);
        QCOMPARE(files, (QStringList{Q("Items/Sword.yml"), Q("Mobs/Boss.yml"), Q("RandomSpawns/Rain.yml")}));
        QStringList levels;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            levels << list->topLevelItem(i)->text(0) + Q(" ") + list->topLevelItem(i)->text(2);
        // Each file in UTF-8 where GBK is chosen; the spawn's monster defined nowhere.
        QCOMPARE(levels, Shown({Q("Items/Sword.yml 警告"), Q("Mobs/Boss.yml 警告"),
                                Q("RandomSpawns/Rain.yml 警告"), Q("RandomSpawns/Rain.yml 错误")}));
        QCOMPARE(user.find<QLabel>("标签_摘要")->text(), Q("检查了 3 个文件：1 个错误，3 个警告"));

        // Mended: the spawn's monster exists, written in GBK as chosen; checked again, its
        // findings are gone.
        SpawnFixture spawn;
        spawn.编辑框_代号.setText("Rain");
        spawn.编辑框_怪物代号.setText("Boss");
        PutFile(PluginRoot(m_shell.folder()) / "RandomSpawns" / "Rain.yml", SpawnFileText(spawn.form));
        user.click("按钮_重新检查");
        auto* window = qobject_cast<CheckWindow*>(user.window());
        QTRY_VERIFY(!window->checking());
        const CheckReport mended = checkOfPluginFolder();
        QCOMPARE(Rows(list), RowsOf(mended));
        QVERIFY(!Rows(list).join(Q("\n")).contains(Q("RandomSpawns/")));
        QCOMPARE(user.find<QLabel>("标签_摘要")->text(), ToQString(check::SummaryLine(mended)));
    }

    void aFolderThatIsGoneIsToldWithItsPath() {
        std::filesystem::remove_all(PluginRoot(m_shell.folder()));
        const Driver user = openFromMobWindow();
        QCOMPARE(user.find<QLabel>("标签_摘要")->text(),
                 Q("无法检查文件夹：") +
                     Str(PluginRoot(m_shell.folder())).replace(Q("/"), QDir::separator()) +
                     Q("，文件夹不存在。"));
        QCOMPARE(user.find<QTreeWidget>("列表框_报告")->topLevelItemCount(), 0);
    }

    // Read as its 读入配置 reads it, into the editor of its folder, opened through the registry.
    void aDoubleClickOpensTheFileInItsEditor_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<WindowKind>("kind");
        QTest::addColumn<QString>("code");
        QTest::newRow("monster") << Q("Mobs/Boss.yml") << WindowKind::Mob << Q("Boss");
        QTest::newRow("item") << Q("Items/Sword.yml") << WindowKind::Item << Q("Sword");
        QTest::newRow("random spawn") << Q("RandomSpawns/Rain.yml") << WindowKind::Spawn << Q("Rain");
    }
    void aDoubleClickOpensTheFileInItsEditor() {
        QFETCH(QString, file);
        QFETCH(WindowKind, kind);
        QFETCH(QString, code);
        plantEditorFiles();
        const Driver user = openFromMobWindow();
        auto* list = user.find<QTreeWidget>("列表框_报告");
        QTreeWidgetItem* row = nullptr;
        for (int i = 0; i < list->topLevelItemCount() && !row; ++i)
            if (list->topLevelItem(i)->text(0) == QDir::toNativeSeparators(file)) row = list->topLevelItem(i);
        QVERIFY2(row, qPrintable(file));
        Dialogs dialogs;
        // The code cleared is a change to the form, which the read would replace: asked first.
        if (kind == WindowKind::Mob) {
            m_shell.user().edit("编辑框_代号")->clear();
            dialogs.reply(Q("是"));
        }
        list->scrollToItem(row);
        DoubleClick(list->viewport(), list->visualItemRect(row).center());
        QVERIFY2(dialogs.done(), qPrintable(dialogs.seen.join(Q("\n"))));
        const Driver editor = m_shell.user(kind);
        QVERIFY(editor.window());
        QCOMPARE(editor.edit("编辑框_代号")->text(), code);
        QTRY_COMPARE(QApplication::activeWindow(), editor.window());
    }

    void showsTheReportInItsOrderAndTheSummary() {
        HeldCheck held(ThreeFolders(), false);
        held.release();
        CheckWindow* w = ownWindow(held.checker());
        QTRY_VERIFY(!w->checking());
        QCOMPARE(Rows(Find<QTreeWidget>(w, "列表框_报告")),
                 Shown(QStringList{Q("DropTables/Loot.yml|2|警告|乙"), Q("Mobs/Boss.yml||警告|整个文件"),
                                   Q("Mobs/Boss.yml|7|错误|甲"), Q("Skills/Fire.yml|1|错误|丙")}));
        QCOMPARE(Find<QLabel>(w, "标签_摘要")->text(), ToQString(check::SummaryLine(ThreeFolders())));
        QVERIFY(Find<QPushButton>(w, "按钮_重新检查")->isEnabled());
    }

    // The whole text shows, wrapped in its row.
    void aLongTextWrapsInItsRow() {
        CheckReport report;
        report.files = 1;
        Text text;
        for (int i = 0; i < 40; ++i)
            text += Gbk("服务器会跳过它。");
        report.findings = {{"Mobs/a.yml", 1, 1, Level::Error, Gbk("短")},
                           {"Mobs/a.yml", 2, 1, Level::Error, text}};
        CheckWindow* w = ownWindow([report](const Path&, const CheckOptions&, std::error_code&) {
            return std::optional<CheckReport>(report);
        });
        QTRY_VERIFY(!w->checking());
        auto* list = Find<QTreeWidget>(w, "列表框_报告");
        const int shortRow = list->visualItemRect(list->topLevelItem(0)).height();
        const int longRow = list->visualItemRect(list->topLevelItem(1)).height();
        QVERIFY2(longRow >= 3 * shortRow, qPrintable(QString::asprintf("%d, %d", shortRow, longRow)));
    }

    // Every row is as high as its text wrapped in the width its column has once shown, from the
    // first check on (enough rows for the list to scroll, which narrows the column), and as high
    // again after 重新检查.
    void aWrappedRowHoldsItsWholeTextOnTheFirstCheck() {
        CheckReport report;
        report.files = 1;
        for (int i = 0; i < 30; ++i) {
            Text text;
            for (int k = 0; k < 3 + i % 7; ++k)
                text += Gbk("服务器会跳过它，请改正。");
            report.findings.push_back({"Mobs/a.yml", static_cast<std::size_t>(i + 1), 1, Level::Error, text});
        }
        CheckWindow* w = ownWindow([report](const Path&, const CheckOptions&, std::error_code&) {
            return std::optional<CheckReport>(report);
        });
        QTRY_VERIFY(!w->checking());
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto* list = Find<QTreeWidget>(w, "列表框_报告");
        QTRY_VERIFY(list->verticalScrollBar()->isVisible());
        const auto heights = [list] {
            QList<int> out;
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                out << list->visualItemRect(list->topLevelItem(i)).height();
            return out;
        };
        const QList<int> first = heights();
        const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QString text = list->topLevelItem(i)->text(3);
            const int wrapped = list->fontMetrics()
                                    .boundingRect(QRect(0, 0, list->columnWidth(3) - margin, 100000),
                                                  Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text)
                                    .height();
            QVERIFY2(first[i] >= wrapped,
                     qPrintable(QString::asprintf("row %d: %d < %d", i, first[i], wrapped)));
        }
        Click(Find<QPushButton>(w, "按钮_重新检查"));
        QTRY_VERIFY(!w->checking());
        QCOMPARE(heights(), first);
    }

#ifndef _WIN32
    // A name that is no text shows as its bytes, and a double-click opens that very file, not the
    // one that a decoding of the name would give.
    void aNameThatIsNoTextOpensItsOwnFile() {
        const Path root = m_dir->path() / "MythicMobs";
        PutFile(root / "Mobs" / "\xBD\xA3.yml", "Boss:\n  Type: ZOMBIE\n  Health: x\n");
        PutFile(root / "Mobs" / Path(u8"剑.yml"), "Sword:\n  Type: ZOMBIE\n");
        std::vector<Path> opened;
        CheckWindow* w = ownWindow(check::CheckFolder,
                                   [&opened](FolderKind, const Path& file) { opened.push_back(file); });
        QTRY_VERIFY(!w->checking());
        auto* list = Find<QTreeWidget>(w, "列表框_报告");
        QCOMPARE(list->topLevelItemCount(), 1);
        QTreeWidgetItem* row = RowFor(list, Q("Mobs/\\xbd\\xa3.yml"), Q("3"));
        QVERIFY2(row, qPrintable(Rows(list).join(Q("\n"))));
        DoubleClickRow(list, row);
        QCOMPARE(opened, std::vector<Path>{root / "Mobs" / "\xBD\xA3.yml"});
    }
#endif

    // A failure's line under the list shows all its lines, however many: the label grows upwards
    // into the list, above the folder's line.
    void aLongFailureShowsAllItsLines() {
        // A folder of long names, which wrap between their characters.
        Path folder = m_dir->path();
        for (int i = 0; i < 4; ++i)
            folder /= Path(u8"一个很长的服务器文件夹的名字");
        auto* w = new CheckWindow({folder / "MythicMobs",
                                   *m_encoding,
                                   {},
                                   [](const Path&, const CheckOptions&, std::error_code& failure) {
                                       failure = check::NotPluginFolder();
                                       return std::optional<CheckReport>();
                                   },
                                   0});
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        m_own.emplace_back(w);
        QTRY_VERIFY(!w->checking());
        auto* label = Find<QLabel>(w, "标签_摘要");
        const int lines = label->fontMetrics().lineSpacing();
        QVERIFY2(label->heightForWidth(label->width()) > 3 * lines, qPrintable(label->text()));
        QVERIFY2(
            label->height() >= label->heightForWidth(label->width()),
            qPrintable(QString::asprintf("%d < %d", label->height(), label->heightForWidth(label->width()))));
        QVERIFY(label->geometry().bottom() < Find<QLabel>(w, "标签_文件夹")->geometry().top());
        QVERIFY(Find<QTreeWidget>(w, "列表框_报告")->geometry().bottom() < label->geometry().top());
        // A short one again: the list takes its room back.
        w->resize(w->width() + 200, w->height());
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
    }

    // Each check takes the encoding and the plugin's format chosen when it starts: the monster
    // window's choice is the one it shares.
    void eachCheckTakesTheChoicesMadeBeforeItStarts() {
        std::mutex mutex;
        std::vector<std::pair<FileEncoding, PluginFormat>> seen;
        CheckWindow* w = ownWindow([&](const Path&, const CheckOptions& options, std::error_code&) {
            const std::lock_guard lock(mutex);
            seen.emplace_back(options.expected, options.plugin);
            return std::optional<CheckReport>(CheckReport{});
        });
        QTRY_VERIFY(!w->checking());
        QVERIFY(!m_encoding->choosePlugin(PluginFormat::Modern));
        Click(Find<QPushButton>(w, "按钮_重新检查"));
        QTRY_VERIFY(!w->checking());
        QVERIFY(!m_encoding->choose(FileEncoding::Utf8));
        QVERIFY(!m_encoding->choosePlugin(PluginFormat::Legacy));
        Click(Find<QPushButton>(w, "按钮_重新检查"));
        QTRY_VERIFY(!w->checking());
        const std::lock_guard lock(mutex);
        QCOMPARE(seen, (std::vector<std::pair<FileEncoding, PluginFormat>>{
                           {FileEncoding::Gbk, PluginFormat::Legacy},
                           {FileEncoding::Gbk, PluginFormat::Modern},
                           {FileEncoding::Utf8, PluginFormat::Legacy}}));
    }

    // While it runs: how far it is, the button disabled, no second check; once done, the button
    // starts the next.
    void whileACheckRunsItShowsHowFarAndStartsNoOther() {
        HeldCheck held(ThreeFolders(), false);
        CheckWindow* w = ownWindow(held.checker());
        held.waitUntilStarted();
        auto* again = Find<QPushButton>(w, "按钮_重新检查");
        QVERIFY(!again->isEnabled());
        QTRY_COMPARE(Find<QLabel>(w, "标签_摘要")->text(), Q("正在检查……（1/3）"));
        w->checkAgain();
        QVERIFY(w->checking());
        held.release();
        QTRY_VERIFY(!w->checking());
        QCOMPARE(held.calls(), 1);
        QVERIFY(again->isEnabled());
        QCOMPARE(Find<QTreeWidget>(w, "列表框_报告")->topLevelItemCount(), 4);

        Click(again);
        QTRY_VERIFY(!w->checking());
        QCOMPARE(held.calls(), 2);
    }

    // The window goes at once: the check is told to stop and ends with it; what it found never
    // reaches the window.
    void closingDuringACheckStopsIt() {
        HeldCheck held(ThreeFolders(), true);
        QPointer<CheckWindow> w = ownWindow(held.checker());
        held.waitUntilStarted();
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
        QVERIFY(held.sawStop());
        QCoreApplication::processEvents();
    }

    void aFailedCheckClearsTheListAndSaysWhy() {
        std::atomic<int> calls{0};
        CheckWindow* w = ownWindow([&calls](const Path&, const CheckOptions&, std::error_code& failure) {
            if (calls++ == 0) return std::optional<CheckReport>(ThreeFolders());
            failure = std::make_error_code(std::errc::permission_denied);
            return std::optional<CheckReport>();
        });
        QTRY_VERIFY(!w->checking());
        Click(Find<QPushButton>(w, "按钮_重新检查"));
        QTRY_VERIFY(!w->checking());
        QCOMPARE(Find<QTreeWidget>(w, "列表框_报告")->topLevelItemCount(), 0);
        QCOMPARE(Find<QLabel>(w, "标签_摘要")->text(),
                 Q("无法检查文件夹：") +
                     Str(m_dir->path() / "MythicMobs").replace(Q("/"), QDir::separator()) +
                     Q("，你没有读取这个文件夹的权限。"));
    }

    // A monster's file goes to the opener; a drop table or skill file has no editor, which a
    // message says.
    void aDoubleClickOpensOnlyWhatAnEditorReads() {
        std::vector<std::pair<FolderKind, Path>> opened;
        CheckWindow* w =
            ownWindow([](const Path&, const CheckOptions&,
                         std::error_code&) { return std::optional<CheckReport>(ThreeFolders()); },
                      [&opened](FolderKind kind, const Path& file) { opened.emplace_back(kind, file); });
        QTRY_VERIFY(!w->checking());
        auto* list = Find<QTreeWidget>(w, "列表框_报告");
        const auto doubleClick = [list](int row) {
            QTreeWidgetItem* item = list->topLevelItem(row);
            DoubleClick(list->viewport(), list->visualItemRect(item).center());
        };
        doubleClick(2);
        QCOMPARE(opened.size(), std::size_t{1});
        QCOMPARE(opened[0].first, FolderKind::Mobs);
        QCOMPARE(Str(opened[0].second),
                 Str(check::WalkPath(m_dir->path() / "MythicMobs") / "Mobs" / "Boss.yml"));

        Dialogs dialogs;
        dialogs.acknowledge().acknowledge();
        doubleClick(0);
        doubleClick(3);
        QVERIFY(dialogs.done());
        QCOMPARE(dialogs.seen,
                 (QStringList{Q("这个文件在 DropTables 文件夹中，本程序没有编辑这种文件的窗口。"),
                              Q("这个文件在 Skills 文件夹中，本程序没有编辑这种文件的窗口。")}));
        QCOMPARE(opened.size(), std::size_t{1});
    }
    // With a form that differs from what it last read or wrote (or opened with), a double-click
    // asks before it replaces it, 否 keeping it; a form as read or as written is replaced at once.
    void aDoubleClickAsksBeforeItReplacesUnsavedWork_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<WindowKind>("kind");
        QTest::addColumn<QString>("done");
        QTest::newRow("monster") << Q("Mobs/Boss.yml") << WindowKind::Mob << Q("生成完毕！");
        QTest::newRow("item") << Q("Items/Sword.yml") << WindowKind::Item << Q("生成完毕");
        QTest::newRow("random spawn") << Q("RandomSpawns/Rain.yml") << WindowKind::Spawn << Q("生成完毕");
    }
    void aDoubleClickAsksBeforeItReplacesUnsavedWork() {
        QFETCH(QString, file);
        QFETCH(WindowKind, kind);
        QFETCH(QString, done);
        plantEditorFiles();
        const Driver user = openFromMobWindow();
        auto* list = user.find<QTreeWidget>("列表框_报告");
        QTreeWidgetItem* row = RowFor(list, file);
        QVERIFY(row);
        const auto open = [&](Dialogs& dialogs) {
            DoubleClickRow(list, row);
            QVERIFY2(dialogs.done(), qPrintable(dialogs.seen.join(Q("\n"))));
        };
        if (kind != WindowKind::Mob) {
            // Opened fresh: nothing to lose.
            Dialogs dialogs;
            open(dialogs);
        }
        const Driver editor = m_shell.user(kind);
        QVERIFY(editor.window());
        QLineEdit* code = editor.edit("编辑框_代号");
        const QString read = QFileInfo(file).baseName();
        const QString before = code->text();
        TypeAtEnd(code, Q("x"));
        {
            Dialogs dialogs;
            dialogs.reply(Q("否"));
            open(dialogs);
            QCOMPARE(dialogs.seen, QStringList{Q(kUnsavedQuestion)});
            QCOMPARE(dialogs.shown.first().buttons, (QStringList{Q("是"), Q("否")}));
        }
        QCOMPARE(code->text(), before + Q("x"));
        {
            Dialogs dialogs;
            dialogs.reply(Q("是"));
            open(dialogs);
        }
        QCOMPARE(code->text(), read);
        {
            // As read: nothing to lose.
            Dialogs dialogs;
            open(dialogs);
        }
        // Changed and written: what is on disk is no loss either.
        Retype(code, Q("Other"));
        {
            Dialogs dialogs;
            dialogs.acknowledge();
            editor.click("按钮_生成");
            QVERIFY2(dialogs.done(), qPrintable(dialogs.seen.join(Q("\n"))));
            QCOMPARE(dialogs.seen, QStringList{done});
        }
        {
            Dialogs dialogs;
            open(dialogs);
        }
        QCOMPARE(code->text(), read);
    }

    // Of a file of several names, the one at the finding's line is read, and said: in the
    // question when the form holds unsaved work, else in a message.
    void aDoubleClickReadsTheNameAtTheFindingsLine() {
        MobFixture one;
        one.编辑框_代号.setText("Boss1");
        one.编辑框_血量.setText("20");
        MobFixture two;
        two.编辑框_代号.setText("Boss2");
        two.编辑框_血量.setText("500");
        const Text first = MobFileText(one.form);
        const Text second = MobFileText(two.form);
        const Path mobs = PluginRoot(m_shell.folder()) / "Mobs";
        PutFile(mobs / "Two.yml", first + second);
        // The same monster again elsewhere: a finding at Boss2's line.
        PutFile(mobs / "Copy.yml", second);
        const auto secondLine = static_cast<int>(std::count(first.begin(), first.end(), '\n')) + 1;
        const Driver user = openFromMobWindow();
        auto* list = user.find<QTreeWidget>("列表框_报告");
        QTreeWidgetItem* row = RowFor(list, Q("Mobs/Two.yml"), QString::number(secondLine));
        QVERIFY2(row, qPrintable(Rows(list).join(Q("\n"))));
        const QString which =
            Q("这个文件有 2 个名字，读入的是第 ") + QString::number(secondLine) + Q(" 行的“Boss2”。");

        const Driver mob = m_shell.user();
        const QString code = mob.edit("编辑框_代号")->text();
        mob.type("编辑框_名称", Q("abc"));
        {
            Dialogs dialogs;
            dialogs.reply(Q("否"));
            DoubleClickRow(list, row);
            QVERIFY2(dialogs.done(), qPrintable(dialogs.seen.join(Q("\n"))));
            QCOMPARE(dialogs.seen, QStringList{which + Q("\n") + Q(kUnsavedQuestion)});
        }
        QCOMPARE(mob.edit("编辑框_代号")->text(), code);
        {
            Dialogs dialogs;
            dialogs.reply(Q("是"));
            DoubleClickRow(list, row);
            QVERIFY2(dialogs.done(), qPrintable(dialogs.seen.join(Q("\n"))));
        }
        QCOMPARE(mob.edit("编辑框_代号")->text(), Q("Boss2"));
        QCOMPARE(mob.edit("编辑框_血量")->text(), Q("500"));
        {
            Dialogs dialogs;
            dialogs.acknowledge();
            DoubleClickRow(list, row);
            QVERIFY2(dialogs.done(), qPrintable(dialogs.seen.join(Q("\n"))));
            QCOMPARE(dialogs.seen, QStringList{which});
        }
        QCOMPARE(mob.edit("编辑框_代号")->text(), Q("Boss2"));
    }

    // A file the check refused to read is not read by the editor either: a message says why, the
    // form stays. Here one beyond the bound and, where links have owners, another user's link to
    // root's file.
    void aFileTheCheckDidNotReadIsNotOpened() {
        const Path mobs = PluginRoot(m_shell.folder()) / "Mobs";
        PutFile(mobs / "Huge.yml", "Huge:\r\n  Type: ZOMBIE\r\n" + std::string(1100000, '#'));
        QStringList planted{Q("Mobs/Huge.yml")};
        TempDir outside;
#ifndef _WIN32
        PutFile(outside.path() / "shadow", "root:x:0:0:root:/root:/bin/bash\r\n");
        std::filesystem::create_symlink(outside.path() / "shadow", mobs / "Secret.yml");
        if (::lchown((mobs / "Secret.yml").c_str(), 65534, 65534) == 0) planted << Q("Mobs/Secret.yml");
#endif
        const Driver user = openFromMobWindow();
        auto* list = user.find<QTreeWidget>("列表框_报告");
        const QString code = m_shell.user().edit("编辑框_代号")->text();
        for (const QString& file : planted) {
            QTreeWidgetItem* row = RowFor(list, file);
            QVERIFY2(row, qPrintable(file + Q(": ") + Rows(list).join(Q("\n"))));
            Dialogs dialogs;
            dialogs.acknowledge();
            DoubleClickRow(list, row);
            QVERIFY2(dialogs.done(), qPrintable(dialogs.seen.join(Q("\n"))));
            QCOMPARE(dialogs.seen.size(), 1);
            QCOMPARE(dialogs.seen[0], Q("检查没有读取这个文件，所以也不打开它：") + row->text(3));
            QVERIFY(!dialogs.seen[0].contains(Q("root:")));
            QCOMPARE(m_shell.user().edit("编辑框_代号")->text(), code);
        }
    }

    // Every rule that means "not read" opens nothing, on any finding of that file; nor does a file
    // whose name has become a link out of the folder since the check read it.
    void aDoubleClickOpensNothingTheCheckRefused() {
        const Rule refused[] = {Rule::FileNoAccess,   Rule::FileTooLarge,     Rule::FileNotRegular,
                                Rule::FileUnreadable, Rule::FolderUnreadable, Rule::LinkOutside,
                                Rule::LinkNotFollowed};
        CheckReport report;
        report.files = 2;
        QStringList expected;
        for (const Rule rule : refused) {
            const std::string name(check::RowOf(rule).name);
            report.findings.push_back({"Mobs/" + name + ".yml", 0, 0, Level::Error, Gbk(name), rule});
            expected << Q("检查没有读取这个文件，所以也不打开它：") + QString::fromStdString(name);
        }
        // Another finding of a refused file opens nothing either.
        report.findings.push_back(
            {"Mobs/link-outside.yml", 3, 1, Level::Warning, Gbk("x"), Rule::TypeUnknown});
        expected << Q("检查没有读取这个文件，所以也不打开它：link-outside");
        TempDir outside;
        PutFile(outside.path() / "shadow", "root:x:0:0\r\n");
        std::filesystem::create_directories(m_dir->path() / "MythicMobs" / "Mobs");
        // Where the system makes links the program sees as links (not under Wine, whose links are
        // the host's).
        if (!UnderWine() &&
            MakeSymlink(outside.path() / "shadow", m_dir->path() / "MythicMobs" / "Mobs" / "Swapped.yml")) {
            report.findings.push_back(
                {"Mobs/Swapped.yml", 3, 1, Level::Warning, Gbk("x"), Rule::TypeUnknown});
            expected << Q(
                "没有打开这个文件：它现在指向检查的文件夹之外（或无法确定指向哪里），检查不读这样的文件。");
        }

        int opened = 0;
        CheckWindow* w = ownWindow([report](const Path&, const CheckOptions&,
                                            std::error_code&) { return std::optional<CheckReport>(report); },
                                   [&opened](FolderKind, const Path&) { ++opened; });
        QTRY_VERIFY(!w->checking());
        auto* list = Find<QTreeWidget>(w, "列表框_报告");
        Dialogs dialogs;
        for (int i = 0; i < expected.size(); ++i)
            dialogs.acknowledge();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            DoubleClickRow(list, list->topLevelItem(i));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.seen.join(Q("\n"))));
        QCOMPARE(dialogs.seen, expected);
        QCOMPARE(opened, 0);
    }

    // A finding about a folder (one the check could not list, a link to a folder outside, any
    // finding at a folder's name) opens no editor: the message says it is a folder.
    void aDoubleClickOnAFolderFindingOpensNothing() {
        const Path mobs = m_dir->path() / "MythicMobs" / "Mobs";
        std::filesystem::create_directories(mobs / "sub");
        std::filesystem::create_directories(mobs / "locked");
        CheckReport report;
        report.files = 1;
        report.findings = {{"Mobs/locked", 0, 0, Level::Error, Gbk("locked"), Rule::FolderUnreadable},
                           {"Mobs/sub", 1, 1, Level::Warning, Gbk("sub"), Rule::TypeUnknown}};
        const QString says = Q("这是文件夹，不是文件，没有可以打开的：");
        QStringList expected{says + Q("locked"), says + Q("sub")};
        // Where links can be made (not under Wine), one to a folder outside too.
        TempDir outside;
        if (MakeSymlink(outside.path(), mobs / "out")) {
            report.findings.push_back({"Mobs/out", 0, 0, Level::Warning, Gbk("out"), Rule::LinkOutside});
            expected << says + Q("out");
        }

        int opened = 0;
        CheckWindow* w = ownWindow([report](const Path&, const CheckOptions&,
                                            std::error_code&) { return std::optional<CheckReport>(report); },
                                   [&opened](FolderKind, const Path&) { ++opened; });
        QTRY_VERIFY(!w->checking());
        auto* list = Find<QTreeWidget>(w, "列表框_报告");
        Dialogs dialogs;
        for (int i = 0; i < expected.size(); ++i)
            dialogs.acknowledge();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            DoubleClickRow(list, list->topLevelItem(i));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.seen.join(Q("\n"))));
        QCOMPARE(dialogs.seen, expected);
        QCOMPARE(opened, 0);
    }

    // Larger, the list takes what is added; the controls under it follow the window's bottom and
    // right edges; it is never smaller than its layout.
    void theListGrowsWithTheWindow() {
        HeldCheck held(ThreeFolders(), false);
        held.release();
        CheckWindow* w = ownWindow(held.checker());
        QTRY_VERIFY(!w->checking());
        const QSize least = w->size();
        QCOMPARE(w->minimumSize(), least);
        w->resize(least + QSize(200, 150));
        QCoreApplication::processEvents();
        QCOMPARE(Find<QTreeWidget>(w, "列表框_报告")->geometry(), QRect(8, 8, 944, 510));
        QCOMPARE(Find<QLabel>(w, "标签_摘要")->geometry(), QRect(8, 526, 808, 36));
        QCOMPARE(Find<QPushButton>(w, "按钮_重新检查")->geometry(), QRect(832, 530, 120, 28));
        QCOMPARE(Find<QLabel>(w, "标签_文件夹")->geometry(), QRect(8, 570, 808, 24));
        QCOMPARE(Find<QPushButton>(w, "按钮_选择文件夹")->geometry(), QRect(832, 568, 120, 28));
        auto* list = Find<QTreeWidget>(w, "列表框_报告");
        QCOMPARE(list->columnWidth(3) + list->columnWidth(0) + list->columnWidth(1) + list->columnWidth(2),
                 list->viewport()->width());
    }

    // The folder shows under the list; another one chosen in the folder dialog is checked at once
    // and kept in mobforge.ini (its UTF-8 bytes), for this window and the next.
    void anotherFolderIsCheckedAndKept() {
        std::mutex mutex;
        std::vector<Path> checked;
        const auto checker = [&](const Path& folder, const CheckOptions&, std::error_code&) {
            const std::lock_guard lock(mutex);
            checked.push_back(folder);
            return std::optional<CheckReport>(CheckReport{});
        };
        CheckWindow* w = ownWindow(checker);
        QTRY_VERIFY(!w->checking());
        const Path first = m_dir->path() / "MythicMobs";
        std::filesystem::create_directories(first);
        auto* line = Find<QLabel>(w, "标签_文件夹");
        QCOMPARE(line->text(), Q("检查的文件夹：") + QDir::toNativeSeparators(Str(first)));
        QCOMPARE(line->geometry(), QRect(8, 420, 608, 24));

        const Path other = m_dir->path() / Path(u8"服务器副本") / "MythicMobs";
        std::filesystem::create_directories(other);
        {
            Dialogs dialogs;
            dialogs.choose(Str(other));
            Click(Find<QPushButton>(w, "按钮_选择文件夹"));
            QVERIFY2(dialogs.done(), qPrintable(dialogs.seen.join(Q("\n"))));
            QCOMPARE(dialogs.shown.first().name, Q("pickFolder"));
            QCOMPARE(dialogs.shown.first().directory, Str(first));
        }
        QTRY_VERIFY(!w->checking());
        QCOMPARE(w->folder(), other);
        QCOMPARE(line->text(), Q("检查的文件夹：") + QDir::toNativeSeparators(Str(other)));
        const std::u8string utf8 = other.u8string();
        QCOMPARE(
            QByteArray::fromStdString(*ReadWholeFile(SettingsFile(m_dir->path()))),
            QByteArray("[mobforge]\r\nCheckFolder=") +
                QByteArray(reinterpret_cast<const char*>(utf8.data()), static_cast<qsizetype>(utf8.size())) +
                QByteArray("\r\n"));
        // A window opened later, in this run or the next, checks it.
        CheckWindow* next = ownWindow(checker);
        QTRY_VERIFY(!next->checking());
        QCOMPARE(next->folder(), other);
        QCOMPARE(FileSettings(m_dir->path()).checkFolder(), other);
        const std::lock_guard lock(mutex);
        QCOMPARE(checked, (std::vector<Path>{first, other, other}));
    }

    // The row menu hides a rule's findings, kept in mobforge.ini; the summary counts the kinds
    // hidden; the menu shows them again.
    void aRuleHiddenFromTheRowMenuStaysHidden() {
        CheckReport report;
        report.files = 2;
        report.findings = {
            {"Mobs/a.yml", 2, 3, Level::Warning, Gbk("甲"), Rule::EquipmentSlot},
            {"Mobs/a.yml", 4, 1, Level::Error, Gbk("乙"), Rule::TypeUnknown},
            {"Mobs/b.yml", 1, 1, Level::Warning, Gbk("丙"), Rule::EquipmentSlot},
        };
        const auto checker = [report](const Path&, const CheckOptions&, std::error_code&) {
            return std::optional<CheckReport>(report);
        };
        CheckWindow* w = ownWindow(checker);
        QTRY_VERIFY(!w->checking());
        auto* list = Find<QTreeWidget>(w, "列表框_报告");
        QCOMPARE(PickInRowMenu(list, 0, Q("不再显示这一类")), QStringList{Q("不再显示这一类")});
        QCOMPARE(Rows(list), Shown({Q("Mobs/a.yml|4|错误|乙")}));
        CheckReport shown = report;
        std::erase_if(shown.findings, [](const Finding& f) { return f.rule == Rule::EquipmentSlot; });
        QCOMPARE(Find<QLabel>(w, "标签_摘要")->text(),
                 ToQString(check::SummaryLine(shown)) + Q("（隐藏了 1 类问题，在列表上点右键可重新显示）"));
        const std::string name(check::RowOf(Rule::EquipmentSlot).name);
        QCOMPARE(QString::fromStdString(*ReadWholeFile(SettingsFile(m_dir->path()))),
                 QString::fromStdString("[mobforge]\r\nIgnore=" + name + "\r\n"));

        // The next window starts with it hidden.
        CheckWindow* next = ownWindow(checker);
        QTRY_VERIFY(!next->checking());
        auto* nextList = Find<QTreeWidget>(next, "列表框_报告");
        QCOMPARE(Rows(nextList), Shown({Q("Mobs/a.yml|4|错误|乙")}));
        QCOMPARE(PickInRowMenu(nextList, 0, Q("重新显示隐藏的 1 类问题")),
                 (QStringList{Q("不再显示这一类"), Q("重新显示隐藏的 1 类问题")}));
        QCOMPARE(Rows(nextList).size(), 3);
        QCOMPARE(Find<QLabel>(next, "标签_摘要")->text(), ToQString(check::SummaryLine(report)));
        QCOMPARE(QString::fromStdString(*ReadWholeFile(SettingsFile(m_dir->path()))),
                 Q("[mobforge]\r\nIgnore=\r\n"));
    }
};

} // namespace mmg::test

QTEST_MAIN(mmg::test::CheckWindowTest)
#include "check_window_test.moc"
