#pragma once
// CSheetTabBar: the strip of sheet tabs left of the horizontal scroll bar. The owner fills the tab
// table and sets the tab bar width in the sheet state; a click selects a tab and tells the owner.
#include "platform/base/String.h"
#include "platform/gdi/Afxgdi.h"
#include "platform/ui/Afxwin.h"

class CSheetGrid;

struct SheetTab {
    CString name;
    int width = 150;
    int id = 0;
    COLORREF text = RGB(0, 0, 0);
    COLORREF back = RGB(255, 255, 255);
    COLORREF selectedText = RGB(0, 0, 0);
    COLORREF selectedBack = RGB(255, 255, 255);
};

class CSheetTabBar : public CWnd {
public:
    explicit CSheetTabBar(CSheetGrid* pGrid);

    SheetTab m_tabs[64];
    int m_nTabCount = 0;
    int m_nSelected = 0;
    int m_nScrollOffset = 0;
    int m_nScrollLimit = 0;
    int m_nButtonWidth;
    CFont m_font;

    void PaintTabs(CDC* pDC);
    // The tab bar's width becomes width (at least 40), as while its edge is dragged.
    virtual void ResizeTo(int width);
    virtual void RepaintNow();
    // The tab under a point of the client area, -1 when none.
    int TabAt(CPoint point) const;
    // The width a tab needs for its text.
    int MeasureTab(const CString& text);
    // Appends a tab in the system's colours; 1 when 64 tabs exist.
    int AddTab(const CString& text, int id);
    // Makes the tab with the id current and scrolls it into view; 1 when no tab has the id.
    int SelectTab(int id);

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC) { return TRUE; }
    void OnSize(UINT nType, int cx, int cy);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    void DrawTab(CDC* pDC, const SheetTab& tab, int left, bool selected);
    CSheetGrid* m_pGrid;
    CScrollBar m_buttons;
    BOOL m_bSizingEdge = FALSE;
    BOOL m_bDragging = FALSE;
};
