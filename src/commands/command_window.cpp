/*
 * Gives the command reference window its title and its 681 by 312 size.
 */
#include "commands/command_window.h"

#include "app/gbk.h"
#include "app/qt/window_frame.h"

namespace mmg {

CommandWindow::CommandWindow(QWidget* parent) : QWidget(parent) {
    SetUpFrame(this, Gbk("指令查询(双击复制命令)"), 681, 312);
}

} // namespace mmg
