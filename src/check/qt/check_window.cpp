#include "check/qt/check_window.h"

#include "check/folder_identity.h"
#include "check/report_rows.h"
#include "check/rule_table.h"
#include "core/gbk.h"
#include "core/settings.h"
#include "qt/adapters.h"
#include "qt/form_builder.h"
#include "qt/qt_services.h"
#include "qt/window_frame.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <utility>

namespace mmg {

// What the checking thread and the window share. The thread writes the outcome before it tells
// the window, which reads it only once the thread has ended.
struct CheckWindow::Job {
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> done{0};
    std::atomic<std::size_t> total{0};
    QElapsedTimer running;
    std::optional<check::CheckReport> report;
    std::error_code failure;
};

namespace {

// Rows as high as their wrapped texts: the view asks for a row's height without its column's
// width, which wrapping needs.
class WrappingDelegate : public QStyledItemDelegate {
public:
    explicit WrappingDelegate(QTreeWidget* tree) : QStyledItemDelegate(tree), m_tree(tree) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem wrapped = option;
        // A valid box: the style wraps only within one.
        wrapped.rect = QRect(0, 0, m_tree->columnWidth(index.column()), option.fontMetrics.height());
        return QStyledItemDelegate::sizeHint(wrapped, index);
    }

private:
    QTreeWidget* m_tree;
};

constexpr int kTickMs = 100; // how often the line under the list follows a running check
constexpr int kFindingRole = Qt::UserRole;

// The layout's client size, the least the window has; what the user adds goes to the list.
constexpr int kWidth = 760;
constexpr int kHeight = 452;

// The rules whose finding says the check did not read the file (or folder): a double-click on a
// finding of such a file opens nothing, so that the editor never reads what the check refused.
constexpr check::Rule kNotRead[] = {
    check::Rule::FileNoAccess,    check::Rule::FileTooLarge,     check::Rule::FileNotRegular,
    check::Rule::FileUnreadable,  check::Rule::FolderUnreadable, check::Rule::LinkOutside,
    check::Rule::LinkNotFollowed,
};

bool NotRead(check::Rule rule) {
    return std::find(std::begin(kNotRead), std::end(kNotRead), rule) != std::end(kNotRead);
}

// Whether path lies in folder, part by part (a sibling whose name begins with the folder's is
// outside).
bool Within(const Path& folder, const Path& path) {
    const auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return f == folder.end();
}

// Why file is not what the check read, as the user is told it: since the check, its name may have
// become a link that leaves the checked folder, or something other than a regular file. Empty when
// it is still a regular file inside the folder (or is gone, which the editor's read tells).
Text WhyNotAsChecked(const Path& folder, const Path& file) {
    std::error_code failure;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, failure))) return {};
    const std::optional<Path> root = check::RealPathOf(folder);
    if (!root) return {};
    const std::optional<Path> real = check::RealPathOf(file);
    if (!real || !Within(*root, *real))
        return Gbk(
            "没有打开这个文件：它现在指向检查的文件夹之外（或无法确定指向哪里），检查不读这样的文件。");
    // Asked of the file's own path: the real one would be a device on Windows for CON.
    if (!std::filesystem::is_regular_file(file, failure))
        return Gbk("没有打开这个文件：它现在不是普通文件，检查不读这样的文件。");
    return {};
}

// Whether a finding is about a folder, not a file: its name is a folder (as the one the check
// could not list) or a link to one. No editor's window opens a folder.
bool IsFolderFinding(const Path& folder, const check::Finding& finding) {
    std::error_code failure;
    const Path path = check::FileOfFinding(folder, finding.file);
    const std::filesystem::file_status own = std::filesystem::symlink_status(path, failure);
    if (std::filesystem::is_directory(own)) return true;
    if (!std::filesystem::is_symlink(own)) return false;
    // Only the link's target's kind is asked, nothing of it is read.
    return std::filesystem::is_directory(std::filesystem::status(path, failure));
}

} // namespace

CheckWindow::CheckWindow(Setup setup, QWidget* parent)
    : QWidget(parent), m_setup(std::move(setup)),
      m_folder(m_setup.encoding.checkFolder().empty() ? m_setup.folder : m_setup.encoding.checkFolder()) {
    for (const std::string& name : m_setup.encoding.ignored())
        if (const std::optional<check::Rule> rule = check::RuleNamed(name)) m_hidden.insert(*rule);
    SetUpResizableFrame(this, Gbk("插件文件夹检查"), kWidth, kHeight);
    const FormBuilder ui(this);
    // clang-format off
    m_list = ui.report("列表框_报告", {8, 8, 744, 360}, {{"文件", 200}, {"行", 40}, {"级别", 44}, {"说明", 440}});
    m_summary = ui.label("标签_摘要", "", {8, 376, 608, 36});
    m_again = ui.button("按钮_重新检查", "重新检查", {632, 380, 120, 28});
    m_folderLine = ui.label("标签_文件夹", "", {8, 420, 608, 24});
    m_choose = ui.button("按钮_选择文件夹", "选择文件夹…", {632, 418, 120, 28});
    // clang-format on
    // The texts say what the server does and how to mend it: whole, wrapped in the last column,
    // which takes what the others leave.
    m_list->setItemDelegate(new WrappingDelegate(m_list));
    m_list->setWordWrap(true);
    m_list->setUniformRowHeights(false);
    m_list->setTextElideMode(Qt::ElideNone);
    m_list->header()->setStretchLastSection(true);
    m_list->setAlternatingRowColors(true);
    // A wider column wraps its texts in fewer lines.
    connect(m_list->header(), &QHeaderView::sectionResized, m_list, [this] { m_list->doItemsLayout(); });
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showRowMenu(at); });
    m_summary->setWordWrap(true);
    m_summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_folderLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_folderLine->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_ticker = new QTimer(this);
    m_ticker->setInterval(kTickMs);
    connect(m_ticker, &QTimer::timeout, this, [this] { showProgress(); });
    OnClick(m_again, this, [this](Services&) { checkAgain(); });
    OnClick(m_choose, this, [this](Services& s) { chooseFolder(s); });
    OnDoubleClick(m_list, this, [this](Services& s) { openFinding(s); });
    checkAgain();
}

CheckWindow::~CheckWindow() {
    if (m_job) m_job->stop = true;
    if (m_thread.joinable()) m_thread.join();
}

bool CheckWindow::checking() const {
    return m_job != nullptr;
}

void CheckWindow::checkAgain() {
    if (m_job) return;
    m_job = std::make_unique<Job>();
    Job* job = m_job.get();
    m_again->setEnabled(false);
    m_choose->setEnabled(false);
    // With the system's separators throughout, whatever the settings or the dialog gave.
    Path shown = m_folder;
    const QString folder = ToQString(PathForMessage(shown.make_preferred()));
    m_folderLine->setText(QString::fromUtf8("检查的文件夹：") + folder);
    m_folderLine->setToolTip(folder);
    job->running.start();
    m_ticker->start();

    check::CheckOptions options;
    options.expected = m_setup.encoding.current();
    options.plugin = m_setup.encoding.plugin();
    options.progress = [job](std::size_t done, std::size_t total) {
        job->total = total;
        job->done = done;
    };
    options.stop = &job->stop;
    // The window waits for the thread before it goes, so the thread may tell it when it is done.
    m_thread =
        std::thread([this, job, options = std::move(options), check = m_setup.check, folder = m_folder] {
            try {
                job->report = check(folder, options, job->failure);
            } catch (const std::bad_alloc&) {
                job->report.reset();
                job->failure = std::make_error_code(std::errc::not_enough_memory);
            } catch (const std::exception&) {
                job->report.reset();
                job->failure = std::make_error_code(std::errc::state_not_recoverable);
            }
            QMetaObject::invokeMethod(
                this, [this] { finish(); }, Qt::QueuedConnection);
        });
}

void CheckWindow::finish() {
    m_thread.join();
    const std::unique_ptr<Job> job = std::move(m_job);
    m_ticker->stop();
    m_report = std::move(job->report);
    if (m_report) {
        showReport();
    } else {
        m_findings.clear();
        m_list->clear();
        setSummary(ToQString(check::FailureLine(m_folder, job->failure)));
    }
    m_again->setEnabled(true);
    m_choose->setEnabled(true);
}

void CheckWindow::showProgress() {
    if (!m_job || m_job->running.elapsed() < m_setup.progressAfterMs) return;
    setSummary(ToQString(check::ProgressLine(m_job->done, m_job->total)));
}

void CheckWindow::showReport() {
    if (!m_report) return;
    check::CheckReport shown = *m_report;
    std::erase_if(shown.findings, [this](const check::Finding& f) { return m_hidden.contains(f.rule); });
    m_findings = shown.findings;
    m_list->clear();
    QList<QTreeWidgetItem*> items;
    for (std::size_t i = 0; i < m_findings.size(); ++i) {
        const check::FindingRow row = check::RowOfFinding(m_findings[i]);
        auto* item = new QTreeWidgetItem;
        item->setText(0, QString::fromStdString(row.file));
        item->setText(1, ToQString(row.line));
        item->setText(2, ToQString(row.level));
        item->setText(3, ToQString(row.text));
        for (int c = 0; c < 4; ++c)
            item->setTextAlignment(c, Qt::AlignLeft | Qt::AlignTop);
        // Beyond its column the whole of a long cell shows on hovering.
        item->setToolTip(0, item->text(0));
        item->setToolTip(3, item->text(3));
        item->setData(0, kFindingRole, static_cast<qulonglong>(i));
        items.append(item);
    }
    m_list->addTopLevelItems(items);
    // Counted as mobforge-check --ignore counts them: the kinds hidden, found this time or not.
    Text summary = check::SummaryLine(shown);
    if (!m_hidden.empty())
        summary +=
            Gbk("（隐藏了 ") + std::to_string(m_hidden.size()) + Gbk(" 类问题，在列表上点右键可重新显示）");
    setSummary(ToQString(summary));
}

void CheckWindow::openFinding(Services& services) {
    const QTreeWidgetItem* item = m_list->currentItem();
    if (!item) return;
    const auto index = static_cast<std::size_t>(item->data(0, kFindingRole).toULongLong());
    if (index >= m_findings.size()) return;
    const check::Finding& finding = m_findings[index];
    const std::string& file = finding.file;
    // A file the check refused to read (a finding of it says so, hidden or not) is not read by
    // an editor either: the editor would follow what the check did not.
    if (m_report)
        for (const check::Finding& f : m_report->findings)
            if (NotRead(f.rule) && (f.file == file || file.starts_with(f.file + "/"))) {
                services.showMessage((IsFolderFinding(m_folder, finding)
                                          ? Gbk("这是文件夹，不是文件，没有可以打开的：")
                                          : Gbk("检查没有读取这个文件，所以也不打开它：")) +
                                     f.text);
                return;
            }
    const std::optional<check::FolderKind> folder = check::FolderOfFinding(file);
    if (!folder) return;
    if (const Text why = check::NoEditorFor(*folder); !why.empty()) {
        services.showMessage(why);
        return;
    }
    const Path path = check::FileOfFinding(m_folder, file);
    if (IsFolderFinding(m_folder, finding)) {
        services.showMessage(Gbk("这是文件夹，不是文件，没有可以打开的：") + finding.text);
        return;
    }
    if (const Text why = WhyNotAsChecked(m_folder, path); !why.empty()) {
        services.showMessage(why);
        return;
    }
    if (m_setup.openAt)
        m_setup.openAt(*folder, path, finding.line);
    else if (m_setup.open)
        m_setup.open(*folder, path);
}

std::optional<Path> CheckWindow::PickFolder(QWidget* owner, const Path& start) {
    return RunFileDialog(owner, [&start](QFileDialog& picker) {
        picker.setWindowTitle(QString::fromUtf8("选择要检查的插件文件夹"));
        picker.setObjectName(QStringLiteral("pickFolder"));
        picker.setOption(QFileDialog::ShowDirsOnly);
        picker.setFileMode(QFileDialog::Directory);
        picker.setAcceptMode(QFileDialog::AcceptOpen);
        picker.setFilter(picker.filter() | QDir::Hidden);
        picker.setDirectory(PathToQString(start));
    });
}

void CheckWindow::chooseFolder(Services& services) {
    if (m_job || !m_setup.pickFolder) return;
    const std::optional<Path> chosen = m_setup.pickFolder(this, m_folder);
    if (!chosen || m_job) return;
    m_folder = *chosen;
    if (m_setup.encoding.chooseCheckFolder(m_folder))
        services.showMessage(Gbk("无法把所选的文件夹保存到设置文件") +
                             PathForMessage(m_setup.encoding.file()) + Gbk("；在程序结束前仍检查它。"));
    checkAgain();
}

void CheckWindow::showRowMenu(const QPoint& at) {
    const QTreeWidgetItem* item = m_list->itemAt(at);
    std::optional<check::Rule> rule;
    if (item) {
        const auto index = static_cast<std::size_t>(item->data(0, kFindingRole).toULongLong());
        if (index < m_findings.size()) rule = m_findings[index].rule;
    }
    if (!rule && m_hidden.empty()) return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("菜单_行"));
    if (rule) {
        QAction* hide = menu.addAction(QString::fromUtf8("不再显示这一类"));
        hide->setToolTip(QString::fromUtf8("规则 ") + QString::fromUtf8(check::RowOf(*rule).name.data()));
        connect(hide, &QAction::triggered, this, [this, r = *rule] { hideRule(r); });
    }
    if (!m_hidden.empty()) {
        QAction* all = menu.addAction(QString::fromUtf8("重新显示隐藏的 %1 类问题").arg(m_hidden.size()));
        connect(all, &QAction::triggered, this, [this] { showHiddenRules(); });
    }
    menu.exec(m_list->viewport()->mapToGlobal(at));
}

void CheckWindow::hideRule(check::Rule rule) {
    m_hidden.insert(rule);
    keepHidden();
    showReport();
}

void CheckWindow::showHiddenRules() {
    m_hidden.clear();
    keepHidden();
    showReport();
}

// Kept by name, in the order of the rule table; a name the settings hold that this program does
// not know stays.
void CheckWindow::keepHidden() {
    std::vector<std::string> names;
    for (const std::string& name : m_setup.encoding.ignored())
        if (!check::RuleNamed(name)) names.push_back(name);
    for (const check::RuleRow& row : check::RuleTable())
        if (m_hidden.contains(row.rule)) names.emplace_back(row.name);
    m_setup.encoding.chooseIgnored(std::move(names));
}

void CheckWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeControls();
}

void CheckWindow::setSummary(const QString& text) {
    m_summary->setText(text);
    // Beyond the window's width, a path that cannot wrap still shows whole on hovering.
    m_summary->setToolTip(text);
    placeControls();
}

void CheckWindow::placeControls() {
    const int dx = std::max(0, width() - minimumWidth());
    const int dy = std::max(0, height() - minimumHeight());
    // A summary or a failure of more lines than its room takes what it needs from the list,
    // which keeps a few rows.
    constexpr int kSummaryHeight = 36;
    constexpr int kListLeast = 120;
    const int needed = m_summary->heightForWidth(608 + dx);
    const int more = std::clamp(needed - kSummaryHeight, 0, 360 + dy - kListLeast);
    m_list->setGeometry(8, 8, 744 + dx, 360 + dy - more);
    m_summary->setGeometry(8, 376 + dy - more, 608 + dx, kSummaryHeight + more);
    m_again->setGeometry(632 + dx, 380 + dy, 120, 28);
    m_folderLine->setGeometry(8, 420 + dy, 608 + dx, 24);
    m_choose->setGeometry(632 + dx, 418 + dy, 120, 28);
}

} // namespace mmg
