#pragma once
// CEllipsisCellType: a text cell with a button showing three dots at its right; releasing the
// button tells the owner (event 100).
#include "grid/DropListCellType.h"

class CEllipsisCellType : public CDropListCellType {
    DECLARE_DYNAMIC(CEllipsisCellType)
public:
    const char* GetName() const override { return "Ellipsis Text"; }
    const char* GetTypeGuid() const override { return "7d0c5a10-4b6e-4d61-9a55-0c1e5b2a0005"; }
    int OnLButton(int col, int row, int down, LPRECT rect, POINT point) override;
    int OnDoubleClick(int col, int row, LPRECT rect, POINT point) override { return 1; }
    int OnKeyPressed(int col, int row, UINT* pKey) override { return 0; }
    int OnCharTyped(int col, int row, UINT* pChar) override { return 0; }
    int OnPointerMove(int col, int row, POINT point, UINT keyFlags) override;
    void DrawCell(CDC* pDC, LPRECT rect, int col, int row, CSheetCell* pCell, int selected, int current) override;
};
