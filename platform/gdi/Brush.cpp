/*
 * Holds a brush as a LOGBRUSH description plus, for patterns, a borrowed bitmap pointer; the
 * solid, hatch and pattern creators all go through CreateBrushIndirect, which refuses a brush that
 * already exists.
 */
#include "platform/gdi/Brush.h"

#include "platform/gdi/Bitmap.h"

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    LOGBRUSH brush;
    brush.lbStyle = BS_SOLID;
    brush.lbColor = crColor;
    return CreateBrushIndirect(&brush);
}

BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor)
{
    LOGBRUSH brush;
    brush.lbStyle = BS_HATCHED;
    brush.lbColor = crColor;
    brush.lbHatch = static_cast<UINT_PTR>(nIndex);
    return CreateBrushIndirect(&brush);
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    if (!pBitmap || !pBitmap->GetSafeHandle())
        return FALSE;
    LOGBRUSH brush;
    brush.lbStyle = BS_PATTERN;
    if (!CreateBrushIndirect(&brush))
        return FALSE;
    // Set only once the creation has succeeded, so a refused call on an existing brush leaves its
    // pattern as it was.
    m_pPattern = pBitmap;
    return TRUE;
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush)
{
    if (!lpLogBrush || GetSafeHandle())
        return FALSE;
    m_logBrush = *lpLogBrush;
    SetCreated(true);
    return TRUE;
}

int CBrush::GetLogBrush(LOGBRUSH* pLogBrush) const
{
    if (!pLogBrush || !GetSafeHandle())
        return 0;
    *pLogBrush = m_logBrush;
    return static_cast<int>(sizeof(LOGBRUSH));
}

void CBrush::Clear()
{
    m_logBrush = LOGBRUSH{};
    m_pPattern = nullptr;
}
