/*
 * Turns the Qt events of a frame's main window into messages for the CWnd attached to it, and
 * matching key presses into commands. Keys come through a filter on the whole application,
 * installed for the widget's lifetime, because the focused child would otherwise get them first.
 */
#include "platform/ui/FrameWidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/WindowWidget.h"

namespace tav::ui {

UINT MatchAccelerator(const std::vector<ACCEL>& table, int qtKey, Qt::KeyboardModifiers modifiers)
{
    const unsigned vk = VirtualKeyOf(qtKey);
    if (!vk)
        return 0;
    // All three modifiers must equal the entry's flags, so an entry for Ctrl+S does not match
    // Ctrl+Shift+S. With duplicate entries the first one wins.
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool alt = modifiers & Qt::AltModifier;
    for (const ACCEL& a : table)
        if (a.key == vk && ctrl == ((a.fVirt & FCONTROL) != 0) && shift == ((a.fVirt & FSHIFT) != 0)
            && alt == ((a.fVirt & FALT) != 0))
            return a.cmd;
    return 0;
}

FrameWidget::FrameWidget(QWidget* parent) : QMainWindow(parent) { qApp->installEventFilter(this); }

FrameWidget::~FrameWidget() { qApp->removeEventFilter(this); }

void FrameWidget::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps Qt from closing the window itself; whether it goes is left to the
    // WM_CLOSE handler.
    event->ignore();
    if (CWnd* wnd = CWnd::FromHandle(this))
        wnd->SendMessage(WM_CLOSE);
}

void FrameWidget::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    if (CWnd* wnd = CWnd::FromHandle(this))
        wnd->SendMessage(WM_PAINT);
}

void FrameWidget::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (CWnd* wnd = CWnd::FromHandle(this))
        wnd->SendMessage(WM_SIZE, isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED,
                         MAKELPARAM(static_cast<UINT>(width()), static_cast<UINT>(height())));
}

// Keys pressed in this frame (not in a dialog above it) that match an accelerator run its command
// when something handles that command; other keys go on to the focused window.
bool FrameWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || accelerators.empty())
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter sees the keys of every window in the application, so those of other top-level
    // windows are let through here.
    if (!widget || widget->window() != this || QApplication::activeModalWidget())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const UINT command = MatchAccelerator(accelerators, key->key(), key->modifiers());
    auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(this));
    AFX_CMDHANDLERINFO info;
    if (!command || !frame || !frame->OnCmdMsg(command, CN_COMMAND, nullptr, &info))
        return false;
    // From here the key counts as used, even if the command turns out to be disabled and does not
    // run.
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(command, 0), 0);
    return true;
}

}  // namespace tav::ui
