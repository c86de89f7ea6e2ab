#pragma once
// CDemoGrid: a grid filled to show what the grid does: a large sheet on the memory source with a
// locked column and row, merged cells, every cell type, overflowing text, numbers, currency and
// dates. Columns 0 and 1 are stored in the memory source; the other columns are made as they are
// read, as a data source with computed values would.
#include "grid/EllipsisCellType.h"
#include "grid/SheetGrid.h"

class CDemoGrid : public CSheetGrid {
public:
    // Builds the sheet: rows x cols (at least 12 columns).
    void Fill(int rows, int cols);
    void OnCellRead(int sourceCol, int row, CSheetCell* pCell) override;
    void OnCurrentRowChanged(int oldRow, int newRow) override;
    int OnGetVScrollTip(int row, CString& text) override;

private:
    CEllipsisCellType m_ellipsis;
    int m_nEllipsisType = 0;
    int m_nBoldFont = -1;
};
