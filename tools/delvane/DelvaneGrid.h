#pragma once
// CDelvaneGrid: the grid set up for record editing: whole rows on the first sheet, an Arial font,
// sorting by a click on a heading with an arrow in it, editing on a double click or a typed key,
// rows fetched page by page from the sheet's source, sheet tabs and a popup menu of row commands.
#include "grid/SheetCellArea.h"
#include "grid/SheetGrid.h"
#include "platform/gdi/Afxgdi.h"
#include "tools/delvane/DelvaneCellEdit.h"
#include "tools/delvane/SortArrowCellType.h"

// Popup menu commands.
constexpr UINT IDM_GRID_INSERT = 1001;
constexpr UINT IDM_GRID_APPEND = 1002;
constexpr UINT IDM_GRID_DELETE = 1003;
constexpr UINT IDM_GRID_RELOAD = 1006;
constexpr UINT IDM_GRID_SAVE = 1007;
constexpr UINT IDM_GRID_DISCARD = 1008;
// The record editor's in-cell edit, a child of the grid beside the grid's own edits.
constexpr UINT IDC_DELVANE_CELL_EDIT = 125;

// Holds the current sheet's painting while the sheet is loaded or read anew, then lays the grid out
// and paints it once, instead of at every step of the loading: the cells painted then are what the
// cell area's next paint would show, so that paint only shows them.
class CSheetLoading {
public:
    explicit CSheetLoading(CSheetGrid& grid) : m_grid(grid) { m_grid.EnablePainting(FALSE); }
    ~CSheetLoading()
    {
        m_grid.EnablePainting(TRUE);
        if (m_grid.m_bRedraw && m_grid.GetCellArea())
            m_grid.GetCellArea()->ValidateRect(nullptr);
    }
    CSheetLoading(const CSheetLoading&) = delete;
    CSheetLoading& operator=(const CSheetLoading&) = delete;

private:
    CSheetGrid& m_grid;
};

class CDelvaneGrid : public CSheetGrid {
public:
    CDelvaneGrid();

    void OnGridSetup() override;
    void OnSheetSetup(int sheet) override;
    void OnRowsBeyondEnd(int rowCount, int rowsPast, int rowsAdded) override;
    void OnKeyPressed(UINT* pKey, int processed) override;
    void OnCellDoubleClick(int col, int row, LPRECT rect, POINT point, int processed) override;
    void OnTopHeadingLButton(int col, int row, int down, LPRECT rect, POINT point, int processed) override;
    void OnCharTyped(UINT* pChar, int processed) override;
    int OnEditBegin(int col, int row, CWnd** ppEdit) override;
    int OnEditNextCell(int col, int row, int* pNewCol, int* pNewRow) override;
    void OnCellRead(int sourceCol, int row, CSheetCell* pCell) override;
    void OnPopupMenuCommand(int col, int row, int section, UINT id) override;
    void OnSheetTabClicked(int tabId) override;

    // Sorts by the column: a new column ascending, the same column in the other order.
    void SortBy(int col);

    CFont m_font;
    CSortArrowCellType m_sortArrow;
    int m_nSortCol = -1;
    int m_nSortStyle = SORT_ARROW_ASCENDING;
    // Stands in for the grid's plain edit.
    CDelvaneCellEdit m_edit;
};
