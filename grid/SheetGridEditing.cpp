// The grid's members for in-cell editing.
#include "grid/SheetCellArea.h"
#include "grid/SheetCellEdit.h"
#include "grid/SheetEditBase.h"
#include "grid/SheetGrid.h"
#include "grid/SheetMaskedEdit.h"
#include "grid/SheetSideHeading.h"
#include "grid/SheetTopHeading.h"

// --- In-cell editing ------------------------------------------------------------------------------

CSheetCellEdit* CSheetGrid::GetInCellEdit() const { return m_pCellEdit.get(); }
CSheetMaskedEdit* CSheetGrid::GetMaskedEdit() const { return m_pMaskedEdit.get(); }

// Key 0 means that no typed character is passed on to the edit.
int CSheetGrid::BeginCellEdit() { return BeginCellEditAt(m_pState->m_nCurrentCol, m_pState->m_nCurrentRow, 0); }

int CSheetGrid::BeginCellEditWithKey(UINT key)
{
    return BeginCellEditAt(m_pState->m_nCurrentCol, m_pState->m_nCurrentRow, key);
}

// Finds the cell's rectangle and the window that will be the edit's parent. The corner, where both
// col and row are negative, has no edit and gives FALSE.
BOOL CSheetGrid::EditRectOf(int col, int row, CRect* pRect, CWnd** ppPart)
{
    if (col >= 0 && row >= 0) {
        GetCellRect(col, row, pRect);
        *ppPart = m_pCellArea.get();
    } else if (col < 0 && row >= 0) {
        m_pSideHeading->GetHeadingCellRect(col, row, pRect);
        *ppPart = m_pSideHeading.get();
    } else if (row < 0 && col >= 0) {
        m_pTopHeading->GetHeadingCellRect(col, row, pRect);
        *ppPart = m_pTopHeading.get();
    } else {
        return FALSE;
    }
    pRect->right -= 1;
    pRect->bottom -= 1;
    return TRUE;
}

// The sheet's plain edit, or its masked edit for a cell with an input mask; an edit the owner put
// in place wins: a plain one over the grid's masked edit, a masked one over everything.
CWnd* CSheetGrid::EditWindowFor(const CSheetCell& cell) const
{
    const CSheetGridState& s = *m_pState;
    if (s.m_pMaskedEdit != m_pMaskedEdit.get())
        return s.m_pMaskedEdit;
    // An empty label counts as no mask, the same as a null one.
    const bool masked = cell.GetLabel() && *cell.GetLabel();
    if (masked && s.m_pCellEdit == m_pCellEdit.get())
        return s.m_pMaskedEdit;
    return s.m_pCellEdit;
}

// Returns 0 once the edit is open, 1 if editing is refused and 2 if the move to the cell failed.
// After the editing flag is set, each way out without an edit must go through StopEditing, or the
// next call would be refused as already editing.
int CSheetGrid::BeginCellEditAt(int col, int row, UINT key)
{
    CSheetGridState& s = *m_pState;
    if (m_bEditing || !m_pCellArea)
        return 1;
    // Set before the move below, so that code run by the move can call the edit off by clearing
    // it.
    m_bEditing = TRUE;
    m_nEditCol = col;
    m_nEditRow = row;
    // The bounds are read before the selection is cleared, because the repaint needs the area that
    // was highlighted.
    int lowCol = s.m_nCurrentCol, lowRow = s.m_nCurrentRow, highCol = lowCol, highRow = lowRow;
    s.m_multiSelect.GetBounds(&lowCol, &lowRow, &highCol, &highRow);
    s.m_multiSelect.Clear();
    if (lowCol != highCol || lowRow != highRow)
        RepaintRange(lowCol, lowRow, highCol, highRow);
    // The source may take a move to another row back (a row it could not write), or clear the
    // editing flag while the row is left: the edit does not open then.
    const int rowBefore = s.m_nCurrentRow;
    // SetCurrentCell may return 0 and still leave the row unchanged: going from row 4 to row 5 and
    // finding row 4 current again counts as a failed move.
    if ((col != s.m_nCurrentCol || row != s.m_nCurrentRow) &&
        (SetCurrentCell(col, row) != 0 || (row != rowBefore && s.m_nCurrentRow == rowBefore) || !m_bEditing)) {
        StopEditing();
        return 2;
    }
    CSheetCell cell;
    GetResolvedCell(col, row, &cell);
    CRect rect;
    CWnd* part = nullptr;
    if (!TypeOfCell(cell)->m_bEditable || cell.GetReadOnly() || !EditRectOf(col, row, &rect, &part)) {
        StopEditing();
        return 1;
    }
    TypeOfCell(cell)->AdjustEditRect(&rect);
    CWnd* edit = EditWindowFor(cell);
    // The source and then the grid may each replace the edit window, or refuse by returning false.
    // A null window is a refusal too.
    if (!s.m_pDataSource->OnEditBegin(col, row, &edit) || !OnEditBegin(col, row, &edit) || !edit) {
        StopEditing();
        return 1;
    }
    // The source may have read the row anew as the edit opens: the edit shows the cell as it is now.
    GetResolvedCell(col, row, &cell);
    // A number is edited as its unformatted text. The flag goes on this local copy, not on the
    // stored cell.
    if (cell.GetDataType() == SC_TYPE_NUMBER)
        cell.SetPropertyMask(cell.GetPropertyMask() | SC_UNFORMATTED);
    const char* text = cell.GetDisplayText();
    // Set only when nothing can refuse any more; until then EndCellEdit finds no window and does
    // nothing.
    m_pEditWnd = edit;
    m_pEditPart = part;
    edit->SetWindowText(text ? text : "");
    if (CFont* font = cell.GetFont() ? cell.GetFont() : s.m_pDefaultFont)
        edit->SetFont(font);
    // The parent comes first because the rectangle is in that window's coordinates.
    edit->SetParent(part);
    edit->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_SHOWWINDOW);
    edit->SetFocus();
    if (auto* base = dynamic_cast<CSheetEditBase*>(edit))
        base->BeginInCell();
    // The key that started the edit is replayed last, when the text is in place and the edit has
    // been told it is in a cell.
    if (key > 0)
        edit->SendMessage(WM_CHAR, key, 1);
    return 0;
}

// Turns the wanted next cell into one that exists, stepping over merged blocks and wrapping at the
// grid's ends.
void CSheetGrid::NextEditCell(int* pCol, int* pRow)
{
    const CSheetGridState& s = *m_pState;
    if (s.m_bMergedCells && *pCol >= 0 && *pCol < s.m_nColCount && *pRow >= 0 && *pRow < s.m_nRowCount) {
        int originCol = *pCol, originRow = *pRow, farCol = 0, farRow = 0;
        if (GetMergeOrigin(&originCol, &originRow, &farCol, &farRow) == 0) {
            // A target inside a merged block moves to the block's origin, except along a column or
            // row where that origin is the edited cell's own; going there would lead back to the
            // same cell.
            if (originCol != m_nEditCol)
                *pCol = originCol;
            if (originRow != m_nEditRow)
                *pRow = originRow;
        }
        int editCol = m_nEditCol, editRow = m_nEditRow, editFarCol = 0, editFarRow = 0;
        // Leaves a merged block in one step: editing column 2 of a block over columns 2 to 4, a
        // move to 3 becomes 3 + (4 - 2) = 5.
        if (GetMergeOrigin(&editCol, &editRow, &editFarCol, &editFarRow) == 0 && *pCol > m_nEditCol && *pCol <= editFarCol)
            *pCol += editFarCol - editCol;
    }
    // This may add rows, so the row count is read again below and the wrap to row 0 happens only
    // if the row is still missing.
    if (*pRow >= s.m_nRowCount)
        RequestRowsBeyondEnd(*pRow);
    // Wrapping sideways keeps the row: with 10 columns, column 10 becomes column 0 of the same
    // row.
    if (*pCol < 0)
        *pCol = s.m_nColCount - 1;
    else if (*pCol >= s.m_nColCount)
        *pCol = 0;
    if (*pRow < 0)
        *pRow = s.m_nRowCount - 1;
    else if (*pRow >= s.m_nRowCount)
        *pRow = 0;
}

// Measured with a device context of its own that is gone before anything paints the cells.
int CSheetGrid::EditTextWidth(const char* text)
{
    CClientDC dc(m_pCellArea.get());
    // Uses the edit's own font, so this must be called while m_pEditWnd is still set.
    CFont* font = m_pEditWnd ? m_pEditWnd->GetFont() : nullptr;
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    const int width = dc.GetTextExtent(CString(text)).cx;
    if (old)
        dc.SelectObject(old);
    return width;
}

// Returns 1 if the edit is still open afterwards, because its end was refused, and 0 otherwise.
int CSheetGrid::EndCellEdit()
{
    if (!m_bEditing || !m_pEditWnd)
        return 0;
    // The grid's kind of edit ends itself through EndInCell. For any other window the text is
    // fetched here and finished as accepted, with no move to another cell.
    if (auto* edit = dynamic_cast<CSheetEditBase*>(m_pEditWnd)) {
        edit->EndInCell();
    } else {
        CString text;
        m_pEditWnd->GetWindowText(text);
        FinishCellEdit(text, FALSE, FALSE, m_nEditCol, m_nEditRow);
    }
    return m_bEditing ? 1 : 0;
}

int CSheetGrid::FinishCellEdit(const char* text, BOOL bCancelled, BOOL bMoveOn, int newCol, int newRow)
{
    CSheetGridState& s = *m_pState;
    const int col = m_nEditCol, row = m_nEditRow;
    // If editing was already stopped elsewhere, the text is not written.
    if (!m_bEditing)
        bCancelled = TRUE;
    if (s.m_pDataSource->OnEditEnd(col, row, m_pEditWnd, text, bCancelled) != 1 ||
        !OnEditEnd(col, row, m_pEditWnd, text, bCancelled)) {
        // A refusal leaves the edit open and returns 0. If the callbacks stopped editing
        // themselves, there is nothing to keep open and the cell is just repainted.
        if (m_bEditing)
            return 0;
        RepaintCell(col, row);
        return 1;
    }
    if (m_pEditWnd)
        m_pEditWnd->ShowWindow(SW_HIDE);
    if (!bCancelled) {
        CSheetCell cell;
        GetResolvedCell(col, row, &cell);
        const short type = cell.GetDataType();
        cell.SetText(text);
        // Types 2 to 5 are put back after SetText, so a cell of type 3 stays type 3; other types
        // keep whatever SetText leaves.
        if (type >= 2 && type <= 5)
            cell.SetDataType(type);
        SetCell(col, row, &cell);
        // Text wider than its column can run into an empty neighbour, so repainting this cell
        // alone would not be enough: 120 pixels of text in an 80 pixel column repaints everything.
        if (s.m_bOverflow && col + 1 < s.m_nColCount && col >= 0 && row >= 0 && *GetCellText(col + 1, row) == '\0' &&
            EditTextWidth(text) > GetColumnWidth(col))
            RepaintAll();
    }
    // Must come before the next edit begins, as BeginCellEditAt refuses while the editing flag is
    // set.
    StopEditing();
    // Worked out before the part is cleared below. Edits in headings never move on to a next cell.
    const bool inCells = m_pEditPart == m_pCellArea.get();
    m_pEditWnd = nullptr;
    m_pEditPart = nullptr;
    if (bMoveOn && inCells) {
        NextEditCell(&newCol, &newRow);
        // The source and the grid can each redirect the move or stop it; if either stops it, the
        // edit simply ends here.
        if (s.m_pDataSource->OnEditNextCell(col, row, &newCol, &newRow) == 1 && OnEditNextCell(col, row, &newCol, &newRow)) {
            BeginCellEditAt(newCol, newRow, 0);
            return 1;
        }
    }
    RepaintCell(col, row);
    return 1;
}
