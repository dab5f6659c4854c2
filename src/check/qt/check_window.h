#pragma once
// The window of the folder check: the report of the plugin folder as a list, the summary under
// it, a button to check again, and the folder checked with a button to choose another. The check
// runs on a thread of its own, so the window stays responsive; a double-click on a finding opens
// its file in the editor of its folder, unless the check refused to read it. The row menu hides a
// rule's findings. The list grows with the window.

#include "check/folder_check.h"
#include "core/files.h"

#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

class QLabel;
class QPoint;
class QResizeEvent;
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
    // The same, with the finding's line (0 for the file as a whole), for a file of several names.
    using OpenerAt = std::function<void(check::FolderKind folder, const Path& file, std::size_t line)>;
    // The folder dialog: the folder chosen, or nothing when the user cancels.
    using FolderPicker = std::function<std::optional<Path>(QWidget* owner, const Path& start)>;

    struct Setup {
        // The one that holds Mobs, Items and RandomSpawns, unless the user chose another one
        // (kept in the settings).
        Path folder;
        // The choices each check takes as it starts: the encoding and the plugin's format; and
        // the folder chosen and the rules hidden, which the window keeps there.
        FileSettings& encoding;
        Opener open;
        Checker check = check::CheckFolder;
        // How long a check runs before the window shows how far it is; a quick one shows nothing.
        int progressAfterMs = 500;
        OpenerAt openAt = nullptr; // taken over open when given
        FolderPicker pickFolder = PickFolder;
    };
    // Qt's own folder dialog, as the file dialogs are.
    static std::optional<Path> PickFolder(QWidget* owner, const Path& start);

    // Starts the first check once it is built.
    explicit CheckWindow(Setup setup, QWidget* parent = nullptr);
    // Tells a running check to end and waits for it: the check stops after the file at hand.
    ~CheckWindow() override;

    // Starts a check unless one runs.
    void checkAgain();
    bool checking() const;
    // The folder the window checks.
    const Path& folder() const { return m_folder; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Job;
    void finish();
    void showProgress();
    void setSummary(const QString& text);
    // The controls' places for the window's size and the summary's lines.
    void placeControls();
    void showReport();
    void openFinding(Services& services);
    void chooseFolder(Services& services);
    void showRowMenu(const QPoint& at);
    void hideRule(check::Rule rule);
    void showHiddenRules();
    void keepHidden();

    Setup m_setup;
    Path m_folder;
    QTreeWidget* m_list;
    QLabel* m_summary;
    QPushButton* m_again;
    QLabel* m_folderLine;
    QPushButton* m_choose;
    QTimer* m_ticker;
    std::optional<check::CheckReport> m_report; // the last check's, whole
    std::set<check::Rule> m_hidden;             // the rules whose findings the list leaves out
    std::vector<check::Finding> m_findings;     // the rows of the list, in order
    std::unique_ptr<Job> m_job;                 // the running check; null when none runs
    std::thread m_thread;
};

} // namespace mmg
