/*
 * A widget that owns the file dialog of its form and lets others read it through fileDialog().
 */
#pragma once
// The random-spawn editor.

#include "app/controls.h"
#include "app/files.h"

#include <QWidget>

namespace mmg {

class SpawnWindow : public QWidget {
    Q_OBJECT
  public:
    explicit SpawnWindow(const Path& programDir, QWidget* parent = nullptr);
    const FileDialog& fileDialog() const { return 通用对话框1; }

  private:
    FileDialog 通用对话框1;
};

} // namespace mmg
