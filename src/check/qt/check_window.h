#pragma once
// The window of the folder check.

#include <QWidget>

namespace mmg {

class CheckWindow : public QWidget {
    Q_OBJECT
public:
    explicit CheckWindow(QWidget* parent = nullptr);
};

} // namespace mmg
