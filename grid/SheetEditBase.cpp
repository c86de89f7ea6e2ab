/*
 * Carries an in-cell edit from taking the focus to giving its text back to the grid. Ready
 * prepares the control, either when the focus arrives or earlier through BeginInCell. Keys that
 * end the edit record the outcome in the cancel and move flags and the next cell, then push the
 * focus to the cell area; the focus loss that follows runs HandOver, which passes text and flags
 * to the grid's FinishCellEdit. Typed characters and Delete go through OfferKey before they reach
 * the control.
 */
#include "grid/SheetEditBase.h"

#include <utility>

#include "grid/SheetCell.h"
#include "grid/SheetCellArea.h"
#include "grid/SheetDataSource.h"
#include "grid/SheetGrid.h"

BEGIN_MESSAGE_MAP(CSheetEditBase, CEdit)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_GETDLGCODE()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
END_MESSAGE_MAP()

namespace {
// Keys that also give a typed character: the character decides what happens to them.
bool GivesChar(UINT vk)
{
    // OnKeyDown keeps these keys from the control, so that OnChar can still swallow or change the
    // character they produce.
    return vk == VK_BACK || vk == VK_SPACE || (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') ||
           (vk >= 0x60 && vk <= 0x6F) || (vk >= 0xBA && vk <= 0xC0) || (vk >= 0xDB && vk <= 0xDF) || vk == 0xE2;
}

// Encodes one character in as few bytes as it needs: 0xE9 becomes C3 A9, and 0x20AC becomes E2 82
// AC.
CString Utf8Of(UINT ch)
{
    std::string text;
    if (ch < 0x80) {
        text += static_cast<char>(ch);
    } else if (ch < 0x800) {
        text += static_cast<char>(0xC0 | (ch >> 6));
        text += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (ch >> 12));
        text += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (ch & 0x3F));
    }
    return CString(text.c_str());
}
}  // namespace

int CSheetEditBase::EditCol() const { return m_pGrid ? m_pGrid->GetEditCol() : 0; }
int CSheetEditBase::EditRow() const { return m_pGrid ? m_pGrid->GetEditRow() : 0; }

void CSheetEditBase::OnSetFocus(CWnd* pOldWnd)
{
    Default();
    // The focus of an edit readied before it came: what was typed since stays as typed.
    if (std::exchange(m_bReadied, FALSE))
        return;
    Ready();
}

void CSheetEditBase::BeginInCell()
{
    // With the focus already here OnSetFocus has done this work, and a flag set now would wrongly
    // make the next focus skip Ready.
    if (GetFocus() == this)
        return;
    Ready();
    // Makes the coming OnSetFocus skip Ready, whose SetSel would select the text typed meanwhile
    // and let the next key replace it.
    m_bReadied = TRUE;
}

void CSheetEditBase::Ready()
{
    m_bCancelled = FALSE;
    m_bMove = FALSE;
    OnEditFocused();
    SetSel(0, -1);
    if (m_pGrid) {
        CSheetCell cell;
        m_pGrid->GetResolvedCell(EditCol(), EditRow(), &cell);
        if (cell.GetReadOnly())
            SetReadOnly(TRUE);
    }
}

void CSheetEditBase::OnKillFocus(CWnd* pNewWnd)
{
    // Undoes what Ready may have set for a read-only cell, since the same control is used again
    // for other cells.
    SetReadOnly(FALSE);
    Default();
    OnEditUnfocused();
    HandOver(pNewWnd);
}

void CSheetEditBase::HandOver(CWnd* pNewWnd)
{
    // Ending the edit can itself move the focus and come back here, so the flag blocks a second
    // hand-over. The other tests drop a focus loss when no edit is open or the grid is editing in
    // another window.
    if (!m_pGrid || m_bHandingOver || !m_pGrid->IsEditing() || m_pGrid->GetEditWindow() != this)
        return;
    m_bHandingOver = TRUE;
    m_bReadied = FALSE;
    ++m_nHandOvers;
    // With this option set, focus that goes to no window, or to one that is neither the grid nor
    // its direct child, cancels the edit.
    if (m_pGrid->GetState()->m_nEditFocusOption && (!pNewWnd || (pNewWnd != m_pGrid && pNewWnd->GetParent() != m_pGrid)))
        m_bCancelled = TRUE;
    if (pNewWnd != m_pGrid && pNewWnd != static_cast<CWnd*>(m_pGrid->GetCellArea()))
        m_pGrid->OnFocusLostTo(SG_SECTION_CELLS, pNewWnd);
    CString text;
    GetWindowText(text);
    // Read before FinishCellEdit, so that a refused end returns to the cell that was being edited.
    const int col = EditCol(), row = EditRow();
    const int ended = m_pGrid->FinishCellEdit(text, m_bCancelled, m_bMove, m_nNextCol, m_nNextRow);
    m_bHandingOver = FALSE;
    // Zero means refused. The hand-over flag is already down and m_bReadied was cleared above, so
    // the returning focus runs Ready again and clears the cancel and move flags.
    if (!ended) {
        m_pGrid->SetCurrentCell(col, row);
        SetFocus();
    }
}

void CSheetEditBase::EndInCell()
{
    m_bCancelled = FALSE;
    m_bMove = FALSE;
    LeaveToGrid();
}

void CSheetEditBase::MoveTo(int col, int row)
{
    // The target is not checked here: Shift+Tab in column 0 passes column -1 on to the grid.
    m_nNextCol = col;
    m_nNextRow = row;
    m_bMove = TRUE;
    LeaveToGrid();
}

// The focus goes to the grid, which ends the edit; without a focus change (a window that is not
// active) the edit is handed over at once.
void CSheetEditBase::LeaveToGrid()
{
    const int handOvers = m_nHandOvers;
    if (m_pGrid && m_pGrid->GetCellArea())
        m_pGrid->GetCellArea()->SetFocus();
    // SetFocus delivers the focus loss before it returns, so a changed count means HandOver has
    // run and must not run twice.
    if (m_nHandOvers == handOvers)
        HandOver(m_pGrid);
}

BOOL CSheetEditBase::OfferKey(UINT& nKey)
{
    if (!m_pGrid)
        return TRUE;
    const int col = EditCol(), row = EditRow();
    CSheetDataSource* source = m_pGrid->GetState()->m_pDataSource;
    CWnd* self = this;
    // A source that answers 0 ends the offer and the owner is not asked. Otherwise the owner sees
    // the key as the source may have changed it.
    return source->OnEditKey(col, row, self, &nKey) != 0 && m_pGrid->OnEditKey(col, row, self, &nKey) != 0;
}

void CSheetEditBase::TypeChar(UINT nChar)
{
    // ReplaceSel changes even a read-only edit control, so the style has to be tested here.
    if (!(GetStyle() & ES_READONLY))
        ReplaceSel(Utf8Of(nChar));
}

void CSheetEditBase::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const int col = EditCol(), row = EditRow();
    switch (nChar) {
    case VK_TAB:
        MoveTo(GetKeyState(VK_SHIFT) < 0 ? col - 1 : col + 1, row);
        return;
    case VK_RETURN:
        if (GetKeyState(VK_CONTROL) < 0 && m_pGrid) {
            CSheetCell cell;
            m_pGrid->GetResolvedCell(col, row, &cell);
            // Ctrl+Enter goes to the control when the cell's type style has bit 0x2; otherwise it
            // moves down as plain Enter does.
            if (cell.GetCellTypeStyle() & 0x2) {
                Default();
                return;
            }
        }
        MoveTo(col, row + 1);
        return;
    case VK_DOWN:
        MoveTo(col, row + 1);
        return;
    case VK_UP:
        MoveTo(col, row - 1);
        return;
    case VK_ESCAPE:
        m_bCancelled = TRUE;
        m_bMove = FALSE;
        LeaveToGrid();
        return;
    case VK_DELETE: {
        // Delete produces no character message, so it is offered here rather than in OnChar.
        UINT key = nChar;
        if (OfferKey(key))
            Default();
        return;
    }
    default:
        if (!GivesChar(nChar))
            Default();
    }
}

void CSheetEditBase::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // OnKeyDown has already acted on Tab, Enter and Esc, so their characters are dropped.
    if (nChar == '\t' || nChar == '\r' || nChar == 27)
        return;
    UINT ch = nChar;
    if (!AcceptChar(ch))
        return;
    // Printable characters are typed here, so that a changed one goes in as changed; the control
    // keeps its own handling of the others (backspace, the Ctrl letters).
    if (ch >= ' ' && ch != 127)
        TypeChar(ch);
    else if (ch == nChar)
        Default();
}
