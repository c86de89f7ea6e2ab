// The grid's members for counts of columns and rows, headings, options and defaults.
#include <algorithm>

#include "grid/SheetGrid.h"

namespace {
constexpr int kMaxCols = 32000;
// At 64000 rows a height table is still kept; at 64001 SetRowCount drops it, and the individual
// heights with it.
constexpr int kUniformAbove = 64000;
}  // namespace

// --- Counts ---------------------------------------------------------------------------------------

int CSheetGrid::SetRowCount(int count, BOOL bRedraw)
{
    if (count < 0)
        return 1;
    CSheetGridState& s = *m_pState;
    // Keeps at least one row free to scroll: with 5 locked rows, a new count of 3 leaves 2 locked.
    if (count > 0 && s.m_nLockedRows >= count)
        s.m_nLockedRows = count - 1;
    // Has to come before the resize below, which would otherwise grow a table that is about to be
    // thrown away.
    if (count > kUniformAbove && s.m_pRowHeights)
        UseUniformRowHeight(TRUE);
    if (s.m_pRowHeights)
        s.m_pRowHeights->resize(static_cast<size_t>(count), s.m_nDefRowHeight);
    s.m_nRowCount = count;
    // RecalcLastTopRow can move the top row, so the old one is kept to tell whether the current
    // cell must be applied again.
    const int top = s.m_nTopRow;
    RecalcLastTopRow();
    if (s.m_nTopRow != top)
        ApplyCurrentCell(false);
    // A count of 0 gives -1 here, meaning no current row. When rows come back, the test further
    // down sees the -1 and selects row 0.
    if (s.m_nCurrentRow >= count)
        s.m_nCurrentRow = s.m_nPrevCurrentRow = s.m_nPendingRow = count - 1;
    // The pending row can be ahead of the current one and needs its own limit: with current 2,
    // pending 9 and a count of 5, it becomes 4.
    if (s.m_nPendingRow >= count)
        s.m_nPendingRow = count - 1;
    // A selection of rows that are gone would take the next key's move back to them; with it goes
    // the cell it reached, and the next move goes from the current cell.
    int lowCol = 0, lowRow = 0, highCol = 0, highRow = 0;
    if (s.m_multiSelect.GetBounds(&lowCol, &lowRow, &highCol, &highRow) == 0 && highRow >= count)
        ClearSelection();
    s.RecalcLockedHeight();
    if (s.m_nCurrentRow < 0 && count > 0)
        SetCurrentRow(0);
    // Both the caller's flag and the grid's own redraw switch must be on.
    if (bRedraw && m_bRedraw)
        RepaintAll();
    return 0;
}

int CSheetGrid::SetColCount(int count, BOOL bRedraw)
{
    if (count < 0 || count > kMaxCols)
        return 1;
    CSheetGridState& s = *m_pState;
    if (count > 0 && s.m_nLockedCols >= count)
        s.m_nLockedCols = count - 1;
    // The old size separates surviving columns from new ones, so the loop sets up just the added
    // columns. Shrinking discards width, source and default cell; growing again starts those
    // columns afresh.
    const size_t old = s.m_cols.size();
    s.m_cols.resize(static_cast<size_t>(count));
    for (size_t c = old; c < s.m_cols.size(); ++c) {
        SheetColumn& column = s.m_cols[c];
        column.width = s.m_nDefColWidth;
        // SourceOf prefers this pointer, so changing m_pDataSource alone does not move an existing
        // column to another source.
        column.source = s.m_pDataSource;
        // Each column owns a copy of the grid default, so SetColDefault can change one column
        // without touching the others.
        column.defaultCell = std::make_unique<CSheetCell>(s.m_gridDefault);
        // New columns map straight across: grid column 5 reads source column 5 until the mapping
        // is shifted.
        column.sourceCol = static_cast<int>(c);
    }
    s.m_nColCount = count;
    RecalcLastLeftCol();
    if (s.m_nCurrentCol >= count)
        s.m_nCurrentCol = s.m_nPendingCol = count - 1;
    s.RecalcLockedWidth();
    if (s.m_nCurrentCol < 0 && count > 0)
        SetCurrentCol(0);
    if (bRedraw && m_bRedraw)
        RepaintAll();
    return 0;
}

int CSheetGrid::SetLockedColCount(int count)
{
    CSheetGridState& s = *m_pState;
    if (count < 0 || count > s.m_nColCount)
        return 1;
    // Leaving early keeps the scroll position, which a real change resets below.
    if (count == s.m_nLockedCols)
        return 0;
    s.m_nLockedCols = count;
    s.RecalcLockedWidth();
    // Columns 0 to count - 1 are locked, so scrolling restarts at the first free one: 2 locked
    // columns put column 2 at the left.
    s.m_nLeftCol = s.m_nPrevLeftCol = count;
    RecalcLastLeftCol();
    return 0;
}

int CSheetGrid::SetLockedRowCount(int count)
{
    CSheetGridState& s = *m_pState;
    if (count < 0 || count > s.m_nRowCount)
        return 1;
    if (count == s.m_nLockedRows)
        return 0;
    s.m_nLockedRows = count;
    s.RecalcLockedHeight();
    // As with locked columns, the first free row becomes the top row and any earlier scrolling is
    // lost.
    s.m_nTopRow = s.m_nPrevTopRow = count;
    RecalcLastTopRow();
    return 0;
}

// The table's absence is what SetRowHeight and SetRowCount test for. Turning uniform heights on
// discards individual heights; turning them off starts every row at the default, unless a table
// already exists, which is kept.
int CSheetGrid::UseUniformRowHeight(BOOL bUniform)
{
    CSheetGridState& s = *m_pState;
    s.m_bUniformRows = bUniform ? 1 : 0;
    if (bUniform)
        s.m_pRowHeights.reset();
    else if (!s.m_pRowHeights)
        s.m_pRowHeights = std::make_unique<std::vector<int>>(static_cast<size_t>(s.m_nRowCount), s.m_nDefRowHeight);
    return 0;
}

// --- Headings -------------------------------------------------------------------------------------

int CSheetGrid::SetTopHeadingRows(int count)
{
    if (count < 1 || count > 64)
        return 1;
    // Index 0 is the heading row next to the cells, so added rows go on the outside and existing
    // heights stay. The total heading height is not changed here.
    m_pState->m_topHeadingHeights.resize(static_cast<size_t>(count), m_pState->m_nDefRowHeight);
    m_pState->m_nTopHeadingRows = count;
    return 0;
}

int CSheetGrid::SetSideHeadingCols(int count)
{
    if (count < 1 || count > 64)
        return 1;
    m_pState->m_sideHeadingWidths.resize(static_cast<size_t>(count), m_pState->m_nDefColWidth);
    m_pState->m_nSideHeadingCols = count;
    return 0;
}

// Returns 1 for a row that is no heading row and 2 for a height outside 0 to 1024.
int CSheetGrid::SetTopHeadingRowHeight(int row, int height)
{
    if (row > -1 || row < -m_pState->m_nTopHeadingRows)
        return 1;
    if (height < 0 || height > 1024)
        return 2;
    m_pState->m_topHeadingHeights[static_cast<size_t>(-row - 1)] = height;
    return 0;
}

int CSheetGrid::SetSideHeadingColWidth(int col, int width)
{
    if (col > -1 || col < -m_pState->m_nSideHeadingCols)
        return 1;
    if (width < 0 || width > 1024)
        return 2;
    m_pState->m_sideHeadingWidths[static_cast<size_t>(-col - 1)] = width;
    // A single heading column is the whole heading, so the total follows it. With several, the
    // total stays as it was.
    if (m_pState->m_nSideHeadingCols == 1)
        m_pState->m_nSideHeadingWidth = width;
    return 0;
}

namespace {
// Every part keeps its share of the new total, to the nearest pixel.
void Rescale(std::vector<int>& parts, int total)
{
    long sum = 0;
    for (int part : parts)
        sum += part;
    // Parts that are all zero have no shares to keep, and the division below would be by zero.
    if (sum == 0)
        return;
    // Parts 20 and 30 with a total of 75 become 30 and 45. Rounding can miss the total: three
    // equal parts with a total of 10 become 3 each, 9 in all.
    for (int& part : parts)
        part = static_cast<int>(static_cast<double>(total) * part / sum + 0.5);
}

// Gives the last part, the one farthest from the cells, whatever the others leave: 3, 3, 3 with a
// total of 10 becomes 3, 3, 4. It drops to 0 if the others already fill the total. The list must
// not be empty.
void FillOutermost(std::vector<int>& parts, int total)
{
    int others = 0;
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        others += parts[i];
    parts.back() = std::max(total - others, 0);
}
}  // namespace

int CSheetGrid::SetTopHeadingHeight(int height)
{
    if (height < 0 || height > 1024)
        return 1;
    m_pState->m_nTopHeadingHeight = height;
    Rescale(m_pState->m_topHeadingHeights, height);
    UpdateLayout();
    return 0;
}

int CSheetGrid::SetSideHeadingWidth(int width)
{
    if (width < 0 || width > 1024)
        return 1;
    m_pState->m_nSideHeadingWidth = width;
    Rescale(m_pState->m_sideHeadingWidths, width);
    UpdateLayout();
    return 0;
}

void CSheetGrid::FillTopHeading() { FillOutermost(m_pState->m_topHeadingHeights, m_pState->m_nTopHeadingHeight); }
void CSheetGrid::FillSideHeading() { FillOutermost(m_pState->m_sideHeadingWidths, m_pState->m_nSideHeadingWidth); }

// --- Options and defaults -------------------------------------------------------------------------

int CSheetGrid::EnablePainting(BOOL bEnable)
{
    m_pState->m_bPainting = bEnable ? 1 : 0;
    if (bEnable)
        UpdateLayout();
    return 0;
}

// Existing columns keep their widths; the new default is used for columns and side headings added
// later.
int CSheetGrid::SetDefaultColWidth(int width)
{
    if (width < 0)
        return 1;
    m_pState->m_nDefColWidth = width;
    return 0;
}

int CSheetGrid::SetColDefault(int col, const CSheetCell* pCell)
{
    if (col < 0 || col >= m_pState->m_nColCount)
        return 1;
    pCell->CopyTo(m_pState->m_cols[static_cast<size_t>(col)].defaultCell.get());
    return 0;
}

// The pointer is kept, not a copy, so the font must outlive its use by the grid.
int CSheetGrid::SetDefaultFont(CFont* pFont)
{
    if (!pFont)
        return 1;
    m_pState->m_pDefaultFont = pFont;
    return 0;
}

// If GetFontAt yields null, SetDefaultFont returns 1 and the earlier font stays.
int CSheetGrid::SetDefaultFontIndex(int index)
{
    return SetDefaultFont(GetFontAt(index));
}
