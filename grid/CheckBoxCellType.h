#pragma once
// CCheckBoxCellType: a check box whose value is the cell's number (0 clear, 1 set, 2 the third
// state) with the cell-type text as its caption; a click in the box or a typed space toggles it.
#include "grid/CellType.h"

constexpr int CT_CHECK_SUNKEN = 0x100;
constexpr int CT_CHECK_RAISED = 0x200;
constexpr int CT_CHECK_ROUND = 0x400;
constexpr int CT_CHECK_NOCAPTION = 0x800;
constexpr int CT_CHECK_TICK = 0x1000;
constexpr int CT_CHECK_THREESTATE = 0x2000;

class CCheckBoxCellType : public CCellType {
    DECLARE_DYNAMIC(CCheckBoxCellType)
public:
    CCheckBoxCellType();
    const char* GetName() const override { return "CheckBox"; }
    const char* GetTypeGuid() const override { return "7d0c5a10-4b6e-4d61-9a55-0c1e5b2a0002"; }
    int OnLButton(int col, int row, int down, LPRECT rect, POINT point) override;
    int OnDoubleClick(int col, int row, LPRECT rect, POINT point) override;
    int OnCharTyped(int col, int row, UINT* pChar) override;
    void DrawCell(CDC* pDC, LPRECT rect, int col, int row, CSheetCell* pCell, int selected, int current) override;
    void GetBestSize(CDC* pDC, LPSIZE size, CSheetCell* pCell) override;

    // The box of a cell of that rectangle.
    static CRect BoxRect(const RECT& cell, const CSheetCell& cellData);

private:
    int Toggle(int col, int row, bool notifyFirst);
    // The box's outline: round, sunken or raised, or a plain square, in the selected pen.
    void DrawBox(CDC* pDC, const CRect& box, int style);
    // The mark of a set (1) or third-state (2) box: a dot, a tick or a cross.
    void DrawMark(CDC* pDC, const CRect& box, int style, int value, bool highlight);

    CPen m_penLight{PS_SOLID, 1, RGB(225, 225, 225)};
    CPen m_penShadow;
    CPen m_penFace;
    CBitmap m_checker;
    CBrush m_checkerBrush;
};
