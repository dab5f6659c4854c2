#include "spawns/spawn_window.h"

#include "app/gbk.h"
#include "app/qt/window_frame.h"
#include "app/services.h"

namespace mmg {

SpawnWindow::SpawnWindow(const Path& programDir, QWidget* parent) : QWidget(parent) {
    SetUpFrame(this, Gbk("VarnookV1.0"), 380, 404);

    // Created handler.
    通用对话框1.filter = ConfigFileFilter();
    通用对话框1.initialFolder = SpawnsFolder(programDir);
}

} // namespace mmg
