#pragma once
// CSheetHeading: what the top heading (above the cells) and the side heading (left of them) share:
// painting the heading cells through their cell types, hit tests, clicks, and sizing columns or
// rows by dragging their borders with a dotted tracking line over the cell area.
#include <functional>

#include "grid/SheetCell.h"
#include "grid/SheetDrawHints.h"
#include "platform/gdi/Afxgdi.h"
#include "platform/ui/Afxwin.h"

class CSheetGrid;
class CSheetGridState;
class CCellType;

class CSheetHeading : public CWnd {
public:
    // bTop: the top heading (columns across, heading rows down); else the side heading.
    CSheetHeading(CSheetGrid* pGrid, bool bTop) : m_pGrid(pGrid), m_bTop(bTop) {}

    // Repaints what scrolled: the whole heading when its axis moved or (side) the current row moved.
    void RepaintScrolled();
    int GetHeadingCellRect(int col, int row, LPRECT pRect);
    // The heading cell under a point with its rectangle; 1 outside the cells.
    int HitTest(CPoint point, int* pCol, int* pRow, LPRECT pRect);
    void PaintHeading(CDC* pDC);

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC) { return TRUE; }
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnRButtonUp(UINT nFlags, CPoint point);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

    CSheetGridState& State() const;
    // The body item (column or row) whose border lies within 3 pixels of pos, -1 when none.
    int SizingEdgeAt(int pos);
    void MoveTrackingLine(int pos);
    void EndSizing(bool apply);
    // The edges of a body column (top) or row (side) along the heading, as in the cell area.
    void ItemEdges(int item, int* pStart, int* pEnd);
    void Notify(int col, int row, int down, bool right, LPRECT rect, CPoint point, int processed);
    // The heading cell under the point (-1 -1 outside) and what its cell type answered to the event.
    int CellEvent(CPoint point, int* pCol, int* pRow, CRect* pRect, const std::function<int(CCellType*, int, int)>& event);

    CSheetGrid* m_pGrid;
    bool m_bTop;
    CSheetDrawHints m_hints;
    CSheetCell m_scratch;
    BOOL m_bSizingEdge = FALSE;
    BOOL m_bDragging = FALSE;
    int m_nSizedItem = -1;
    int m_nStartSize = 0;
    int m_nStartPos = 0;
    int m_nRowsPerPointer = 0;
    int m_nMarker = -1;
    int m_nLastTopRow = -1, m_nLastCurrentRow = -1, m_nLastLeftCol = -1;
};
