/*
 * Runs a cell's drop-down list from focus to destruction. Gaining the focus marks it open; a
 * choice, a cancelling key or loss of the focus dismisses it, which hides the window at once and
 * destroys it later through a posted message.
 */
#include "grid/SheetDropListBox.h"

#include "grid/DropListCellType.h"
#include "grid/SheetCellArea.h"
#include "grid/SheetGrid.h"

namespace {
constexpr UINT WM_DESTROYLIST = WM_USER + 123;
}

BEGIN_MESSAGE_MAP(CSheetDropListBox, CListBox)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_GETDLGCODE()
    ON_MESSAGE(WM_DESTROYLIST, OnDestroyList)
END_MESSAGE_MAP()

void CSheetDropListBox::OnSetFocus(CWnd* pOldWnd)
{
    m_bOpen = TRUE;
    m_bChosen = FALSE;
}

void CSheetDropListBox::OnKillFocus(CWnd* pNewWnd)
{
    if (!m_bOpen)
        return;
    // Without a choice the type's list cell is reset to -2, -2; after a choice it is left alone.
    if (!m_bChosen)
        m_pType->m_nListCol = m_pType->m_nListRow = -2;
    Dismiss();
    if (CSheetCellArea* area = m_pType->GetGrid()->GetCellArea())
        area->Invalidate(FALSE);
}

void CSheetDropListBox::OnLButtonUp(UINT nFlags, CPoint point)
{
    Default();
    if (GetCurSel() >= 0)
        OnChoice();
}

void CSheetDropListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_ESCAPE) {
        m_pType->GetGrid()->GetCellArea()->SetFocus();
        Dismiss();
    } else if (nChar == VK_RETURN) {
        if (GetCurSel() >= 0) {
            OnChoice();
        } else {
            m_pType->GetGrid()->GetCellArea()->SetFocus();
            Dismiss();
        }
    } else {
        Default();
    }
}

void CSheetDropListBox::OnChoice()
{
    CString text;
    const int index = GetCurSel();
    GetText(index, text);
    // Must be set before the focus moves, because SetFocus runs OnKillFocus before it returns.
    m_bChosen = TRUE;
    m_pType->OnChoice(index, text);
    // The cell area takes the focus back, which closes the list.
    m_pType->GetGrid()->GetCellArea()->SetFocus();
    Dismiss();
}

void CSheetDropListBox::Dismiss()
{
    m_bOpen = FALSE;
    if (!m_hWnd)
        return;
    ShowWindow(SW_HIDE);
    // Posted, because Dismiss runs inside this window's own message handlers, which must finish
    // before the window is destroyed.
    PostMessage(WM_DESTROYLIST);
}

void CSheetDropListBox::CloseList()
{
    // Cleared first, so that a focus loss during the destruction leaves OnKillFocus early.
    m_bOpen = FALSE;
    DestroyWindow();
}

LRESULT CSheetDropListBox::OnDestroyList(WPARAM, LPARAM)
{
    // A list that got the focus again after the message was posted is open and must stay.
    if (!m_bOpen)
        DestroyWindow();
    return 0;
}
