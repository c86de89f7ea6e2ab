#pragma once
// CSheetCornerButton: the corner where the two headings meet (cell -1, -1).
#include "grid/SheetCell.h"
#include "platform/gdi/Afxgdi.h"
#include "platform/ui/Afxwin.h"

class CSheetGrid;

class CSheetCornerButton : public CWnd {
public:
    explicit CSheetCornerButton(CSheetGrid* pGrid) : m_pGrid(pGrid) {}

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC) { return TRUE; }
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnRButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    CRect Client() const;
    CSheetGrid* m_pGrid;
    CSheetCell m_scratch;
};
