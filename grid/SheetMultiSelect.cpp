/*
 * Keeps a sheet's selection as a list of rectangles, each with an anchor corner, an end corner,
 * the ordered span worked out from both, and a flag that says whether its cells are selected or
 * switched off. Clicks, keys and drags append a block or move the end of the last one, and the
 * grid is then told of the new range. Blocks may overlap, so the mode settles which one decides a
 * cell's state. Both enumerations keep their position in members, so one walk of each kind can run
 * at a time.
 */
#include "grid/SheetMultiSelect.h"

#include <algorithm>

#include "grid/SheetGrid.h"
#include "grid/SheetGridState.h"
#include "platform/ui/SystemValues.h"

namespace {
bool HasCell(int low, int high, int v) { return v >= low && v <= high; }
bool KeyDown(UINT vk) { return GetKeyState(static_cast<int>(vk)) < 0; }
}  // namespace

// Orders the two corners, whichever way the block was pulled: anchor row 5 and end row 2 give rows
// 2 to 5. In row mode the columns span the whole sheet instead, while anchor and end keep the real
// cell.
void CSheetMultiSelect::SetSpan(Block& b) const
{
    b.lowCol = std::min(b.anchorCol, b.endCol);
    b.highCol = std::max(b.anchorCol, b.endCol);
    b.lowRow = std::min(b.anchorRow, b.endRow);
    b.highRow = std::max(b.anchorRow, b.endRow);
    if (m_nMode & SMS_ROWS) {
        b.lowCol = 0;
        b.highCol = m_pState ? m_pState->m_nColCount : 0;
    }
}

void CSheetMultiSelect::Announce(const Block& b)
{
    if (m_pGrid)
        m_pGrid->OnSelectedRangeChanged(b.highCol, b.lowRow, b.lowCol, b.highRow, GetBlockCount());
}

int CSheetMultiSelect::Clear()
{
    m_blocks.clear();
    m_bEnumerating = false;
    m_nLastCol = m_nLastRow = -1;
    return 0;
}

int CSheetMultiSelect::StartBlock(int col, int row)
{
    m_nAnchorCol = col;
    m_nAnchorRow = row;
    Block b{col, row, col, row, 0, 0, 0, 0, 1};
    SetSpan(b);
    m_blocks.push_back(b);
    m_bNewBlock = 1;
    Announce(b);
    return 0;
}

int CSheetMultiSelect::ExtendBlock(int col, int row)
{
    if (m_blocks.empty())
        return 1;
    Block& b = m_blocks.back();
    // The old span is needed after the update to tell which cells to repaint. With the anchor at
    // row 2, moving the end from row 5 back to row 3 hints rows 3 to 5.
    const Block old = b;
    b.endCol = col;
    b.endRow = row;
    SetSpan(b);
    b.selected = 1;
    m_bNewBlock = 0;
    Announce(b);
    // The cells whose state changed: rows between the old and new end across both spans of
    // columns, and columns between the old and new end across both spans of rows.
    if (m_pGrid) {
        const int lowCol = std::min(old.lowCol, b.lowCol), highCol = std::max(old.highCol, b.highCol);
        const int lowRow = std::min(old.lowRow, b.lowRow), highRow = std::max(old.highRow, b.highRow);
        if (old.endRow != b.endRow)
            m_pGrid->HintCells(lowCol, std::min(old.endRow, b.endRow), highCol, std::max(old.endRow, b.endRow));
        if (old.endCol != b.endCol)
            m_pGrid->HintCells(std::min(old.endCol, b.endCol), lowRow, std::max(old.endCol, b.endCol), highRow);
    }
    return 0;
}

// The selection leaves the cell clicked last: a key or a drag back to it moves it there again.
void CSheetMultiSelect::ForgetLastClick() { m_nLastCol = m_nLastRow = -1; }

void CSheetMultiSelect::HintBounds()
{
    int lc, lr, hc, hr;
    if (m_pGrid && GetBounds(&lc, &lr, &hc, &hr) == 0)
        m_pGrid->HintCells(lc, lr, hc, hr);
}

int CSheetMultiSelect::SelectByClick(int col, int row, UINT keyFlags)
{
    m_nLastCol = col;
    m_nLastRow = row;
    if (keyFlags & MK_CONTROL)
        return StartBlock(col, row);
    if (keyFlags & MK_SHIFT)
        return ExtendBlock(col, row);
    // The old blocks must be hinted while they are still in the list; after Clear there are no
    // bounds.
    HintBounds();
    Clear();
    // Clear has just forgotten the click, so it is stored once more for SelectByKey and
    // ExtendByDrag to compare with.
    m_nLastCol = col;
    m_nLastRow = row;
    return StartBlock(col, row);
}

int CSheetMultiSelect::SelectByRightClick(int col, int row, UINT keyFlags)
{
    // A right click on a selected cell keeps the blocks and returns the nonzero flag; elsewhere it
    // replaces the selection.
    if (const int selected = IsSelected(col, row))
        return selected;
    HintBounds();
    Clear();
    return StartBlock(col, row);
}

int CSheetMultiSelect::SelectByKey(int col, int row)
{
    // The cell just clicked is already handled; without this test a plain key event on it would
    // drop the blocks added with Ctrl.
    if (col == m_nLastCol && row == m_nLastRow)
        return 0;
    ForgetLastClick();
    if (KeyDown(VK_SHIFT))
        return ExtendBlock(col, row);
    if (!KeyDown(VK_CONTROL)) {
        HintBounds();
        Clear();
    }
    return StartBlock(col, row);
}

int CSheetMultiSelect::ExtendByDrag(int col, int row)
{
    if (col == m_nLastCol && row == m_nLastRow)
        return 0;
    ForgetLastClick();
    return ExtendBlock(col, row);
}

int CSheetMultiSelect::ToggleCell(int col, int row)
{
    for (Block& b : m_blocks)
        if (b.lowCol == col && b.highCol == col && b.lowRow == row && b.highRow == row) {
            b.selected = b.selected ? 0 : 1;
            return 0;
        }
    // Read before StartBlock, whose new block would itself contain the cell. Toggling cell (2,2)
    // inside a block of columns and rows 1 to 3 adds a one-cell block with flag 0, which hides the
    // larger one as long as the last block wins.
    const int wasSelected = IsSelected(col, row);
    StartBlock(col, row);
    m_blocks.back().selected = wasSelected ? 0 : 1;
    return 0;
}

int CSheetMultiSelect::GetAnchor(int* pCol, int* pRow) const
{
    if (m_blocks.empty())
        return 1;
    *pCol = m_nAnchorCol;
    *pRow = m_nAnchorRow;
    return 0;
}

int CSheetMultiSelect::GetCurrentBlock(int* pLowCol, int* pLowRow, int* pHighCol, int* pHighRow) const
{
    if (m_blocks.empty())
        return 1;
    const Block& b = m_blocks.back();
    *pLowCol = b.lowCol;
    *pLowRow = b.lowRow;
    *pHighCol = b.highCol;
    *pHighRow = b.highRow;
    return 0;
}

// Switched-off blocks count too, so the box can be larger than the selected cells. With no block
// the outputs stay untouched.
int CSheetMultiSelect::GetBounds(int* pLowCol, int* pLowRow, int* pHighCol, int* pHighRow) const
{
    if (m_blocks.empty())
        return 1;
    *pLowCol = *pLowRow = 0x7FFFFFFF;
    *pHighCol = *pHighRow = -0x7FFFFFFF;
    for (const Block& b : m_blocks) {
        *pLowCol = std::min(*pLowCol, b.lowCol);
        *pLowRow = std::min(*pLowRow, b.lowRow);
        *pHighCol = std::max(*pHighCol, b.highCol);
        *pHighRow = std::max(*pHighRow, b.highRow);
    }
    return 0;
}

// Scans in order of creation: without SMS_FIRSTWINS the loop runs on, so the newest match stays in
// found.
int CSheetMultiSelect::BlockOf(int col, int row, bool (*contains)(const Block&, int, int)) const
{
    int found = -1;
    for (size_t i = 0; i < m_blocks.size(); ++i)
        if (contains(m_blocks[i], col, row)) {
            found = static_cast<int>(i);
            if (m_nMode & SMS_FIRSTWINS)
                break;
        }
    return found;
}

int CSheetMultiSelect::IsSelected(int col, int row, int* pBlock) const
{
    const int i = BlockOf(col, row, [](const Block& b, int c, int r) {
        return HasCell(b.lowCol, b.highCol, c) && HasCell(b.lowRow, b.highRow, r);
    });
    if (pBlock)
        *pBlock = i;
    return i < 0 ? 0 : m_blocks[static_cast<size_t>(i)].selected;
}

int CSheetMultiSelect::IsColumnSelected(int col) const
{
    const int i = BlockOf((m_nMode & SMS_ROWS) ? 1 : col, 0,
                          [](const Block& b, int c, int) { return HasCell(b.lowCol, b.highCol, c); });
    return i < 0 ? 0 : m_blocks[static_cast<size_t>(i)].selected;
}

int CSheetMultiSelect::IsRowSelected(int row) const
{
    const int i = BlockOf(0, row, [](const Block& b, int, int r) { return HasCell(b.lowRow, b.highRow, r); });
    return i < 0 ? 0 : m_blocks[static_cast<size_t>(i)].selected;
}

int CSheetMultiSelect::SetSelectMode(int mode)
{
    // Spans are computed under the mode in force, so blocks made under the old one can't stay.
    Clear();
    m_nMode = mode;
    return 0;
}

// Returns the first selected cell, or the current cell when there are no blocks; in that case the
// following NextCell ends the walk.
int CSheetMultiSelect::BeginCellEnum(int* pCol, int* pRow)
{
    const int curCol = m_pState ? m_pState->m_nCurrentCol : 0, curRow = m_pState ? m_pState->m_nCurrentRow : 0;
    if (m_blocks.empty()) {
        *pCol = curCol;
        *pRow = curRow;
        return 0;
    }
    GetBounds(&m_enumBox[0], &m_enumBox[1], &m_enumBox[2], &m_enumBox[3]);
    m_enumBox[0] = std::min(m_enumBox[0], curCol);
    m_enumBox[1] = std::min(m_enumBox[1], curRow);
    m_enumBox[2] = std::max(m_enumBox[2], curCol);
    m_enumBox[3] = std::max(m_enumBox[3], curRow);
    m_bEnumerating = true;
    // One column before the box, since NextCell steps first and tests afterwards.
    m_nEnumCol = m_enumBox[0] - 1;
    m_nEnumRow = m_enumBox[1];
    return NextCell(pCol, pRow);
}

int CSheetMultiSelect::NextCell(int* pCol, int* pRow)
{
    if (!m_bEnumerating)
        return 1;
    const bool rowsOnly = m_nMode == SMS_ROWS;
    while (m_nEnumRow <= m_enumBox[3]) {
        // In pure row mode one cell stands for each row. With box columns 0 to 4 the column goes
        // from -1 to 0, then to 5, which is past the box and leads to the next row.
        m_nEnumCol = rowsOnly ? (m_nEnumCol < m_enumBox[0] ? m_enumBox[0] : m_enumBox[2] + 1) : m_nEnumCol + 1;
        if (m_nEnumCol > m_enumBox[2]) {
            ++m_nEnumRow;
            m_nEnumCol = m_enumBox[0] - 1;
            continue;
        }
        if (IsSelected(m_nEnumCol, m_nEnumRow)) {
            *pCol = m_nEnumCol;
            *pRow = m_nEnumRow;
            return 0;
        }
    }
    m_bEnumerating = false;
    return 1;
}

int CSheetMultiSelect::BeginBlockEnum(int* pLowCol, int* pLowRow, int* pHighCol, int* pHighRow)
{
    m_nEnumBlock = 0;
    return NextBlock(pLowCol, pLowRow, pHighCol, pHighRow);
}

// Hands out blocks in order of creation, switched-off ones included.
int CSheetMultiSelect::NextBlock(int* pLowCol, int* pLowRow, int* pHighCol, int* pHighRow)
{
    if (m_nEnumBlock >= m_blocks.size())
        return 1;
    const Block& b = m_blocks[m_nEnumBlock++];
    *pLowCol = b.lowCol;
    *pLowRow = b.lowRow;
    *pHighCol = b.highCol;
    *pHighRow = b.highRow;
    return 0;
}
