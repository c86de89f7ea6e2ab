#include "platform/ui/DialogWidget.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>

#include "platform/ui/QtBridge.h"

namespace tav::ui {
namespace {
void SendCommand(QWidget* dialog, UINT id)
{
    if (CWnd* wnd = CWnd::FromHandle(dialog))
        wnd->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

// A control of the dialog that exists but is disabled takes no key command.
bool IsDisabledControl(QWidget* dialog, UINT id)
{
    for (QWidget* child : dialog->findChildren<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly))
        if (!child->isEnabled())
            return true;
    return false;
}
}  // namespace

DialogWidget::DialogWidget(QWidget* parent) : QDialog(parent) {}

void DialogWidget::reject()
{
    if (!IsDisabledControl(this, IDCANCEL))
        SendCommand(this, IDCANCEL);
}

void DialogWidget::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const UINT id = defaultId ? defaultId : static_cast<UINT>(IDOK);
        if (!IsDisabledControl(this, id))
            SendCommand(this, id);
        break;
    }
    case Qt::Key_Escape:
        reject();
        break;
    default:
        QDialog::keyPressEvent(event);
    }
}

void DialogWidget::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (CWnd* wnd = CWnd::FromHandle(this))
        wnd->SendMessage(WM_CLOSE);
}

// The window menu shows for a click, where the title bar's menu would; the keyboard's request (menu
// key, Shift+F10) that no control took finds no title bar there and shows nothing.
void DialogWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->reason() == QContextMenuEvent::Keyboard)
        return;
    if (CWnd* wnd = CWnd::FromHandle(this))
        wnd->TrackSystemMenu(MAKELPARAM(event->globalPos().x(), event->globalPos().y()));
}

}  // namespace tav::ui
