#pragma once
// CSheetCornerButton: the corner where the two headings meet (cell -1, -1).
#include "grid/SheetCell.h"
#include "platform/gdi/Afxgdi.h"
#include "platform/ui/Afxwin.h"

class CSheetGrid;

class CSheetCornerButton : public CWnd {
public:
    explicit CSheetCornerButton(CSheetGrid* pGrid) : m_pGrid(pGrid) {}
    // Help asks for cell -1, -1.
    int HelpHitTest(CPoint point) const;

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC) { return TRUE; }
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnRButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    CRect Client() const;
    // The right edge sizes the side heading's width, the lower edge the top heading's height.
    BOOL m_bWidthEdge = FALSE;
    BOOL m_bHeightEdge = FALSE;
    BOOL m_bDragging = FALSE;
    CSheetGrid* m_pGrid;
    CSheetCell m_scratch;
};
