/*
 * Keeps one current cursor for the whole program and applies it to a Qt widget when it changes.
 * The handles are not objects: each is a small integer cast to a pointer, which ShapeOf turns into
 * a Qt shape.
 */
#include "platform/ui/Cursor.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

namespace {
HCURSOR& Current()
{
    static HCURSOR current = IDC_ARROW;
    return current;
}

Qt::CursorShape ShapeOf(HCURSOR cursor)
{
    const auto id = reinterpret_cast<UINT_PTR>(cursor);
    switch (id) {
    case 32513: return Qt::IBeamCursor;
    case 32514: return Qt::WaitCursor;
    case 32515: return Qt::CrossCursor;
    case 32642: return Qt::SizeFDiagCursor;
    case 32643: return Qt::SizeBDiagCursor;
    case 32644: return Qt::SizeHorCursor;
    case 32645: return Qt::SizeVerCursor;
    case 32649: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
    }
}
}  // namespace

HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) { return lpszCursorName ? lpszCursorName : IDC_ARROW; }

HCURSOR SetCursor(HCURSOR hCursor)
{
    const HCURSOR old = Current();
    Current() = hCursor;
    // The grabber comes first because it keeps receiving mouse events even while the pointer is
    // over another widget.
    QWidget* target = QWidget::mouseGrabber();
    if (!target)
        target = QApplication::widgetAt(QCursor::pos());
    if (target)
        target->setCursor(ShapeOf(hCursor));
    return old;
}

BOOL GetCursorPos(LPPOINT lpPoint)
{
    const QPoint at = QCursor::pos();
    lpPoint->x = at.x();
    lpPoint->y = at.y();
    return TRUE;
}
