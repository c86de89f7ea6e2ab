#include "grid/SheetHScroll.h"

#include "grid/SheetCellArea.h"
#include "grid/SheetGrid.h"

BEGIN_MESSAGE_MAP(CSheetHScroll, CScrollBar)
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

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
        info.nMax = s.m_nLastLeftCol + page - s.m_nLockedCols - 1;
        info.nPage = static_cast<UINT>(std::max(page, 0));
        SetScrollInfo(&info);
        m_nLeftColShown = -1;
    }
    if (s.m_nLeftCol != m_nLeftColShown) {
        m_nLeftColShown = s.m_nLeftCol;
        SetScrollPos(s.m_nLeftCol - s.m_nLockedCols);
    }
}

void CSheetHScroll::OnScroll(UINT nSBCode, int nPos)
{
    CSheetGridState& s = *m_pGrid->GetState();
    if (CSheetCellArea* area = m_pGrid->GetCellArea())
        area->SetFocus();
    s.m_nSelectAction = 4;
    switch (nSBCode) {
    case SB_LINELEFT: m_pGrid->ScrollColumns(SG_BACK); break;
    case SB_LINERIGHT: m_pGrid->ScrollColumns(SG_FORWARD); break;
    case SB_PAGELEFT: m_pGrid->ScrollColumns(SG_PAGEBACK); break;
    case SB_PAGERIGHT: m_pGrid->ScrollColumns(SG_PAGEFORWARD); break;
    case SB_LEFT: m_pGrid->ScrollColumns(SG_FIRST); break;
    case SB_RIGHT: m_pGrid->ScrollColumns(SG_LAST); break;
    case SB_THUMBPOSITION:
        if (s.m_bHThumbTips)
            m_hint.HideHint();
        m_pGrid->SetLeftCol(nPos + s.m_nLockedCols);
        break;
    case SB_THUMBTRACK:
        if (s.m_bHLiveTracking)
            m_pGrid->SetLeftCol(nPos + s.m_nLockedCols);
        m_nDraggedCol = nPos + s.m_nLockedCols;
        if (s.m_bHThumbTips)
            ShowThumbTip();
        break;
    default: break;
    }
    s.m_nSelectAction = 0;
}

void CSheetHScroll::OnRButtonDown(UINT nFlags, CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    m_pGrid->ShowPopupMenu(0, 0, screen, SG_SECTION_HSCROLL);
    Default();
}

void CSheetHScroll::ShowThumbTip()
{
    CString text;
    m_pGrid->OnGetHScrollTip(m_nDraggedCol, text);
    m_hint.ShowThumbTip(m_pGrid, this, text, false);
}

int CSheetHScroll::HelpHitTest(CPoint) const { return m_pGrid->GetCurrentHelpContext(SG_SECTION_HSCROLL); }
