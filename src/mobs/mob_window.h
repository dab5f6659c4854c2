#pragma once
// The monster editor: the program's first window and the hub that opens the other three.

#include "app/controls.h"
#include "app/files.h"

#include <QWidget>

namespace mmg {

class WindowRegistry;

class MobWindow : public QWidget {
    Q_OBJECT
  public:
    MobWindow(const Path& programDir, WindowRegistry& registry, QWidget* parent = nullptr);
    const FileDialog& fileDialog() const { return 通用对话框1; }

  private:
    FileDialog 通用对话框1;
};

} // namespace mmg
