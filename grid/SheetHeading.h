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
    // The body column (top) or row (side) at a position along the heading, with its edges; -1 when none.
    int ItemAt(int pos, int* pStart, int* pEnd) const;
    // The heading cell under a point with its rectangle; 1 outside the cells.
    int HitTest(CPoint point, int* pCol, int* pRow, LPRECT pRect);
    // Help for the heading cell under a point (-1 -1 outside the cells).
    int HelpHitTest(CPoint point);
    void PaintHeading(CDC* pDC);

    // The column whose heading was pressed and may be moved, and where it would be dropped.
    int PressedColumn() const { return m_nPressedCol; }
    int DropPosition() const { return m_nDropPos; }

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
    void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

    CSheetGridState& State() const;
    // The body item (column or row) whose border lies within 3 pixels of pos, -1 when none.
    int SizingEdgeAt(int pos);
    // The heading row (top) or heading column (side) whose outer border lies within 3 pixels of pos
    // (-1 nearest the cells), 0 when none.
    int HeadingEdgeAt(int pos);
    void FindSizingEdge(CPoint point);
    void DragBodyEdge(int pos);
    void DragHeadingEdge(int pos);
    // A dotted line two pixels wide across the cell area at pos (-1: none), drawn by inverting.
    void MoveTrackingLine(int pos);
    void EndSizing();
    // The size of a body item as told to every visible cell type across it, then to the grid.
    int TellResizing(int item, int size, bool done);
    void MoveColumnTo(CPoint point);
    void ScrollForMove();
    void EndColumnMove();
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
    BOOL m_bHeadingEdge = FALSE;  // the edge is a heading row's (top) or heading column's (side)
    BOOL m_bDragging = FALSE;
    int m_nSizedItem = -1;
    int m_nStartSize = 0;
    int m_nStartPos = 0;
    int m_nStartTotal = 0;
    int m_nRowsPerPointer = 0;
    int m_nPressedCol = -1;
    int m_nDropPos = -1;
    int m_nMoveScroll = 0;  // -1 or 1 while the pointer lies left or right of the cells during a move
    int m_nMarker = -1;
    int m_nLastTopRow = -1, m_nLastCurrentRow = -1, m_nLastLeftCol = -1;
};
