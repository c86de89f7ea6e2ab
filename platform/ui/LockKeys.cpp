#include "platform/ui/LockKeys.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include "platform/ui/AfxConst.h"

// After the toolkit's headers: the X11 headers define macros with common names.
#include <X11/XKBlib.h>

namespace tav::ui {

std::optional<bool> SystemLockKeyOn(unsigned vk)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    const char* indicator = vk == VK_CAPITAL ? "Caps Lock" : vk == VK_NUMLOCK ? "Num Lock" : "Scroll Lock";
    // A keyboard map without the indicator has no such lock.
    const Atom name = XInternAtom(display, indicator, True);
    Bool on = False;
    return name != None && XkbGetNamedIndicator(display, name, nullptr, &on, nullptr, nullptr) && on;
}

}  // namespace tav::ui
