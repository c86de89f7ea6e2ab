#pragma once
// CBrush: a solid, hatched, pattern or hollow fill.
#include "platform/gdi/GdiObject.h"
#include "platform/ui/AfxConst.h"

class CBitmap;

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }

    BOOL CreateSolidBrush(COLORREF crColor);
    BOOL CreateHatchBrush(int nIndex, COLORREF crColor);
    // The brush repeats the bitmap; the bitmap must outlive the brush.
    BOOL CreatePatternBrush(CBitmap* pBitmap);
    BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush);
    int GetLogBrush(LOGBRUSH* pLogBrush) const;
    CBitmap* GetPattern() const { return m_pPattern; }
    operator HBRUSH() const { return GetSafeHandle() ? const_cast<CBrush*>(this) : nullptr; }

private:
    void Clear() override;
    LOGBRUSH m_logBrush;
    CBitmap* m_pPattern = nullptr;
};
