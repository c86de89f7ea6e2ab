#pragma once
// CSheetScrollBar: what the grid's two scroll bars share. A scroll request gives the cell area the
// focus and moves the grid by a step (a line, a page, to an end) or to the thumb; a dragged thumb shows
// its tip; a right click opens the grid's popup menu for the bar's part; help is the current cell's.
// Each bar maps its positions onto the grid's columns or rows.
#include "grid/SheetHintWnd.h"
#include "platform/ui/Afxwin.h"

class CSheetGrid;

class CSheetScrollBar : public CScrollBar {
public:
    void OnScroll(UINT nSBCode, int nPos);
    int HelpHitTest(CPoint point) const;
    CSheetHintWnd m_hint;

protected:
    CSheetScrollBar(CSheetGrid* pGrid, int nSection) : m_pGrid(pGrid), m_nSection(nSection) {}
    // Moves the grid by one of the steps SG_BACK ... SG_LAST.
    virtual void ScrollBy(int nStep) = 0;
    // The thumb released (bTrack false) or dragged at a position.
    virtual void OnThumb(bool bTrack, int nPos) = 0;
    // After every request.
    virtual void OnScrolled() {}
    void ShowThumbTip(const CString& text, bool vertical);
    void OnRButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    CSheetGrid* m_pGrid;

private:
    int m_nSection;
};
