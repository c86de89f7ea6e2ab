/*
 * Does region algebra on lists of RECTs by converting them to QRegion, combining there and
 * converting back. SetRects passes every new list through CombineRects, so m_rects holds disjoint,
 * non-empty rectangles, and KindOf can judge a region by their number alone.
 */
#include "platform/gdi/Rgn.h"

#include <QRegion>

namespace tav::gdi {
namespace {
QRegion ToRegion(const std::vector<RECT>& rects)
{
    QRegion region;
    for (const RECT& r : rects)
        if (r.right > r.left && r.bottom > r.top)
            region += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    return region;
}

std::vector<RECT> FromRegion(const QRegion& region)
{
    std::vector<RECT> rects;
    // Built from the width because QRect's right() is inclusive: left 0 and width 10 have right()
    // 9, while the RECT needs 10.
    for (const QRect& r : region)
        rects.push_back(RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    return rects;
}
}  // namespace

std::vector<RECT> CombineRects(const std::vector<RECT>& a, const std::vector<RECT>& b, int nCombineMode)
{
    const QRegion ra = ToRegion(a), rb = ToRegion(b);
    switch (nCombineMode) {
    case RGN_AND: return FromRegion(ra & rb);
    case RGN_OR: return FromRegion(ra | rb);
    case RGN_XOR: return FromRegion(ra ^ rb);
    case RGN_DIFF: return FromRegion(ra - rb);
    // RGN_COPY ends here, as does an unknown mode: a comes back normalised and b is ignored.
    default: return FromRegion(ra);
    }
}
}  // namespace tav::gdi

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2)
{
    SetRectRgn(x1, y1, x2, y2);
    return TRUE;
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect)
{
    return CreateRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

void CRgn::SetRectRgn(int x1, int y1, int x2, int y2)
{
    // Corners may come in either order: (10, 8, 2, 3) is stored as left 2, top 3, right 10, bottom
    // 8.
    SetRects({RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)}});
}

void CRgn::SetRects(std::vector<RECT> rects)
{
    m_rects = tav::gdi::CombineRects(rects, {}, RGN_COPY);
    SetCreated(true);
}

int CRgn::KindOf(const std::vector<RECT>& rects)
{
    return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
{
    if (!pRgn1 || !pRgn1->GetSafeHandle() || (nCombineMode != RGN_COPY && (!pRgn2 || !pRgn2->GetSafeHandle())))
        return RGN_ERROR;
    // The result is a new list before SetRects replaces m_rects, so this region may itself be one
    // of the operands.
    SetRects(tav::gdi::CombineRects(pRgn1->m_rects, nCombineMode == RGN_COPY ? std::vector<RECT>{} : pRgn2->m_rects,
                                    nCombineMode));
    return KindOf(m_rects);
}

int CRgn::OffsetRgn(int x, int y)
{
    // Moving all rectangles alike keeps them disjoint, so no new pass through QRegion is needed.
    for (RECT& r : m_rects) {
        r.left += x;
        r.right += x;
        r.top += y;
        r.bottom += y;
    }
    return KindOf(m_rects);
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    for (const RECT& r : m_rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return TRUE;
    return FALSE;
}

BOOL CRgn::RectInRegion(LPCRECT lpRect) const
{
    return !tav::gdi::CombineRects(m_rects, {*lpRect}, RGN_AND).empty();
}

int CRgn::GetRgnBox(LPRECT lpRect) const
{
    RECT box{0, 0, 0, 0};
    for (size_t i = 0; i < m_rects.size(); ++i) {
        const RECT& r = m_rects[i];
        // The first rectangle replaces the zero box; otherwise a region from 5,5 to 9,9 would get
        // bounds starting at 0,0.
        box = i == 0 ? r
                     : RECT{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                            std::max(box.bottom, r.bottom)};
    }
    *lpRect = box;
    return KindOf(m_rects);
}
