#include "grid/SheetVScroll.h"

#include "grid/SheetCellArea.h"
#include "grid/SheetGrid.h"
#include "grid/SheetSideHeading.h"

BEGIN_MESSAGE_MAP(CSheetVScroll, CScrollBar)
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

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
            m_dScale = 1000.0 / s.m_nLastTopRow;
            m_dInverse = s.m_nLastTopRow * 0.001;
            info.nMin = 0;
            info.nMax = s.m_nVScrollMode == 2 ? 2 : 1000;
            info.nPage = s.m_nVScrollMode == 2 ? 0 : 1;
        } else if (s.m_nVScrollMode == 2) {
            info.fMask |= SIF_POS;
            info.nMin = 0;
            info.nMax = 2;
            info.nPos = 1;
            info.nPage = 0;
            m_dScale = m_dInverse = 1.0;
        } else {
            s.m_nDefRowHeight = std::max(s.m_nDefRowHeight, 1);
            const int page = s.m_nCellAreaHeight / s.m_nDefRowHeight;
            info.nMin = s.m_nLockedRows;
            info.nMax = s.m_nLastTopRow + page - 1;
            info.nPage = static_cast<UINT>(std::max(page, 0));
            m_dScale = m_dInverse = 1.0;
        }
        SetScrollInfo(&info);
        m_nTopRowShown = -2;
    }
    if (s.m_nTopRow != m_nTopRowShown) {
        m_nTopRowShown = s.m_nTopRow;
        SetScrollPos(s.m_nVScrollMode == 2 ? 1 : static_cast<int>(s.m_nTopRow * m_dScale));
    }
}

void CSheetVScroll::OnScroll(UINT nSBCode, int nPos)
{
    CSheetGridState& s = *m_pGrid->GetState();
    if (CSheetCellArea* area = m_pGrid->GetCellArea())
        area->SetFocus();
    s.m_nSelectAction = 4;
    switch (nSBCode) {
    case SB_LINEUP: m_pGrid->ScrollRows(SG_BACK); break;
    case SB_LINEDOWN: m_pGrid->ScrollRows(SG_FORWARD); break;
    case SB_PAGEUP: m_pGrid->ScrollRows(SG_PAGEBACK); break;
    case SB_PAGEDOWN: m_pGrid->ScrollRows(SG_PAGEFORWARD); break;
    case SB_TOP: m_pGrid->ScrollRows(SG_FIRST); break;
    case SB_BOTTOM: m_pGrid->ScrollRows(SG_LAST); break;
    case SB_THUMBPOSITION:
        if (s.m_bVThumbTips)
            m_hint.HideHint();
        m_pGrid->SetTopRow(static_cast<int>(nPos * m_dInverse));
        break;
    case SB_THUMBTRACK:
        if (s.m_nVScrollMode == 1)
            m_pGrid->SetTopRow(static_cast<int>(nPos * m_dInverse));
        m_nDraggedRow = static_cast<int>(nPos * m_dInverse) + s.m_nLockedRows;
        if (s.m_bVThumbTips)
            ShowThumbTip();
        break;
    default: break;
    }
    s.m_nSelectAction = 0;
    if (CWnd* side = m_pGrid->GetSideHeading())
        side->Invalidate();
}

void CSheetVScroll::OnRButtonDown(UINT nFlags, CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    m_pGrid->ShowPopupMenu(0, 0, screen, SG_SECTION_VSCROLL);
    Default();
}

void CSheetVScroll::ShowThumbTip()
{
    CString text;
    m_pGrid->OnGetVScrollTip(m_nDraggedRow, text);
    m_hint.ShowThumbTip(m_pGrid, this, text, true);
}

int CSheetVScroll::HelpHitTest(CPoint) const { return m_pGrid->GetCurrentHelpContext(SG_SECTION_VSCROLL); }
