#pragma once
// CSheetHintWnd: a small floating window above the grid that shows one line of text, such as the
// row or column reached while a scroll thumb is dragged. It never takes the focus.
#include "platform/base/String.h"
#include "platform/gdi/Afxgdi.h"
#include "platform/ui/Afxwin.h"

class CSheetGrid;

// Placement flags of ShowAt.
constexpr UINT HINT_CENTRE_X = 0x4;
constexpr UINT HINT_RIGHT_AT_X = 0x2;
constexpr UINT HINT_CENTRE_Y = 0x20;
constexpr UINT HINT_BOTTOM_AT_Y = 0x10;

class CSheetHintWnd : public CWnd {
public:
    // The hint's background is the brush given, else the system's info background.
    BOOL CreateHint(CSheetGrid* pGrid, CBrush* pBackBrush = nullptr);
    void SetHintText(const CString& text, BOOL bRepaint);
    // Shows the hint at a point of the grid's client area, placed by the flags, kept inside the grid.
    void ShowAt(int x, int y, int minWidth);
    void HideHint();
    // The tip of a scroll thumb being dragged, beside the grid's scroll bar: left of a vertical bar
    // and centred on the pointer's height, or above a horizontal bar and centred on the pointer.
    void ShowThumbTip(CSheetGrid* pGrid, CWnd* pBar, const CString& text, bool vertical);

    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_backColor = RGB(255, 255, 224);
    UINT m_nFlags = 1;
    CFont* m_pFont = nullptr;
    int m_nLineHeight = 0;
    CString m_text;

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC) { return TRUE; }
    DECLARE_MESSAGE_MAP()

private:
    CSheetGrid* m_pGrid = nullptr;
    COLORREF m_classBack = 0;
};
