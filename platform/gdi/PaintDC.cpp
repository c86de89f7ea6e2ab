/*
 * Sets up drawing for one paint pass of a window: a WindowWidget is painted into its backing
 * image, another widget directly, and rcPaint starts as the client area and narrows to the
 * rectangle being painted.
 */
#include "platform/gdi/PaintDC.h"

#include <QWidget>

#include "platform/gdi/PainterBackend.h"
#include "platform/gdi/RecordingBackend.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WindowWidget.h"

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd)
{
    pWnd->GetClientRect(&m_ps.rcPaint);
    tav::ui::WindowWidget* window = tav::ui::AsWindowWidget(m_hWnd);
    if (!window) {
        SetBackend(std::make_unique<tav::gdi::PainterBackend>(m_hWnd, [](int index) { return tav::gdi::ScreenCaps(index); }));
        return;
    }
    const QRect painting = window->PaintingRect();
    // QRect's right() and bottom() lie inside the rectangle, a RECT's do not: left 10 with width 5
    // has right() 14, so rcPaint.right becomes 15.
    if (!painting.isEmpty())
        m_ps.rcPaint = CRect(painting.left(), painting.top(), painting.right() + 1, painting.bottom() + 1);
    SetBackend(std::make_unique<tav::gdi::PainterBackend>(&window->Backing(), [window](int index) {
        return tav::gdi::ScreenCaps(index, window->width(), window->height());
    }));
}

CPaintDC::~CPaintDC()
{
    SetBackend(std::make_unique<tav::gdi::RecordingBackend>(false));
    // Painted outside a paint message (sent by hand): show it.
    tav::ui::WindowWidget* window = m_hWnd ? tav::ui::AsWindowWidget(m_hWnd) : nullptr;
    if (window && window->PaintingRect().isEmpty())
        window->update();
}
