// The grid without a window (as the report printers use it): sheets, counts, cells, the current
// cell with its notifications, registration, merges and column moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/SheetGrid.h"

namespace {
// A grid that records its notifications in order.
class CRecordingGrid : public CSheetGrid {
public:
    // Logs the current sheet as well, to show that the sheet being set up is the current one
    // during the call.
    void OnSheetSetup(int sheet) override { log.push_back("setup " + std::to_string(sheet) + " current " + std::to_string(GetCurrentSheet())); }
    // 0 refuses the move, which SetCurrentCell then reports as 2; 1 lets it through.
    int OnCurrentCellChanging(int, int, int, int) override { return allowMoves; }
    void OnRowsBeyondEnd(int count, int past, int added) override { log.push_back("beyond " + std::to_string(count) + " " + std::to_string(past)); }
    void OnCurrentCellChanged(int oc, int nc, int orow, int nrow) override
    {
        log.push_back("cell " + std::to_string(nc) + "," + std::to_string(nrow));
    }
    std::vector<std::string> log;
    int allowMoves = 1;
};

// A source that counts its hooks and can veto moves.
class CVetoSource : public CSheetMemDataSource {
public:
    int OnCellChanging(int, int, int, int) override { return answer; }
    int OnRowsRequested(int, int, int* pAdded) override
    {
        // Only counts the request and supplies no rows, so a move past the end still fails in
        // SetCurrentRow.
        ++requests;
        return 0;
    }
    int answer = 1;
    int requests = 0;
};
}  // namespace

TEST(SheetGrid, SheetCountAndCurrentSheet)
{
    CRecordingGrid grid;
    EXPECT_EQ(grid.GetSheetCount(), 1);
    EXPECT_EQ(grid.SetSheetCount(0), 1);
    EXPECT_EQ(grid.SetSheetCount(1025), 1);
    EXPECT_EQ(grid.SetSheetCount(3), 0);
    // Going from 1 sheet to 3 sets up the new sheets 1 and 2 only. Each is made current for its
    // call, and the check below shows that sheet 0 is current again afterwards.
    EXPECT_EQ(grid.log, (std::vector<std::string>{"setup 1 current 1", "setup 2 current 2"}));
    EXPECT_EQ(grid.GetCurrentSheet(), 0);
    grid.SetCurrentSheet(2);
    // Leaves sheets 0 and 1, so the current sheet 2 no longer exists.
    grid.SetSheetCount(2);
    EXPECT_EQ(grid.GetCurrentSheet(), 1) << "the last remaining sheet becomes current";
}

TEST(SheetGrid, RowAndColumnCountsKeepTheirLimitsAndSizes)
{
    CSheetGrid grid;
    // Row 1 can differ from its neighbours only while heights are not uniform.
    grid.UseUniformRowHeight(FALSE);
    grid.SetRowCount(3);
    grid.SetRowHeight(1, 33);
    // Growing must carry the old heights over: row 1 keeps 33 and only the added rows 3 and 4
    // start at the default.
    grid.SetRowCount(5);
    int h = 0;
    grid.GetRowHeight(1, &h);
    EXPECT_EQ(h, 33);
    grid.GetRowHeight(4, &h);
    EXPECT_EQ(h, 20) << "new rows get the default height";
    grid.SetRowCount(64000);
    EXPECT_NE(grid.GetState()->m_pRowHeights, nullptr);
    // 64000 is the last count that keeps a height per row; one more row drops the whole table,
    // leaving the pointer null.
    grid.SetRowCount(64001);
    EXPECT_EQ(grid.GetState()->m_pRowHeights, nullptr) << "above 64000 rows the height is uniform";

    grid.SetColCount(5);
    grid.SetCurrentCell(4, 0);
    // The current column 4 falls outside columns 0 to 2 and is pulled back to the last one, 2.
    grid.SetColCount(3);
    EXPECT_EQ(grid.GetCurrentCol(), 2);
    EXPECT_EQ(grid.SetColCount(32001), 1);
    grid.SetColCount(2);
    EXPECT_EQ(grid.SetLockedColCount(3), 1);

    grid.SetTopHeadingRows(2);
    grid.SetTopHeadingRowHeight(-1, 20);
    grid.SetTopHeadingRowHeight(-2, 10);
    // The two heights of 20 and 10 add up to 30; setting the total to 60 resizes the rows to 40
    // and 20, which add up to it.
    grid.SetTopHeadingHeight(60);
    EXPECT_EQ(grid.GetState()->m_topHeadingHeights, (std::vector<int>{40, 20}));
    // Only rows -1 and -2 exist with two heading rows, so -3 gives 1; a height out of range gives
    // 2 instead.
    EXPECT_EQ(grid.SetTopHeadingRowHeight(-3, 5), 1);
    EXPECT_EQ(grid.SetTopHeadingRowHeight(-1, 2000), 2);
    grid.SetSideHeadingColWidth(-1, 50);
    EXPECT_EQ(grid.GetSideHeadingWidth(), 50) << "a single heading column is the whole side heading";
}

TEST(SheetGrid, CellsAreReadInLayersAndWrittenOnlyInsideTheSheet)
{
    CSheetGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(3);
    CSheetCell cell;
    cell.SetText("x");
    // Arguments are column, then row. Both run from 0 to 2 here, so 3 is refused in either place,
    // for reading as well as writing.
    EXPECT_EQ(grid.SetCell(3, 0, &cell), 1);
    EXPECT_EQ(grid.SetCell(0, 3, &cell), 1);
    EXPECT_EQ(grid.GetCell(3, 0, &cell), 1);

    CSheetCell columnDefault;
    columnDefault.SetTextColor(RGB(1, 2, 3));
    grid.SetColDefault(1, &columnDefault);
    grid.SetCellText(1, 1, "stored");
    CSheetCell resolved;
    // Resolving puts the stored text over the column default: the text comes from the cell, the
    // colour from the column, as SetCellText gave the cell no colour.
    grid.GetResolvedCell(1, 1, &resolved);
    EXPECT_EQ(CString(resolved.GetDisplayText()), "stored");
    EXPECT_EQ(resolved.GetTextColor(), RGB(1, 2, 3)) << "the column default stays under the stored cell";
    grid.GetResolvedCell(1, 7, &resolved);
    EXPECT_FALSE(resolved.HasProperty(SC_VALUE)) << "beyond the last row only the default";

    CSheetCell style;
    // An empty mask means the cell sets nothing of its own. The style then sets just its back
    // colour, and withStyle nothing but the style, so the colour found below can only have come
    // through the style cell.
    style.SetPropertyMask(0);
    style.SetBackColor(RGB(9, 9, 9));
    CSheetCell withStyle;
    withStyle.SetPropertyMask(0);
    withStyle.SetStyleCell(&style);
    grid.SetCell(2, 2, &withStyle);
    grid.GetResolvedCell(2, 2, &resolved);
    EXPECT_EQ(resolved.GetBackColor(), RGB(9, 9, 9));
    EXPECT_EQ(CString(grid.GetCellText(1, 1)), "stored");
}

TEST(SheetGrid, CurrentCellMovesOnlyWhereTheSourceAndTheOwnerLetIt)
{
    CRecordingGrid grid;
    CVetoSource source;
    // Put straight into the state, without AddDataSource or a load, so the counts are those set on
    // the grid below.
    grid.GetState()->m_pDataSource = &source;
    grid.SetColCount(4);
    grid.SetRowCount(4);
    EXPECT_EQ(grid.GetCurrentCol(), 0);
    EXPECT_EQ(grid.GetCurrentRow(), 0);
    // Drops what setting the counts may have logged, so that the next check sees the one move
    // alone.
    grid.log.clear();
    EXPECT_EQ(grid.SetCurrentCell(2, 3), 0);
    EXPECT_EQ(grid.log, (std::vector<std::string>{"cell 2,3"}));
    EXPECT_EQ(grid.SetCurrentCell(4, 0), 1) << "a target outside the sheet";
    EXPECT_EQ(grid.SetCurrentCell(0, -1), 1);
    // A veto gives 2, unlike the 1 for a target outside the sheet. The source's veto and the
    // owner's give the same answer.
    source.answer = 0;
    EXPECT_EQ(grid.SetCurrentCell(1, 1), 2);
    EXPECT_EQ(grid.SetCurrentCol(1), 2);
    // Succeeds although the source still answers 0: a move by row alone does not ask
    // OnCellChanging of the source.
    EXPECT_EQ(grid.SetCurrentRow(1), 0) << "rows ask the owner only";
    source.answer = 1;
    grid.allowMoves = 0;
    EXPECT_EQ(grid.SetCurrentCell(0, 0), 2);
    EXPECT_EQ(grid.GetCurrentCol(), 2);
    grid.allowMoves = 1;
    grid.SetCurrentRow(3);
    grid.log.clear();
    // Row 4 is one past the last row 3. The source is asked for more rows and adds none, so the
    // owner hears of it with the count 4 and the distance past the end 1, and the answer is 1.
    EXPECT_EQ(grid.SetCurrentRow(4), 1) << "already on the last row";
    EXPECT_EQ(source.requests, 1);
    EXPECT_EQ(grid.log, (std::vector<std::string>{"beyond 4 1"}));
}

TEST(SheetGrid, RegistrationGivesFixedIndices)
{
    CSheetGrid grid;
    CCellType own;
    EXPECT_EQ(grid.RegisterCellType(&own), 4) << "after the four built-in types";
    EXPECT_EQ(grid.RegisterCellType(nullptr), -1);
    // Sized once and never grown, so the addresses registered with the grid stay valid.
    std::vector<CSheetMemDataSource> sources(64);
    EXPECT_EQ(grid.AddDataSource(&sources[0]), 1);
    for (int i = 1; i < 63; ++i)
        EXPECT_EQ(grid.AddDataSource(&sources[static_cast<size_t>(i)]), i + 1);
    // Index 0 is the sheet's own memory source, so 63 added ones fill 1 to 63 and the next is
    // refused with -1.
    EXPECT_EQ(grid.AddDataSource(&sources[63]), -1);
    const int a = grid.AddFont(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    // The same description gets the index it already has; changing only the weight from 400 to 700
    // below makes a new font.
    EXPECT_EQ(grid.AddFont(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"), a);
    EXPECT_NE(grid.AddFont(-12, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"), a);
}

TEST(SheetGrid, CompareCellsForSortAndTheDefaultTip)
{
    CSheetGrid grid;
    const auto text = [](const char* t) { CSheetCell c; c.SetText(t); return c; };
    const auto number = [](double v) { CSheetCell c; c.SetNumber(v); return c; };
    CSheetCell abc = text("abc"), abd = text("abd"), none = text(""), ten = number(10), nine = number(9);
    CSheetCell tenText = text("10"), nineText = text("9");
    EXPECT_EQ(grid.CompareCellsForSort(&abc, &abd, SDS_SORT_ASC), -1);
    EXPECT_EQ(grid.CompareCellsForSort(&abc, &abd, SDS_SORT_DESC), 1);
    // An empty cell goes after text when ascending and before it when descending: the order is
    // simply reversed, with no fixed place for empty cells.
    EXPECT_EQ(grid.CompareCellsForSort(&none, &abc, SDS_SORT_ASC), 1);
    EXPECT_EQ(grid.CompareCellsForSort(&none, &abc, SDS_SORT_DESC), -1);
    // Numbers compare by value, so 10 is above 9; as texts "10" comes before "9" because '1' is
    // below '9'.
    EXPECT_EQ(grid.CompareCellsForSort(&ten, &nine, SDS_SORT_ASC), 1);
    EXPECT_EQ(grid.CompareCellsForSort(&tenText, &nineText, SDS_SORT_ASC), -1);
    // A null cell is accepted and gives the result an empty one gives in ascending order.
    EXPECT_EQ(grid.CompareCellsForSort(nullptr, &abc, 1), 1);
    CString tip;
    EXPECT_EQ(grid.OnGetTip(3, 7, SG_SECTION_CELLS, tip), 1);
    EXPECT_EQ(tip, "Col:3 Row:7");
}

TEST(SheetGrid, MergesAndColumnMoves)
{
    CSheetGrid grid;
    grid.SetColCount(5);
    grid.SetRowCount(5);
    // Arguments are the start column and row, then the end column and row. A start beyond the end
    // is refused, and so is column 5 in a sheet of 0 to 4.
    EXPECT_EQ(grid.MergeCells(3, 1, 1, 2), 1);
    EXPECT_EQ(grid.MergeCells(1, 1, 5, 2), 1);
    EXPECT_EQ(grid.MergeCells(1, 1, 3, 2), 0);
    CSheetCell cell;
    int origin = 0, colValue = 0, rowValue = 0;
    grid.GetCell(3, 2, &cell);
    cell.GetMergeInfo(&origin, &colValue, &rowValue);
    // A covered cell has origin 0 and the way back to the first cell: 1 - 3 = -2 columns and 1 - 2
    // = -1 row. The first cell has origin 1 and the way to the last: 3 - 1 = 2 and 2 - 1 = 1.
    EXPECT_EQ((std::vector<int>{origin, colValue, rowValue}), (std::vector<int>{0, -2, -1}));
    grid.GetCell(1, 1, &cell);
    cell.GetMergeInfo(&origin, &colValue, &rowValue);
    EXPECT_EQ((std::vector<int>{origin, colValue, rowValue}), (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(grid.SetCurrentCell(2, 2), 0);
    EXPECT_EQ(grid.GetCurrentCol(), 1) << "a merged target becomes its origin";
    EXPECT_EQ(grid.GetCurrentRow(), 1);
    // Column 2 lies in the merged range, whose origin is already current. Resolving it to that
    // origin would never get past the range, so the move goes on to the column after it, 4.
    grid.SetCurrentCol(2);
    EXPECT_EQ(grid.GetCurrentCol(), 4) << "moving right leaves the range";

    CSheetGrid moves;
    moves.SetColCount(4);
    moves.SetRowCount(1);
    for (int c = 0; c < 4; ++c)
        moves.SetCellText(c, 0, CString(std::string(1, static_cast<char>('a' + c))));
    // With 1 the column goes in before column 3: a b c d becomes b c a d. With 0, below, it lands
    // on column 3 itself, giving b c d a.
    EXPECT_EQ(moves.MoveColumn(0, 3, 1), 0);
    EXPECT_EQ(CString(moves.GetCellText(2, 0)), "a") << "the old column 0 is now column 2";
    // Maps a shown column back to the one it was before the move.
    EXPECT_EQ(moves.GetSourceColumn(2), 0);
    EXPECT_EQ(moves.MoveColumn(2, 3, 0), 0);
    EXPECT_EQ(CString(moves.GetCellText(3, 0)), "a");
    EXPECT_EQ(moves.MoveColumn(4, 0, 1), 1);
    // A column outside the sheet gives 2, a range whose start is after its end gives 3.
    EXPECT_EQ(moves.FitColumnsToContent(0, 4, 20, 0), 2);
    EXPECT_EQ(moves.FitColumnsToContent(2, 1, 20, 0), 3);
}
