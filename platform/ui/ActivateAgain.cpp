#include "platform/ui/ActivateAgain.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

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

QWidget* OwnerWindow(QWidget* modal)
{
    if (modal && modal->parentWidget())
        return modal->parentWidget()->window();
    CWnd* main = AfxGetMainWnd();
    return main && main->m_hWnd && main->m_hWnd->isVisible() ? main->m_hWnd : nullptr;
}

void ActivateAgain(QWidget* window)
{
    if (!window || !window->isVisible())
        return;
    window->activateWindow();
    // On X without a window manager the toolkit asks for the focus with the time of the last event it
    // read, which the server refuses once the closed window's focus has gone back to the screen:
    // there the focus is given now.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display || !window->windowHandle() || WindowManagerRuns(display))
        return;
    XSetInputFocus(display, static_cast<Window>(window->windowHandle()->winId()), RevertToParent, CurrentTime);
    XFlush(display);
}

}  // namespace tav::ui
