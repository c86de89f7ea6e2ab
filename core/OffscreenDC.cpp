/*
 * Unless pDC is printing, drawing reaches it only when the destructor runs, so pDC must outlive
 * this object.
 */
#include "core/OffscreenDC.h"

COffscreenDC::COffscreenDC(CDC* pDC, const RECT& rect) : m_pDC(pDC), m_rect(rect), m_bOffscreen(!pDC->IsPrinting())
{
    if (!m_bOffscreen)
        return;
    m_memDC.CreateCompatibleDC(pDC);
    m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height());
    m_memDC.SelectObject(&m_bitmap);
    // Lets callers keep pDC's coordinates: for an area at (30, 40), that point falls on bitmap
    // pixel (0, 0).
    m_memDC.SetWindowOrg(m_rect.left, m_rect.top);
}

COffscreenDC::~COffscreenDC()
{
    if (m_bOffscreen)
        m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), &m_memDC, m_rect.left, m_rect.top, SRCCOPY);
}
