#pragma once
// CListCtrlEx: a report-style list view that draws its rows itself, so that a selection covers the
// whole row (up to the right edge of the window), and that cuts texts too wide for their column
// with "...".
#include "platform/gdi/Afxgdi.h"
#include "platform/ui/Afxwin.h"

class CListCtrlEx : public CListCtrl {
    DECLARE_DYNCREATE(CListCtrlEx)
public:
    CListCtrlEx();

    // Created as a report view with fixed owner drawing and full-row selection.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // TRUE when the style changed.
    BOOL SetFullRowSelection(BOOL bFullRowSel);
    BOOL GetFullRowSelection() const { return m_bFullRowSel; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    BOOL m_bFullRowSel = FALSE;
    BOOL m_bClientWidthSel = TRUE;
    int m_cxClient = 0;
    int m_cxStateImageOffset = 0;
    COLORREF m_clrText;
    COLORREF m_clrTextBk;
    COLORREF m_clrBkgnd;

protected:
    void OnSize(UINT nType, int cx, int cy);
    void OnSetFocus(CWnd* pOldWnd);
    void OnKillFocus(CWnd* pNewWnd);
    LRESULT OnSetTextColor(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetTextBkColor(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetBkColor(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    BOOL IsReportView() const { return (GetStyle() & LVS_TYPEMASK) == LVS_REPORT; }
    // After a focus change: the focused row and (unless they always show) the selected rows.
    void RepaintSelectedItems();
    // The text, or as much of it as fits the width with "..." and the margins on both sides.
    static CString MakeShortString(CDC* pDC, const CString& text, int width, int margin);
};
