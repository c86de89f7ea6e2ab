#pragma once
// CSheetVScroll: the vertical scroll bar part. Above 1000 possible top rows the bar runs from 0 to
// 1000 and its position is scaled onto the rows.
#include "grid/SheetScrollBar.h"

class CSheetVScroll : public CSheetScrollBar {
public:
    explicit CSheetVScroll(CSheetGrid* pGrid);
    void UpdateRange();
    int m_nDraggedRow = 0;

protected:
    void ScrollBy(int nStep) override;
    void OnThumb(bool bTrack, int nPos) override;
    // The side heading shows the rows anew.
    void OnScrolled() override;

private:
    int m_nLastTopRowSet = -2, m_nModeSet = -2, m_nLockedSet = -2, m_nTopRowShown = -2;
    double m_dScale = 1.0, m_dInverse = 1.0;
};
