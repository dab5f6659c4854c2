#pragma once
// For the start-up programs: once the watched window has been painted whole, tells the timing program
// (one byte on the file descriptor named by MMG_FIRST_PAINT_FD, when set) and quits, so that the
// time measured is start-up to the first shown window, without the program's teardown.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <cstdlib>
#include <unistd.h>

namespace mmg::bench {

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The window's paint event comes first; its children paint in the same pass, so the
        // frame is complete once the event loop takes over again.
        if (event->type() == QEvent::Paint && !m_told) {
            m_told = true;
            QTimer::singleShot(0, qApp, [] {
                if (const char* fd = std::getenv("MMG_FIRST_PAINT_FD")) {
                    const char byte = 1;
                    (void)!write(std::atoi(fd), &byte, 1);
                }
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_told = false;
};

} // namespace mmg::bench
