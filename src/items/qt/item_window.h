#pragma once
// The item editor.

#include "core/controls.h"
#include "core/files.h"

#include <QWidget>

#include <memory>

namespace mmg {

class ItemWindow : public QWidget {
    Q_OBJECT
public:
    explicit ItemWindow(const Path& programDir, QWidget* parent = nullptr);
    ~ItemWindow() override;
    const FileDialog& fileDialog() const { return 通用对话框1; }

private:
    struct Controls; // the adapters over the widgets, bound into the form
    FileDialog 通用对话框1;
    std::unique_ptr<Controls> m_controls;
};

} // namespace mmg
