#pragma once
// CRgn: a region, a set of pixels made of rectangles (exclusive of right and bottom), combined
// with the others by intersection, union, difference and exclusive or.
#include <vector>

#include "platform/gdi/GdiObject.h"

class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    BOOL CreateRectRgnIndirect(LPCRECT lpRect);
    void SetRectRgn(int x1, int y1, int x2, int y2);
    // This region becomes a combined with b (b unused by RGN_COPY); the result's kind, RGN_ERROR
    // when a region is empty-handed.
    int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode);
    int OffsetRgn(int x, int y);
    BOOL PtInRegion(int x, int y) const;
    BOOL RectInRegion(LPCRECT lpRect) const;
    int GetRgnBox(LPRECT lpRect) const;

    // Layer internals: the disjoint rectangles of the region.
    const std::vector<RECT>& Rects() const { return m_rects; }
    void SetRects(std::vector<RECT> rects);
    // NULLREGION, SIMPLEREGION or COMPLEXREGION for a set of disjoint rectangles.
    static int KindOf(const std::vector<RECT>& rects);

protected:
    void Clear() override { m_rects.clear(); }

private:
    std::vector<RECT> m_rects;
};

namespace tav::gdi {
// Region algebra on sets of disjoint rectangles.
std::vector<RECT> CombineRects(const std::vector<RECT>& a, const std::vector<RECT>& b, int nCombineMode);
}  // namespace tav::gdi
