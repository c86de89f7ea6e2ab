#include "platform/ui/SystemValues.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <optional>
#include <utility>

#include "platform/ui/EventMessages.h"
#include "platform/ui/LockKeys.h"

namespace {
std::function<bool(int)>& KeySource()
{
    static std::function<bool(int)> source;
    return source;
}

std::function<bool(int)>& LockSource()
{
    static std::function<bool(int)> source;
    return source;
}

// The modifiers and buttons that came with the input event being handled, as Windows keeps them with
// the message taken from the queue: a key read after the Ctrl that came with it was let go still
// comes with Ctrl.
struct InputState {
    Qt::KeyboardModifiers modifiers;
    Qt::MouseButtons buttons;
};
std::optional<InputState>& Seen()
{
    static std::optional<InputState> seen;
    return seen;
}

// A modifier key's own press already holds it, its release no longer does.
Qt::KeyboardModifiers WithOwnModifier(const QKeyEvent* e)
{
    Qt::KeyboardModifier own = Qt::NoModifier;
    switch (e->key()) {
    case Qt::Key_Shift: own = Qt::ShiftModifier; break;
    case Qt::Key_Control: own = Qt::ControlModifier; break;
    case Qt::Key_Alt: own = Qt::AltModifier; break;
    default: return e->modifiers();
    }
    return e->type() == QEvent::KeyRelease ? e->modifiers() & ~own : e->modifiers() | own;
}

// The last press: its time, and whether a control has had it.
struct Press {
    ulong time = 0;
    bool reachedControl = false;
};
std::optional<Press>& LastPress()
{
    static std::optional<Press> press;
    return press;
}

// The click a modal window took: the press that opened it (by its time) and the release that follows.
// The press may still be on its way to its control (the window's focus moved first, which opened the
// box), and a click answering the box may come meanwhile.
struct TakenClick {
    ulong pressTime = 0;
    Qt::MouseButton button = Qt::NoButton;
    bool pressDone = false;  // the press has reached its control or been kept from it
    bool otherDown = false;  // another click is held meanwhile: the next release is its own
};
std::optional<TakenClick>& Taken()
{
    static std::optional<TakenClick> taken;
    return taken;
}

// Whether a control's mouse event belongs to the click a modal window took; it goes no further.
bool TakenByModal(QEvent* event)
{
    const auto* e = static_cast<QMouseEvent*>(event);
    if (!Taken()) {
        if (event->type() == QEvent::MouseButtonPress && LastPress() && e->timestamp() == LastPress()->time)
            LastPress()->reachedControl = true;
        return false;
    }
    TakenClick& taken = *Taken();
    if (e->button() != taken.button)
        return false;
    if (event->type() == QEvent::MouseButtonRelease) {
        if (std::exchange(taken.otherDown, false))
            return false;
        Taken().reset();
        return true;
    }
    if (e->timestamp() == taken.pressTime) {
        taken.pressDone = true;
        return true;
    }
    if (!taken.pressDone) {
        taken.otherDown = true;
        return false;
    }
    Taken().reset();  // a new click: the taken one was let go where it could not be seen
    return false;
}

// A press comes to a window; a taken click whose press is done is over (its release went where it
// could not be seen).
void NewPress(ulong time)
{
    LastPress() = Press{time, false};
    if (Taken() && Taken()->pressDone)
        Taken().reset();
}

bool IsMouseClick(const QEvent* event)
{
    const QEvent::Type type = event->type();
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick;
}

class InputStateWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        // A click comes to its window first, then to the control under it.
        if (event->type() == QEvent::MouseButtonPress && receiver->isWindowType())
            NewPress(static_cast<QMouseEvent*>(event)->timestamp());
        if (IsMouseClick(event) && receiver->isWidgetType() && TakenByModal(event))
            return true;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            Seen() = InputState{WithOwnModifier(static_cast<QKeyEvent*>(event)), Seen() ? Seen()->buttons : Qt::NoButton};
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            const auto* e = static_cast<QMouseEvent*>(event);
            Seen() = InputState{e->modifiers(), e->buttons()};
            break;
        }
        default: break;
        }
        return false;
    }
};

bool IsLockKey(unsigned vk) { return vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL; }

// A lock key's state from the test's source, the display, or the presses seen; another key's toggle
// state from the presses seen.
bool IsToggled(unsigned vk)
{
    if (!IsLockKey(vk))
        return tav::ui::IsKeyToggled(vk);
    if (LockSource())
        return LockSource()(static_cast<int>(vk));
    return tav::ui::SystemLockKeyOn(vk).value_or(tav::ui::IsKeyToggled(vk));
}

std::shared_ptr<tav::ui::SystemValuesService>& Service()
{
    static std::shared_ptr<tav::ui::SystemValuesService> service = std::make_shared<tav::ui::SystemValuesService>();
    return service;
}

COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

int Style(QStyle::PixelMetric metric) { return QApplication::style()->pixelMetric(metric); }
}  // namespace

namespace tav::ui {

COLORREF SystemValuesService::Color(int nIndex) const
{
    const QPalette palette = QApplication::palette();
    switch (nIndex) {
    case COLOR_WINDOW: return FromQColor(palette.color(QPalette::Base));
    case COLOR_WINDOWTEXT: return FromQColor(palette.color(QPalette::Text));
    case COLOR_HIGHLIGHT: return FromQColor(palette.color(QPalette::Highlight));
    case COLOR_HIGHLIGHTTEXT: return FromQColor(palette.color(QPalette::HighlightedText));
    case COLOR_BTNFACE: return FromQColor(palette.color(QPalette::Button));
    case COLOR_BTNSHADOW: return FromQColor(palette.color(QPalette::Dark));
    case COLOR_BTNHIGHLIGHT: return FromQColor(palette.color(QPalette::Light));
    case COLOR_BTNTEXT: return FromQColor(palette.color(QPalette::ButtonText));
    case COLOR_GRAYTEXT: return FromQColor(palette.color(QPalette::Disabled, QPalette::Text));
    case COLOR_INFOBK: return FromQColor(palette.color(QPalette::ToolTipBase));
    case COLOR_INFOTEXT: return FromQColor(palette.color(QPalette::ToolTipText));
    case COLOR_3DDKSHADOW: return FromQColor(palette.color(QPalette::Shadow));
    case COLOR_3DLIGHT: return FromQColor(palette.color(QPalette::Midlight));
    default: return RGB(0, 0, 0);
    }
}

int SystemValuesService::Metric(int nIndex) const
{
    QScreen* screen = QGuiApplication::primaryScreen();
    switch (nIndex) {
    case SM_CXSCREEN: return screen ? screen->geometry().width() : 0;
    case SM_CYSCREEN: return screen ? screen->geometry().height() : 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return Style(QStyle::PM_ScrollBarExtent);
    // The arrow buttons of a scroll bar are square.
    case SM_CYVSCROLL:
    case SM_CXHSCROLL: return Style(QStyle::PM_ScrollBarExtent);
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return Style(QStyle::PM_ScrollBarSliderMin);
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXEDGE:
    case SM_CYEDGE: return std::max(2, Style(QStyle::PM_DefaultFrameWidth));
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 2 * QApplication::startDragDistance();
    case SM_CYMENU: return QFontMetrics(QApplication::font()).height() + 8;
    case SM_CYCAPTION: return Style(QStyle::PM_TitleBarHeight);
    default: return 0;
    }
}

void SetSystemValuesService(std::shared_ptr<SystemValuesService> service)
{
    Service() = service ? std::move(service) : std::make_shared<SystemValuesService>();
}

void SetKeyStateSource(std::function<bool(int)> isDown) { KeySource() = std::move(isDown); }

void SetLockKeySource(std::function<bool(int)> isOn) { LockSource() = std::move(isOn); }

void WatchInputState() { qApp->installEventFilter(new InputStateWatch(qApp)); }

void TakeHeldClick()
{
    const Qt::MouseButtons held = QGuiApplication::mouseButtons();
    if (held == Qt::NoButton || !LastPress())
        return;
    const Qt::MouseButton button = held & Qt::LeftButton ? Qt::LeftButton : held & Qt::RightButton ? Qt::RightButton : Qt::MiddleButton;
    Taken() = TakenClick{LastPress()->time, button, LastPress()->reachedControl, false};
}

}  // namespace tav::ui

COLORREF GetSysColor(int nIndex) { return Service()->Color(nIndex); }
int GetSystemMetrics(int nIndex) { return Service()->Metric(nIndex); }

short GetKeyState(int nVirtKey)
{
    const auto vk = static_cast<unsigned>(nVirtKey);
    bool down = false;
    if (KeySource()) {
        down = KeySource()(nVirtKey);
    } else {
        const Qt::KeyboardModifiers modifiers = Seen() ? Seen()->modifiers : QGuiApplication::queryKeyboardModifiers();
        const Qt::MouseButtons buttons = Seen() ? Seen()->buttons : QGuiApplication::mouseButtons();
        switch (vk) {
        case VK_SHIFT: down = modifiers & Qt::ShiftModifier; break;
        case VK_CONTROL: down = modifiers & Qt::ControlModifier; break;
        case VK_MENU: down = modifiers & Qt::AltModifier; break;
        case VK_LBUTTON: down = buttons & Qt::LeftButton; break;
        case VK_RBUTTON: down = buttons & Qt::RightButton; break;
        default: down = tav::ui::IsKeyDown(vk); break;
        }
    }
    return static_cast<short>((down ? 0x8000 : 0) | (IsToggled(vk) ? 1 : 0));
}
