#pragma once
// CSheetEditBase: the protocol of every in-cell edit. Tab, Enter and the arrows up and down end the
// edit by moving to a neighbour cell, Esc ends it cancelled; typed characters (and Delete) are
// offered to the sheet's data source and the grid's owner first; when the edit loses the focus it
// hands its text to the grid, which may refuse the end and so keep the edit open.
#include "platform/ui/Afxwin.h"
#include "platform/ui/Edit.h"

class CSheetGrid;

class CSheetEditBase : public CEdit {
public:
    void SetGrid(CSheetGrid* pGrid) { m_pGrid = pGrid; }
    CSheetGrid* GetGrid() const { return m_pGrid; }
    // Ends the edit in its own cell with its text, as leaving it to the grid does.
    void EndInCell();
    // Readies the edit for its cell as taking the focus does (flags cleared, the whole text selected)
    // when the focus has not come yet: it comes only once the window is active again (after a box),
    // and the keys typed before it must replace the text, not go in front of it.
    void BeginInCell();

    int m_nNextCol = 0;
    int m_nNextRow = 0;
    BOOL m_bCancelled = FALSE;
    BOOL m_bMove = FALSE;

protected:
    void OnSetFocus(CWnd* pOldWnd);
    void OnKillFocus(CWnd* pNewWnd);
    UINT OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTALLKEYS; }
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

    // What a derived edit does when it takes the focus, after the flags are cleared.
    virtual void OnEditFocused() {}
    // What a derived edit does when it loses the focus, before the text is handed over.
    virtual void OnEditUnfocused() {}
    // Whether a typed character reaches the control (possibly changed): the data source and then
    // the owner are asked.
    virtual BOOL AcceptChar(UINT& nChar) { return OfferKey(nChar); }
    // Offers a key to the data source and then to the owner; FALSE when either swallowed it.
    BOOL OfferKey(UINT& nKey);
    // Types a character into the control as if the user typed it.
    void TypeChar(UINT nChar);
    int EditCol() const;
    int EditRow() const;

    CSheetGrid* m_pGrid = nullptr;

private:
    // What taking the focus does once the control had it.
    void Ready();
    // Ends the edit by a move to (col, row), or cancelled.
    void MoveTo(int col, int row);
    void LeaveToGrid();
    // Gives the text to the grid; when the grid refuses, the edit goes on in the same cell.
    void HandOver(CWnd* pNewWnd);

    BOOL m_bHandingOver = FALSE;
    BOOL m_bReadied = FALSE;  // readied for its cell before its focus came
    int m_nHandOvers = 0;  // ends handed to the grid so far
};
