#pragma once
// The random-spawn editor.

#include "core/controls.h"
#include "core/files.h"

#include <QWidget>

#include <memory>

namespace mmg {

class EncodingSetting;

class SpawnWindow : public QWidget {
    Q_OBJECT
public:
    SpawnWindow(const Path& programDir, EncodingSetting& encoding, QWidget* parent = nullptr);
    ~SpawnWindow() override;
    const FileDialog& fileDialog() const;

private:
    struct Controls;
    std::unique_ptr<Controls> m_controls;
};

} // namespace mmg
