#pragma once
// CSheetHScroll: the horizontal scroll bar part; its positions count the scrolling columns.
#include "grid/SheetScrollBar.h"

class CSheetHScroll : public CSheetScrollBar {
public:
    explicit CSheetHScroll(CSheetGrid* pGrid);
    void UpdateRange();
    int m_nDraggedCol = 0;

protected:
    void ScrollBy(int nStep) override;
    void OnThumb(bool bTrack, int nPos) override;

private:
    int m_nLastLeftColSet = -1, m_nLockedSet = -1, m_nLeftColShown = -1;
};
