#pragma once
// The command reference of the plugin.

#include <QWidget>

namespace mmg {

class CommandWindow : public QWidget {
    Q_OBJECT
  public:
    explicit CommandWindow(QWidget* parent = nullptr);
};

} // namespace mmg
