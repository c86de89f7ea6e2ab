#pragma once
// CSheetVScroll: the vertical scroll bar part. Above 1000 possible top rows the bar runs from 0 to
// 1000 and its position is scaled onto the rows.
#include "grid/SheetHintWnd.h"
#include "platform/ui/Afxwin.h"

class CSheetGrid;

class CSheetVScroll : public CScrollBar {
public:
    explicit CSheetVScroll(CSheetGrid* pGrid) : m_pGrid(pGrid) {}
    void UpdateRange();
    void OnScroll(UINT nSBCode, int nPos);
    // Help here is the current cell's.
    int HelpHitTest(CPoint point) const;
    int m_nDraggedRow = 0;
    CSheetHintWnd m_hint;

protected:
    void OnRButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void ShowThumbTip();
    CSheetGrid* m_pGrid;
    int m_nLastTopRowSet = -2, m_nModeSet = -2, m_nLockedSet = -2, m_nTopRowShown = -2;
    double m_dScale = 1.0, m_dInverse = 1.0;
};
