#include "commands/qt/command_window.h"

#include "core/gbk.h"
#include "qt/adapters.h"
#include "qt/form_builder.h"
#include "qt/window_frame.h"
#include "commands/command_catalogue.h"
#include "commands/command_handlers.h"
#include "commands/report_list.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace mmg {

namespace {

// Each cell keeps the bytes it was given beside its shown text.
constexpr int kBytesRole = Qt::UserRole;

} // namespace

// 超级列表框1 as the handler sees it.
class CommandWindow::List : public ReportList {
public:
    explicit List(QTreeWidget* tree) : m_tree(tree) {}
    // The selected row: what the user sees highlighted.
    int currentRow() const override {
        const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
        return selected.isEmpty() ? -1 : m_tree->indexOfTopLevelItem(selected.first());
    }
    Text cellText(int row, int column) const override {
        const QTreeWidgetItem* item = m_tree->topLevelItem(row);
        if (!item || column < 0 || column >= m_tree->columnCount()) return {};
        const QByteArray bytes = item->data(column, kBytesRole).toByteArray();
        return Text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    void addRow(const Text& command, const Text& description) {
        auto* item = new QTreeWidgetItem(m_tree);
        const Text* cells[] = {&command, &description};
        for (int column = 0; column < 2; ++column) {
            const Text& t = *cells[column];
            item->setText(column, ToQString(t));
            item->setData(column, kBytesRole, QByteArray(t.data(), static_cast<qsizetype>(t.size())));
        }
    }

private:
    QTreeWidget* m_tree;
};

CommandWindow::CommandWindow(QWidget* parent) : QWidget(parent) {
    SetUpFrame(this, Gbk("指令查询(双击复制命令)"), 681, 312);

    auto* tree = new QTreeWidget(this);
    Place(tree, "超级列表框1", 16, 8, 648, 256);
    // A flat report list: no tree lines, no editing, no sorting, columns of fixed width.
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setSortingEnabled(false);
    tree->setUniformRowHeights(true);
    tree->setColumnCount(2);
    tree->setHeaderLabels({QStringLiteral("命令"), QStringLiteral("描述")});
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionsClickable(false);
    tree->setColumnWidth(0, 300);
    tree->setColumnWidth(1, 300);

    m_list = std::make_unique<List>(tree);
    for (const CommandRow& row : CommandCatalogue())
        m_list->addRow(CommandCell(row), row.description);

    connect(tree, &QTreeWidget::itemDoubleClicked, this,
            [this] { RunHandler(this, [this](Services& s) { CopyCommand(*m_list, s); }); });
}

CommandWindow::~CommandWindow() = default;

} // namespace mmg
