#include "qt/window_frame.h"

#include "qt/adapters.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace mmg {

namespace {

const QString& LayoutFace() {
    static const QString face = QStringLiteral("微软雅黑");
    return face;
}

// The layout gives outer sizes. The frame is known only once the window system has shown the
// window (a window manager may even add it later), so the client is fitted whenever the window
// is shown or moved: outer size less the frame, but never smaller than the box of its children.
class FrameFitter : public QObject {
public:
    FrameFitter(QWidget* window, QSize outer, bool resizable)
        : QObject(window), m_window(window), m_outer(outer), m_resizable(resizable) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window) return false;
        switch (event->type()) {
        case QEvent::Show:
            fit();
            // The platform may report its frame only after the show has been processed.
            QTimer::singleShot(0, this, [this] { fit(); });
            break;
        case QEvent::Move:
        case QEvent::WindowActivate:
            fit();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void fit() {
        const QSize frame = m_window->frameGeometry().size() - m_window->geometry().size();
        const QRect children = m_window->childrenRect();
        const QSize box = children.isValid()
                              ? QSize(children.x() + children.width(), children.y() + children.height())
                              : QSize(0, 0);
        const QSize client = (m_outer - frame).expandedTo(box);
        if (!m_resizable) {
            if (client != m_window->size()) m_window->setFixedSize(client);
            return;
        }
        // The layout's size is the least; what the user made larger stays.
        m_window->setMinimumSize(client);
        if (!m_shown) m_window->resize(client);
        m_shown = true;
    }

    QWidget* m_window;
    QSize m_outer;
    bool m_resizable;
    bool m_shown = false;
};

} // namespace

void SetUpFrame(QWidget* window, const Text& caption, int outerWidth, int outerHeight) {
    window->setWindowTitle(ToQString(caption));
    // Naming the buttons explicitly drops the maximise button; the frame then cannot be resized.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint);
    // Until a frame shows up, the client is the whole outer size.
    window->setFixedSize(outerWidth, outerHeight);
    new FrameFitter(window, QSize(outerWidth, outerHeight), false); // owned by the window
}

void SetUpResizableFrame(QWidget* window, const Text& caption, int outerWidth, int outerHeight) {
    window->setWindowTitle(ToQString(caption));
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    window->setMinimumSize(outerWidth, outerHeight);
    window->resize(outerWidth, outerHeight);
    new FrameFitter(window, QSize(outerWidth, outerHeight), true);
}

void CentreOnPrimaryScreen(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    // Before the first show the frame geometry is the client geometry, which is the outer size.
    const QSize outer = window->frameGeometry().size();
    window->move(area.x() + (area.width() - outer.width()) / 2,
                 area.y() + (area.height() - outer.height()) / 2);
}

QFont LayoutFont(int pixelHeight) {
    QFont font(LayoutFace());
    font.setPixelSize(pixelHeight);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

void InstallFontSubstitutions() {
#ifndef _WIN32
    // Used only where the layout's face itself is not installed. Windows has it (Microsoft YaHei
    // comes with every Windows since Vista), and its own font linking fills in what it lacks.
    QFont::insertSubstitutions(LayoutFace(),
                               {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                                QStringLiteral("Noto Sans SC"), QStringLiteral("Droid Sans Fallback")});
#endif
}

void Place(QWidget* w, const char* objectName, int x, int y, int width, int height, int fontPixels) {
    w->setObjectName(QString::fromUtf8(objectName));
    w->setGeometry(x, y, width, height);
    // An explicit font, so a child does not inherit the font of its group box.
    w->setFont(fontPixels > 0 ? LayoutFont(fontPixels)
                              : QFontDatabase::systemFont(QFontDatabase::GeneralFont));
}

} // namespace mmg
