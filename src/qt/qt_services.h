#pragma once
// Services over real Qt dialogs and the system clipboard.

#include "core/services.h"

#include <QPointer>
#include <QWidget>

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

} // namespace mmg
