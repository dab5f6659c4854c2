#pragma once
// Keeps at most one of each window. The windows are known only as factories that start-up hands
// over, so this code never includes an editor.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstddef>
#include <functional>

namespace mmg {

// Every window of the program; Count is their number, and everything sized by it follows it.
enum class WindowKind { Mob, Item, Spawn, Command, Count };
inline constexpr std::size_t kWindowKinds = static_cast<std::size_t>(WindowKind::Count);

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
    std::array<Factory, kWindowKinds> m_factories;
    std::array<QPointer<QWidget>, kWindowKinds> m_open;
};

} // namespace mmg
