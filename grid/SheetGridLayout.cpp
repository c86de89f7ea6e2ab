// The grid's members for the part windows' layout and the geometry of cells, merges and
// column fitting.
#include <algorithm>
#include <utility>

#include "grid/SheetCellArea.h"
#include "grid/SheetCornerButton.h"
#include "grid/SheetGrid.h"
#include "grid/SheetHScroll.h"
#include "grid/SheetSideHeading.h"
#include "grid/SheetTabBar.h"
#include "grid/SheetTopHeading.h"
#include "grid/SheetVScroll.h"

// --- Layout ---------------------------------------------------------------------------------------

void CSheetGrid::UpdateLayout()
{
    CSheetGridState& s = *m_pState;
    // The flag stops a second pass from starting inside a running one; MoveParts lifts it for a
    // moment on purpose.
    if (!m_hWnd || m_bInLayout)
        return;
    m_bInLayout = true;
    // These three sizes are put back at the end, so a change made to them during the pass doesn't
    // outlast it.
    const int savedV = s.m_nVScrollWidth, savedH = s.m_nHScrollHeight, savedT = s.m_nTabBarWidth;
    CRect client;
    GetClientRect(&client);
    SheetLayout layout = ComputeSheetLayout(s, client.Width(), client.Height());
    // A window smaller than its headings and bars could give a negative size, hence the floor of
    // 0. The size is stored before OnLayoutParts runs, so the handler can already read it.
    s.m_nCellAreaWidth = std::max(layout.cells.Width(), 0);
    s.m_nCellAreaHeight = std::max(layout.cells.Height(), 0);
    OnLayoutParts(&layout.cells, &layout.topHeading, &layout.sideHeading, &layout.corner, &layout.vScroll,
                  &layout.hScroll, &layout.tabBar);
    // Stored only after OnLayoutParts, which gets pointers to the rectangles and may change them;
    // the same rectangles are then used to move the windows.
    s.m_rcCellArea = layout.cells;
    s.m_rcTopHeading = layout.topHeading;
    s.m_rcSideHeading = layout.sideHeading;
    s.m_rcCorner = layout.corner;
    s.m_rcVScroll = layout.vScroll;
    s.m_rcHScroll = layout.hScroll;
    s.m_rcTabBar = layout.tabBar;
    // With painting off, or before the part windows exist, only the numbers are brought up to
    // date.
    if (s.m_bPainting && m_pCellArea)
        MoveParts(layout);
    s.m_nVScrollWidth = savedV;
    s.m_nHScrollHeight = savedH;
    s.m_nTabBarWidth = savedT;
    // MoveParts may have shifted the first row or column shown. Taking these as the previous ones
    // keeps NotifyCurrentCellMoves from reporting that shift later as a scroll.
    s.m_nPrevTopRow = s.m_nTopRow;
    s.m_nPrevLeftCol = s.m_nLeftCol;
    m_bInLayout = false;
}

void CSheetGrid::MoveParts(const SheetLayout& layout)
{
    m_pCellArea->MoveWindow(&layout.cells);
    m_pTopHeading->MoveWindow(&layout.topHeading);
    m_pSideHeading->MoveWindow(&layout.sideHeading);
    m_pCorner->MoveWindow(&layout.corner);
    m_pVScroll->MoveWindow(&layout.vScroll);
    m_pHScroll->MoveWindow(&layout.hScroll);
    m_pTabBar->MoveWindow(&layout.tabBar);
    m_pVScroll->ShowWindow(layout.vScrollShown ? SW_SHOW : SW_HIDE);
    // The horizontal bar can be asked for and still be left without any width; it is hidden then.
    m_pHScroll->ShowWindow(layout.hScrollShown && layout.hScroll.Width() > 0 ? SW_SHOW : SW_HIDE);
    m_pTabBar->ShowWindow(layout.tabBarShown ? SW_SHOW : SW_HIDE);
    // RecalcLastTopRow calls UpdateLayout when the need for scrolling changes, and that call would
    // return at once with the flag set. The flag is set again afterwards for the rest of the outer
    // pass.
    m_bInLayout = false;
    RecalcLastTopRow();
    RecalcLastLeftCol();
    m_bInLayout = true;
    RepaintAll();
}

namespace {
// The last row (or column) that can stand first in the scrolled part and still fill it to its end.
template <typename Size>
int LastFirstShown(int count, int locked, int avail, Size size)
{
    // Sums the sizes from the end backwards until they exceed avail. With 10 rows of 20, none
    // locked and 90 available, rows 9 to 6 take 80 and row 5 makes 100, so the result is 6.
    long sum = 0;
    for (int i = count - 1; i >= locked; --i) {
        sum += size(i);
        // If the last item alone is larger than avail, i + 1 would equal count, so the result is
        // held at the last item, and never below the locked ones.
        if (sum > avail) return std::max(std::min(i + 1, count - 1), locked);
    }
    // Everything fits, so the scrolled part has just one position: right after the locked items.
    return locked;
}
}  // namespace

void CSheetGrid::RecalcLastTopRow()
{
    CSheetGridState& s = *m_pState;
    // Kept to see below whether scrolling has become possible or needless.
    const int before = s.m_nLastTopRow;
    s.m_nLastTopRow = LastFirstShown(s.m_nRowCount, s.m_nLockedRows, s.m_nCellAreaHeight - s.m_nLockedHeight,
                                     [&s](int r) { return s.RowHeight(r); });
    // LastFirstShown never returns less than the locked count, so the outer min can't push the top
    // row into the locked rows.
    s.m_nTopRow = std::min(std::max(s.m_nTopRow, s.m_nLockedRows), s.m_nLastTopRow);
    // Without locked rows, 0 means that all rows fit. Only a change to or from 0 calls for another
    // layout pass; other changes leave the windows where they are, which also ends the mutual
    // calls with MoveParts.
    if ((before == 0) != (s.m_nLastTopRow == 0))
        UpdateLayout();
}

void CSheetGrid::RecalcLastLeftCol()
{
    CSheetGridState& s = *m_pState;
    // Needs the current cell area width and locked width, so callers that change either must do so
    // first. Unlike the rows, a change here starts no new layout.
    s.m_nLastLeftCol = LastFirstShown(s.m_nColCount, s.m_nLockedCols, s.m_nCellAreaWidth - s.m_nLockedWidth,
                                      [&s](int c) { return s.ColWidth(c); });
    s.m_nLeftCol = std::min(std::max(s.m_nLeftCol, s.m_nLockedCols), s.m_nLastLeftCol);
}

// --- Geometry -------------------------------------------------------------------------------------

namespace {
// Display order: the locked items, then the items from the first scrolling one shown.
int FirstShown(int locked, int first) { return locked > 0 ? 0 : first; }
// After the last locked item the walk jumps to the first scrolled one: with 2 locked and first 7
// the order is 0, 1, 7, 8. The max keeps it from stepping back into the locked items.
int NextShown(int i, int locked, int first) { return i + 1 == locked ? std::max(first, locked) : i + 1; }

// The first item whose far edge lies beyond pos, with its edges; -1 when none.
template <typename Size>
int FindAt(int pos, int count, int locked, int first, Size size, int* pStart, int* pEnd)
{
    int edge = 0;
    for (int i = FirstShown(locked, first); i < count; i = NextShown(i, locked, first)) {
        const int next = edge + size(i);
        // A position exactly on an edge belongs to the item after it: with widths of 50, position
        // 50 is item 1. An item of size 0 is never found, because its far edge can't lie beyond
        // pos.
        if (next > pos) {
            *pStart = edge;
            *pEnd = next;
            return i;
        }
        edge = next;
    }
    return -1;
}

// The edges of an item in display order; an item scrolled out sits at the locked edge.
template <typename Size>
void EdgesOf(int item, int count, int locked, int first, int lockedSize, Size size, int* pStart, int* pEnd)
{
    // The walk below never visits such an item, so it gets no extent and both its edges fall
    // together.
    if (item >= locked && item < first) {
        *pStart = *pEnd = lockedSize;
        return;
    }
    // The walk goes on past the visible area, so an item further right or down gets its true
    // offset beyond the edge.
    int edge = 0;
    for (int i = FirstShown(locked, first); i < count && i != item; i = NextShown(i, locked, first))
        edge += size(i);
    *pStart = edge;
    *pEnd = edge + size(item);
}
}  // namespace

int CSheetGrid::GetCellFromPoint(int x, int y, int* pCol, int* pRow)
{
    CRect rect;
    return GetCellAtOffset(x, y, pCol, pRow, &rect);
}

int CSheetGrid::GetCellAtOffset(int x, int y, int* pCol, int* pRow, LPRECT pRect)
{
    const CSheetGridState& s = *m_pState;
    // x and y count from the corner of the cell area. A result of 1 leaves the outputs untouched.
    if (x < 0 || y < 0 || x > s.m_nCellAreaWidth || y > s.m_nCellAreaHeight)
        return 1;
    int left = 0, right = 0, top = 0, bottom = 0;
    const int col = FindAt(x, s.m_nColCount, s.m_nLockedCols, s.m_nLeftCol, [&s](int c) { return s.ColWidth(c); },
                           &left, &right);
    int row = -1;
    if (!s.m_pRowHeights && s.m_nDefRowHeight > 0) {
        // Uniform rows: the row follows from the offset.
        const int h = s.m_nDefRowHeight;
        // With rows of 20, two of them locked and top row 10, y = 75 gives 10 + (75 - 40) / 20 =
        // 11, with edges at 60 and 80.
        const int index = y < s.m_nLockedHeight ? y / h : s.m_nTopRow + (y - s.m_nLockedHeight) / h;
        if (index < s.m_nRowCount && (y < s.m_nLockedHeight ? index < s.m_nLockedRows : true)) {
            row = index;
            top = y < s.m_nLockedHeight ? index * h : s.m_nLockedHeight + (index - s.m_nTopRow) * h;
            bottom = top + h;
        }
    } else {
        row = FindAt(y, s.m_nRowCount, s.m_nLockedRows, s.m_nTopRow, [&s](int r) { return s.RowHeight(r); }, &top, &bottom);
    }
    // The point lies in the empty space right of the last column or below the last row.
    if (col < 0 || row < 0)
        return 1;
    *pCol = col;
    *pRow = row;
    *pRect = CRect(left, top, right, bottom);
    if (s.m_bMergedCells) {
        // Works on copies, so that the plain hit stays in place when the cell isn't part of a
        // merge.
        int c = col, r = row, farCol = 0, farRow = 0;
        if (GetMergeOrigin(&c, &r, &farCol, &farRow) == 0) {
            *pCol = c;
            *pRow = r;
            // GetCellRect widens the rectangle to the whole merged block.
            GetCellRect(c, r, pRect);
        }
    }
    return 0;
}

int CSheetGrid::GetCellRect(int col, int row, LPRECT pRect)
{
    const CSheetGridState& s = *m_pState;
    if (col < 0 || row < 0) {
        // Negative indexes mean heading cells. The side heading answers for negative columns,
        // which includes cells where both indexes are negative; otherwise the top heading answers,
        // and without one the rectangle is empty.
        if (col < 0 && m_pSideHeading)
            return m_pSideHeading->GetHeadingCellRect(col, row, pRect);
        if (m_pTopHeading)
            return m_pTopHeading->GetHeadingCellRect(col, row, pRect);
        *pRect = CRect();
        return 0;
    }
    // A plain cell is a span of one; a merge replaces both corners, so any cell of it yields the
    // same rectangle.
    int farCol = col, farRow = row;
    if (s.m_bMergedCells) {
        int c = col, r = row, fc = 0, fr = 0;
        if (GetMergeOrigin(&c, &r, &fc, &fr) == 0) {
            col = c;
            row = r;
            farCol = fc;
            farRow = fr;
        }
    }
    GetSpanRect(col, row, farCol, farRow, pRect);
    return 0;
}

void CSheetGrid::GetSpanRect(int col, int row, int farCol, int farRow, LPRECT pRect)
{
    const CSheetGridState& s = *m_pState;
    int left = 0, right = 0, top = 0, bottom = 0, dummy = 0;
    const auto width = [&s](int c) { return s.ColWidth(c); };
    const auto height = [&s](int r) { return s.RowHeight(r); };
    // The left edge comes from the first column and the right edge from the far one; dummy takes
    // the edge not needed. With columns of 50, none locked and left column 3, a merge over columns
    // 2 to 4 runs from 0 to 100: column 2 collapses to the locked edge, and only the visible part
    // counts.
    EdgesOf(col, s.m_nColCount, s.m_nLockedCols, s.m_nLeftCol, s.m_nLockedWidth, width, &left, &dummy);
    EdgesOf(farCol, s.m_nColCount, s.m_nLockedCols, s.m_nLeftCol, s.m_nLockedWidth, width, &dummy, &right);
    if (!s.m_pRowHeights) {
        const int h = s.m_nDefRowHeight;
        // The same rule as EdgesOf, but by multiplication, which spares a walk over the rows when
        // all have the default height.
        const auto rowTop = [&](int r) {
            if (r < s.m_nLockedRows) return r * h;
            if (r < s.m_nTopRow) return s.m_nLockedHeight;
            return s.m_nLockedHeight + (r - s.m_nTopRow) * h;
        };
        top = rowTop(row);
        // A far row that is scrolled out gets no height added, so a span that is scrolled out
        // completely ends up with height 0.
        bottom = (farRow >= s.m_nLockedRows && farRow < s.m_nTopRow) ? s.m_nLockedHeight : rowTop(farRow) + h;
    } else {
        EdgesOf(row, s.m_nRowCount, s.m_nLockedRows, s.m_nTopRow, s.m_nLockedHeight, height, &top, &dummy);
        EdgesOf(farRow, s.m_nRowCount, s.m_nLockedRows, s.m_nTopRow, s.m_nLockedHeight, height, &dummy, &bottom);
    }
    *pRect = CRect(left, top, right, bottom);
}

int CSheetGrid::GetRangeRect(int startCol, int startRow, int endCol, int endRow, LPRECT pRect)
{
    const CSheetGridState& s = *m_pState;
    // Starts 10 pixels outside the cell area on each side, so an edge of the range that isn't met
    // below stays out of view.
    CRect r(-10, -10, s.m_nCellAreaWidth + 10, s.m_nCellAreaHeight + 10);
    // When the start is scrolled out, the rectangle must not reach over the locked columns, so it
    // begins at their edge until the walk finds something better.
    if (s.m_nLockedCols > 0 && startCol >= s.m_nLockedCols)
        r.left = s.m_nLockedWidth;
    if (s.m_nLockedRows > 0 && startRow >= s.m_nLockedRows)
        r.top = s.m_nLockedHeight;
    int x = 0;
    // The walk ends past the visible width. With an area of 300, columns of 100, left column 0 and
    // a range from 1 to 8, left becomes 100 and right stays 310.
    for (int c = FirstShown(s.m_nLockedCols, s.m_nLeftCol); c < s.m_nColCount && x <= s.m_nCellAreaWidth;
         c = NextShown(c, s.m_nLockedCols, s.m_nLeftCol)) {
        if (c == startCol)
            r.left = x;
        x += s.ColWidth(c);
        if (c == endCol)
            r.right = x;
    }
    int y = 0;
    for (int row = FirstShown(s.m_nLockedRows, s.m_nTopRow); row < s.m_nRowCount && y <= s.m_nCellAreaHeight;
         row = NextShown(row, s.m_nLockedRows, s.m_nTopRow)) {
        if (row == startRow)
            r.top = y;
        y += s.RowHeight(row);
        if (row == endRow)
            r.bottom = y;
    }
    *pRect = r;
    return 0;
}

int CSheetGrid::MergeCells(int startCol, int startRow, int endCol, int endRow)
{
    const CSheetGridState& s = *m_pState;
    // The start may lie in the headings, as far as there are heading rows and columns; the end
    // must lie inside the sheet.
    if (endCol < startCol || endRow < startRow || endCol >= s.m_nColCount || endRow >= s.m_nRowCount
        || startCol < -s.m_nSideHeadingCols || startRow < -s.m_nTopHeadingRows)
        return 1;
    CSheetCell cell;
    for (int row = startRow; row <= endRow; ++row)
        for (int col = startCol; col <= endCol; ++col) {
            GetCell(col, row, &cell);
            // Each cell stores its way back to the origin as offsets of zero or less. In a merge
            // from (2,3) to (4,5) the cell (4,5) stores -2 and -2.
            cell.SetMergeInfo(0, -(col - startCol), -(row - startRow));
            SetCell(col, row, &cell);
        }
    // Written after the loop, which has also marked the first cell as covered. The origin carries
    // the flag 1 and the distance to the far corner, here 2 and 2 for the same example.
    GetCell(startCol, startRow, &cell);
    cell.SetMergeInfo(1, endCol - startCol, endRow - startRow);
    SetCell(startCol, startRow, &cell);
    return 0;
}

int CSheetGrid::GetMergeOrigin(int* pCol, int* pRow, int* pFarCol, int* pFarRow)
{
    if (!m_pState->m_bMergedCells)
        return 1;
    // The scratch cell is overwritten by each call while merging is on, so a caller can't keep
    // anything in it across this one.
    CSheetCell* cell = &m_scratch[0];
    GetResolvedCell(*pCol, *pRow, cell);
    int origin = 0, colValue = 0, rowValue = 0;
    if (cell->GetMergeInfo(&origin, &colValue, &rowValue) != 0)
        return 2;
    // For an origin the two values lead forward to the far corner; for a covered cell they lead
    // back to the origin, which is read in a second step.
    if (origin) {
        *pFarCol = *pCol + colValue;
        *pFarRow = *pRow + rowValue;
        return 0;
    }
    *pCol += colValue;
    *pRow += rowValue;
    GetResolvedCell(*pCol, *pRow, cell);
    // The cell pointed to must itself be marked as an origin, or else there is no merge to report.
    if (cell->GetMergeInfo(&origin, &colValue, &rowValue) != 0 || !origin)
        return 2;
    *pFarCol = *pCol + colValue;
    *pFarRow = *pRow + rowValue;
    return 0;
}

int CSheetGrid::PreparePrint(CDC* pDC, CPrintDialog*, int startCol, int startRow, int endCol, int endRow)
{
    return m_pPrinter->PreparePrint(pDC, startCol, startRow, endCol, endRow);
}

int CSheetGrid::MoveToMergeOrigin(int* pCol, int* pRow)
{
    int farCol = 0, farRow = 0;
    return GetMergeOrigin(pCol, pRow, &farCol, &farRow);
}

int CSheetGrid::FitColumnsToWidth(int startCol, int endCol)
{
    CSheetGridState& s = *m_pState;
    const int painting = s.m_bPainting;
    if (startCol < 0 || endCol < startCol || endCol >= s.m_nColCount)
        return 1;
    // The widths below are computed from the cell area, so a grid with painting off gets a full
    // layout pass first; the old setting comes back before the final repaint.
    if (!painting) {
        s.m_bPainting = 1;
        UpdateLayout();
    }
    const int A = s.m_nCellAreaWidth;
    long S = 0;
    for (int c = startCol; c <= endCol; ++c)
        S += s.ColWidth(c);
    // Columns that are all 0 wide keep 0 and the last takes the whole width (no division by 0).
    const float factor = S > 0 ? static_cast<float>(A) / static_cast<float>(S) : 0.0f;
    int given = 0;
    for (int c = startCol; c < endCol; ++c) {
        // The fraction is cut off here: three columns of 50 in an area of 100 become 33 and 33,
        // and the last one takes the remaining 34.
        const int width = static_cast<int>(static_cast<float>(s.ColWidth(c)) * factor);
        s.m_cols[static_cast<size_t>(c)].width = width;
        given += width;
    }
    s.m_cols[static_cast<size_t>(endCol)].width = A - given;
    // The widths went straight into m_cols, so the stored locked width has to be summed again
    // before RecalcLastLeftCol uses it.
    s.RecalcLockedWidth();
    s.m_bPainting = painting;
    RecalcLastLeftCol();
    RepaintAll();
    return 0;
}

int CSheetGrid::FitColumnsToContent(int startCol, int endCol, int sampleRows, int flags)
{
    CSheetGridState& s = *m_pState;
    if (startCol < -s.m_nSideHeadingCols)
        return 1;
    if (endCol >= s.m_nColCount)
        return 2;
    if (endCol < startCol)
        return 3;
    // Indexed from startCol, so that negative side heading columns fit too; 3 is the least width a
    // column starts with.
    std::vector<int> best(static_cast<size_t>(endCol - startCol + 1), 3);
    CDC measure;
    if (s.m_pDefaultFont)
        measure.SelectObject(s.m_pDefaultFont);
    int sampled = 0;
    // The flag adds the top heading rows, which have negative numbers, to the sample.
    int row = (flags & 0x1) ? -s.m_nTopHeadingRows : 0;
    CSheetCell cell;
    while (sampled < sampleRows && row < s.m_nRowCount) {
        for (int col = startCol; col <= endCol; ++col) {
            GetResolvedCell(col, row, &cell);
            int origin = 0;
            // A result of 0 means that the cell belongs to a merge. It is passed over, so a title
            // across several columns doesn't widen one of them.
            if (cell.GetMergeInfo(&origin, nullptr, nullptr) == 0)
                continue;
            int height = 0;
            GetRowHeight(row, &height);
            int width = 0;
            GetColWidth(col, &width);
            // Goes in with the current size of the cell and comes back with the wanted one; only
            // the width is used.
            CSize size(width, height);
            TypeOfCell(cell)->GetBestSize(&measure, &size, &cell);
            int& b = best[static_cast<size_t>(col - startCol)];
            b = std::max(b, static_cast<int>(size.cx));
        }
        ++sampled;
        ++row;
        // After the locked rows the sample goes on with the rows in view: with 2 locked, top row
        // 40 and 5 samples these are 0, 1, 40, 41 and 42.
        if (row == s.m_nLockedRows && s.m_nTopRow > row)
            row = s.m_nTopRow;
    }
    // One column never takes more than the cell area without the vertical bar; while the area has
    // no width yet, 300 stands in.
    const int limit = s.m_nCellAreaWidth > 0 ? s.m_nCellAreaWidth - s.m_nVScrollWidth : 300;
    int sideWidth = 0;
    for (int col = startCol; col <= endCol; ++col) {
        const int b = best[static_cast<size_t>(col - startCol)];
        int width = b > limit ? limit : b + 2;
        // The cell types of the rows in view may change the width in turn, each seeing the result
        // of the one before; the grid's own OnColumnResized comes last.
        for (int r = s.m_nTopRow; r < s.m_nBottomBound && r < s.m_nRowCount; ++r) {
            GetResolvedCell(col, r, &cell);
            TypeOfCell(cell)->OnColumnResized(col, r, &width);
        }
        OnColumnResized(col, &width);
        if (col < 0) {
            // Column -1 is stored at index 0, column -2 at index 1.
            s.m_sideHeadingWidths[static_cast<size_t>(-col - 1)] = width;
            sideWidth += width;
        } else {
            SetColWidth(col, width);
        }
    }
    if (sideWidth > 0)
        SetSideHeadingWidth(sideWidth);
    // A new side heading width changes the cell area, so the layout has to come before the last
    // left column is worked out.
    UpdateLayout();
    RecalcLastLeftCol();
    return 0;
}

int CSheetGrid::MoveColumn(int col, int target, int before)
{
    CSheetGridState& s = *m_pState;
    if (col < 0 || col >= s.m_nColCount)
        return 1;
    // Counts the gaps between columns before anything is removed, so count itself is valid and
    // means the end.
    const int position = before ? target : target + 1;
    if (position < 0 || position > s.m_nColCount)
        return 1;
    // Both gaps beside the column leave it where it is.
    if (position == col || position == col + 1)
        return 0;
    SheetColumn moved = std::move(s.m_cols[static_cast<size_t>(col)]);
    s.m_cols.erase(s.m_cols.begin() + col);
    // Taking the column out moves the later ones down by one. Moving column 1 behind column 4
    // gives gap 5, which is index 4 after the removal.
    const int index = col < position ? position - 1 : position;
    s.m_cols.insert(s.m_cols.begin() + index, std::move(moved));
    // Columns are locked by position, so the move can bring a column of another width into the
    // locked part.
    s.RecalcLockedWidth();
    return 0;
}

void CSheetGrid::KeepTrackingWindowClear()
{
    CSheetGridState& s = *m_pState;
    if (!m_pTrackingWnd || !m_pTrackingWnd->m_hWnd || s.m_nPendingCol < 0 || s.m_nPendingRow < 0)
        return;
    CRect old, cell;
    m_pTrackingWnd->GetWindowRect(&old);
    GetCellRect(s.m_nPendingCol, s.m_nPendingRow, &cell);
    // The cell comes in coordinates of the cell area, the window in screen ones; they can only be
    // compared after this.
    m_pCellArea->ClientToScreen(&cell);
    CRect placed = old;
    // In this mode the window follows the cell, 30 pixels to its right and level with its top.
    // Otherwise it keeps its place unless it covers the cell.
    if (s.m_nTrackingFollow == 1)
        placed.OffsetRect(cell.right + 30 - placed.left, cell.top - placed.top);
    CRect overlap;
    if (overlap.IntersectRect(placed, cell)) {
        const CRect screen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        // Right of the cell, else below it, else left of it, else above it; where nothing fits, it stays.
        CRect tried = placed;
        // With a cell from 100 to 200 and a window starting at 150, the overlap is 50 and the
        // shift 55, which puts the window 5 pixels right of the cell.
        tried.OffsetRect(overlap.Width() + 5, 0);
        if (tried.right >= screen.right) {
            // Each further try starts again from placed, so shifts of failed tries don't add up.
            tried = placed;
            tried.OffsetRect(0, cell.bottom + 5 - placed.top);
        }
        if (tried.bottom >= screen.bottom) {
            tried = placed;
            tried.OffsetRect(cell.left - 5 - placed.right, 0);
        }
        if (tried.left < screen.left) {
            tried = placed;
            tried.OffsetRect(0, cell.top - 5 - placed.bottom);
            if (tried.bottom >= screen.bottom)
                tried = placed;
        }
        placed = tried;
    }
    // This runs after each move of the cell or view, so an unchanged place ends it without a
    // callback or repaint.
    if (placed == old)
        return;
    // The handler gets screen coordinates and may change the new place, so it is called before the
    // conversion below.
    OnTrackingWindowMoved(&old, &placed);
    // MoveWindow expects parent coordinates for a child window and screen coordinates for a popup.
    if ((m_pTrackingWnd->GetStyle() & WS_CHILD) && m_pTrackingWnd->GetParent())
        m_pTrackingWnd->GetParent()->ScreenToClient(&placed);
    m_pTrackingWnd->MoveWindow(&placed);
    m_pTrackingWnd->UpdateWindow();
    RepaintAll();
}
