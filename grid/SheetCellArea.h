#pragma once
// CSheetCellArea: the child window that shows the body cells of the current sheet and takes the
// keyboard focus and the mouse for them. It paints only the cells its hints name, scrolls its own
// pixels when the view moves and paints only the uncovered strip and the old and new current cell.
#include <functional>

#include "grid/SheetCell.h"
#include "grid/SheetDrawHints.h"
#include "platform/gdi/Afxgdi.h"
#include "platform/ui/Afxwin.h"

class CSheetGrid;
class CSheetGridState;
class CCellType;

class CSheetCellArea : public CWnd {
public:
    explicit CSheetCellArea(CSheetGrid* pGrid) : m_pGrid(pGrid) {}

    void RepaintCellAt(int col, int row);
    void RepaintRange(int startCol, int startRow, int endCol, int endRow);
    void RepaintAllCells();
    // Paints what the hints name at once, moving the pixels when the view scrolled.
    void Refresh();
    void PaintRect(LPCRECT rect);
    int SetDoubleBuffering(int mode);
    // Paints the hinted cells (the paint message and Refresh) and removes the hints.
    void PaintCells(CDC* pDC, CDC* pMemDC);
    CSheetDrawHints& Hints() { return m_hints; }
    // Tips: each cell gets a fresh tip; its text comes from the grid when shown.
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
    BOOL OnToolTipNeedText(UINT_PTR nID, CString& text) override;
    BOOL HasFocus() const { return m_bHasFocus; }
    // Help: the context of the cell under a client point (-1 -1 outside the cells), and a help
    // request for that point.
    int HelpHitTest(CPoint point) const;
    void OnHelpAt(CPoint point);

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC) { return TRUE; }
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnRButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnSetFocus(CWnd* pOldWnd);
    void OnKillFocus(CWnd* pNewWnd);
    void OnTimer(UINT_PTR nIDEvent);
    void OnSize(UINT nType, int cx, int cy);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()

private:
    CSheetGridState& State() const;
    // Hints the cells that lie in a rectangle of the client area.
    void HintRect(const CRect& rect);
    void HintCurrent(int col, int row);
    int KeyStep();
    void MoveByKey(UINT key, int step);
    // One step of a drag that selects cells; true while the pointer lies outside the cells.
    bool DragStep(CPoint point);
    void PaintBackground(CDC* pDC, int right, int bottom);
    void DrawLockedSeparators(CDC* pDC, int right, int bottom);
    CCellType* TypeAt(int col, int row, CSheetCell* pCell);
    int CellEvent(CPoint point, int* pCol, int* pRow, CRect* pRect, const std::function<int(CCellType*, int, int)>& event);

    CSheetGrid* m_pGrid;
    CSheetDrawHints m_hints;
    CSheetCell m_scratch;
    int m_nDoubleBuffering = 0;
    CBitmap m_buffer;
    BOOL m_bHasFocus = FALSE;
    BOOL m_bMouseHeldByType = FALSE;
    BOOL m_bButtonDown = FALSE;
    int m_nKeyRepeat = 0;
    BOOL m_bSkipFrame = FALSE;
    CPoint m_dragPoint;
    CPoint m_tipCell{-1, -1};
    CRect m_rcFrame;
};
