#pragma once
// COffscreenDC: draws a window's paint into a memory bitmap the size of the area and copies it to
// the screen when it goes, so the window does not flicker; on a printer it draws directly.
#include "platform/gdi/Afxgdi.h"

class COffscreenDC {
public:
    COffscreenDC(CDC* pDC, const RECT& rect);
    ~COffscreenDC();
    COffscreenDC(const COffscreenDC&) = delete;
    COffscreenDC& operator=(const COffscreenDC&) = delete;

    // The DC to draw on, in the coordinates of pDC.
    CDC* operator->() { return m_bOffscreen ? &m_memDC : m_pDC; }
    operator CDC*() { return operator->(); }

private:
    CDC* m_pDC;
    CRect m_rect;
    bool m_bOffscreen;
    CDC m_memDC;
    CBitmap m_bitmap;
};
