/*
 * Enlarges an in-cell edit window as its text gets longer. Gaining the focus decides whether this
 * edit may grow; after that, text changes measure the text again and move the window's right and
 * lower edges out to the grid's cell borders. The geometry is worked out in client coordinates of
 * the cell area.
 */
#include "grid/SheetCellEdit.h"

#include <algorithm>

#include "grid/SheetCell.h"
#include "grid/SheetCellArea.h"
#include "grid/SheetGrid.h"
#include "platform/gdi/Afxgdi.h"

BEGIN_MESSAGE_MAP(CSheetCellEdit, CSheetEditBase)
    ON_WM_SETCURSOR()
    ON_CONTROL_REFLECT(EN_CHANGE, OnTextChanged)
END_MESSAGE_MAP()

BOOL CSheetCellEdit::SetAutoGrow(BOOL bAutoGrow)
{
    const BOOL previous = m_bAutoGrow;
    m_bAutoGrow = bAutoGrow;
    return previous;
}

BOOL CSheetCellEdit::OnSetCursor(CWnd*, UINT, UINT)
{
    SetCursor(AfxGetApp()->LoadStandardCursor(IDC_IBEAM));
    return TRUE;
}

void CSheetCellEdit::OnEditFocused()
{
    // The answer holds for the whole edit, so a SetAutoGrow call during an edit takes effect at
    // the next focus.
    m_bGrowing = FALSE;
    if (m_pGrid && m_bAutoGrow) {
        CSheetCell cell;
        m_pGrid->GetResolvedCell(EditCol(), EditRow(), &cell);
        m_bGrowing = m_pGrid->GetCellType(cell.GetCellType())->MayOverflow(&cell);
    }
    CRect client;
    GetClientRect(&client);
    m_nHeight = client.Height() + 4;
    Grow();
}

void CSheetCellEdit::OnTextChanged() { Grow(); }

void CSheetCellEdit::Grow()
{
    if (!m_bGrowing || !m_pGrid || !m_pGrid->GetState()->m_bOverflow || !m_pGrid->GetCellArea())
        return;
    CSheetGridState& s = *m_pGrid->GetState();
    CRect edit;
    GetWindowRect(&edit);
    m_pGrid->GetCellArea()->ScreenToClient(&edit);
    CString text;
    GetWindowText(text);
    // The cell will show the text as the grid stores it.
    if (CSheetCell::IsUpperCaseTexts())
        text.MakeUpper();
    CClientDC dc(this);
    CFont* font = GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    CRect measured(edit.left + 2, edit.top, s.m_nCellAreaWidth, edit.top);
    // The text may use the width up to the area's right edge before it wraps; the added characters
    // make the edit grow a little before its text fills it.
    dc.DrawText(text + " X X", &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    if (old)
        dc.SelectObject(old);
    CRect grown = edit;
    int col = 0, row = 0;
    CRect cell;
    if (measured.right > edit.right) {
        const int x = std::min(measured.right, s.m_nCellAreaWidth - 1);
        // With the edit ending at 180 and the text measured to 230, a cell found there with right
        // edge 260 gives 259; if no cell is found, the edit takes the rest of the width.
        grown.right = m_pGrid->GetCellAtOffset(x, edit.top, &col, &row, &cell) == 0 ? cell.right - 1 : s.m_nCellAreaWidth;
        grown.right = std::min<LONG>(grown.right, s.m_nCellAreaWidth);
    }
    if (measured.bottom > edit.bottom) {
        const int y = std::min(measured.bottom, s.m_nCellAreaHeight - 1);
        grown.bottom = m_pGrid->GetCellAtOffset(edit.left, y, &col, &row, &cell) == 0 ? cell.bottom - 1 : s.m_nCellAreaHeight - 1;
        grown.bottom = std::min<LONG>(grown.bottom, s.m_nCellAreaHeight - 1);
    }
    // Limiting to the area can put a side below its present position; the edit then keeps the size
    // it has.
    grown.right = std::max(grown.right, edit.right);
    grown.bottom = std::max(grown.bottom, edit.bottom);
    if (grown == edit)
        return;
    MoveWindow(&grown);
    m_nHeight = grown.Height();
}
