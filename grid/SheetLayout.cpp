/*
 * Decides which bars take room, then cuts the client area into rectangles that share their edges.
 * The order matters: the columns are tested first, because the horizontal bar's height must be
 * gone from availH before the rows are tested.
 */
#include "grid/SheetLayout.h"

#include <algorithm>

#include "grid/SheetGridState.h"

namespace {
// True when the sizes of the count items add up to no more than the room.
template <class Size>
bool Fits(int room, int count, const Size& size)
{
    long sum = 0;
    for (int i = 0; i < count; ++i) {
        sum += size(i);
        if (sum > room)
            return false;
    }
    return true;
}
}  // namespace

SheetLayout ComputeSheetLayout(const CSheetGridState& s, int cw, int ch)
{
    int W = s.m_nVScrollWidth, H = s.m_nHScrollHeight, T = s.m_nTabBarWidth;
    int availW = cw - s.m_nSideHeadingWidth, availH = ch - s.m_nTopHeadingHeight;
    const auto colsFit = [&] { return Fits(availW, s.m_nColCount, [&s](int c) { return s.ColWidth(c); }); };
    const auto rowsFit = [&] {
        if (!s.m_pRowHeights)
            return static_cast<long>(s.m_nRowCount) * s.m_nDefRowHeight <= availH;
        return Fits(availH, s.m_nRowCount, [&s](int r) { return s.RowHeight(r); });
    };
    const bool tabs = T > 0;
    const bool columnsFit = colsFit();
    if (tabs || !columnsFit)
        availH -= H;
    const bool rowsFitNow = rowsFit();
    if (!rowsFitNow)
        availW -= W;
    if (columnsFit && !tabs)
        H = 0;
    if (rowsFitNow)
        W = 0;
    if (tabs) {
        // The vertical bar may have narrowed availW since the first test. If the columns no longer
        // fit, the vertical bar's width is reserved even when the rows fit.
        if (!colsFit()) {
            if (W == 0) {
                W = s.m_nVScrollWidth;
                availW -= W;
            }
            T = std::min(T, cw - W);
        } else {
            // Reaches past the right edge, which leaves the horizontal bar empty: with cw = 400, T
            // is 406 and hScroll runs from 406 to 406.
            T = cw + 6;
        }
    }
    const int S = s.m_nSideHeadingWidth, U = s.m_nTopHeadingHeight;
    SheetLayout layout;
    layout.vScroll = CRect(cw - W, 0, cw, ch - H);
    layout.tabBar = CRect(0, ch - H, T, ch);
    layout.hScroll = CRect(T, ch - H, std::max(cw - W, T), ch);
    layout.corner = CRect(0, 0, S, U);
    layout.topHeading = CRect(S, 0, cw - W, U);
    layout.sideHeading = CRect(0, U, S, ch - H);
    layout.cells = CRect(S, U, cw - W, ch - H);
    layout.vScrollShown = W > 0;
    layout.hScrollShown = H > 0;
    layout.tabBarShown = tabs;
    return layout;
}
