#pragma once
// The windows on screen: the check that a test left none open, and the program started in a
// folder of its own.

#include "driver.h"

#include "app/shell.h"
#include "qt/window_registry.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <filesystem>
#include <memory>
#include <vector>

namespace mmg::test {

inline QWidgetList OpenWindows() {
    QWidgetList open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) open.append(w);
    return open;
}

inline int OpenWindowsTitled(const QString& title) {
    int n = 0;
    for (QWidget* w : OpenWindows())
        if (w->windowTitle() == title) ++n;
    return n;
}

// Fails naming every window still on screen, and closes them so that the next test starts clean.
inline void VerifyNothingLeftOpen() {
    const QWidgetList left = OpenWindows();
    QStringList names;
    for (QWidget* w : left) {
        names << Describe(w);
        w->close();
    }
    QVERIFY2(left.isEmpty(), (Q("left open: ") + names.join(Q(", "))).toUtf8().constData());
}

// Closes every top-level window, lets those that delete themselves on close go, and checks that
// none stayed on screen.
inline void CloseEveryWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VerifyNothingLeftOpen();
}

// The program as the user starts it, in a folder of its own.
class RunningShell {
public:
    // Starts it, in a folder of that name when one is given; the test checks mob().
    void start(const Path& programFolder = {}) {
        m_dir = std::make_unique<TempDir>();
        m_folder = programFolder.empty() ? m_dir->path() : m_dir->path() / programFolder;
        std::filesystem::create_directories(m_folder);
        launch();
    }

    // Ends the program as the user does and starts it again in the same folder.
    void restart() {
        closeAll();
        launch();
    }

    // Closes what the user would still have open, then checks that closing really discarded the
    // windows and that nothing else is left on screen.
    void stop() {
        closeAll();
        m_dir.reset();
    }

    const Path& folder() const { return m_folder; }
    WindowRegistry& registry() const { return *m_registry; }
    QWidget* mob() const { return m_mob; }
    // The user at the monster window, or at the open window of that kind.
    Driver user() const { return Driver(m_mob); }
    Driver user(WindowKind kind) const { return Driver(m_registry->find(kind)); }

private:
    void launch() {
        m_encoding = std::make_unique<FileSettings>(m_folder);
        m_registry = std::make_unique<WindowRegistry>(kWindowKinds);
        m_mob = StartShell(*m_registry, m_folder, *m_encoding);
    }

    void closeAll() {
        std::vector<QPointer<QWidget>> closed;
        for (std::size_t k = 0; k < kWindowKinds; ++k)
            if (QWidget* w = m_registry->find(static_cast<WindowKind>(k))) {
                closed.emplace_back(w);
                w->close();
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const auto& w : closed)
            QVERIFY2(w.isNull(), qPrintable(Describe(w)));
        VerifyNothingLeftOpen();
        m_registry.reset();
        m_encoding.reset();
    }

    std::unique_ptr<TempDir> m_dir;
    Path m_folder;
    std::unique_ptr<FileSettings> m_encoding; // outlives the windows
    std::unique_ptr<WindowRegistry> m_registry;
    QPointer<QWidget> m_mob;
};

} // namespace mmg::test
