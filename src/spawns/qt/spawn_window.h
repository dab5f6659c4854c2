#pragma once
// The random-spawn editor.

#include "core/controls.h"
#include "core/encoding.h"
#include "core/files.h"
#include "core/plugin_format.h"

#include <QWidget>

#include <memory>

namespace mmg {

class FileSettings;

class SpawnWindow : public QWidget {
    Q_OBJECT
public:
    SpawnWindow(const Path& programDir, FileSettings& encoding, QWidget* parent = nullptr);
    ~SpawnWindow() override;
    const FileDialog& fileDialog() const;
    // Reads file into the form as 读入配置 reads the file the user picks, telling the user over
    // this window what it tells.
    void readFile(const Path& file, FileEncoding choice, PluginFormat chosen = PluginFormat::Legacy);

private:
    struct Controls;
    std::unique_ptr<Controls> m_controls;
};

} // namespace mmg
