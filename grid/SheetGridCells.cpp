// The grid's members for cells and their sizes.
#include "grid/SheetGrid.h"

// --- Cells ----------------------------------------------------------------------------------------

CSheetDataSource* CSheetGrid::SourceOf(int col) const
{
    // A column's own source wins. Heading columns (negative), columns past the last and columns
    // with a null source fall through to the grid-wide source.
    if (col >= 0 && col < m_pState->m_nColCount)
        if (CSheetDataSource* source = m_pState->m_cols[static_cast<size_t>(col)].source)
            return source;
    return m_pState->m_pDataSource;
}

// Maps a grid position to the column number its source knows. Positions outside the grid's columns
// pass through unchanged, so heading column -1 reaches the source as -1.
int CSheetGrid::GetSourceColumn(int col) const
{
    return col >= 0 && col < m_pState->m_nColCount ? m_pState->m_cols[static_cast<size_t>(col)].sourceCol : col;
}

// Here col is a source column number, not a grid position. With col 3 and delta 1, source columns
// 2, 3, 4 become 2, 4, 5; the order of the grid's own columns does not change.
void CSheetGrid::ShiftSourceColumns(int col, int delta)
{
    for (SheetColumn& column : m_pState->m_cols)
        if (column.sourceCol >= col)
            column.sourceCol += delta;
}

// Reads what the source holds and nothing more: no column default, read hook or style is mixed in.
// UpdateStoredCell relies on this, while painting or editing values need GetResolvedCell.
int CSheetGrid::GetCell(int col, int row, CSheetCell* pCell)
{
    if (col >= m_pState->m_nColCount)
        return 1;
    pCell->SetPropertyMask(0);
    return SourceOf(col)->GetCell(GetSourceColumn(col), row, pCell);
}

// Builds the cell in layers: the default first, then the source's data, then the two read hooks,
// and the style cell last. Changing the order changes which layer has the final say.
int CSheetGrid::GetResolvedCell(int col, int row, CSheetCell* pCell)
{
    CSheetGridState& s = *m_pState;
    pCell->SetPropertyMask(0);
    // Columns past the last count as headings here too, which keeps the index into m_cols in
    // range.
    const bool heading = col < 0 || row < 0 || col >= s.m_nColCount;
    pCell->CopyFrom(heading ? &s.m_headingDefault : s.m_cols[static_cast<size_t>(col)].defaultCell.get());
    // A row past the end yields just the default; the source and the hooks are not asked.
    if (row >= s.m_nRowCount)
        return 0;
    const int sourceCol = GetSourceColumn(col);
    SourceOf(col)->GetCell(sourceCol, row, pCell);
    OnCellRead(sourceCol, row, pCell);
    if (CSheetCellReadHook* hook = pCell->GetReadHook())
        hook->OnCellRead(pCell);
    // Looked up after the hooks have run, so a style cell that they attach is still merged.
    if (CSheetCell* style = pCell->GetStyleCell())
        pCell->MergeFrom(style);
    return 0;
}

// Headings are writable as well: with one side heading column, col -1 is accepted and col -2
// returns 1. OnCellWrite runs before the store, so what it changes in the cell is what the source
// receives.
int CSheetGrid::SetCell(int col, int row, CSheetCell* pCell)
{
    const CSheetGridState& s = *m_pState;
    if (col < -s.m_nSideHeadingCols || col >= s.m_nColCount || row < -s.m_nTopHeadingRows || row >= s.m_nRowCount)
        return 1;
    OnCellWrite(col, row, pCell);
    SourceOf(col)->SetCell(GetSourceColumn(col), row, pCell);
    return 0;
}

const char* CSheetGrid::GetCellText(int col, int row)
{
    // The text comes from a shared scratch cell, so a caller should copy it before asking for
    // another cell's text. The result is never null.
    CSheetCell* cell = &m_scratch[1];
    GetResolvedCell(col, row, cell);
    const char* text = cell->GetDisplayText();
    return text ? text : "";
}

namespace {
// Reads, changes and writes back the stored cell rather than the resolved one, so that column
// defaults and styles are not copied into the source along with the one changed property.
template <typename Set>
int UpdateStoredCell(CSheetGrid& grid, int col, int row, Set set)
{
    CSheetCell cell;
    grid.GetCell(col, row, &cell);
    set(cell);
    grid.SetCell(col, row, &cell);
    return 0;
}
}  // namespace

int CSheetGrid::SetCellText(int col, int row, const CString& text)
{
    return UpdateStoredCell(*this, col, row, [&](CSheetCell& c) { c.SetText(text); });
}
int CSheetGrid::SetCellTextColor(int col, int row, COLORREF color)
{
    return UpdateStoredCell(*this, col, row, [&](CSheetCell& c) { c.SetTextColor(color); });
}
int CSheetGrid::SetCellBackColor(int col, int row, COLORREF color)
{
    return UpdateStoredCell(*this, col, row, [&](CSheetCell& c) { c.SetBackColor(color); });
}
int CSheetGrid::SetCellFont(int col, int row, CFont* pFont)
{
    return UpdateStoredCell(*this, col, row, [&](CSheetCell& c) { c.SetFont(pFont); });
}
int CSheetGrid::SetCellAlignment(int col, int row, WORD align)
{
    return UpdateStoredCell(*this, col, row, [&](CSheetCell& c) { c.SetAlignment(align); });
}
int CSheetGrid::SetCellBorder(int col, int row, WORD border)
{
    return UpdateStoredCell(*this, col, row, [&](CSheetCell& c) { c.SetBorder(border); });
}

// --- Sizes ----------------------------------------------------------------------------------------

int CSheetGrid::SetColWidth(int col, int width)
{
    CSheetGridState& s = *m_pState;
    if (col < 0) {
        SetSideHeadingColWidth(col, width);
        return 1;
    }
    if (col >= s.m_nColCount)
        return 1;
    s.m_cols[static_cast<size_t>(col)].width = width;
    // The locked width is a kept total, so it goes stale only when a locked column changes.
    if (col < s.m_nLockedCols)
        s.RecalcLockedWidth();
    return 0;
}

// Heading widths are stored from -1 outwards: col -1 is index 0, col -2 is index 1. On failure
// *pWidth is left untouched.
int CSheetGrid::GetColWidth(int col, int* pWidth) const
{
    const CSheetGridState& s = *m_pState;
    if (col >= s.m_nColCount || col < -s.m_nSideHeadingCols)
        return 1;
    *pWidth = col < 0 ? s.m_sideHeadingWidths[static_cast<size_t>(-col - 1)] : s.ColWidth(col);
    return 0;
}

int CSheetGrid::GetColumnWidth(int col) const { return m_pState->ColWidth(col); }

int CSheetGrid::SetRowHeight(int row, int height)
{
    CSheetGridState& s = *m_pState;
    if (row < 0 || row >= s.m_nRowCount)
        return 1;
    // With a height table only this row changes. Without one all rows share the default height, so
    // setting any row resizes them all; this is also why the locked height is recalculated
    // whichever row was given.
    if (s.m_pRowHeights)
        (*s.m_pRowHeights)[static_cast<size_t>(row)] = height;
    else
        s.m_nDefRowHeight = height;
    s.RecalcLockedHeight();
    return 0;
}

int CSheetGrid::GetRowHeight(int row, int* pHeight) const
{
    const CSheetGridState& s = *m_pState;
    if (row >= s.m_nRowCount || row < -s.m_nTopHeadingRows)
        return 1;
    *pHeight = row < 0 ? s.m_topHeadingHeights[static_cast<size_t>(-row - 1)] : s.RowHeight(row);
    return 0;
}
