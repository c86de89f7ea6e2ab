/*
 * Turns scroll bar notifications into the steps or thumb moves that each derived bar carries out
 * on the grid. The sheet state's select action marks the scroll as the source while the grid
 * moves, and OnScrolled runs last, after the mark is reset.
 */
#include "grid/SheetScrollBar.h"

#include "grid/SheetCellArea.h"
#include "grid/SheetGrid.h"

BEGIN_MESSAGE_MAP(CSheetScrollBar, CScrollBar)
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

void CSheetScrollBar::OnScroll(UINT nSBCode, int nPos)
{
    CSheetGridState& s = *m_pGrid->GetState();
    if (CSheetCellArea* area = m_pGrid->GetCellArea())
        area->SetFocus();
    s.m_selectAction = SelectAction::ScrollBarOrWheel;
    switch (nSBCode) {
    case SB_LINEUP: ScrollBy(SG_BACK); break;
    case SB_LINEDOWN: ScrollBy(SG_FORWARD); break;
    case SB_PAGEUP: ScrollBy(SG_PAGEBACK); break;
    case SB_PAGEDOWN: ScrollBy(SG_PAGEFORWARD); break;
    case SB_TOP: ScrollBy(SG_FIRST); break;
    case SB_BOTTOM: ScrollBy(SG_LAST); break;
    case SB_THUMBPOSITION: OnThumb(false, nPos); break;
    case SB_THUMBTRACK: OnThumb(true, nPos); break;
    default: break;
    }
    // Set back before OnScrolled, so the mark covers only the move itself.
    s.m_selectAction = SelectAction::Keyboard;
    OnScrolled();
}

void CSheetScrollBar::OnRButtonDown(UINT, CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    m_pGrid->ShowPopupMenu(0, 0, screen, m_nSection);
    // Passes the right click on to the window's default handling.
    Default();
}

void CSheetScrollBar::ShowThumbTip(const CString& text, bool vertical) { m_hint.ShowThumbTip(m_pGrid, this, text, vertical); }

int CSheetScrollBar::HelpHitTest(CPoint) const { return m_pGrid->GetCurrentHelpContext(m_nSection); }
