// The grid's record-editing members: rows, sorting and counts through a sheet's data source, the
// sheet options that select whole rows, and sheet tabs.
#include <algorithm>

#include "grid/SheetCellArea.h"
#include "grid/SheetDataSource.h"
#include "grid/SheetGrid.h"
#include "grid/SheetGridState.h"
#include "grid/SheetTabBar.h"

int CSheetGrid::InsertRow(int row)
{
    // A row equal to the row count passes, which is the place just after the last row. With 5
    // rows, 5 is accepted here but refused by DeleteRow.
    if (row > m_pState->m_nRowCount)
        return 1;
    const int result = m_pState->m_pDataSource->InsertRow(row);
    // The data source changes first and the grid's count follows only on result 0, so a refused
    // insertion leaves the two in step.
    if (result == 0)
        SetRowCount(m_pState->m_nRowCount + 1, TRUE);
    return result;
}

int CSheetGrid::AppendRow()
{
    const int result = m_pState->m_pDataSource->AppendRow();
    if (result == 0)
        SetRowCount(m_pState->m_nRowCount + 1, TRUE);
    return result;
}

int CSheetGrid::DeleteRow(int row)
{
    if (row < 0 || row >= m_pState->m_nRowCount)
        return 1;
    const int result = m_pState->m_pDataSource->DeleteRow(row);
    if (result == 0)
        SetRowCount(m_pState->m_nRowCount - 1, TRUE);
    return result;
}

// The address passed on is that of this method's own copy of col, so the translation in
// SortByColumns does not reach the caller's variable.
int CSheetGrid::SortByColumn(int col, int flags) { return SortByColumns(&col, 1, flags); }

int CSheetGrid::SortByColumns(int* cols, int count, int flags)
{
    // Grid columns are translated to source columns in the caller's own array, so it holds source
    // columns afterwards and must not be passed again as it is. Negative entries stay as they are.
    for (int i = 0; i < count; ++i)
        if (cols[i] >= 0)
            cols[i] = GetSourceColumn(cols[i]);
    return m_pState->m_pDataSource->SortByColumns(cols, count, flags);
}

int CSheetGrid::SetCurrentCellHighlight(int mode)
{
    if (mode < 0 || mode > 3)
        return 1;
    m_pState->m_nCurrentHighlight = mode;
    return 0;
}

int CSheetGrid::SelectWholeRows(BOOL bOn, int extent)
{
    CSheetMultiSelect& selection = m_pState->m_multiSelect;
    const int mode = selection.GetSelectMode();
    if (bOn) {
        m_pState->m_bWholeRowCurrent = 1;
        // Only the rows and cells bits are exchanged; other bits of the select mode are kept.
        selection.SetSelectMode((mode | SMS_ROWS) & ~SMS_CELLS);
        m_pState->m_nWholeRowFrameExtent = extent;
    } else {
        m_pState->m_bWholeRowCurrent = 0;
        selection.SetSelectMode((mode & ~SMS_ROWS) | SMS_CELLS);
    }
    return 0;
}

int CSheetGrid::EnableMultiSelect(BOOL bOn)
{
    m_pState->m_nMultiSelectMode = bOn ? 1 : 0;
    // The mode is built afresh from the whole-row option, so this replaces the bits that
    // SelectWholeRows would keep.
    const int mode = bOn ? (m_pState->m_bWholeRowCurrent ? SMS_ROWS : SMS_CELLS) : 0;
    return m_pState->m_multiSelect.SetSelectMode(mode);
}

int CSheetGrid::RepaintRow(int row)
{
    RepaintRange(0, row, m_pState->m_nColCount - 1, row);
    return 0;
}

int CSheetGrid::UseDataSource(int index)
{
    // Index 0 means the sheet's own memory source; other indexes are looked up in the grid. An
    // unknown index returns 1 before anything is changed.
    CSheetDataSource* source = index == 0 ? &m_pState->m_memSource : GetDataSource(index);
    if (!source)
        return 1;
    m_pState->m_nDataSourceIndex = index;
    m_pState->m_pDataSource = source;
    // Each column holds its own source pointer, so changing m_pDataSource alone would leave the
    // existing columns on the former source.
    for (SheetColumn& column : m_pState->m_cols)
        column.source = source;
    return 0;
}

int CSheetGrid::GetDataSourceIndex() const { return m_pState->m_nDataSourceIndex; }

int CSheetGrid::LoadFromDataSource(int index)
{
    // The source is only asked for its size here; the sheet's current source stays the one set by
    // UseDataSource.
    CSheetDataSource* source = index == 0 ? &m_pState->m_memSource : GetDataSource(index);
    if (!source)
        return 1;
    const int cols = source->GetColCount();
    if (cols <= 0)
        return 2;
    SetColCount(cols, FALSE);
    const int rows = source->GetRowCount();
    // A negative row count leaves the sheet's row count as it was, while the column count has
    // already been taken over.
    if (rows >= 0)
        SetRowCount(rows, FALSE);
    UpdateLayout();
    return 0;
}

int CSheetGrid::AddSheetTab(const CString& text, int id) { return m_pTabBar->AddTab(text, id); }

int CSheetGrid::SelectSheetTab(int id)
{
    if (m_pTabBar->SelectTab(id) != 0)
        return 1;
    // The handler for a clicked tab also runs for a selection made by code, but not when the tab
    // bar refuses the id.
    OnSheetTabClicked(id);
    return 0;
}
