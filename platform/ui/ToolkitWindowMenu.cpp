#include "platform/ui/ToolkitWindowMenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <functional>

#include "platform/ui/Menu.h"
#include "platform/ui/WindowMenu.h"

namespace tav::ui {
namespace {
// The style of the boxes and choosers: a dialog frame with a window menu and no minimize box.
constexpr DWORD kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// What Close does: the box's Escape button clicked, the chooser cancelled; none for a box that Escape
// does not answer.
std::function<void()> CloseOf(QDialog& dialog)
{
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        QPointer<QAbstractButton> escape = box->escapeButton();
        if (!escape)
            return nullptr;
        return [escape] {
            if (escape)
                escape->click();
        };
    }
    QPointer<QDialog> chooser(&dialog);
    return [chooser] {
        if (chooser)
            chooser->reject();
    };
}
}  // namespace

void TrackToolkitWindowMenu(QDialog& dialog)
{
    const std::function<void()> close = CloseOf(dialog);
    CMenu menu;
    menu.CreatePopupMenu();
    AppendWindowMenuItems(menu, kBoxStyle);
    if (!close)
        menu.EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    const QPoint at = dialog.mapToGlobal(QPoint(0, 0));
    const QPointer<QDialog> alive(&dialog);
    const UINT command = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, at.x(), at.y(), nullptr));
    if (!alive)
        return;
    if (command == SC_CLOSE && close)
        close();
    else if (command == SC_MOVE)
        MoveByKeys(dialog);
}

}  // namespace tav::ui
