#pragma once
// CDropListCellType: a cell with a button at its right that offers a list of choices (the cell-type
// text, one entry per line feed). The owner sees the list before it opens (event 100), the chosen
// index (102) and the chosen text (101, non-zero stores it) and the stored text (103).
#include <vector>

#include "grid/CellType.h"
#include "grid/SheetDropListBox.h"

constexpr int CT_BUTTON_CURRENTONLY = 0x200;

class CDropListCellType : public CCellType {
    DECLARE_DYNAMIC(CDropListCellType)
public:
    CDropListCellType() : m_listBox(this) { m_bMayOverflow = 0; }
    const char* GetName() const override { return "DropList"; }
    const char* GetTypeGuid() const override { return "7d0c5a10-4b6e-4d61-9a55-0c1e5b2a0004"; }
    int AdjustEditRect(LPRECT rect) override;
    int OnLButton(int col, int row, int down, LPRECT rect, POINT point) override;
    int OnDoubleClick(int col, int row, LPRECT rect, POINT point) override;
    int OnKeyPressed(int col, int row, UINT* pKey) override;
    int OnCharTyped(int col, int row, UINT* pChar) override;
    int OnPointerMove(int col, int row, POINT point, UINT keyFlags) override;
    void DrawCell(CDC* pDC, LPRECT rect, int col, int row, CSheetCell* pCell, int selected, int current) override;
    void OnCellUnfocused(int col, int row, CSheetCell* pCell) override;
    void GetBestSize(CDC* pDC, LPSIZE size, CSheetCell* pCell) override;

    // The entries a cell-type text offers: each ends with a line feed.
    static std::vector<CString> Choices(const CString& typeText);
    // Makes a choice from the open list (the list box calls it): events 102, 101, 103.
    void OnChoice(int index, const CString& text);
    int m_nListCol = -1, m_nListRow = -1;  // -1 none, -2 closed without a choice
    CSheetDropListBox& ListBox() { return m_listBox; }

protected:
    int ButtonWidth() const;
    // Draws the cell with the button; bDots draws the ellipsis' dots instead of the arrow.
    void DrawWithButton(CDC* pDC, LPRECT rect, int col, int row, CSheetCell* pCell, int selected, int current, bool bDots);
    bool InButton(const RECT& rect, POINT point) const { return point.x > rect.right - ButtonWidth(); }
    void ShowList(int col, int row);
    void PressAt(int col, int row, const RECT& rect, bool pressed);

    bool m_bPressed = false;
    int m_nPressedCol = -1, m_nPressedRow = -1;
    CRect m_rcButton;
    // The height of one entry: the cell's font, else the sheet's default font, else the system font.
    int ItemHeight(CSheetCell& cell) const;
    void CloseList();

    CSheetDropListBox m_listBox;
};
