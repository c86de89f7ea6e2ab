/*
 * Maps the vertical bar's positions onto the grid's top row and back. UpdateRange caches the
 * values last sent to the bar and skips unchanged ones; the scale factors it sets are what OnThumb
 * uses to turn a position into a row.
 */
#include "grid/SheetVScroll.h"

#include "grid/SheetGrid.h"
#include "grid/SheetSideHeading.h"

CSheetVScroll::CSheetVScroll(CSheetGrid* pGrid) : CSheetScrollBar(pGrid, SG_SECTION_VSCROLL) {}

void CSheetVScroll::UpdateRange()
{
    CSheetGridState& s = *m_pGrid->GetState();
    if (!m_hWnd || !s.m_bPainting)
        return;
    if (s.m_nLastTopRow != m_nLastTopRowSet || s.m_nVScrollMode != m_nModeSet || s.m_nLockedRows != m_nLockedSet) {
        m_nLastTopRowSet = s.m_nLastTopRow;
        m_nModeSet = s.m_nVScrollMode;
        m_nLockedSet = s.m_nLockedRows;
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE;
        if (s.m_nLastTopRow > 1000) {
            // Long sheets use a fixed range: with a last top row of 5000, row 2500 shows at
            // position 500, and the inverse of 5 leads back to 2500.
            m_dScale = 1000.0 / s.m_nLastTopRow;
            m_dInverse = s.m_nLastTopRow * 0.001;
            info.nMin = 0;
            info.nMax = s.m_nVScrollMode == 2 ? 2 : 1000;
            info.nPage = s.m_nVScrollMode == 2 ? 0 : 1;
        } else if (s.m_nVScrollMode == 2) {
            info.fMask |= SIF_POS;
            info.nMin = 0;
            info.nMax = 2;
            // Mode 2 keeps the thumb in the middle of a range of 0 to 2.
            info.nPos = 1;
            info.nPage = 0;
            m_dScale = m_dInverse = 1.0;
        } else {
            s.m_nDefRowHeight = std::max(s.m_nDefRowHeight, 1);
            const int page = s.m_nCellAreaHeight / s.m_nDefRowHeight;
            info.nMin = s.m_nLockedRows;
            // A scroll bar stops at nMax - nPage + 1: last top row 90 and page 20 give 109, so the
            // thumb ends at 90.
            info.nMax = s.m_nLastTopRow + page - 1;
            info.nPage = static_cast<UINT>(std::max(page, 0));
            m_dScale = m_dInverse = 1.0;
        }
        SetScrollInfo(&info);
        // Matches no real row, so the position is set again for the new range.
        m_nTopRowShown = -2;
    }
    if (s.m_nTopRow != m_nTopRowShown) {
        m_nTopRowShown = s.m_nTopRow;
        SetScrollPos(s.m_nVScrollMode == 2 ? 1 : static_cast<int>(s.m_nTopRow * m_dScale));
    }
}

void CSheetVScroll::ScrollBy(int nStep) { m_pGrid->ScrollRows(nStep); }

void CSheetVScroll::OnThumb(bool bTrack, int nPos)
{
    CSheetGridState& s = *m_pGrid->GetState();
    const int top = static_cast<int>(nPos * m_dInverse);
    if (!bTrack) {
        if (s.m_bVThumbTips)
            m_hint.HideHint();
        m_pGrid->SetTopRow(top);
        return;
    }
    // In mode 1 the rows follow the drag; otherwise they move on release.
    if (s.m_nVScrollMode == 1)
        m_pGrid->SetTopRow(top);
    m_nDraggedRow = top + s.m_nLockedRows;
    if (s.m_bVThumbTips) {
        CString text;
        m_pGrid->OnGetVScrollTip(m_nDraggedRow, text);
        ShowThumbTip(text, true);
    }
}

void CSheetVScroll::OnScrolled()
{
    // The move of the view painted the side heading already; it is painted here only when not.
    if (CSheetSideHeading* side = m_pGrid->GetSideHeading())
        side->RepaintScrolled();
}
