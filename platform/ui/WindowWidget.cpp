#include "platform/ui/WindowWidget.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/ui/QtBridge.h"

namespace tav::ui {
namespace {
CWnd* Owner(QWidget* w) { return CWnd::FromHandle(w); }

LPARAM PointParam(const QPointF& p)
{
    return MAKELPARAM(static_cast<UINT>(static_cast<short>(p.x())), static_cast<UINT>(static_cast<short>(p.y())));
}

WPARAM MouseFlags(const QMouseEvent* e)
{
    WPARAM flags = 0;
    if (e->buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
    if (e->buttons() & Qt::RightButton) flags |= MK_RBUTTON;
    if (e->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

// Sends a message to the window object; false when the widget has none.
bool Send(QWidget* w, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    CWnd* wnd = Owner(w);
    if (!wnd)
        return false;
    wnd->SendMessage(message, wParam, lParam);
    return true;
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

WindowWidget::WindowWidget(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

void WindowWidget::paintEvent(QPaintEvent*) { Send(this, WM_PAINT); }

void WindowWidget::resizeEvent(QResizeEvent*)
{
    Send(this, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<UINT>(width()), static_cast<UINT>(height())));
}

void WindowWidget::keyPressEvent(QKeyEvent* e)
{
    const unsigned vk = VirtualKeyOf(e->key());
    const LPARAM repeat = e->isAutoRepeat() ? (1 | (1 << 30)) : 1;
    if (vk)
        Send(this, WM_KEYDOWN, vk, repeat);
    const QString text = e->text();
    if (!text.isEmpty() && text[0].isPrint())
        Send(this, WM_CHAR, text[0].unicode(), repeat);
}

void WindowWidget::keyReleaseEvent(QKeyEvent* e)
{
    if (const unsigned vk = VirtualKeyOf(e->key()))
        Send(this, WM_KEYUP, vk, 1);
}

void WindowWidget::mousePressEvent(QMouseEvent* e)
{
    Send(this, e->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, MouseFlags(e), PointParam(e->position()));
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* e)
{
    Send(this, e->button() == Qt::RightButton ? WM_RBUTTONUP : WM_LBUTTONUP, MouseFlags(e), PointParam(e->position()));
}

void WindowWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    Send(this, WM_LBUTTONDBLCLK, MouseFlags(e), PointParam(e->position()));
}

void WindowWidget::mouseMoveEvent(QMouseEvent* e) { Send(this, WM_MOUSEMOVE, MouseFlags(e), PointParam(e->position())); }

void WindowWidget::focusInEvent(QFocusEvent*) { Send(this, WM_SETFOCUS); }
void WindowWidget::focusOutEvent(QFocusEvent*) { Send(this, WM_KILLFOCUS); }

void WindowWidget::closeEvent(QCloseEvent* e)
{
    e->ignore();
    Send(this, WM_CLOSE);
}

// A window that wants all keys (WM_GETDLGCODE) receives Tab itself.
bool WindowWidget::focusNextPrevChild(bool next)
{
    CWnd* wnd = Owner(this);
    if (wnd && (wnd->SendMessage(WM_GETDLGCODE) & (DLGC_WANTALLKEYS | DLGC_WANTTAB)))
        return false;
    return QWidget::focusNextPrevChild(next);
}

}  // namespace tav::ui
