#include "platform/gdi/PaintDC.h"

#include <QWidget>

#include "platform/gdi/PainterBackend.h"
#include "platform/ui/Wnd.h"

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd)
{
    pWnd->GetClientRect(&m_ps.rcPaint);
    SetBackend(std::make_unique<tav::gdi::PainterBackend>(m_hWnd, [](int index) { return tav::gdi::ScreenCaps(index); }));
}
