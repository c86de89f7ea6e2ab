// The grid's members for the current cell, moving and scrolling.
#include <algorithm>

#include "grid/SheetCellArea.h"
#include "grid/SheetCornerButton.h"
#include "grid/SheetGrid.h"
#include "grid/SheetHScroll.h"
#include "grid/SheetSideHeading.h"
#include "grid/SheetTopHeading.h"
#include "grid/SheetVScroll.h"

// --- Current cell ---------------------------------------------------------------------------------

bool CSheetGrid::KeyboardMoveWithoutModifiers(bool bCtrlOfTheKey) const
{
    // GetKeyState is negative while a key is down. With bCtrlOfTheKey set, Ctrl belongs to the key
    // itself and doesn't count as a modifier.
    return m_pState->m_selectAction == SelectAction::Keyboard && GetKeyState(VK_SHIFT) >= 0 &&
           (bCtrlOfTheKey || GetKeyState(VK_CONTROL) >= 0);
}

void CSheetGrid::AnchorCurrentCell(bool bCtrlOfTheKey)
{
    int col = 0, row = 0;
    // A plain key move starts from the anchor of the selection, not from the end that was last
    // extended. Without an anchor the pending cell stays as it is.
    if (m_pState->m_nMultiSelectMode && KeyboardMoveWithoutModifiers(bCtrlOfTheKey) &&
        m_pState->m_multiSelect.GetAnchor(&col, &row) == 0) {
        m_pState->m_nPendingCol = col;
        m_pState->m_nPendingRow = row;
    }
}

// The source (when asked) and then the owner must let the current cell move there.
int CSheetGrid::AskCellChange(int col, int row, bool askSource)
{
    CSheetGridState& s = *m_pState;
    // The source allows the move with exactly 1, the owner with any non-zero value. If the source
    // refuses, the owner isn't asked.
    if (askSource && s.m_pDataSource->OnCellChanging(s.m_nPendingCol, s.m_nPendingRow, col, row) != 1)
        return 2;
    if (!OnCurrentCellChanging(s.m_nPendingCol, s.m_nPendingRow, col, row))
        return 2;
    return 0;
}

int CSheetGrid::SetCurrentCell(int col, int row)
{
    CSheetGridState& s = *m_pState;
    // The target must be a cell of the sheet.
    if (col < 0 || col >= s.m_nColCount || row < 0 || row >= s.m_nRowCount)
        return 1;
    // The cell is already the target, so nobody is asked and nothing scrolls; a Shift click still
    // has to reach the selection.
    if (col == s.m_nPendingCol && row == s.m_nPendingRow) {
        if (GetKeyState(VK_SHIFT) < 0 && s.m_nMultiSelectMode) {
            s.m_multiSelect.SelectByClick(col, row, s.m_nSelectKeyFlags);
            RepaintAll();
        }
        return 0;
    }
    MoveToMergeOrigin(&col, &row);
    // The question names the current cell as the old one, whereas AskCellChange names the pending
    // one, which can be the far end of a selection.
    if (s.m_pDataSource->OnCellChanging(s.m_nCurrentCol, s.m_nCurrentRow, col, row) != 1)
        return 2;
    if (!OnCurrentCellChanging(s.m_nCurrentCol, s.m_nCurrentRow, col, row))
        return 2;
    // Locked cells are always in view and so never count as outside. The right and bottom bounds
    // are exclusive: a cell on the bound counts as outside.
    const bool outside = col < s.m_nLeftCol && col >= s.m_nLockedCols ? true
                       : (col >= s.m_nRightBound && col >= s.m_nLockedCols)
                       || (row < s.m_nTopRow && row >= s.m_nLockedRows) || (row >= s.m_nBottomBound && row >= s.m_nLockedRows);
    if (outside && !OnViewScrolling(s.m_nLeftCol, s.m_nTopRow, col, row))
        return 2;
    // Nothing has been changed up to here, so each refusal above leaves the grid as it was. The
    // scroll reads the pending cell and ApplyCurrentCell reports the scroll, which fixes this
    // order.
    s.m_nPendingCol = col;
    s.m_nPendingRow = row;
    ScrollPendingIntoView();
    ApplyCurrentCell();
    return 0;
}

int CSheetGrid::SetCurrentCol(int col)
{
    CSheetGridState& s = *m_pState;
    // This can change the pending column, so it must come before the comparisons with it.
    AnchorCurrentCell();
    if (col == s.m_nPendingCol)
        return 0;
    if (col >= s.m_nColCount) {
        // Already on the last column gives 1; from elsewhere a target past the end is cut to the
        // last column.
        if (s.m_nPendingCol == s.m_nColCount - 1)
            return 1;
        col = s.m_nColCount - 1;
    }
    col = std::max(col, 0);
    int originCol = col, originRow = s.m_nPendingRow, farCol = 0, farRow = 0;
    // A step must leave a merge, not stop inside it. With columns 2 to 4 merged and the pending
    // column 2, a step to 3 goes on to 5; from column 1 a step to the right stops at the origin 2.
    if (s.m_nPendingRow >= 0 && GetMergeOrigin(&originCol, &originRow, &farCol, &farRow) == 0) {
        if (col > s.m_nPendingCol)
            col = s.m_nPendingCol < originCol ? originCol : (farCol + 1 < s.m_nColCount ? farCol + 1 : col);
        else if (s.m_nPendingCol <= farCol && originCol - 1 >= 1)
            col = originCol - 1;
    }
    // Cutting and merge handling can lead back to the column already pending.
    if (col == s.m_nPendingCol)
        return 0;
    if (const int refused = AskCellChange(col, s.m_nPendingRow, true))
        return refused;
    const bool outside = (col < s.m_nLeftCol && col >= s.m_nLockedCols) || (col >= s.m_nRightBound && col >= s.m_nLockedCols);
    if (outside && !OnViewScrolling(s.m_nLeftCol, s.m_nTopRow, col, s.m_nTopRow))
        return 2;
    s.m_nPendingCol = col;
    ScrollPendingIntoView();
    ApplyCurrentCell();
    return 0;
}

int CSheetGrid::SetCurrentRow(int row)
{
    CSheetGridState& s = *m_pState;
    AnchorCurrentCell();
    if (row == s.m_nPendingRow)
        return 0;
    if (row >= s.m_nRowCount) {
        // The source may supply more rows here, so the row count is tested again before the target
        // is cut.
        RequestRowsBeyondEnd(row);
        if (row >= s.m_nRowCount) {
            if (s.m_nPendingRow == s.m_nRowCount - 1)
                return 1;
            row = s.m_nRowCount - 1;
        }
    }
    row = std::max(row, 0);
    int originCol = s.m_nPendingCol, originRow = row, farCol = 0, farRow = 0;
    // The same rule as for columns: with rows 3 to 5 merged and the pending row 3, a step to 4
    // goes on to 6, if there is such a row.
    if (s.m_nPendingCol >= 0 && GetMergeOrigin(&originCol, &originRow, &farCol, &farRow) == 0) {
        if (row > s.m_nPendingRow)
            row = s.m_nPendingRow < originRow ? originRow : (farRow + 1 < s.m_nRowCount ? farRow + 1 : row);
        else if (s.m_nPendingRow <= farRow && originRow - 1 >= 1)
            row = originRow - 1;
    }
    if (row == s.m_nPendingRow)
        return 0;
    // Only the owner is asked about a row move; the source hears of it afterwards through
    // OnRowChanged.
    if (const int refused = AskCellChange(s.m_nPendingCol, row, false))
        return refused;
    const bool outside = (row < s.m_nTopRow && row >= s.m_nLockedRows) || (row >= s.m_nBottomBound && row >= s.m_nLockedRows);
    if (outside && !OnViewScrolling(s.m_nLeftCol, s.m_nTopRow, s.m_nLeftCol, row))
        return 2;
    s.m_nPendingRow = row;
    ScrollPendingIntoView();
    ApplyCurrentCell();
    return 0;
}

void CSheetGrid::RequestRowsBeyondEnd(int row)
{
    CSheetGridState& s = *m_pState;
    if (row < s.m_nRowCount)
        return;
    int added = 0;
    // The number asked for includes the wanted row itself: row 105 in a sheet of 100 rows asks for
    // 6. The owner then learns how many the source reported as added.
    s.m_pDataSource->OnRowsRequested(s.m_nRowCount, row - s.m_nRowCount + 1, &added);
    OnRowsBeyondEnd(s.m_nRowCount, row - s.m_nRowCount + 1, added);
}

void CSheetGrid::ScrollPendingIntoView()
{
    CSheetGridState& s = *m_pState;
    const int availH = s.m_nCellAreaHeight - s.m_nLockedHeight;
    const int row = s.m_nPendingRow;
    // A locked row needs no scrolling, so the top row stays.
    if (row >= s.m_nLockedRows) {
        if (row < s.m_nTopRow) {
            s.m_nTopRow = row;
        } else if (!s.m_pRowHeights) {
            const int h = std::max(s.m_nDefRowHeight, 1);
            // With 100 pixels for rows of 20 and target row 12, the top row becomes at least 12 -
            // 5 + 1 = 8, so that row 12 is the last one shown. The max leaves the view alone when
            // the row is already in it.
            s.m_nTopRow = std::max(s.m_nTopRow, row - availH / h + 1);
        } else {
            // Collects rows upwards from the target as long as they fit; r stops at the first one
            // that doesn't, so the view starts just after it.
            int sum = 0, r = row;
            while (r >= s.m_nLockedRows && sum + s.RowHeight(r) <= availH)
                sum += s.RowHeight(r--);
            s.m_nTopRow = std::max(s.m_nTopRow, r + 1);
        }
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // requires.
        s.m_nTopRow = std::clamp(s.m_nTopRow, s.m_nLockedRows, std::max(s.m_nLastTopRow, s.m_nLockedRows));
        // A row taller than the free height gives row + 1 above; this brings the view back to the
        // row itself.
        s.m_nTopRow = std::min(s.m_nTopRow, std::max(row, s.m_nLockedRows));
    }
    const int availW = s.m_nCellAreaWidth - s.m_nLockedWidth;
    const int col = s.m_nPendingCol;
    if (col >= s.m_nLockedCols) {
        if (col < s.m_nLeftCol) {
            s.m_nLeftCol = col;
        } else {
            int sum = 0, c = col;
            while (c >= s.m_nLockedCols && sum + s.ColWidth(c) <= availW)
                sum += s.ColWidth(c--);
            // A column wider than the free width would give col + 1, so the min keeps the column
            // itself in view.
            s.m_nLeftCol = std::max(s.m_nLeftCol, std::min(c + 1, col));
        }
        s.m_nLeftCol = std::clamp(s.m_nLeftCol, s.m_nLockedCols, std::max(s.m_nLastLeftCol, s.m_nLockedCols));
    }
}

void CSheetGrid::ApplyCurrentCell(bool bPendingMoved)
{
    CSheetGridState& s = *m_pState;
    // Without multi-selection, or while editing, the current cell simply follows the pending one.
    // Otherwise the selection decides, and a pure scroll, with bPendingMoved false, leaves it
    // alone.
    if (!s.m_nMultiSelectMode || m_bEditing) {
        s.m_nCurrentCol = s.m_nPendingCol;
        s.m_nCurrentRow = s.m_nPendingRow;
    } else if (bPendingMoved && s.m_nPendingCol >= 0 && s.m_nPendingRow >= 0) {
        FollowWithSelection();
    }
    // Compares the state with the m_nPrev fields, so it has to run before they are updated below.
    NotifyCurrentCellMoves();
    if (s.m_bPainting && m_pCellArea) {
        m_pCellArea->Refresh();
        m_pSideHeading->RepaintScrolled();
        m_pTopHeading->RepaintScrolled();
        m_pVScroll->UpdateRange();
        m_pHScroll->UpdateRange();
        m_pCorner->Invalidate();
        // Comes after the scroll, because the place of the cell on the screen depends on the first
        // row and column shown.
        KeepTrackingWindowClear();
    }
    s.m_nPrevTopRow = s.m_nTopRow;
    s.m_nPrevCurrentRow = s.m_nCurrentRow;
    s.m_nPrevLeftCol = s.m_nLeftCol;
    s.m_nPrevCurrentCol = s.m_nCurrentCol;
}

void CSheetGrid::FollowWithSelection()
{
    CSheetGridState& s = *m_pState;
    CSheetMultiSelect& select = s.m_multiSelect;
    // The selection is extended according to the input that caused the move; any other action
    // leaves it unchanged.
    switch (s.m_selectAction) {
    case SelectAction::Keyboard: select.SelectByKey(s.m_nPendingCol, s.m_nPendingRow); break;
    case SelectAction::LeftClick: select.SelectByClick(s.m_nPendingCol, s.m_nPendingRow, s.m_nSelectKeyFlags); break;
    case SelectAction::RightClick:
        select.SelectByRightClick(s.m_nPendingCol, s.m_nPendingRow, s.m_nSelectKeyFlags);
        break;
    case SelectAction::Drag: select.ExtendByDrag(s.m_nPendingCol, s.m_nPendingRow); break;
    default: break;
    }
    int col = 0, row = 0;
    // The current cell stays on the anchor while the pending cell runs along the far end of the
    // selection.
    if (select.GetAnchor(&col, &row) == 0) {
        s.m_nCurrentCol = col;
        s.m_nCurrentRow = row;
    } else {
        s.m_nCurrentCol = s.m_nPendingCol;
        s.m_nCurrentRow = s.m_nPendingRow;
    }
}

void CSheetGrid::NotifyCurrentCellMoves()
{
    CSheetGridState& s = *m_pState;
    const int oldCol = s.m_nPrevCurrentCol, oldRow = s.m_nPrevCurrentRow;
    const bool colChanged = oldCol != s.m_nCurrentCol, rowChanged = oldRow != s.m_nCurrentRow;
    if (colChanged) {
        // The source hears of each change before the grid's own handler, so the handler finds a
        // source that already knows the new position.
        s.m_pDataSource->OnColChanged(oldCol, s.m_nCurrentCol);
        OnCurrentColumnChanged(oldCol, s.m_nCurrentCol);
    }
    if (rowChanged) {
        s.m_pDataSource->OnRowChanged(oldRow, s.m_nCurrentRow);
        OnCurrentRowChanged(oldRow, s.m_nCurrentRow);
    }
    if (colChanged || rowChanged)
        OnCurrentCellChanged(oldCol, s.m_nCurrentCol, oldRow, s.m_nCurrentRow);
    const bool leftChanged = s.m_nPrevLeftCol != s.m_nLeftCol, topChanged = s.m_nPrevTopRow != s.m_nTopRow;
    if (leftChanged)
        OnLeftColumnChanged(s.m_nPrevLeftCol, s.m_nLeftCol);
    if (topChanged)
        OnTopRowChanged(s.m_nPrevTopRow, s.m_nTopRow);
    if (colChanged || rowChanged) {
        CSheetCell cell;
        // The old cell loses the focus before the new one gets it. The old column is checked
        // against the count, since it may no longer exist.
        if (oldCol >= 0 && oldRow >= 0 && oldCol < s.m_nColCount) {
            GetResolvedCell(oldCol, oldRow, &cell);
            TypeOfCell(cell)->OnCellUnfocused(oldCol, oldRow, &cell);
        }
        if (s.m_nCurrentCol >= 0 && s.m_nCurrentRow >= 0) {
            GetResolvedCell(s.m_nCurrentCol, s.m_nCurrentRow, &cell);
            TypeOfCell(cell)->OnCellFocused(s.m_nCurrentCol, s.m_nCurrentRow, &cell);
        }
    } else if ((leftChanged || topChanged) && s.m_nCurrentCol >= 0 && s.m_nCurrentRow >= 0) {
        // The current cell stayed but its place on the screen moved, so its type hears only of the
        // view.
        CSheetCell cell;
        GetResolvedCell(s.m_nCurrentCol, s.m_nCurrentRow, &cell);
        TypeOfCell(cell)->OnViewMoved(s.m_nCurrentCol, s.m_nCurrentRow, &cell);
    }
}

// --- Moving and scrolling by action ---------------------------------------------------------------

int CSheetGrid::PageRows(int start, bool forward) const
{
    const CSheetGridState& s = *m_pState;
    // Rows outside the sheet count with the default height, so paging past the end still yields a
    // row number, for which more rows can be requested.
    const auto height = [&s](int r) { return r >= 0 && r < s.m_nRowCount ? s.RowHeight(r) : s.m_nDefRowHeight; };
    int rest = s.m_nCellAreaHeight - s.m_nLockedHeight, r = start;
    // Without a default height the loop below would never end once it ran outside the sheet.
    if (std::max(s.m_nDefRowHeight, 0) == 0)
        return start;
    // With 100 pixels free and rows of 20, a page from row 10 leads to 15 forwards and to 5
    // backwards.
    while (rest >= height(r)) {
        rest -= height(r);
        r += forward ? 1 : -1;
    }
    return r;
}

int CSheetGrid::PageCols(int start, bool forward) const
{
    const CSheetGridState& s = *m_pState;
    int rest = s.m_nCellAreaWidth - s.m_nLockedWidth;
    for (int c = start;; c += forward ? 1 : -1) {
        // Unlike the rows, columns are never requested, so a page forwards ends at the last one.
        if (forward && c >= s.m_nColCount)
            return s.m_nColCount - 1;
        // A column before the first counts at least 1 pixel, which makes sure that the loop
        // backwards ends.
        rest -= c >= 0 ? s.ColWidth(c) : std::max(s.m_nDefColWidth, 1);
        if (rest < 0)
            return forward ? c + 1 : c - 1;
    }
}

int CSheetGrid::MoveCurrentCol(int action)
{
    // Steps count from the pending cell, so they go on from the moving end of a selection. Targets
    // below 0 are raised to 0 by SetCurrentCol.
    const CSheetGridState& s = *m_pState;
    switch (action) {
    case SG_BACK: return SetCurrentCol(s.m_nPendingCol - 1);
    case SG_FORWARD: return SetCurrentCol(s.m_nPendingCol + 1);
    case SG_PAGEBACK: return SetCurrentCol(PageCols(s.m_nPendingCol, false));
    case SG_PAGEFORWARD: return SetCurrentCol(PageCols(s.m_nPendingCol, true));
    case SG_FIRST: return SetCurrentCol(0);
    case SG_LAST: return SetCurrentCol(s.m_nColCount - 1);
    default: return 0;
    }
}

int CSheetGrid::MoveCurrentRow(int action)
{
    const CSheetGridState& s = *m_pState;
    switch (action) {
    case SG_BACK: return SetCurrentRow(s.m_nPendingRow - 1);
    case SG_FORWARD: return SetCurrentRow(s.m_nPendingRow + 1);
    case SG_PAGEBACK: return SetCurrentRow(PageRows(s.m_nPendingRow, false));
    case SG_PAGEFORWARD: return SetCurrentRow(PageRows(s.m_nPendingRow, true));
    case SG_FIRST: return SetCurrentRow(0);
    // The last row known so far; this doesn't ask the source for more.
    case SG_LAST: return SetCurrentRow(s.m_nRowCount - 1);
    default: return 0;
    }
}

int CSheetGrid::ScrollColumns(int action)
{
    const CSheetGridState& s = *m_pState;
    switch (action) {
    case SG_BACK: return SetLeftCol(s.m_nLeftCol - 1);
    case SG_FORWARD: return SetLeftCol(s.m_nLeftCol + 1);
    case SG_PAGEBACK: return SetLeftCol(PageCols(s.m_nLeftCol, false));
    case SG_PAGEFORWARD: return SetLeftCol(PageCols(s.m_nLeftCol, true));
    // SetLeftCol limits the target to the scrollable range, so 0 leads to the first column after
    // the locked ones.
    case SG_FIRST: return SetLeftCol(0);
    case SG_LAST: return SetLeftCol(s.m_nColCount - 1);
    default: return 0;
    }
}

int CSheetGrid::ScrollRows(int action)
{
    const CSheetGridState& s = *m_pState;
    switch (action) {
    case SG_BACK:
    case SG_FORWARD: {
        // One row, passing over rows of height 0; a view that cannot move stays.
        const int step = action == SG_FORWARD ? 1 : -1;
        int r = s.m_nTopRow + step;
        // With rows 5 and 6 of height 0 and top row 4, a step forwards lands on 7.
        while (r > 0 && r < s.m_nRowCount - 1 && s.RowHeight(r) == 0)
            r += step;
        // The search ended at the edge of the sheet on a row that can't be seen, so the view
        // stays.
        if (r >= 0 && r < s.m_nRowCount && s.RowHeight(r) == 0)
            r = s.m_nTopRow;
        return SetTopRow(std::clamp(r, 0, std::max(s.m_nRowCount - 1, 0)));
    }
    case SG_PAGEBACK: return SetTopRow(PageRows(s.m_nTopRow, false));
    case SG_PAGEFORWARD: return SetTopRow(PageRows(s.m_nTopRow, true));
    case SG_FIRST: return SetTopRow(0);
    case SG_LAST: return SetTopRow(s.m_nRowCount - 1);
    default: return 0;
    }
}

int CSheetGrid::SetLeftCol(int col)
{
    CSheetGridState& s = *m_pState;
    col = std::clamp(col, s.m_nLockedCols, std::max(s.m_nLastLeftCol, s.m_nLockedCols));
    // At the end of the range nothing moves, and neither the owner nor the cell types are called.
    if (col == s.m_nLeftCol)
        return 0;
    if (!OnViewScrolling(s.m_nLeftCol, s.m_nTopRow, col, s.m_nTopRow))
        return 2;
    s.m_nLeftCol = col;
    // Only the view moved: false keeps the selection from being extended to the pending cell.
    ApplyCurrentCell(false);
    return 0;
}

int CSheetGrid::SetTopRow(int row)
{
    // A view starting at row also needs the rows below it. With 100 rows, last top row 90 and
    // target 95, the last row requested is 95 + 100 - 90 - 1 = 104.
    CSheetGridState& s = *m_pState;
    // A view past the rows known so far shows the rows the source reads for it.
    if (row > s.m_nLastTopRow)
        RequestRowsBeyondEnd(row + s.m_nRowCount - s.m_nLastTopRow - 1);
    // Comes after the request, which may have raised the last top row.
    row = std::clamp(row, s.m_nLockedRows, std::max(s.m_nLastTopRow, s.m_nLockedRows));
    if (row == s.m_nTopRow)
        return 0;
    if (!OnViewScrolling(s.m_nLeftCol, s.m_nTopRow, s.m_nLeftCol, row))
        return 2;
    s.m_nTopRow = row;
    ApplyCurrentCell(false);
    return 0;
}

int CSheetGrid::ClearSelection()
{
    m_pState->m_multiSelect.Clear();
    // The pending cell goes back to the current one, so the next move starts from there and not
    // from the end of the old selection.
    m_pState->m_nPendingCol = m_pState->m_nCurrentCol;
    m_pState->m_nPendingRow = m_pState->m_nCurrentRow;
    return 0;
}

int CSheetGrid::SelectRange(int startCol, int startRow, int endCol, int endRow)
{
    CSheetMultiSelect& select = m_pState->m_multiSelect;
    // In other selection modes no block is made; the pending cell and the repaint follow all the
    // same.
    if (select.GetSelectMode() & (SMS_CELLS | SMS_ROWS)) {
        select.StartBlock(startCol, startRow);
        select.ExtendBlock(endCol, endRow);
    }
    // The pending cell marks the far end of the block while the current cell stays, so a later
    // extension goes on from that end.
    m_pState->m_nPendingCol = endCol;
    m_pState->m_nPendingRow = endRow;
    RepaintRange(startCol, startRow, endCol, endRow);
    return 0;
}
