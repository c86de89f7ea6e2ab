/*
 * Stores a pen as a LOGPEN; both ways of creating it end in CreatePenIndirect, which refuses a
 * null description or an already created pen and leaves the pen unchanged.
 */
#include "platform/gdi/Pen.h"

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    LOGPEN pen;
    pen.lopnStyle = static_cast<UINT>(nPenStyle);
    pen.lopnWidth.x = nWidth;
    pen.lopnColor = crColor;
    return CreatePenIndirect(&pen);
}

BOOL CPen::CreatePenIndirect(const LOGPEN* lpLogPen)
{
    if (!lpLogPen || GetSafeHandle())
        return FALSE;
    m_logPen = *lpLogPen;
    SetCreated(true);
    return TRUE;
}

int CPen::GetLogPen(LOGPEN* pLogPen) const
{
    if (!pLogPen || !GetSafeHandle())
        return 0;
    *pLogPen = m_logPen;
    return static_cast<int>(sizeof(LOGPEN));
}
