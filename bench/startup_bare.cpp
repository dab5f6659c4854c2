// A bare Qt window of the monster window's size up to its first shown frame (see first_paint.h):
// the floor for start-up. With the argument "label" it also shows one line of Chinese text, which
// costs what any window with text pays first: Qt's font database and a CJK face.

#include "first_paint.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(760, 516);
    if (argc > 1 && std::strcmp(argv[1], "label") == 0)
        (new QLabel(QStringLiteral("怪物代号:"), &window))->setGeometry(16, 16, 72, 24);
    mmg::bench::FirstPaint watcher;
    window.installEventFilter(&watcher);
    window.show();
    return QApplication::exec();
}
