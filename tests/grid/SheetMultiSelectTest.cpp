/*
 * Drives a grid's selection through clicks, drags and toggles and reads it back as blocks of
 * cells. The fixture refers to the selection inside its own grid, so the grid member must stay
 * declared before the reference. Box gathers one corner's column and row, then the opposite
 * corner's, so that a block compares as one value.
 */
#include <gtest/gtest.h>

#include "grid/SheetGrid.h"

namespace {
struct Box {
    int lc = 0, lr = 0, hc = 0, hr = 0;
    bool operator==(const Box&) const = default;
};

// A grid of ten columns and ten rows and its selection.
class SheetMultiSelect : public ::testing::Test {
protected:
    SheetMultiSelect()
    {
        grid.SetColCount(10);
        grid.SetRowCount(10);
    }
    Box CurrentBlock()
    {
        Box box;
        select.GetCurrentBlock(&box.lc, &box.lr, &box.hc, &box.hr);
        return box;
    }
    CSheetGrid grid;
    CSheetMultiSelect& select = grid.GetState()->m_multiSelect;
};
}  // namespace

TEST_F(SheetMultiSelect, ClicksShiftAndCtrlBuildBlocks)
{
    select.SelectByClick(2, 3, 0);
    select.SelectByClick(4, 5, MK_SHIFT);
    EXPECT_EQ(CurrentBlock(), (Box{2, 3, 4, 5}));
    EXPECT_EQ(select.GetBlockCount(), 1);
    int col = 0, row = 0;
    select.GetAnchor(&col, &row);
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 3);

    select.SelectByClick(2, 3, 0);
    select.SelectByClick(6, 6, MK_CONTROL);
    EXPECT_EQ(select.GetBlockCount(), 2);
    Box box;
    // The bounds enclose both blocks, from (2, 3) to (6, 6), though the cells between are not
    // selected.
    select.GetBounds(&box.lc, &box.lr, &box.hc, &box.hr);
    EXPECT_EQ(box, (Box{2, 3, 6, 6}));
    EXPECT_NE(select.SelectByRightClick(6, 6, 0), 0) << "a right click inside keeps the selection";
    EXPECT_EQ(select.GetBlockCount(), 2);
    select.SelectByRightClick(0, 0, 0);
    EXPECT_EQ(select.GetBlockCount(), 1);
}

TEST_F(SheetMultiSelect, ToggleWholeRowsAndEnumeration)
{
    select.StartBlock(1, 1);
    select.ExtendBlock(3, 3);
    select.ToggleCell(2, 2);
    EXPECT_EQ(select.IsSelected(2, 2), 0);
    EXPECT_EQ(select.IsSelected(3, 3), 1);
    select.ToggleCell(2, 2);
    EXPECT_EQ(select.IsSelected(2, 2), 1);

    select.SetSelectMode(SMS_ROWS);
    select.StartBlock(3, 7);
    // In row mode the column pressed is ignored, and the block ends at the column count, 10, not
    // at the last index, 9.
    EXPECT_EQ(CurrentBlock(), (Box{0, 7, 10, 7}));

    select.SetSelectMode(SMS_CELLS);
    grid.SetCurrentCell(1, 1);
    select.StartBlock(1, 1);
    select.ExtendBlock(2, 1);
    int col = 0, row = 0, n = 0;
    for (int r = select.BeginCellEnum(&col, &row); r == 0; r = select.NextCell(&col, &row))
        ++n;
    EXPECT_EQ(n, 2);
    // Asking again after the end keeps answering 1.
    EXPECT_EQ(select.NextCell(&col, &row), 1);
}

// A drag that comes back to the cell pressed ends the block there, as it ends anywhere else.
TEST_F(SheetMultiSelect, ADragBackToTheCellPressedEndsTheBlockThere)
{
    select.SelectByClick(2, 3, 0);
    select.ExtendByDrag(4, 5);
    select.ExtendByDrag(2, 3);
    EXPECT_EQ(CurrentBlock(), (Box{2, 3, 2, 3}));
}
