/*
 * Keeps the horizontal scroll bar in step with the sheet and turns thumb movements into a new left
 * column. Bar positions leave out the locked columns, so both directions convert by m_nLockedCols.
 */
#include "grid/SheetHScroll.h"

#include "grid/SheetGrid.h"

CSheetHScroll::CSheetHScroll(CSheetGrid* pGrid) : CSheetScrollBar(pGrid, SG_SECTION_HSCROLL) {}

void CSheetHScroll::UpdateRange()
{
    CSheetGridState& s = *m_pGrid->GetState();
    if (!m_hWnd || !s.m_bPainting)
        return;
    if (s.m_nLastLeftCol != m_nLastLeftColSet || s.m_nLockedCols != m_nLockedSet) {
        m_nLastLeftColSet = s.m_nLastLeftCol;
        m_nLockedSet = s.m_nLockedCols;
        const int page = (s.m_nCellAreaWidth - s.m_nLockedWidth) / std::max(s.m_nDefColWidth, 1);
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMin = 0;
        // Windows lets the thumb reach nMax - nPage + 1, so the page is added in to make the last
        // position stand for m_nLastLeftCol. With last left column 20, page 8 and 2 locked, nMax
        // is 25 and the thumb stops at 18, which is column 20.
        info.nMax = s.m_nLastLeftCol + page - s.m_nLockedCols - 1;
        info.nPage = static_cast<UINT>(std::max(page, 0));
        SetScrollInfo(&info);
        // Forgetting the shown column makes the test below set the position again under the new
        // range.
        m_nLeftColShown = -1;
    }
    if (s.m_nLeftCol != m_nLeftColShown) {
        m_nLeftColShown = s.m_nLeftCol;
        SetScrollPos(s.m_nLeftCol - s.m_nLockedCols);
    }
}

void CSheetHScroll::ScrollBy(int nStep) { m_pGrid->ScrollColumns(nStep); }

void CSheetHScroll::OnThumb(bool bTrack, int nPos)
{
    CSheetGridState& s = *m_pGrid->GetState();
    const int col = nPos + s.m_nLockedCols;
    if (!bTrack) {
        if (s.m_bHThumbTips)
            m_hint.HideHint();
        m_pGrid->SetLeftCol(col);
        return;
    }
    if (s.m_bHLiveTracking)
        m_pGrid->SetLeftCol(col);
    m_nDraggedCol = col;
    if (s.m_bHThumbTips) {
        CString text;
        m_pGrid->OnGetHScrollTip(m_nDraggedCol, text);
        ShowThumbTip(text, false);
    }
}
