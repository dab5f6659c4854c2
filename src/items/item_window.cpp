#include "items/item_window.h"

#include "app/gbk.h"
#include "app/qt/window_frame.h"
#include "app/services.h"

namespace mmg {

ItemWindow::ItemWindow(const Path& programDir, QWidget* parent) : QWidget(parent) {
    SetUpFrame(this, Gbk("TallowinV1.2"), 380, 595);

    // Created handler.
    通用对话框1.filter = ConfigFileFilter();
    通用对话框1.initialFolder = ItemsFolder(programDir);
}

} // namespace mmg
