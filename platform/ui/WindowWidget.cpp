#include "platform/ui/WindowWidget.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "platform/ui/EventMessages.h"
#include "platform/ui/QtBridge.h"

namespace tav::ui {

WindowWidget::WindowWidget(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

namespace {
bool IsTabKey(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}
}  // namespace

bool WindowWidget::event(QEvent* event)
{
    CWnd* wnd = CWnd::FromHandle(this);
    // Tab moves the focus on, unless the window wants all keys (WM_GETDLGCODE).
    if (IsTabKey(event) && !(wnd && (wnd->SendMessage(WM_GETDLGCODE) & (DLGC_WANTALLKEYS | DLGC_WANTTAB))))
        return QWidget::event(event);
    const std::vector<EventMessage> messages = wnd ? MessagesOfEvent(event, this) : std::vector<EventMessage>();
    for (const EventMessage& m : messages)
        wnd->SendMessage(m.message, m.wParam, m.lParam);
    return messages.empty() ? QWidget::event(event) : true;
}

void WindowWidget::closeEvent(QCloseEvent* e)
{
    e->ignore();
    if (CWnd* wnd = CWnd::FromHandle(this))
        wnd->SendMessage(WM_CLOSE);
}

}  // namespace tav::ui
