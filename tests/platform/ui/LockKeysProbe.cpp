// Prints the state the program sees of Caps Lock, Num Lock and Scroll Lock ("1" on, "0" off), on the
// display the toolkit opens (QT_QPA_PLATFORM, DISPLAY). With the argument "window" it first shows a
// window of its own and prints once that window has received a press and release of Scroll Lock.
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "platform/ui/Afxwin.h"

namespace {
// Ends the event loop once the window has handled the release of Scroll Lock.
class ScrollLockReleased : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_ScrollLock)
            QTimer::singleShot(0, qApp, &QApplication::quit);
        return false;
    }
};
}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    CWnd window;
    ScrollLockReleased released;
    if (argc > 1 && std::strcmp(argv[1], "window") == 0) {
        window.CreateEx(0, nullptr, "lock keys probe", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0);
        application.installEventFilter(&released);
        QTimer::singleShot(30000, qApp, &QApplication::quit);
        application.exec();
    }
    std::printf("%d%d%d\n", GetKeyState(VK_CAPITAL) & 1, GetKeyState(VK_NUMLOCK) & 1, GetKeyState(VK_SCROLL) & 1);
    return 0;
}
