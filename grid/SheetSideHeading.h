#pragma once
// CSheetSideHeading: the heading left of the cells (heading columns -1 and up, one cell per row).
#include "grid/SheetHeading.h"

class CSheetSideHeading : public CSheetHeading {
public:
    explicit CSheetSideHeading(CSheetGrid* pGrid) : CSheetHeading(pGrid, false) {}
    // Gives the outermost heading column the rest of the heading width and repaints at once.
    void FillWidth();
};
