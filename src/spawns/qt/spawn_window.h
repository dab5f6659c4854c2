#pragma once
// The random-spawn editor.

#include "core/config_io.h"
#include "core/controls.h"
#include "core/encoding.h"
#include "core/files.h"
#include "core/plugin_format.h"

#include <QWidget>

#include <cstddef>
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
    // this window what it tells: of a file of several names, the one at line (0: the first). A form
    // that differs from what was last read or written, or from what the window opened with, is
    // replaced only once the user agrees.
    void readFile(const Path& file, FileEncoding choice, PluginFormat chosen = PluginFormat::Legacy,
                  std::size_t line = 0);
    // Whether the form differs from what it held when it was last read or written, or opened.
    bool unsaved() const;

private:
    struct Controls;
    std::unique_ptr<Controls> m_controls;
    // The form's file text (2014 format) when it was last read or written, or the window opened.
    KeptText m_kept;
};

} // namespace mmg
