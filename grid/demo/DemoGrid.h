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
    // Editing in place: a double click, F2 or a typed character starts it.
    void OnCellDoubleClick(int col, int row, LPRECT rect, POINT point, int processed) override;
    void OnCharTyped(UINT* pChar, int processed) override;
    // Ctrl+F (F3 again) opens the Replace dialog, Ctrl+V pastes the clipboard's rows.
    void OnKeyPressed(UINT* pKey, int processed) override;
    // Text dragged from other programs is dropped into the cells.
    int OnDropEnter(void* pData) override;
    int OnDropOver(void* pData, int col, int row) override;
    int OnDropped(void* pData, int col, int row) override;
    // A right click offers editing the cell, the Replace dialog and pasting.
    void OnPopupMenuCommand(int col, int row, int section, UINT id) override;
    void ShowReplaceDialog();
    void PasteClipboard();

    CFindReplaceDialog m_findDialog;

private:
    void SetColumnDefaults(int cols);
    void StoreItems(int rows);
    void SetUpSummaryRow();
    CEllipsisCellType m_ellipsis;
    int m_nEllipsisType = 0;
    int m_nBoldFont = -1;
};
