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

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC) { return TRUE; }
    void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void DrawTab(CDC* pDC, const SheetTab& tab, int left, bool selected);
    CSheetGrid* m_pGrid;
};
