/*
 * Stores cells sparsely as a doubly linked list of rows, each with its own doubly linked list of
 * slots; a node's number is not stored but follows from its distance to row 0 or to the row's
 * anchor, which is column 0. Reads, writes, searches and edits share one cursor (m_pRow with
 * m_nRow, m_pSlot with m_nCol), so nearly every call moves it, and pointer and number must change
 * together. Rows and slots may also lie before 0. The source owns its nodes and their cells.
 */
#include "grid/SheetMemDataSource.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "grid/SheetCell.h"
#include "grid/SheetGrid.h"

CSheetMemDataSource::~CSheetMemDataSource() { DeleteAll(); }

// --- Cursor -------------------------------------------------------------------------------------

int CSheetMemDataSource::MoveToRow(int row, bool create)
{
    if (!m_pRow) {
        if (!create)
            return 1;
        m_pZero = m_pRow = new RowNode;
        m_nRow = 0;
        m_pSlot = nullptr;
        m_nCol = 0;
    }
    // The column cursor is kept here, so neighbouring cells of one row are reached in few steps; a
    // move to another row sets it back to the anchor.
    if (row == m_nRow)
        return 0;
    const auto distance = [row](int from) { return std::abs(static_cast<long long>(row) - from); };
    RowNode* start = m_pRow;
    int startRow = m_nRow;
    // Starts from the nearest of three known rows. With the cursor at 1000, the other mark at 480
    // and row 100 wanted, the distances are 900, 380 and 100, so the walk starts at row 0.
    if (m_pZero && distance(0) < distance(startRow)) {
        start = m_pZero;
        startRow = 0;
    }
    if (m_pOther && distance(m_nOther) < distance(startRow)) {
        start = m_pOther;
        startRow = m_nOther;
    }
    if (start != m_pRow) {
        // The place left behind becomes the second mark, which keeps switching between two distant
        // areas cheap.
        m_pOther = m_pRow;
        m_nOther = m_nRow;
        m_pRow = start;
        m_nRow = startRow;
    }
    while (m_nRow != row) {
        RowNode* step = row > m_nRow ? m_pRow->next : m_pRow->prev;
        // Without create the cursor stays on the last row that exists, with m_nRow matching it,
        // and the call returns 1.
        if (!step && !create)
            break;
        if (!step) {
            step = new RowNode;
            if (row > m_nRow) {
                step->prev = m_pRow;
                m_pRow->next = step;
            } else {
                step->next = m_pRow;
                m_pRow->prev = step;
            }
        }
        m_pRow = step;
        m_nRow += row > m_nRow ? 1 : -1;
        if (m_nRow == 0)
            m_pZero = m_pRow;
        ++m_nRowSteps;
    }
    m_pSlot = m_pRow->anchor;
    m_nCol = 0;
    return m_nRow == row ? 0 : 1;
}

int CSheetMemDataSource::MoveToCol(int col, bool create)
{
    if (!m_pSlot) {
        if (!create)
            return 1;
        // The first slot a row gets is its anchor, column 0, whatever column is wanted; the loop
        // below adds the slots up to that column.
        m_pRow->anchor = m_pSlot = new Slot;
        m_nCol = 0;
    }
    while (m_nCol != col) {
        Slot* step = col > m_nCol ? m_pSlot->next : m_pSlot->prev;
        if (!step && !create)
            return 1;
        if (!step) {
            step = new Slot;
            if (col > m_nCol) {
                step->prev = m_pSlot;
                m_pSlot->next = step;
            } else {
                step->next = m_pSlot;
                m_pSlot->prev = step;
            }
        }
        m_pSlot = step;
        m_nCol += col > m_nCol ? 1 : -1;
    }
    return 0;
}

void CSheetMemDataSource::MoveToFirstRow()
{
    while (m_pRow && m_pRow->prev) {
        m_pRow = m_pRow->prev;
        --m_nRow;
    }
    m_pSlot = m_pRow ? m_pRow->anchor : nullptr;
    m_nCol = 0;
}

void CSheetMemDataSource::DeleteSlots(RowNode* node)
{
    Slot* slot = node->anchor;
    // Slots before column 0 hang in front of the anchor, so the list is rewound before it is
    // freed.
    while (slot && slot->prev)
        slot = slot->prev;
    while (slot) {
        Slot* next = slot->next;
        delete slot->cell;
        delete slot;
        slot = next;
    }
    node->anchor = nullptr;
}

// GetRowCount returns the number of the last row, so one is added: rows 0 to 4 give 4 there and 5
// here.
int CSheetMemDataSource::GridRowCount() { return m_pGrid ? m_pGrid->GetRowCount() : GetRowCount() + 1; }
int CSheetMemDataSource::GridColCount() { return m_pGrid ? m_pGrid->GetColCount() : 0; }

// --- Rows, columns, cells -----------------------------------------------------------------------

int CSheetMemDataSource::GetRowCount()
{
    // Walks the cursor to the last row, so callers lose their position.
    if (!m_pRow)
        return 0;
    while (m_pRow->next) {
        m_pRow = m_pRow->next;
        ++m_nRow;
    }
    m_pSlot = m_pRow->anchor;
    m_nCol = 0;
    return m_nRow;
}

int CSheetMemDataSource::InsertRow(int row)
{
    if (MoveToRow(row) != 0)
        return 1;
    auto* node = new RowNode;
    node->next = m_pRow;
    node->prev = m_pRow->prev;
    if (m_pRow->prev)
        m_pRow->prev->next = node;
    m_pRow->prev = node;
    // The new node takes the number asked for and the cursor's row moves up by one. The marks are
    // dropped because their numbers may no longer be right.
    ++m_nRow;
    m_pZero = m_pOther = nullptr;
    return 0;
}

int CSheetMemDataSource::DeleteRow(int row)
{
    // A row that does not exist counts as deleted.
    if (MoveToRow(row) != 0)
        return 0;
    RowNode* node = m_pRow;
    DeleteSlots(node);
    if (node->prev)
        node->prev->next = node->next;
    if (node->next)
        node->next->prev = node->prev;
    // The next row takes over the number, so m_nRow changes only when the last row goes. Of rows 0
    // to 4, deleting 2 leaves the cursor on 2 (the old 3), while deleting 4 leaves it on 3.
    if (node->next) {
        m_pRow = node->next;
    } else {
        m_pRow = node->prev;
        --m_nRow;
    }
    if (!m_pRow)
        m_nRow = 0;
    m_pSlot = m_pRow ? m_pRow->anchor : nullptr;
    m_nCol = 0;
    delete node;
    m_pZero = m_pOther = nullptr;
    return 0;
}

int CSheetMemDataSource::InsertCol(int col)
{
    if (!m_pRow)
        return 1;
    MoveToFirstRow();
    for (RowNode* node = m_pRow; node; node = node->next) {
        m_pSlot = node->anchor;
        m_nCol = 0;
        // MoveToCol works on the cursor, so m_pRow is pointed at each row in turn and then put
        // back on the first row, which m_nRow still describes.
        RowNode* keep = m_pRow;
        m_pRow = node;
        // Rows too short to have this column have nothing to shift and stay as they are.
        if (MoveToCol(col) == 0) {
            auto* slot = new Slot;
            slot->next = m_pSlot;
            slot->prev = m_pSlot->prev;
            if (m_pSlot->prev)
                m_pSlot->prev->next = slot;
            m_pSlot->prev = slot;
            // The anchor must remain column 0, or every column number in the row would be off by
            // one.
            if (col == 0)
                node->anchor = slot;
        }
        m_pRow = keep;
    }
    m_pSlot = m_pRow->anchor;
    m_nCol = 0;
    if (m_pGrid)
        m_pGrid->ShiftSourceColumns(col, 1);
    return 0;
}

int CSheetMemDataSource::DeleteCol(int col)
{
    if (!m_pRow)
        return 1;
    MoveToFirstRow();
    for (RowNode* node = m_pRow; node; node = node->next) {
        RowNode* keep = m_pRow;
        m_pRow = node;
        m_pSlot = node->anchor;
        m_nCol = 0;
        if (MoveToCol(col) == 0) {
            Slot* slot = m_pSlot;
            delete slot->cell;
            slot->cell = nullptr;
            // A slot with a successor is unlinked so that the later columns move down; the last
            // slot of a row only loses its cell and then reads as empty.
            if (slot->next) {
                if (slot->prev)
                    slot->prev->next = slot->next;
                slot->next->prev = slot->prev;
                if (node->anchor == slot)
                    node->anchor = slot->next;
                delete slot;
            }
        }
        m_pRow = keep;
    }
    m_pSlot = m_pRow->anchor;
    m_nCol = 0;
    if (m_pGrid)
        m_pGrid->ShiftSourceColumns(col, -1);
    return 0;
}

int CSheetMemDataSource::DeleteCell(int col, int row)
{
    if (MoveToRow(row) != 0 || MoveToCol(col) != 0)
        return 1;
    // The slot itself stays, because removing it would renumber the columns after it.
    delete m_pSlot->cell;
    m_pSlot->cell = nullptr;
    return 0;
}

int CSheetMemDataSource::DeleteAll()
{
    m_pZero = m_pOther = nullptr;
    // The loop below follows only next, so it has to start at the lowest row to free them all.
    MoveToFirstRow();
    while (m_pRow) {
        RowNode* next = m_pRow->next;
        DeleteSlots(m_pRow);
        delete m_pRow;
        m_pRow = next;
    }
    m_nRow = 0;
    m_pSlot = nullptr;
    m_nCol = 0;
    return 0;
}

int CSheetMemDataSource::GetCell(int col, int row, CSheetCell* pCell)
{
    if (MoveToRow(row) != 0 || MoveToCol(col) != 0 || !m_pSlot->cell)
        return 1;
    pCell->MergeFrom(m_pSlot->cell);
    return 0;
}

int CSheetMemDataSource::SetCell(int col, int row, CSheetCell* pCell)
{
    // Creates every row and slot on the way: writing column 2 of row 5 into an empty source makes
    // rows 0 to 5, and slots 0 to 2 in row 5 alone.
    MoveToRow(row, true);
    MoveToCol(col, true);
    if (!m_pSlot->cell)
        m_pSlot->cell = new CSheetCell;
    pCell->CopyTo(m_pSlot->cell);
    return 0;
}

// --- Search -------------------------------------------------------------------------------------

int CSheetMemDataSource::FindFirst(CString& text, int* pCol, int* pRow, int flags)
{
    // Starts one step outside the grid, so the first step lands on column 0 of row 0, or,
    // searching back, on the last column of the last row. Without the along-rows flag the caller's
    // column is searched.
    if (flags & SDS_FIND_ALONGROWS) {
        *pCol = -1;
        *pRow = 0;
    } else {
        *pRow = -1;
    }
    return FindNext(text, pCol, pRow, flags);
}

// One step of the search, wrapping at the ends of the grid.
void CSheetMemDataSource::StepFind(int* pCol, int* pRow, int flags)
{
    const int lastRow = std::max(GridRowCount() - 1, 0), lastCol = std::max(GridColCount() - 1, 0);
    const bool back = (flags & SDS_FIND_BACK) != 0;
    if (flags & SDS_FIND_ALONGROWS) {
        *pCol += back ? -1 : 1;
        // Leaving a row at its end enters the next one: with lastCol 3, a step from column 3 of
        // row 1 goes to column 0 of row 2, and a step back returns.
        if (*pCol > lastCol || *pCol < 0) {
            *pCol = back ? lastCol : 0;
            *pRow += back ? -1 : 1;
        }
    } else {
        *pRow += back ? -1 : 1;
    }
    if (*pRow > lastRow)
        *pRow = 0;
    else if (*pRow < 0)
        *pRow = lastRow;
}

int CSheetMemDataSource::FindNext(CString& text, int* pCol, int* pRow, int flags)
{
    // Upper-cases the caller's own string, not a copy.
    if (flags & SDS_FIND_NOCASE)
        text.MakeUpper();
    const bool alongRows = (flags & SDS_FIND_ALONGROWS) != 0, back = (flags & SDS_FIND_BACK) != 0;
    const int lastCol = std::max(GridColCount() - 1, 0);
    int col = *pCol, row = *pRow;
    StepFind(&col, &row, flags);
    const auto matches = [&](CSheetCell* cell) {
        const char* shown = cell ? cell->GetDisplayText() : nullptr;
        if (!shown)
            return false;
        CString value(shown);
        if (flags & SDS_FIND_NOCASE)
            value.MakeUpper();
        if (flags & SDS_FIND_PART)
            return value.Find(text.c_str()) >= 0;
        return !value.IsEmpty() && value == text;
    };
    // One pass more than there are rows, so the starting row is visited again from its edge for
    // the cells before the start. With 5 rows and a start in row 2 the order is 2, 3, 4, 0, 1, 2.
    // If nothing matches, the caller's position is left alone.
    for (int rowsLeft = GridRowCount() + 1; rowsLeft > 0; --rowsLeft) {
        if (MoveToRow(row) == 0) {
            // Down a column the body runs once, for col itself.
            for (int c = col; alongRows ? (back ? c >= 0 : c <= lastCol) : c == col; c += back ? -1 : 1) {
                if (MoveToCol(c) == 0 && matches(m_pSlot->cell)) {
                    *pCol = m_nFindCol = c;
                    *pRow = m_nFindRow = row;
                    return 0;
                }
            }
        }
        row += back ? -1 : 1;
        if (row >= GridRowCount())
            row = 0;
        else if (row < 0)
            row = std::max(GridRowCount() - 1, 0);
        if (alongRows)
            col = back ? lastCol : 0;
    }
    return 1;
}

// --- Sorting ------------------------------------------------------------------------------------

int CSheetMemDataSource::SortByColumns(const int* cols, int count, int flags)
{
    m_pZero = m_pOther = nullptr;
    if (!m_pRow || MoveToRow(0) != 0)
        return 1;
    struct Keyed {
        RowNode* node;
        std::vector<CSheetCell*> keys;
    };
    CSheetCell empty;
    // Stands in for missing cells in the key lists, so it must outlive the sort.
    empty.SetPropertyMask(0);
    std::vector<Keyed> rows;
    // Rows before 0 are not sorted; the sorted chain is hung back onto the last of them.
    RowNode* before = m_pRow->prev;
    for (RowNode* node = m_pRow; node; node = node->next) {
        Keyed keyed{node, {}};
        for (int i = 0; i < count; ++i) {
            m_pRow = node;
            m_pSlot = node->anchor;
            m_nCol = 0;
            keyed.keys.push_back(MoveToCol(cols[i]) == 0 && m_pSlot->cell ? m_pSlot->cell : &empty);
        }
        rows.push_back(std::move(keyed));
    }
    const auto compare = [&](CSheetCell* a, CSheetCell* b) {
        return m_pGrid ? m_pGrid->CompareCellsForSort(a, b, flags) : CSheetGrid::CompareCells(a, b, flags);
    };
    // The first key that differs decides, and a stable sort keeps rows with equal keys in their
    // old order.
    std::stable_sort(rows.begin(), rows.end(), [&](const Keyed& a, const Keyed& b) {
        for (size_t i = 0; i < a.keys.size(); ++i)
            if (const int c = compare(a.keys[i], b.keys[i]))
                return c < 0;
        return false;
    });
    // Only the links change, so cells stay with their rows and pointers to them remain valid.
    RowNode* prev = before;
    for (Keyed& keyed : rows) {
        keyed.node->prev = prev;
        if (prev)
            prev->next = keyed.node;
        prev = keyed.node;
    }
    prev->next = nullptr;
    m_pRow = rows.front().node;
    m_nRow = 0;
    m_pZero = m_pRow;
    m_pOther = nullptr;
    m_pSlot = m_pRow->anchor;
    m_nCol = 0;
    return 0;
}

int CSheetMemDataSource::GetPrevNonEmptyCol(int* pCol, int row)
{
    if (MoveToRow(row) != 0 || !m_pSlot)
        return 1;
    if (MoveToCol(*pCol) != 0 && !m_pSlot->cell)
        return 1;
    // If the row ends before *pCol, the cursor rests on its last slot and the search starts there:
    // with slots 0 to 3, *pCol = 6 and text in column 3, the result is 3. Columns before 0 are not
    // searched.
    for (int c = m_nCol; c >= 0 && MoveToCol(c) == 0; --c) {
        if (c != *pCol && m_pSlot->cell && m_pSlot->cell->GetTextLength() > 0) {
            *pCol = c;
            return 0;
        }
    }
    return 1;
}
