#pragma once
// Keeps at most one of each window. The windows are known only as factories that start-up hands
// over, so this code never includes an editor.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

namespace mmg {

enum class WindowKind { Mob, Item, Spawn, Command };

class WindowRegistry {
public:
    using Factory = std::function<QWidget*()>;
    void setFactory(WindowKind kind, Factory factory);
    // Open: restore a minimised one or activate it, keeping its contents. Not open: create it in
    // its initial state, centre it, show and activate it. Closing deletes it.
    QWidget* open(WindowKind kind);
    // The open window of that kind, or null.
    QWidget* find(WindowKind kind) const;

private:
    std::array<Factory, 4> m_factories;
    std::array<QPointer<QWidget>, 4> m_open;
};

} // namespace mmg
