#include "tools/delvane/DelvaneGrid.h"

#include "tools/delvane/Resource.h"
#include "tools/delvane/SheetAdoDataSource.h"

CDelvaneGrid::CDelvaneGrid()
{
    m_font.CreatePointFont(90, "Arial");
    // The row commands; the record commands go to the view, as the toolbar's do.
    CMenu* menu = GetPopupMenu();
    menu->AppendMenu(MF_STRING, IDM_GRID_APPEND, "&Insert Record");
    menu->AppendMenu(MF_STRING, IDM_GRID_DELETE, "&Delete Record");
    menu->AppendMenu(MF_SEPARATOR, 0, nullptr);
    menu->AppendMenu(MF_STRING, IDM_GRID_SAVE, "&Save Row");
    menu->AppendMenu(MF_STRING, IDM_GRID_DISCARD, "D&iscard Row Changes");
    menu->AppendMenu(MF_STRING, IDM_GRID_RELOAD, "&Reload Data");
}

void CDelvaneGrid::OnGridSetup()
{
    SelectWholeRows(TRUE, 1);
    SetCurrentCellHighlight(2);
    const int cols = GetColCount();
    if (cols <= 0)
        return;
    CSheetCell cell;
    GetCell(0, 0, &cell);
    cell.SetHighlightTextColor(RGB(120, 222, 0));
    for (int col = 0; col < cols; ++col)
        SetColDefault(col, &cell);
    FitColumnsToContent(0, cols - 1, -1, 0);
    FitColumnsToWidth(0, cols - 1);
}

void CDelvaneGrid::OnSheetSetup(int sheet)
{
    RegisterCellType(&m_sortArrow);
    SetDefaultFont(&m_font);
    EnablePopupMenu(TRUE);
    EnableMultiSelect(TRUE);
}

void CDelvaneGrid::OnRowsBeyondEnd(int rowCount, int rowsPast, int rowsAdded)
{
    if (rowsAdded > 0)
        SetRowCount(rowCount + rowsAdded, FALSE);
}

void CDelvaneGrid::OnCellDoubleClick(int col, int row, LPRECT rect, POINT point, int processed) { BeginCellEdit(); }

void CDelvaneGrid::OnTopHeadingLButton(int col, int row, int down, LPRECT rect, POINT point, int processed)
{
    if (down && col >= 0)
        SortBy(col);
}

void CDelvaneGrid::SortBy(int col)
{
    CWaitCursor wait;
    const bool descending = col == m_nSortCol && m_nSortStyle == SORT_ARROW_ASCENDING;
    CSheetLoading loading(*this);
    // A sort refused (the edited row could not be written) leaves the arrow where it was.
    if (SortByColumn(col, descending ? SDS_SORT_DESC : SDS_SORT_ASC) != 0)
        return;
    // The rows selected before are other records now, and may lie past the rows read anew: the
    // current row alone stays selected.
    ClearSelection();
    m_nSortCol = col;
    m_nSortStyle = descending ? SORT_ARROW_DESCENDING : SORT_ARROW_ASCENDING;
}

// Only a printable character opens an edit: Enter, Escape, Tab and the Ctrl letters come as
// characters too.
void CDelvaneGrid::OnCharTyped(UINT* pChar, int processed)
{
    if (*pChar >= ' ' && *pChar != 127)
        BeginCellEditWithKey(*pChar);
}

int CDelvaneGrid::OnEditBegin(int col, int row, CWnd** ppEdit)
{
    if (*ppEdit != GetInCellEdit())
        return 1;
    if (!m_edit.m_hWnd) {
        m_edit.SetGrid(this);
        m_edit.Create(WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL, CRect(0, 0, 0, 0), this, IDC_DELVANE_CELL_EDIT);
    }
    *ppEdit = &m_edit;
    return 1;
}

// An edit ended by a move key (Enter, Up, Down, Tab, Shift+Tab) moves the current cell and opens no
// edit there: the keys that follow move between cells, and a typed character starts a new edit over
// the text, so nothing typed goes into a text the operator did not see was open.
int CDelvaneGrid::OnEditNextCell(int col, int row, int* pNewCol, int* pNewRow)
{
    SetCurrentCell(*pNewCol, *pNewRow);
    return 0;
}

// Tab and Shift+Tab with no edit open go to the next and the previous cell of the row. The Shift of
// Shift+Tab belongs to the key and, unlike Shift with an arrow, extends no selection: the selection
// starts afresh at the cell moved to, as after Tab.
void CDelvaneGrid::OnKeyPressed(UINT* pKey, int processed)
{
    if (*pKey != VK_TAB)
        return;
    if (GetKeyState(VK_SHIFT) >= 0) {
        *pKey = VK_RIGHT;
        return;
    }
    *pKey = 0;
    ClearSelection();
    SetCurrentCol(GetCurrentCol() - 1);
    SelectRange(GetCurrentCol(), GetCurrentRow(), GetCurrentCol(), GetCurrentRow());
}

void CDelvaneGrid::OnCellRead(int sourceCol, int row, CSheetCell* pCell)
{
    if (row == -1 && sourceCol >= 0 && sourceCol == m_nSortCol) {
        pCell->SetCellType(m_sortArrow.GetTypeIndex());
        pCell->SetCellTypeStyle(m_nSortStyle);
    }
}

void CDelvaneGrid::OnPopupMenuCommand(int col, int row, int section, UINT id)
{
    auto* source = dynamic_cast<CSheetAdoDataSource*>(GetDataSource(GetDataSourceIndex()));
    switch (id) {
    case IDM_GRID_APPEND:
        GetParent()->SendMessage(WM_COMMAND, ID_INSERT_RECORD);
        return;
    case IDM_GRID_DELETE:
        GetParent()->SendMessage(WM_COMMAND, ID_DELETE_RECORD);
        return;
    case IDM_GRID_RELOAD:
        if (source)
            source->Reload();
        break;
    case IDM_GRID_SAVE:
        // A refused write is told again and the values stay, as for every refused write.
        if (!source || !source->EndEdit())
            break;
        if (source->GetEditedRow().HasValues())
            source->SaveBeforeReopen();
        else
            source->DiscardPending();
        break;
    case IDM_GRID_DISCARD:
        if (source)
            source->DiscardPending();
        break;
    default:
        return;
    }
    RepaintAll();
}

void CDelvaneGrid::OnSheetTabClicked(int tabId) { SetCurrentSheet(tabId - 1, TRUE); }
