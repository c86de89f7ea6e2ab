#pragma once
// CSheetDropListBox: the list a drop-list cell opens below itself in the cell area. It holds the
// focus while open; a click or Enter on an entry makes the choice, Esc or losing the focus closes it.
#include "platform/ui/Afxwin.h"

class CDropListCellType;
class CSheetGrid;

class CSheetDropListBox : public CListBox {
public:
    explicit CSheetDropListBox(CDropListCellType* pType) : m_pType(pType) {}
    BOOL IsOpen() const { return m_bOpen; }
    // Takes the list away at once (the cell stopped being current).
    void CloseList();

protected:
    void OnSetFocus(CWnd* pOldWnd);
    void OnKillFocus(CWnd* pNewWnd);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    UINT OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTALLKEYS; }
    LRESULT OnDestroyList(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void OnChoice();
    // Hides the list and destroys it once its own message is done.
    void Dismiss();

    CDropListCellType* m_pType;
    BOOL m_bOpen = FALSE;
    BOOL m_bChosen = FALSE;
};
