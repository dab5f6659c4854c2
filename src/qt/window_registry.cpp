#include "qt/window_registry.h"

#include "qt/window_frame.h"

#include <cstddef>
#include <utility>

namespace mmg {

namespace {

std::size_t Slot(WindowKind kind) {
    return static_cast<std::size_t>(kind);
}

// Count (or a value beyond it) names no window: nothing is opened or found for it.
bool IsWindow(WindowKind kind) {
    return Slot(kind) < kWindowKinds;
}

} // namespace

void WindowRegistry::setFactory(WindowKind kind, Factory factory) {
    if (!IsWindow(kind)) return;
    m_factories[Slot(kind)] = std::move(factory);
}

QWidget* WindowRegistry::find(WindowKind kind) const {
    if (!IsWindow(kind)) return nullptr;
    QWidget* window = m_open[Slot(kind)];
    // A closed window lingers until its deferred deletion; it is no longer open.
    return (window && window->isVisible()) ? window : nullptr;
}

QWidget* WindowRegistry::open(WindowKind kind) {
    if (!IsWindow(kind)) return nullptr;
    if (QWidget* window = find(kind)) {
        if (window->isMinimized()) window->showNormal();
        window->raise();
        window->activateWindow();
        return window;
    }
    const Factory& factory = m_factories[Slot(kind)];
    if (!factory) return nullptr;
    QWidget* window = factory();
    // Closing discards the window and its contents; the next open builds it anew.
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_open[Slot(kind)] = window;
    CentreOnPrimaryScreen(window);
    window->show();
    window->activateWindow();
    return window;
}

} // namespace mmg
