#pragma once
// CSheetHScroll: the horizontal scroll bar part; its positions count the scrolling columns.
#include "platform/ui/Afxwin.h"

class CSheetGrid;

class CSheetHScroll : public CScrollBar {
public:
    explicit CSheetHScroll(CSheetGrid* pGrid) : m_pGrid(pGrid) {}
    void UpdateRange();
    void OnScroll(UINT nSBCode, int nPos);
    int m_nDraggedCol = 0;

private:
    CSheetGrid* m_pGrid;
    int m_nLastLeftColSet = -1, m_nLockedSet = -1, m_nLeftColShown = -1;
};
