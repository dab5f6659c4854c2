/*
 * Fills a two-column list from the command catalogue once, at construction; from then on a
 * double-click copies the current row's command through the list adapter.
 */
#include "commands/qt/command_window.h"

#include "commands/command_catalogue.h"
#include "commands/command_handlers.h"
#include "core/gbk.h"
#include "qt/adapters.h"
#include "qt/form_builder.h"
#include "qt/window_frame.h"

#include <QTreeWidget>

namespace mmg {

CommandWindow::CommandWindow(QWidget* parent) : QWidget(parent) {
    SetUpFrame(this, Gbk("指令查询(双击复制命令)"), 681, 312);

    const FormBuilder ui(this);
    QTreeWidget* tree = ui.report("超级列表框1", {16, 8, 648, 256}, {{"命令", 300}, {"描述", 300}});

    m_list = std::make_unique<QtReportList>(tree);
    for (const CommandRow& row : CommandCatalogue())
        m_list->addRow({CommandCell(row), row.description});

    OnDoubleClick(tree, this, [this](Services& s) { CopyCommand(*m_list, s); });
}

// Defined here because unique_ptr needs the complete QtReportList to delete it, and the header
// only forward-declares it.
CommandWindow::~CommandWindow() = default;

} // namespace mmg
