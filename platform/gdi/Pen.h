/*
 * Holds the pen's description by value, so GetLogPen hands out a copy and changing that copy does
 * not alter the pen.
 */
#pragma once
// CPen: a line style, width and colour.
#include "platform/gdi/GdiObject.h"

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }

    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    BOOL CreatePenIndirect(const LOGPEN* lpLogPen);
    int GetLogPen(LOGPEN* pLogPen) const;

private:
    void Clear() override { m_logPen = LOGPEN{}; }
    LOGPEN m_logPen;
};
