#pragma once
// CSortArrowCellType: a column heading with the sort order's arrow at its right end.
#include "grid/CellType.h"

constexpr int SORT_ARROW_ASCENDING = 32;
constexpr int SORT_ARROW_DESCENDING = 16;

class CSortArrowCellType : public CCellType {
    DECLARE_DYNAMIC(CSortArrowCellType)
public:
    CSortArrowCellType();
    const char* GetName() const override { return "Sort Arrow"; }
    const char* GetTypeGuid() const override { return "45858895-D9EB-11D5-9B37-0050BAD44BCD"; }
    void DrawCell(CDC* pDC, LPRECT rect, int col, int row, CSheetCell* pCell, int selected, int current) override;
    void GetBestSize(CDC* pDC, LPSIZE size, CSheetCell* pCell) override;

    int m_nArrowWidth;
};
