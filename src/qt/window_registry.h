#pragma once
// Keeps at most one of each window. The windows are known only as factories that start-up hands
// over under plain numbers, the kinds below a count it is given (the shell's table of editors
// gives both), so this code never includes an editor.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace mmg {

class WindowRegistry {
public:
    using Factory = std::function<QWidget*()>;
    // Kinds from 0 to kinds - 1; any other names no window.
    explicit WindowRegistry(std::size_t kinds);
    void setFactory(std::size_t kind, Factory factory);
    // Open: restore a minimised one or activate it, keeping its contents. Not open: create it in
    // its initial state, centre it, show and activate it. Closing deletes it. A kind without a
    // factory opens nothing.
    QWidget* open(std::size_t kind);
    // The open window of that kind, or null.
    QWidget* find(std::size_t kind) const;

    // The same by a kind that names its windows.
    template <class Kind>
    requires std::is_enum_v<Kind>
    void setFactory(Kind kind, Factory factory) {
        setFactory(static_cast<std::size_t>(kind), std::move(factory));
    }
    template <class Kind>
    requires std::is_enum_v<Kind> QWidget* open(Kind kind) { return open(static_cast<std::size_t>(kind)); }
    template <class Kind>
    requires std::is_enum_v<Kind> QWidget* find(Kind kind) const {
        return find(static_cast<std::size_t>(kind));
    }

private:
    std::vector<Factory> m_factories;
    std::vector<QPointer<QWidget>> m_open;
};

} // namespace mmg
