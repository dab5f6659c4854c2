#include "check/qt/check_window.h"

#include "check/report_rows.h"
#include "core/gbk.h"
#include "core/settings.h"
#include "qt/adapters.h"
#include "qt/form_builder.h"
#include "qt/window_frame.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <exception>
#include <new>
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

} // namespace

CheckWindow::CheckWindow(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    SetUpFrame(this, Gbk("插件文件夹检查"), 760, 420);
    const FormBuilder ui(this);
    // clang-format off
    m_list = ui.report("列表框_报告", {8, 8, 744, 360}, {{"文件", 200}, {"行", 40}, {"级别", 44}, {"说明", 440}});
    m_summary = ui.label("标签_摘要", "", {8, 376, 608, 36});
    m_again = ui.button("按钮_重新检查", "重新检查", {632, 380, 120, 28});
    // clang-format on
    // The texts say what the server does and how to mend it: whole, wrapped in the last column,
    // which takes what the others leave.
    m_list->setItemDelegate(new WrappingDelegate(m_list));
    m_list->setWordWrap(true);
    m_list->setUniformRowHeights(false);
    m_list->setTextElideMode(Qt::ElideNone);
    m_list->header()->setStretchLastSection(true);
    m_list->setAlternatingRowColors(true);
    m_summary->setWordWrap(true);
    m_summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_ticker = new QTimer(this);
    m_ticker->setInterval(kTickMs);
    connect(m_ticker, &QTimer::timeout, this, [this] { showProgress(); });
    OnClick(m_again, this, [this](Services&) { checkAgain(); });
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
    m_thread = std::thread(
        [this, job, options = std::move(options), check = m_setup.check, folder = m_setup.folder] {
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
    if (job->report) {
        showReport(*job->report);
    } else {
        m_findings.clear();
        m_list->clear();
        m_summary->setText(ToQString(check::FailureLine(m_setup.folder, job->failure)));
    }
    m_again->setEnabled(true);
}

void CheckWindow::showProgress() {
    if (!m_job || m_job->running.elapsed() < m_setup.progressAfterMs) return;
    m_summary->setText(ToQString(check::ProgressLine(m_job->done, m_job->total)));
}

void CheckWindow::showReport(const check::CheckReport& report) {
    m_findings = report.findings;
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
    m_summary->setText(ToQString(check::SummaryLine(report)));
}

void CheckWindow::openFinding(Services& services) {
    const QTreeWidgetItem* item = m_list->currentItem();
    if (!item) return;
    const auto index = static_cast<std::size_t>(item->data(0, kFindingRole).toULongLong());
    if (index >= m_findings.size()) return;
    const std::string& file = m_findings[index].file;
    const std::optional<check::FolderKind> folder = check::FolderOfFinding(file);
    if (!folder) return;
    if (const Text why = check::NoEditorFor(*folder); !why.empty()) {
        services.showMessage(why);
        return;
    }
    if (m_setup.open) m_setup.open(*folder, check::FileOfFinding(m_setup.folder, file));
}

} // namespace mmg
