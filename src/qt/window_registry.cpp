#include "qt/window_registry.h"

#include "qt/window_frame.h"

#include <cstddef>
#include <utility>

namespace mmg {

WindowRegistry::WindowRegistry(std::size_t kinds) : m_factories(kinds), m_open(kinds) {}

void WindowRegistry::setFactory(std::size_t kind, Factory factory) {
    if (kind >= m_factories.size()) return;
    m_factories[kind] = std::move(factory);
}

QWidget* WindowRegistry::find(std::size_t kind) const {
    if (kind >= m_open.size()) return nullptr;
    QWidget* window = m_open[kind];
    // A closed window lingers until its deferred deletion; it is no longer open.
    return (window && window->isVisible()) ? window : nullptr;
}

QWidget* WindowRegistry::open(std::size_t kind) {
    if (QWidget* window = find(kind)) {
        if (window->isMinimized()) window->showNormal();
        window->raise();
        window->activateWindow();
        return window;
    }
    if (kind >= m_factories.size() || !m_factories[kind]) return nullptr;
    const Factory& factory = m_factories[kind];
    QWidget* window = factory();
    // Closing discards the window and its contents; the next open builds it anew.
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_open[kind] = window;
    CentreOnPrimaryScreen(window);
    window->show();
    window->activateWindow();
    return window;
}

} // namespace mmg
