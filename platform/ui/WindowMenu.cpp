/*
 * Builds a window menu from style bits, grays its items by the window's state, and moves or sizes
 * a window from the keyboard. The keyboard part is a FrameByKeys object that filters the whole
 * application's events from its creation until Enter, Escape or a mouse press, then deletes
 * itself. MoveByKeys and SizeByKeys therefore return at once, while the move goes on in later
 * events.
 */
#include "platform/ui/WindowMenu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/ui/Menu.h"

namespace tav::ui {
namespace {
constexpr int kStep = 8;  // pixels an arrow key moves the window or its border

// The keys of a window being moved or sized, read before any window sees them.
class FrameByKeys : public QObject {
public:
    // The window is also the QObject parent, so a window destroyed in the middle of a move takes
    // the filter with it.
    FrameByKeys(QWidget& window, bool size) : QObject(&window), m_window(window), m_size(size), m_from(window.geometry()), m_fromPos(window.pos())
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The press is passed on, so the click that ends the move still reaches its target.
        if (event->type() == QEvent::MouseButtonPress) {
            End();
            return false;
        }
        if (event->type() == QEvent::KeyRelease || event->type() == QEvent::ShortcutOverride)
            return true;
        if (event->type() != QEvent::KeyPress)
            return false;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left: Step(-1, 0); break;
        case Qt::Key_Right: Step(1, 0); break;
        case Qt::Key_Up: Step(0, -1); break;
        case Qt::Key_Down: Step(0, 1); break;
        case Qt::Key_Escape: PutBack(); End(); break;
        case Qt::Key_Return:
        case Qt::Key_Enter: End(); break;
        default: break;
        }
        return true;
    }

private:
    void Step(int dx, int dy)
    {
        if (!m_size) {
            m_window.move(m_window.pos() + QPoint(dx, dy) * kStep);
            return;
        }
        // With the right border picked, a right arrow adds 8 to the right edge and the left edge
        // stays, so the window grows by 8 pixels.
        QRect rect = m_window.geometry();
        if (dx && !Picks(m_horizontal, dx))
            (m_horizontal < 0 ? rect.setLeft(rect.left() + dx * kStep) : rect.setRight(rect.right() + dx * kStep));
        if (dy && !Picks(m_vertical, dy))
            (m_vertical < 0 ? rect.setTop(rect.top() + dy * kStep) : rect.setBottom(rect.bottom() + dy * kStep));
        m_window.setGeometry(rect);
    }

    // The first arrow of a direction picks the border on its side.
    static bool Picks(int& border, int direction)
    {
        // True just for the arrow that makes the choice, so that press moves nothing. After Right
        // has picked the right border, Left pulls that same border inwards.
        if (border)
            return false;
        border = direction;
        return true;
    }

    void PutBack()
    {
        // For a top-level window pos counts the frame and geometry does not, so each kind of
        // change is undone with the value that matches its setter.
        if (m_size)
            m_window.setGeometry(m_from);
        else
            m_window.move(m_fromPos);
    }

    void End()
    {
        qApp->removeEventFilter(this);
        // Deferred, because End runs inside this object's own eventFilter.
        deleteLater();
    }

    QWidget& m_window;
    const bool m_size;
    const QRect m_from;
    const QPoint m_fromPos;
    int m_horizontal = 0;  // the border the arrows move: -1 left or top, 1 right or bottom, 0 none yet
    int m_vertical = 0;
};

void Enable(CMenu& menu, UINT command, bool enabled) { menu.EnableMenuItem(command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED)); }
}  // namespace

void AppendWindowMenuItems(CMenu& menu, DWORD style)
{
    // Either box brings in Restore, Minimize and Maximize together; the one the style lacks is
    // grayed by ShowWindowMenuState.
    const bool boxes = (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
    if (boxes)
        menu.AppendMenu(MF_STRING, SC_RESTORE, "&Restore");
    menu.AppendMenu(MF_STRING, SC_MOVE, "&Move");
    if (boxes || (style & WS_THICKFRAME))
        menu.AppendMenu(MF_STRING, SC_SIZE, "&Size");
    if (boxes) {
        menu.AppendMenu(MF_STRING, SC_MINIMIZE, "Mi&nimize");
        menu.AppendMenu(MF_STRING, SC_MAXIMIZE, "Ma&ximize");
        menu.AppendMenu(MF_SEPARATOR);
    }
    menu.AppendMenu(MF_STRING, SC_CLOSE, "&Close");
}

void ShowWindowMenuState(CMenu& menu, DWORD style, const QWidget& window)
{
    const bool minimized = window.isMinimized();
    const bool maximized = window.isMaximized();
    Enable(menu, SC_RESTORE, minimized || maximized);
    // A minimized window can still be moved, but not sized.
    Enable(menu, SC_MOVE, !maximized);
    Enable(menu, SC_SIZE, (style & WS_THICKFRAME) && !minimized && !maximized);
    Enable(menu, SC_MINIMIZE, (style & WS_MINIMIZEBOX) && !minimized);
    Enable(menu, SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) && !maximized);
}

void MoveByKeys(QWidget& window) { new FrameByKeys(window, false); }

void SizeByKeys(QWidget& window) { new FrameByKeys(window, true); }

}  // namespace tav::ui
