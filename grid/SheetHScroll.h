#pragma once
// CSheetHScroll: the horizontal scroll bar part; its positions count the scrolling columns.
#include "grid/SheetHintWnd.h"
#include "platform/ui/Afxwin.h"

class CSheetGrid;

class CSheetHScroll : public CScrollBar {
public:
    explicit CSheetHScroll(CSheetGrid* pGrid) : m_pGrid(pGrid) {}
    void UpdateRange();
    void OnScroll(UINT nSBCode, int nPos);
    // Help here is the current cell's.
    int HelpHitTest(CPoint point) const;
    int m_nDraggedCol = 0;
    CSheetHintWnd m_hint;

protected:
    void OnRButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void ShowThumbTip();
    CSheetGrid* m_pGrid;
    int m_nLastLeftColSet = -1, m_nLockedSet = -1, m_nLeftColShown = -1;
};
