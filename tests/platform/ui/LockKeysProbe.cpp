// Prints the state the program sees of Caps Lock, Num Lock and Scroll Lock ("1" on, "0" off), on the
// display the toolkit opens (QT_QPA_PLATFORM, DISPLAY). With the argument "window" it first shows a
// window of its own and prints once that window has received a press and release of Scroll Lock; with
// "frame" the same with a frame window that has the focus itself, and then prints what its status
// bar's SCRL pane shows ("-" for nothing).
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "platform/ui/Afxwin.h"

namespace {
// Ends the event loop once the window has handled the release of Scroll Lock (and leaves the windows
// open, which quit would close).
class ScrollLockReleased : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_ScrollLock)
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        return false;
    }
};

constexpr UINT kFrame = 1;

// A frame with the CAP, NUM and SCRL panes and no control that takes the focus.
class CProbeFrame : public CFrameWnd {
public:
    CStatusBar m_wndStatusBar;
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
        if (CFrameWnd::OnCreate(lpcs) == -1 || !m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 4))
            return -1;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CProbeFrame, CFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

const bool registered = AfxRegisterStrings(
    {{kFrame, "lock keys probe"}, {ID_INDICATOR_CAPS, "CAP"}, {ID_INDICATOR_NUM, "NUM"}, {ID_INDICATOR_SCRL, "SCRL"}});

void AwaitScrollLock(QApplication& application)
{
    ScrollLockReleased released;
    application.installEventFilter(&released);
    QTimer::singleShot(30000, qApp, [] { QCoreApplication::exit(0); });
    application.exec();
    application.removeEventFilter(&released);
}

void PrintStates()
{
    std::printf("%d%d%d\n", GetKeyState(VK_CAPITAL) & 1, GetKeyState(VK_NUMLOCK) & 1, GetKeyState(VK_SCROLL) & 1);
}
}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    (void)registered;
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "window") == 0) {
        CWnd window;
        window.CreateEx(0, nullptr, "lock keys probe", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0);
        AwaitScrollLock(application);
    } else if (std::strcmp(mode, "frame") == 0) {
        auto* frame = new CProbeFrame;
        if (!frame->LoadFrame(kFrame, WS_OVERLAPPEDWINDOW))
            return 1;
        frame->ShowWindow(SW_SHOW);
        AwaitScrollLock(application);
        PrintStates();
        frame->OnIdleUpdateCmdUI();
        const QString pane = frame->m_wndStatusBar.m_hWnd->findChild<QLabel*>(QStringLiteral("pane3"))->text();
        std::printf("%s\n", pane.isEmpty() ? "-" : pane.toUtf8().constData());
        return 0;
    }
    PrintStates();
    return 0;
}
