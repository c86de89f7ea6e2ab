#pragma once
// CCellType: how a cell is drawn, printed and measured and how it reacts to the mouse and the keys;
// the base class is also the normal type. The grid holds the registered types; a cell names its
// type by index and passes settings in its cell-type style and text.
#include "grid/SheetCell.h"
#include "platform/gdi/Afxgdi.h"
#include "platform/ui/Object.h"

class CSheetGrid;

// Styles read by every type that draws text.
constexpr int CT_WORDWRAP = 0x2;
constexpr int CT_ELLIPSIS = 0x4;
constexpr int CT_TYPETEXT = 0x8;

class CCellType : public CObject {
    DECLARE_DYNAMIC(CCellType)
public:
    CCellType() = default;
    ~CCellType() override = default;

    virtual int DrawBitmap(CDC* pDC, CBitmap* pBitmap, LPRECT rect, COLORREF back);
    virtual void DrawBorder(CDC* pDC, LPRECT cellRect, LPRECT innerRect, CSheetCell* pCell);
    virtual void DrawCellText(CDC* pDC, LPRECT rect, int offset, int col, int row, CSheetCell* pCell, int selected,
                              int current);
    virtual void DrawBackground(CDC* pDC, LPRECT rect, COLORREF color);
    virtual int FindOverflowText(CDC* pDC, int col, int row, LPRECT rect, CSheetCell* pCell);
    virtual const char* GetName() const { return "Normal Cell Type (default)"; }
    virtual const char* GetTypeGuid() const { return "7d0c5a10-4b6e-4d61-9a55-0c1e5b2a0001"; }
    virtual int AdjustEditRect(LPRECT rect) { return 0; }
    virtual int OnReservedA(int, int) { return -1; }
    virtual int OnReservedB(int, int) { return -1; }
    virtual int OnLButton(int col, int row, int down, LPRECT rect, POINT point) { return 0; }
    virtual int OnRButton(int col, int row, int down, LPRECT rect, POINT point) { return 0; }
    virtual int OnDoubleClick(int col, int row, LPRECT rect, POINT point) { return 0; }
    virtual int OnKeyPressed(int col, int row, UINT* pKey) { return 0; }
    virtual int OnKeyReleased(int col, int row, UINT* pKey) { return 0; }
    virtual int OnCharTyped(int col, int row, UINT* pChar) { return 0; }
    virtual int OnPointerMove(int col, int row, POINT point, UINT keyFlags) { return 0; }
    virtual void DrawCell(CDC* pDC, LPRECT rect, int col, int row, CSheetCell* pCell, int selected, int current);
    virtual int DrawFocusMark(CDC* pDC, LPRECT rect, int col, int row) { return 0; }
    virtual void DrawCellForPrinter(CDC* pDC, LPRECT rect, int col, int row, CSheetCell* pCell, int selected, int current);
    virtual void PrintCell(CDC* pDC, LPRECT rect, int col, int row, CSheetCell* pCell);
    virtual void OnCellFocused(int col, int row, CSheetCell* pCell) {}
    virtual void OnCellUnfocused(int col, int row, CSheetCell* pCell) {}
    virtual void OnColumnResized(int col, int row, int* pWidth) {}
    virtual void OnColumnResizing(int col, int row, int* pWidth) {}
    virtual void OnRowResized(int col, int row, int* pHeight) {}
    virtual void OnRowResizing(int col, int row, int* pHeight) {}
    virtual void GetBestSize(CDC* pDC, LPSIZE size, CSheetCell* pCell);
    virtual void OnViewMoved(int col, int row, CSheetCell* pCell) {}
    virtual int OnSystemColorsChanged() { return 0; }
    virtual int OnPostedMessage(LPARAM value) { return 0; }
    virtual int NotifyOwner(int typeIndex, int col, int row, int code, LPARAM value);

    void SetGrid(CSheetGrid* pGrid, int index)
    {
        m_pGrid = pGrid;
        m_nIndex = index;
    }
    int GetTypeIndex() const { return m_nIndex; }
    CSheetGrid* GetGrid() const { return m_pGrid; }
    // The cell's text may spill into empty cells to its right.
    bool MayOverflow(CSheetCell* pCell) const;
    // The same on a page, where a merged range of one row may run on past its last column too.
    bool MayRunOn(CSheetCell* pCell) const;

    int m_bEditable = 1;
    int m_bDrawTypeText = 0;
    int m_bMayOverflow = 1;
    double m_dPrintScale = 1.0;

protected:
    // Draws the border and the text of a cell into rect (the normal type's own drawing).
    void DrawPlainCell(CDC* pDC, LPRECT rect, int offset, int col, int row, CSheetCell* pCell, int selected, int current);
    bool UseHighlight(int selected, int current) const;
    // The sheet's text margin, scaled while printing.
    int TextMargin(CDC* pDC) const;
    // On a page: widens the rectangle over the empty columns after lastCol while the text does not fit.
    void WidenForOverflow(CDC* pDC, CRect* pRect, int lastCol, int row, CSheetCell* pCell);
    // On a page: when the cell's one-line text is still wider than the rectangle, a smaller copy of
    // its font in which it fits, at least two thirds of its size, goes into smaller; false when the
    // text fits as it is.
    bool ShrinkToFit(CDC* pDC, const CRect& rect, CSheetCell* pCell, CFont& smaller);
    // The top of a one-line text in rect as the vertical alignment places it; a shrunk text keeps the
    // baseline its unshrunk font has there, the line of its neighbours.
    int TextTop(CDC* pDC, const CRect& rect, WORD align) const;
    // The text the cell shows: its type text where the type or the cell's style asks for it.
    CString ShownText(CSheetCell* pCell) const;
    // The last column of the cell's range (the cell's own for an unmerged one); -1 when it may not run on.
    static int LastColumnOf(int col, CSheetCell* pCell);

    CSheetGrid* m_pGrid = nullptr;
    int m_nIndex = 0;
    // While a shrunk text prints: the font it was shrunk from.
    CFont* m_pUnshrunkFont = nullptr;
};
