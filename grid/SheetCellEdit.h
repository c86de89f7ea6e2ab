#pragma once
// CSheetCellEdit: the plain in-cell edit. While the text it holds is longer than the cell, it grows
// over the cells to the right and below (never beyond the cell area, never smaller), as far as the
// edited cell's text may overflow.
#include "grid/SheetEditBase.h"

class CSheetCellEdit : public CSheetEditBase {
public:
    // Turns automatic growing on or off; returns the previous setting.
    BOOL SetAutoGrow(BOOL bAutoGrow);

protected:
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnTextChanged();
    DECLARE_MESSAGE_MAP()

    void OnEditFocused() override;

private:
    void Grow();

    BOOL m_bAutoGrow = TRUE;
    BOOL m_bGrowing = FALSE;  // growing applies to the edit in progress
    int m_nHeight = 0;        // client height plus 4 at the start of the edit
};
