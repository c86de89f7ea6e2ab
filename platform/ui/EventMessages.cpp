#include "platform/ui/EventMessages.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWheelEvent>
#include <QWidget>

#include "platform/ui/QtBridge.h"

namespace tav::ui {
namespace {
bool g_defaultRequested = false;

LPARAM PointParam(const QPointF& p)
{
    return MAKELPARAM(static_cast<UINT>(static_cast<short>(p.x())), static_cast<UINT>(static_cast<short>(p.y())));
}

WPARAM KeyFlags(Qt::KeyboardModifiers modifiers)
{
    WPARAM flags = 0;
    if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

WPARAM MouseFlags(const QMouseEvent* e)
{
    WPARAM flags = KeyFlags(e->modifiers());
    if (e->buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
    if (e->buttons() & Qt::RightButton) flags |= MK_RBUTTON;
    return flags;
}

std::vector<EventMessage> KeyMessages(QKeyEvent* e, bool press)
{
    std::vector<EventMessage> messages;
    const LPARAM repeat = e->isAutoRepeat() ? (1 | (1 << 30)) : 1;
    if (const unsigned vk = VirtualKeyOf(e->key()))
        messages.push_back({press ? WM_KEYDOWN : WM_KEYUP, vk, repeat});
    const QString text = e->text();
    if (press && !text.isEmpty() && text[0].isPrint())
        messages.push_back({WM_CHAR, text[0].unicode(), repeat});
    return messages;
}
}  // namespace

unsigned VirtualKeyOf(int key)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<unsigned>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + static_cast<unsigned>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
    }
}

std::vector<EventMessage> MessagesOfEvent(QEvent* event, QWidget* widget)
{
    switch (event->type()) {
    case QEvent::Paint:
        return {{WM_PAINT, 0, 0}};
    case QEvent::Resize:
        return {{WM_SIZE, widget->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED,
                 MAKELPARAM(static_cast<UINT>(widget->width()), static_cast<UINT>(widget->height()))}};
    case QEvent::KeyPress:
        return KeyMessages(static_cast<QKeyEvent*>(event), true);
    case QEvent::KeyRelease:
        return KeyMessages(static_cast<QKeyEvent*>(event), false);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const bool right = e->button() == Qt::RightButton;
        UINT message = WM_MOUSEMOVE;
        if (event->type() == QEvent::MouseButtonPress)
            message = right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
        else if (event->type() == QEvent::MouseButtonRelease)
            message = right ? WM_RBUTTONUP : WM_LBUTTONUP;
        else if (event->type() == QEvent::MouseButtonDblClick)
            message = WM_LBUTTONDBLCLK;
        return {{message, MouseFlags(e), PointParam(e->position())}};
    }
    case QEvent::Wheel: {
        // The turn in the high word (120 per notch), the key flags in the low word, screen position.
        auto* e = static_cast<QWheelEvent*>(event);
        const auto delta = static_cast<UINT>(static_cast<unsigned short>(static_cast<short>(e->angleDelta().y())));
        return {{WM_MOUSEWHEEL, MAKEWPARAM(static_cast<UINT>(KeyFlags(e->modifiers())), delta), PointParam(e->globalPosition())}};
    }
    case QEvent::FocusIn:
        return {{WM_SETFOCUS, 0, 0}};
    case QEvent::FocusOut:
        return {{WM_KILLFOCUS, 0, 0}};
    default:
        return {};
    }
}

void RequestDefaultHandling() { g_defaultRequested = true; }

bool MessageBridge::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && event->type() == QEvent::Paint && ControlColorHook())
        ControlColorHook()(widget);
    CWnd* wnd = widget ? CWnd::FromHandle(widget) : nullptr;
    if (!wnd)
        return false;
    bool handled = false;
    const bool outerDefault = g_defaultRequested;
    g_defaultRequested = false;
    for (const EventMessage& m : MessagesOfEvent(event, widget)) {
        if (wnd->HandlesMessage(m.message)) {
            wnd->SendMessage(m.message, m.wParam, m.lParam);
            handled = true;
        }
    }
    const bool letControlHandle = !handled || g_defaultRequested;
    g_defaultRequested = outerDefault;
    return !letControlHandle;
}

}  // namespace tav::ui
