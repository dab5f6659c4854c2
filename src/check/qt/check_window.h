#pragma once
// The window of the folder check: the report of the plugin folder as a list, the summary under
// it, and a button to check again. The check runs on a thread of its own, so the window stays
// responsive; a double-click on a finding opens its file in the editor of its folder.

#include "check/folder_check.h"
#include "core/files.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace mmg {

class FileSettings;
class Services;

class CheckWindow : public QWidget {
    Q_OBJECT
public:
    // How a folder is checked; called on the checking thread.
    using Checker = std::function<std::optional<check::CheckReport>(
        const Path& folder, const check::CheckOptions&, std::error_code& failure)>;
    // Opens file (a monster, item or random-spawn file) in the editor of its folder.
    using Opener = std::function<void(check::FolderKind folder, const Path& file)>;

    struct Setup {
        Path folder; // the one that holds Mobs, Items and RandomSpawns
        // The choices each check takes as it starts: the encoding and the plugin's format.
        FileSettings& encoding;
        Opener open;
        Checker check = check::CheckFolder;
        // How long a check runs before the window shows how far it is; a quick one shows nothing.
        int progressAfterMs = 500;
    };

    // Starts the first check once it is built.
    explicit CheckWindow(Setup setup, QWidget* parent = nullptr);
    // Tells a running check to end and waits for it: the check stops after the file at hand.
    ~CheckWindow() override;

    // Starts a check unless one runs.
    void checkAgain();
    bool checking() const;

private:
    struct Job;
    void finish();
    void showProgress();
    void showReport(const check::CheckReport& report);
    void openFinding(Services& services);

    Setup m_setup;
    QTreeWidget* m_list;
    QLabel* m_summary;
    QPushButton* m_again;
    QTimer* m_ticker;
    std::vector<check::Finding> m_findings; // the rows of the list, in order
    std::unique_ptr<Job> m_job;             // the running check; null when none runs
    std::thread m_thread;
};

} // namespace mmg
