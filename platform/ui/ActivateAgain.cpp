#include "platform/ui/ActivateAgain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <QtGui/qguiapplication_platform.h>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qwindowsysteminterface.h>

// After the toolkit's headers: the X11 headers define macros with common names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tav::ui {

bool WindowManagerRuns(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data);
    if (data)
        XFree(data);
    return items == 1;
}

namespace {
// The longest the display is given to make a window active.
constexpr int kActivationLimitMs = 2000;

// Windows has made the owner active (its focused control told) when the box's call returns, so a
// handler that goes on finds the focus back in its window; the display tells it later. Input events
// stay queued meanwhile.
void WaitUntilActive(QWidget* shown)
{
    const QPointer<QWidget> window = shown;  // processing events may close it
    QTimer wake;  // looks again now and then when no event comes
    wake.start(10);
    QElapsedTimer clock;
    clock.start();
    while (window && window->isVisible() && QApplication::activeWindow() != window && clock.elapsed() < kActivationLimitMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}
}  // namespace

bool Activate(QWidget* window)
{
    if (!window || !window->isVisible())
        return false;
    window->activateWindow();
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display || !window->windowHandle())
        return false;
    // On X without a window manager the toolkit asks for the focus with the time of the last event it
    // read, which the server refuses once the closed window's focus has gone back to the screen:
    // there the focus is given now.
    if (!WindowManagerRuns(display)) {
        XSetInputFocus(display, static_cast<Window>(window->windowHandle()->winId()), RevertToParent, CurrentTime);
        XFlush(display);
    }
    return true;
}

bool ProgramHasWindow(unsigned long id)
{
    const QWindowList windows = QGuiApplication::allWindows();
    return std::any_of(windows.begin(), windows.end(),
                       [id](QWindow* window) { return window->handle() && static_cast<unsigned long>(window->winId()) == id; });
}

namespace {
QWidget* ActiveWindowOr(QWidget* owner)
{
    QWidget* active = QApplication::activeWindow();
    return active && active->isVisible() ? active : owner;
}

// The window takes the keyboard focus from another window of the program that has it. The server
// gives it at once, before the modal window that had it is hidden: hidden with the focus, the
// focus would fall back to the screen, and keys to the window under the pointer (with a window
// manager, its frame of the hidden window) until the manager gives it on.
void TakeTheFocusOfTheProgram(QWindow* window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display || !window->isVisible())
        return;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    const auto id = static_cast<Window>(window->winId());
    if (focus == id || !ProgramHasWindow(focus))
        return;
    XSetInputFocus(display, id, RevertToParent, CurrentTime);
    XFlush(display);
}

// Gives the window the focus when the modal window that blocked it lets it go.
class FocusWhenUnblocked : public QObject {
public:
    explicit FocusWhenUnblocked(QWindow* window) : m_window(window) { window->installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::WindowUnblocked && m_window)
            TakeTheFocusOfTheProgram(m_window);
        return false;
    }

private:
    QPointer<QWindow> m_window;
};
}  // namespace

namespace {
// A shown window of the program that takes input, other than the one going.
bool TakesTheFocus(const QWidget* window, const QWidget* going)
{
    return window && window != going && window->isWindow() && window->isVisible() && window->isEnabled() &&
           !window->testAttribute(Qt::WA_ShowWithoutActivating) && window->windowType() != Qt::Popup &&
           window->windowType() != Qt::ToolTip && window->windowHandle() &&
           !QGuiApplicationPrivate::instance()->isWindowBlocked(window->windowHandle());
}

// The window Windows activates when the active one goes: its owner, else another shown window.
QWidget* NextActive(QWidget* going)
{
    QWidget* owner = going->parentWidget() ? going->parentWidget()->window() : nullptr;
    if (TakesTheFocus(owner, going))
        return owner;
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto other = std::find_if(windows.begin(), windows.end(), [going](QWidget* w) { return TakesTheFocus(w, going); });
    return other == windows.end() ? nullptr : *other;
}
}  // namespace

void HideHandingTheFocusOn(QWidget* window)
{
    if (window->isWindow() && window->isVisible() && QApplication::activeWindow() == window)
        if (QWidget* next = NextActive(window)) {
            // The display is told, and the program knows it at once: the keys read already, meant for
            // the window going, go to the new one.
            TakeTheFocusOfTheProgram(next->windowHandle());
            QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(next->windowHandle(),
                                                                                                      Qt::ActiveWindowFocusReason);
        }
    window->hide();
}

ActiveAgainAfterModal::ActiveAgainAfterModal(QWidget* owner) : m_window(ActiveWindowOr(owner))
{
    if (m_window && m_window->windowHandle())
        m_focusWhenUnblocked = std::make_unique<FocusWhenUnblocked>(m_window->windowHandle());
}

ActiveAgainAfterModal::~ActiveAgainAfterModal() = default;

void ActiveAgainAfterModal::Activate() const
{
    if (tav::ui::Activate(m_window))
        WaitUntilActive(m_window);
}

void FollowTheServersFocus()
{
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [](QWindow* now) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (now || !x11)
            return;
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(x11->display(), &focus, &revert);
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (window->handle() && window->isVisible() && static_cast<Window>(window->winId()) == focus &&
                !QGuiApplicationPrivate::instance()->isWindowBlocked(window))
                QWindowSystemInterface::handleWindowActivated(window, Qt::ActiveWindowFocusReason);
    });
}

}  // namespace tav::ui
