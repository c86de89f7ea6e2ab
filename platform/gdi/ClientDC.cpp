/*
 * Lets code draw on a window's backing image outside painting and asks for a repaint at the end.
 */
#include "platform/gdi/ClientDC.h"

#include "platform/gdi/PainterBackend.h"
#include "platform/gdi/RecordingBackend.h"
#include "platform/ui/WindowWidget.h"

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    tav::ui::WindowWidget* window = m_hWnd ? tav::ui::AsWindowWidget(m_hWnd) : nullptr;
    if (window)
        SetBackend(std::make_unique<tav::gdi::PainterBackend>(&window->Backing(), [window](int index) {
            return tav::gdi::ScreenCaps(index, window->width(), window->height());
        }));
}

CClientDC::~CClientDC()
{
    // Replacing the backend ends the drawing on the backing image before the window is asked to
    // show it.
    SetBackend(std::make_unique<tav::gdi::RecordingBackend>(false));
    if (m_hWnd && tav::ui::AsWindowWidget(m_hWnd))
        m_hWnd->update();
}
