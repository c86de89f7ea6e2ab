/*
 * Runs a Qt widget as a message-driven window whose pixels live in an image. Events become
 * messages to the bound CWnd; a paint event first lets that window draw its pending area into the
 * image, then copies the image to the screen. Invalidate and Validate keep the two regions from
 * which the next WM_PAINT area is worked out.
 */
#include "platform/ui/WindowWidget.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

#include "platform/ui/EventMessages.h"
#include "platform/ui/QtBridge.h"

namespace tav::ui {

WindowWidget::WindowWidget(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage& WindowWidget::Backing()
{
    // The image grows but does not shrink: a window going from 300x200 to 100x100 keeps the larger
    // image. At least one pixel is kept, so that a painter can be opened on it.
    const QSize need = size().expandedTo(QSize(1, 1));
    if (m_backing.width() < need.width() || m_backing.height() < need.height()) {
        QImage grown(need.expandedTo(m_backing.size()), QImage::Format_RGB32);
        grown.fill(palette().color(QPalette::Window));
        if (!m_backing.isNull()) {
            QPainter painter(&grown);
            painter.drawImage(0, 0, m_backing);
        }
        m_backing = std::move(grown);
    }
    return m_backing;
}

QRegion WindowWidget::ScrollBacking(int dx, int dy, const QRect& area)
{
    QImage& image = Backing();
    const QRect target = area.translated(dx, dy).intersected(area);
    if (!target.isEmpty()) {
        // Copied out first, since source and target may overlap. For an area of x 0 to 99 and dx
        // of -10, pixels 10 to 99 land on 0 to 89, and 90 to 99 are returned as uncovered.
        const QImage moved = image.copy(target.translated(-dx, -dy));
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(target.topLeft(), moved);
    }
    update(area);
    return QRegion(area).subtracted(QRegion(target));
}

void WindowWidget::Invalidate(const QRegion& area)
{
    m_pending += area.intersected(rect());
    m_valid -= area;
    update(area.boundingRect());
}

void WindowWidget::Validate(const QRegion& area)
{
    m_pending -= area;
    m_valid += area.intersected(rect());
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

// The pending area is painted by the window object into the image, then the image is shown.
void WindowWidget::Paint(QEvent* event)
{
    auto* paint = static_cast<QPaintEvent*>(event);
    m_painting = PendingUpdate().intersected(paint->region() + m_pending).boundingRect();
    if (CWnd* wnd = CWnd::FromHandle(this); wnd && !m_painting.isEmpty()) {
        // Validated before the message, so that an area the paint handler invalidates stays
        // pending for the next paint.
        Validate(m_painting);
        wnd->SendMessage(WM_PAINT);
    }
    m_painting = QRect();
    QPainter painter(this);
    const QRect shown = paint->rect().united(m_painting);
    painter.drawImage(shown, Backing(), shown);
}

bool WindowWidget::event(QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        Paint(event);
        return true;
    }
    CWnd* wnd = CWnd::FromHandle(this);
    // Tab moves the focus on, unless the window wants all keys (WM_GETDLGCODE).
    if (IsTabKey(event) && !(wnd && (wnd->SendMessage(WM_GETDLGCODE) & (DLGC_WANTALLKEYS | DLGC_WANTTAB))))
        return QWidget::event(event);
    if (!wnd || SendEventMessages(wnd, this, event, true) == EventHandled::NoMessage)
        return QWidget::event(event);
    return true;
}

void WindowWidget::closeEvent(QCloseEvent* e)
{
    // Ignored, so that Qt does not hide the widget itself; the window's answer to WM_CLOSE
    // decides.
    e->ignore();
    if (CWnd* wnd = CWnd::FromHandle(this))
        wnd->SendMessage(WM_CLOSE);
}

}  // namespace tav::ui
