#pragma once
// CSheetTopHeading: the heading above the cells (heading rows -1 and up, one cell per column).
#include "grid/SheetHeading.h"

class CSheetTopHeading : public CSheetHeading {
public:
    explicit CSheetTopHeading(CSheetGrid* pGrid) : CSheetHeading(pGrid, true) {}
    // Gives the outermost heading row the rest of the heading height and repaints at once.
    void FillHeight();
};
