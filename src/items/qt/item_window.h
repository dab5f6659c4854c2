#pragma once
// The item editor.

#include "core/controls.h"
#include "core/encoding.h"
#include "core/files.h"
#include "core/plugin_format.h"

#include <QWidget>

#include <memory>

namespace mmg {

class FileSettings;

class ItemWindow : public QWidget {
    Q_OBJECT
public:
    ItemWindow(const Path& programDir, FileSettings& encoding, QWidget* parent = nullptr);
    ~ItemWindow() override;
    const FileDialog& fileDialog() const;
    // Reads file into the form as 读入配置 reads the file the user picks, telling the user over
    // this window what it tells.
    void readFile(const Path& file, FileEncoding choice, PluginFormat chosen = PluginFormat::Legacy);

private:
    struct Controls; // the adapters over the widgets, bound into the form
    std::unique_ptr<Controls> m_controls;
};

} // namespace mmg
