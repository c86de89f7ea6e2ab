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
    // A keyboard map without the indicator, or whose indicator no modifier, group or control drives
    // (the key locks no real modifier), keeps no state for the key: the presses tell it.
    const Atom name = XInternAtom(display, indicator, True);
    Bool on = False;
    XkbIndicatorMapRec map {};
    if (name == None || !XkbGetNamedIndicator(display, name, nullptr, &on, &map, nullptr))
        return std::nullopt;
    if (map.mods.mask == 0 && map.groups == 0 && map.ctrls == 0)
        return std::nullopt;
    return on != False;
}

}  // namespace tav::ui
