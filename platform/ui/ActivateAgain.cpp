#include "platform/ui/ActivateAgain.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

// After the toolkit's headers: the X11 headers define macros with common names.
#include <X11/Xlib.h>

namespace tav::ui {

void ActivateAgain(QWidget* window)
{
    if (!window || !window->isVisible())
        return;
    window->activateWindow();
    // On X the toolkit asks for the focus with the time of the last event it read, which the server
    // refuses once the closed window's focus has gone back to the screen (no window manager hands it
    // on): there the focus is given now.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display || !window->windowHandle())
        return;
    XSetInputFocus(display, static_cast<Window>(window->windowHandle()->winId()), RevertToParent, CurrentTime);
    XFlush(display);
}

}  // namespace tav::ui
