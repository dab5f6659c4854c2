#include "check/qt/check_window.h"

namespace mmg {

CheckWindow::CheckWindow(QWidget* parent) : QWidget(parent) {}

} // namespace mmg
