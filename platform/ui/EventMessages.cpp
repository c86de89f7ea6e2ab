#include "platform/ui/EventMessages.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <array>
#include <utility>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWheelEvent>
#include <QWidget>

#include "platform/ui/EditMenu.h"
#include "platform/ui/MnemonicKeys.h"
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

// The character Windows sends for a key press: control characters for Enter, Esc, Backspace, Tab
// and Ctrl with a letter, else the text's first printable character; 0 for none.
unsigned CharOfKey(const QKeyEvent* e)
{
    const int key = e->key();
    if ((e->modifiers() & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<unsigned>(key - Qt::Key_A + 1);
    switch (key) {
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    default: break;
    }
    const QString text = e->text();
    return !text.isEmpty() && text[0].isPrint() ? text[0].unicode() : 0;
}

// Keys held down, and the toggle state of the lock keys, as the key events told them.
std::array<bool, 256> g_keysDown{};
std::array<bool, 256> g_keysToggled{};

void NoteKey(unsigned vk, bool press)
{
    if (vk >= g_keysDown.size())
        return;
    if (press && !g_keysDown[vk])
        g_keysToggled[vk] = !g_keysToggled[vk];
    g_keysDown[vk] = press;
}

// Every key event of the program tells the key state, whichever window it goes to (a frame that has
// the focus itself, a control, a window of the toolkit's own): the state goes with the input, not
// with the window that handles it.
class KeyStateWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const bool press = event->type() == QEvent::KeyPress;
        if (!press && event->type() != QEvent::KeyRelease)
            return false;
        auto* e = static_cast<QKeyEvent*>(event);
        if (!e->isAutoRepeat())
            NoteKey(VirtualKeyOf(e->key(), (e->modifiers() & Qt::KeypadModifier) != 0), press);
        return false;
    }
};

void WatchKeyState() { QCoreApplication::instance()->installEventFilter(new KeyStateWatcher(QCoreApplication::instance())); }

std::vector<EventMessage> KeyMessages(QKeyEvent* e, bool press)
{
    std::vector<EventMessage> messages;
    const LPARAM repeat = e->isAutoRepeat() ? (1 | (1 << 30)) : 1;
    const unsigned vk = VirtualKeyOf(e->key(), (e->modifiers() & Qt::KeypadModifier) != 0);
    if (vk)
        messages.push_back({press ? WM_KEYDOWN : WM_KEYUP, vk, repeat});
    if (const unsigned ch = press ? CharOfKey(e) : 0)
        messages.push_back({WM_CHAR, ch, repeat});
    return messages;
}

// The window object of the widget (or of its nearest ancestor that has one).
CWnd* WindowOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (CWnd* wnd = CWnd::FromHandle(w))
            return wnd;
    return nullptr;
}

QPointer<QWidget> g_lastFocus;

// The window whose focus went when the program's last window stopped being active, while it is still
// shown: it is told of the loss once another window of the program takes the focus, and of nothing
// when the focus comes back to it. A window manager takes the focus from the program for a moment
// around a box (the box gone before its owner has the focus again); Windows takes nothing then.
QPointer<QWidget> g_lossUntold;

// Whether the menu bar or an open menu reads the keys for the moment: on Windows the window keeps the
// focus through a menu's run.
bool MenuReads(const QWidget* widget) { return qobject_cast<const QMenuBar*>(widget) || qobject_cast<const QMenu*>(widget); }

// The same while a menu reads the keys.
bool LossToldLater(const QFocusEvent* e, QWidget* widget)
{
    return (e->reason() == Qt::ActiveWindowFocusReason && !QApplication::activeWindow() && widget->isVisible()) ||
           e->reason() == Qt::MenuBarFocusReason ||
           (e->reason() == Qt::PopupFocusReason && MenuReads(QApplication::activePopupWidget()));
}

// Before another window of the program is told that it has the focus, the one whose loss is untold
// is told.
class UntoldLossTeller : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* gaining = event->type() == QEvent::FocusIn ? qobject_cast<QWidget*>(watched) : nullptr;
        if (!gaining || !g_lossUntold || g_lossUntold == gaining || MenuReads(gaining))
            return false;
        const QPointer<QWidget> lost = std::exchange(g_lossUntold, nullptr);
        if (CWnd* wnd = CWnd::FromHandle(lost))
            wnd->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(WindowOf(gaining)), 0);
        return false;
    }
};

void WatchFocusAndKeys()
{
    // The key state is told before a key that names nothing is dropped.
    WatchMnemonicKeys();
    WatchEditMenus();
    WatchKeyState();
    QCoreApplication::instance()->installEventFilter(new UntoldLossTeller(QCoreApplication::instance()));
}
}  // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchFocusAndKeys)

bool IsKeyDown(unsigned vk) { return vk < g_keysDown.size() && g_keysDown[vk]; }
bool IsKeyToggled(unsigned vk) { return vk < g_keysToggled.size() && g_keysToggled[vk]; }

unsigned VirtualKeyOf(int key, bool keypad)
{
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9)
        return VK_NUMPAD0 + static_cast<unsigned>(key - Qt::Key_0);
    if (keypad) {
        switch (key) {
        case Qt::Key_Asterisk: return VK_MULTIPLY;
        case Qt::Key_Plus: return VK_ADD;
        case Qt::Key_Minus: return VK_SUBTRACT;
        case Qt::Key_Period: case Qt::Key_Comma: return VK_DECIMAL;
        case Qt::Key_Slash: return VK_DIVIDE;
        default: break;
        }
    }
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
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Semicolon: case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Equal: case Qt::Key_Plus: return VK_OEM_PLUS;
    case Qt::Key_Comma: case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Minus: case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Period: case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Slash: case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash: case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return VK_OEM_7;
    default: return 0;
    }
}

std::vector<EventMessage> MessagesOfEvent(QEvent* event, QWidget* widget)
{
    switch (event->type()) {
    case QEvent::Paint:
        return {{WM_PAINT, 0, 0}};
    case QEvent::Resize: {
        // The client area: what the window's own scroll bars leave.
        CRect client(0, 0, widget->width(), widget->height());
        if (CWnd* wnd = CWnd::FromHandle(widget)) {
            wnd->LayoutWindowBars();
            wnd->GetClientRect(&client);
        }
        return {{WM_SIZE, widget->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED,
                 MAKELPARAM(static_cast<UINT>(client.Width()), static_cast<UINT>(client.Height()))}};
    }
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
            message = right ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK;
        if (message == WM_RBUTTONUP)
            // The context menu is asked for once the right button is up, at the screen point.
            return {{message, MouseFlags(e), PointParam(e->position())},
                    {WM_CONTEXTMENU, reinterpret_cast<WPARAM>(WindowOf(widget)), PointParam(e->globalPosition())}};
        if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN)
            // The window may set its cursor first; the key state follows the buttons.
            return {{WM_SETCURSOR, reinterpret_cast<WPARAM>(WindowOf(widget)), MAKELPARAM(HTCLIENT, message)},
                    {message, MouseFlags(e), PointParam(e->position())}};
        return {{message, MouseFlags(e), PointParam(e->position())}};
    }
    case QEvent::ContextMenu:
        // The menu key (the mouse's request comes with the button's release): position -1, -1.
        if (static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Keyboard)
            return {};
        return {{WM_CONTEXTMENU, reinterpret_cast<WPARAM>(WindowOf(widget)), static_cast<LPARAM>(0xFFFFFFFF)}};
    case QEvent::Wheel: {
        // The turn in the high word (120 per notch), the key flags in the low word, screen position.
        auto* e = static_cast<QWheelEvent*>(event);
        const auto delta = static_cast<UINT>(static_cast<unsigned short>(static_cast<short>(e->angleDelta().y())));
        return {{WM_MOUSEWHEEL, MAKEWPARAM(static_cast<UINT>(KeyFlags(e->modifiers())), delta), PointParam(e->globalPosition())}};
    }
    case QEvent::FocusIn: {
        if (g_lossUntold == widget) {
            g_lossUntold = nullptr;
            return {};
        }
        // The window that lost the focus; the one that gains it when it is lost.
        CWnd* old = g_lastFocus && g_lastFocus != widget ? WindowOf(g_lastFocus) : nullptr;
        g_lastFocus = widget;
        return {{WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0}};
    }
    case QEvent::FocusOut: {
        g_lastFocus = widget;
        if (LossToldLater(static_cast<QFocusEvent*>(event), widget)) {
            g_lossUntold = widget;
            return {};
        }
        QWidget* next = QApplication::focusWidget();
        return {{WM_KILLFOCUS, reinterpret_cast<WPARAM>(next && next != widget ? WindowOf(next) : nullptr), 0}};
    }
    default:
        return {};
    }
}

void RequestDefaultHandling() { g_defaultRequested = true; }

EventHandled SendEventMessages(CWnd* wnd, QWidget* widget, QEvent* event, bool allMessages)
{
    if (event->type() == QEvent::MouseMove) {
        const QPointF at = static_cast<QMouseEvent*>(event)->position();
        wnd->TrackToolTip(CPoint(static_cast<int>(at.x()), static_cast<int>(at.y())));
    }
    const std::vector<EventMessage> messages = MessagesOfEvent(event, widget);
    EventHandled result = messages.empty() ? EventHandled::NoMessage : EventHandled::No;
    for (const EventMessage& m : messages) {
        // A window that does not handle the context-menu request passes it to its parent.
        CWnd* target = wnd;
        if (m.message == WM_CONTEXTMENU)
            while (target && !target->HandlesMessage(m.message))
                target = target->GetParent();
        if (!target || !(allMessages || target->HandlesMessage(m.message)))
            continue;
        target->SendMessage(m.message, m.wParam, m.lParam);
        if (m.message != WM_SETCURSOR && m.message != WM_CONTEXTMENU)
            result = EventHandled::Yes;
    }
    return result;
}

bool MessageBridge::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && event->type() == QEvent::Paint && ControlColorHook())
        ControlColorHook()(widget);
    CWnd* wnd = widget ? CWnd::FromHandle(widget) : nullptr;
    if (!wnd)
        return false;
    const bool outerDefault = g_defaultRequested;
    g_defaultRequested = false;
    const bool handled = SendEventMessages(wnd, widget, event, false) == EventHandled::Yes;
    const bool letControlHandle = !handled || g_defaultRequested;
    g_defaultRequested = outerDefault;
    return !letControlHandle;
}

}  // namespace tav::ui
