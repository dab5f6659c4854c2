#pragma once
// Services over real Qt dialogs and the system clipboard.

#include "core/files.h"
#include "core/services.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QFileDialog;

namespace mmg {

class QtServices : public Services {
public:
    // Dialogs are centred on the owner window, which does not own them.
    explicit QtServices(QWidget* owner) : m_owner(owner) {}
    bool askText(const Text& prompt, const Text& initial, InputMode mode, Text& answer) override;
    void showMessage(const Text& message) override;
    bool askYesNo(const Text& question) override;
    bool pickFile(FileDialog& dialog) override;
    void copyToClipboard(const Text& text) override;

private:
    QPointer<QWidget> m_owner;
};

// A path as Qt shows and gives it, and back (with the system's separators on Windows, so that
// messages show it as the user knows it).
QString PathToQString(const Path& path);
Path PathFromQString(const QString& path);

// Qt's own file dialog (the same on every desktop, offscreen included), made and destroyed away
// from the user's registry, where Qt would keep its history; set up by setup and centred on
// owner. The first entry chosen, or nothing when the user cancels.
std::optional<Path> RunFileDialog(QWidget* owner, const std::function<void(QFileDialog&)>& setup);

} // namespace mmg
