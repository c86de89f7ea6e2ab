#pragma once
// CSheetGridState: everything that belongs to one sheet of the grid: its size, scroll position,
// current cell, options, column table and row heights, default cells and data source. Every part
// window of the grid reads the current sheet's state directly.
#include <memory>
#include <vector>

#include "grid/SheetCell.h"
#include "grid/SheetMemDataSource.h"
#include "grid/SheetMultiSelect.h"
#include "platform/ui/Cursor.h"
#include "platform/gdi/Afxgdi.h"

class CSheetGrid;

struct SheetColumn {
    int width = 75;
    CSheetDataSource* source = nullptr;
    std::unique_ptr<CSheetCell> defaultCell;
    int sourceCol = 0;
};

class CSheetGridState : public CObject {
    DECLARE_DYNAMIC(CSheetGridState)
public:
    explicit CSheetGridState(CSheetGrid* pGrid);
    ~CSheetGridState() override;

    // Columns and horizontal position.
    int m_nColCount = 0;
    int m_nCurrentCol = -1;
    int m_nPrevCurrentCol = -1;
    int m_nLeftCol = 0;
    int m_nPrevLeftCol = 0;
    int m_nLastLeftCol = 0;
    int m_nDefColWidth = 75;
    int m_nRightBound = 0;
    int m_nPendingCol = -1;
    std::vector<SheetColumn> m_cols;

    // Rows and vertical position.
    int m_nRowCount = 0;
    int m_nCurrentRow = -1;
    int m_nPrevCurrentRow = -1;
    int m_nTopRow = 0;
    int m_nPrevTopRow = 0;
    int m_nLastTopRow = 0;
    std::unique_ptr<std::vector<int>> m_pRowHeights;  // absent while the uniform height is used
    int m_nDefRowHeight = 20;
    int m_bUniformRows = 0;
    int m_nBottomBound = 0;
    int m_nPendingRow = -1;

    // Headings and layout.
    int m_nTopHeadingRows = 1;
    std::vector<int> m_topHeadingHeights{20};
    int m_nSideHeadingCols = 1;
    std::vector<int> m_sideHeadingWidths{25};
    int m_nTopHeadingHeight = 20;
    int m_nSideHeadingWidth = 40;
    int m_nVScrollWidth;
    int m_nHScrollHeight;
    int m_nTabBarWidth = 0;
    int m_nCellAreaWidth = 0;
    int m_nCellAreaHeight = 0;
    CRect m_rcCellArea, m_rcTopHeading, m_rcSideHeading, m_rcCorner, m_rcTabBar, m_rcVScroll, m_rcHScroll;
    int m_nLockedCols = 0;
    int m_nLockedRows = 0;
    int m_nLockedWidth = 0;
    int m_nLockedHeight = 0;
    int m_nTextMargin = 4;

    // Cells, fonts, pens and objects.
    CSheetCell m_gridDefault;
    CSheetCell m_headingDefault;
    CSheetCell m_scratch;
    CFont* m_pDefaultFont = nullptr;
    CPen m_gridPen;
    HCURSOR m_hArrow;
    HCURSOR m_hSizeWE;
    HCURSOR m_hSizeNS;
    CSheetDataSource* m_pDataSource;
    int m_nDataSourceIndex = 0;
    CSheetMemDataSource m_memSource;
    CSheetMultiSelect m_multiSelect;
    CWnd* m_pCellEdit = nullptr;
    CWnd* m_pMaskedEdit = nullptr;
    int m_nSelectAction = 0;  // 0 keyboard, 1 left click, 2 right click, 3 drag, 4 scroll bar or wheel
    UINT m_nSelectKeyFlags = 0;

    // Options.
    int m_bPainting = 0;
    int m_bPopupMenu = 0;
    int m_bCellTips = 0;
    int m_bVThumbTips = 0;
    int m_bHThumbTips = 0;
    int m_nSizing = 1;
    int m_bFitOnDoubleClick = 1;
    int m_bMergedCells = 1;
    int m_bColumnMoving = 0;
    int m_bOverflow = 1;
    int m_bGridLines = 1;
    int m_nVScrollMode = 0;
    int m_bHLiveTracking = 0;
    int m_bDragAutoScroll = 1;
    int m_nDragAcceleration = 0;
    int m_nDragScrollDelay = 200;
    int m_nKeyAccelDivisor = 0;
    int m_nKeyDelay = 0;
    int m_bWholeRowCurrent = 0;
    int m_nMultiSelectMode = 0;
    int m_nCurrentHighlight = 1;
    int m_nWholeRowFrameExtent = 1;
    int m_nTrackingFollow = 0;
    int m_nEditFocusOption = 0;

    // Row and column sizes as the painting and geometry read them.
    int RowHeight(int row) const
    {
        if (row < 0 || row >= m_nRowCount)
            return 0;
        return m_pRowHeights ? (*m_pRowHeights)[static_cast<size_t>(row)] : m_nDefRowHeight;
    }
    int ColWidth(int col) const { return col < 0 || col >= m_nColCount ? 0 : m_cols[static_cast<size_t>(col)].width; }
    void RecalcLockedWidth();
    void RecalcLockedHeight();
};
