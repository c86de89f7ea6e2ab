#include "platform/ui/ToolkitWindowMenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <functional>

#include "platform/ui/Menu.h"

namespace tav::ui {
namespace {
constexpr int kMoveStep = 8;  // pixels an arrow key moves the window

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

// The keys of a window being moved: the arrows move it, Enter leaves it there, Escape puts it back,
// a click leaves it where it is; every other key is the move's and goes nowhere.
class MoveByKeys : public QObject {
public:
    explicit MoveByKeys(QWidget& window) : QObject(&window), m_window(window), m_from(window.pos())
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            End();
            return false;
        }
        if (event->type() == QEvent::KeyRelease || event->type() == QEvent::ShortcutOverride)
            return true;
        if (event->type() != QEvent::KeyPress)
            return false;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left: m_window.move(m_window.pos() + QPoint(-kMoveStep, 0)); break;
        case Qt::Key_Right: m_window.move(m_window.pos() + QPoint(kMoveStep, 0)); break;
        case Qt::Key_Up: m_window.move(m_window.pos() + QPoint(0, -kMoveStep)); break;
        case Qt::Key_Down: m_window.move(m_window.pos() + QPoint(0, kMoveStep)); break;
        case Qt::Key_Escape: m_window.move(m_from); End(); break;
        case Qt::Key_Return:
        case Qt::Key_Enter: End(); break;
        default: break;
        }
        return true;
    }

private:
    void End()
    {
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QWidget& m_window;
    QPoint m_from;
};
}  // namespace

void TrackToolkitWindowMenu(QDialog& dialog)
{
    const std::function<void()> close = CloseOf(dialog);
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, SC_MOVE, "&Move");
    menu.AppendMenu(MF_STRING | (close ? 0 : MF_GRAYED), SC_CLOSE, "&Close");
    const QPoint at = dialog.mapToGlobal(QPoint(0, 0));
    const QPointer<QDialog> alive(&dialog);
    const UINT command = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, at.x(), at.y(), nullptr));
    if (!alive)
        return;
    if (command == SC_CLOSE && close)
        close();
    else if (command == SC_MOVE)
        new MoveByKeys(dialog);
}

}  // namespace tav::ui
