// The frame every window shares: caption, fixed outer size, no maximise button, centred on the
// primary screen; and the layout's face drawn with an installed CJK font.

#include "driver.h"
#include "open_windows.h"

#include "qt/window_frame.h"
#include "qt/window_registry.h"

#include <QFontInfo>
#include <QScreen>
#include <QtTest>

#include <algorithm>
#include <iterator>

namespace mmg::test {

class WindowFrameTest : public QObject {
    Q_OBJECT

    RunningShell m_shell;

private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void init() {
        m_shell.start();
        QVERIFY(m_shell.mob());
    }

    void cleanup() { m_shell.stop(); }

    void everyWindowHasTheSharedFrame_data() {
        QTest::addColumn<WindowKind>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("outer");
        QTest::addColumn<bool>("resizable");
        // Each window of the table, with the caption and outer size of its layout; the check's
        // report grows with its window, which opens at that size and is never smaller.
        const struct {
            WindowKind kind;
            QString caption;
            QSize outer;
            bool resizable = false;
        } frames[] = {
            {WindowKind::Mob, Q("VarnookV1.4.1"), QSize(760, 516)},
            {WindowKind::Item, Q("TallowinV1.2"), QSize(380, 595)},
            {WindowKind::Spawn, Q("VarnookV1.0"), QSize(380, 404)},
            {WindowKind::Command, Q("指令查询(双击复制命令)"), QSize(681, 312)},
            {WindowKind::Check, Q("插件文件夹检查"), QSize(760, 452), true},
        };
        for (const EditorRow& row : Editors()) {
            const auto frame = std::find_if(std::begin(frames), std::end(frames),
                                            [&row](const auto& f) { return f.kind == row.kind; });
            // A row without its layout's frame here gets none, and fails.
            const bool listed = frame != std::end(frames);
            QTest::newRow(row.caption.data())
                << row.kind << (listed ? frame->caption : QString()) << (listed ? frame->outer : QSize())
                << (listed && frame->resizable);
        }
    }
    void everyWindowHasTheSharedFrame() {
        QFETCH(WindowKind, kind);
        QFETCH(QString, caption);
        QFETCH(QSize, outer);
        QFETCH(bool, resizable);
        QWidget* w = m_shell.registry().open(kind);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCoreApplication::processEvents();

        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(Q(Editor(kind).caption.data()), caption);
        QVERIFY(!w->parentWidget());
        const Qt::WindowFlags flags = w->windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        if (resizable) {
            QVERIFY(flags & Qt::WindowMaximizeButtonHint);
            QCOMPARE(w->minimumSize(), w->size());
            QCOMPARE(w->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        } else {
            QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
            QCOMPARE(w->minimumSize(), w->maximumSize());
        }
        // The frame included, the window has the outer size of its layout; the client still
        // holds every child.
        QCOMPARE(w->frameGeometry().size(), outer);
        const QRect children = w->childrenRect();
        QVERIFY(w->width() >= children.x() + children.width());
        QVERIFY(w->height() >= children.y() + children.height());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(w->frameGeometry().topLeft(),
                 QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2));
    }

#ifdef _WIN32
    // Windows has the layout's face itself (Microsoft YaHei); nothing stands in for it there.
    void windowsDrawsTheLayoutFaceItself() {
        QVERIFY(QFont::substitutes(LayoutFont(14).family()).isEmpty());
    }
#endif

    // Where the layout's face is missing, Chinese is drawn with an installed CJK face.
    void theLayoutFaceIsAnInstalledCjkFace() {
        const QStringList cjk{Q("微软雅黑"), Q("WenQuanYi Micro Hei"), Q("Noto Sans CJK SC"),
                              Q("Noto Sans SC"), Q("Droid Sans Fallback")};
        QVERIFY2(cjk.contains(QFontInfo(LayoutFont(14)).family()),
                 qPrintable(QFontInfo(LayoutFont(14)).family()));
    }
};

} // namespace mmg::test

QTEST_MAIN(mmg::test::WindowFrameTest)
#include "window_frame_test.moc"
