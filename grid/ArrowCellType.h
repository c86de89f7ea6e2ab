#pragma once
// CArrowCellType: one or two small triangles centred in the cell (the mark of a current record).
#include "grid/CellType.h"

constexpr int CT_ARROW_RIGHT = 0x10;
constexpr int CT_ARROW_LEFT = 0x20;
constexpr int CT_ARROWS_RIGHT = 0x40;
constexpr int CT_ARROWS_LEFT = 0x80;

class CArrowCellType : public CCellType {
    DECLARE_DYNAMIC(CArrowCellType)
public:
    CArrowCellType() { m_bEditable = 0; }
    const char* GetName() const override { return "Side Arrows"; }
    const char* GetTypeGuid() const override { return "7d0c5a10-4b6e-4d61-9a55-0c1e5b2a0003"; }
    void DrawCell(CDC* pDC, LPRECT rect, int col, int row, CSheetCell* pCell, int selected, int current) override;
    void GetBestSize(CDC* pDC, LPSIZE size, CSheetCell* pCell) override;
};
