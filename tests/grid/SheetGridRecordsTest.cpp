// The grid's record-editing members: rows and sorting through the sheet's source, the sheet options
// for whole rows, sources by index, tabs, and upper-case cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/SheetCell.h"
#include "grid/SheetGrid.h"
#include "grid/SheetGridState.h"
#include "grid/SheetMemDataSource.h"
#include "grid/SheetTabBar.h"

namespace {
// A source that records what the grid asks of it and answers as told.
class CRecordingSource : public CSheetMemDataSource {
public:
    int GetColCount() override { return cols; }
    int GetRowCount() override { return rows; }
    int AppendRow() override { log.push_back("append"); return answer; }
    int DeleteRow(int row) override { log.push_back("delete " + std::to_string(row)); return answer; }
    int SortByColumns(const int* c, int count, int flags) override
    {
        // Logs only c[0], enough for the single-column sort asked for here; c must hold at least
        // one column.
        log.push_back("sort " + std::to_string(c[0]) + " " + std::to_string(flags));
        return 0;
    }
    std::vector<std::string> log;
    // AppendRow and DeleteRow both hand back answer. After an append, 0 makes the grid raise its
    // own row count, while -1 is passed on to the caller and leaves the count alone. cols and rows
    // are the counts the grid takes over on LoadFromDataSource.
    int answer = 0, cols = 3, rows = 4;
};

class CTabGrid : public CSheetGrid {
public:
    void OnSheetTabClicked(int id) override { clicked.push_back(id); }
    std::vector<int> clicked;
};

struct Shown {
    // Declared before grid so that it is built first and destroyed last: the grid's window is its
    // child.
    CWnd frame;
    CTabGrid grid;
    Shown()
    {
        frame.Create(nullptr, "grid", WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 1);
        grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &frame, 100);
    }
};
}  // namespace

TEST(SheetGridRecords, RowsAndSortGoThroughTheSheetsSource)
{
    CSheetGrid grid;
    CRecordingSource source;
    const int index = grid.AddDataSource(&source);
    EXPECT_EQ(grid.UseDataSource(99), 1);
    EXPECT_EQ(grid.UseDataSource(index), 0);
    EXPECT_EQ(grid.GetDataSourceIndex(), index);
    EXPECT_EQ(grid.LoadFromDataSource(index), 0);
    EXPECT_EQ(grid.GetColCount(), 3);
    EXPECT_EQ(grid.GetRowCount(), 4);

    // The rows are 0 to 3, so 4 and -1 are refused by the grid itself: neither reaches the source,
    // whose log below has only "delete 2".
    EXPECT_EQ(grid.DeleteRow(4), 1) << "beyond the rows";
    EXPECT_EQ(grid.DeleteRow(-1), 1);
    EXPECT_EQ(grid.DeleteRow(2), 0);
    EXPECT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.AppendRow(), 0);
    EXPECT_EQ(grid.GetRowCount(), 4);
    source.answer = -1;  // the source grew the count itself
    EXPECT_EQ(grid.AppendRow(), -1);
    EXPECT_EQ(grid.GetRowCount(), 4);
    EXPECT_EQ(grid.SortByColumn(1, SDS_SORT_DESC), 0);
    EXPECT_EQ(source.log, (std::vector<std::string>{"delete 2", "append", "append", "sort 1 2"}));

    // The two failures have answers of their own: 2 for a source without columns, 1 for an index
    // nobody registered.
    source.cols = 0;
    EXPECT_EQ(grid.LoadFromDataSource(index), 2) << "a source without columns is not loaded";
    EXPECT_EQ(grid.LoadFromDataSource(42), 1);
    EXPECT_EQ(grid.UseDataSource(0), 0) << "back to the sheet's own memory source";
    EXPECT_EQ(grid.GetDataSourceIndex(), 0);
}

TEST(SheetGridRecords, WholeRowsHighlightAndMultiSelection)
{
    CSheetGrid grid;
    // A reference to the live state, so the checks below see what each call changed.
    CSheetGridState& s = *grid.GetState();
    EXPECT_EQ(grid.SetCurrentCellHighlight(4), 1);
    EXPECT_EQ(grid.SetCurrentCellHighlight(-1), 1);
    EXPECT_EQ(grid.SetCurrentCellHighlight(2), 0);
    EXPECT_EQ(s.m_nCurrentHighlight, 2);
    grid.SelectWholeRows(TRUE, 1);
    grid.EnableMultiSelect(TRUE);
    EXPECT_EQ(s.m_bWholeRowCurrent, 1);
    EXPECT_EQ(s.m_multiSelect.GetSelectMode(), SMS_ROWS);
    grid.SelectWholeRows(FALSE, 1);
    // Turning whole rows off while multi-selection is on changes the mode at once. The mask leaves
    // other mode bits out of the check.
    EXPECT_EQ(s.m_multiSelect.GetSelectMode() & (SMS_ROWS | SMS_CELLS), SMS_CELLS);
    grid.EnableMultiSelect(FALSE);
    EXPECT_EQ(s.m_multiSelect.GetSelectMode(), 0);
}

TEST(SheetGridRecords, TabsAreAddedUpToSixtyFourAndSelectedById)
{
    Shown shown;
    for (int id = 1; id <= 64; ++id)
        ASSERT_EQ(shown.grid.AddSheetTab("Sheet " + std::to_string(id), id), 0);
    EXPECT_EQ(shown.grid.AddSheetTab("Sheet 65", 65), 1) << "a 65th tab is refused";
    CSheetTabBar& bar = *shown.grid.GetTabBar();
    EXPECT_EQ(bar.m_nTabCount, 64);
    // Index 9 holds "Sheet 10", one character longer than "Sheet 1" at index 0.
    EXPECT_GT(bar.m_tabs[9].width, bar.m_tabs[0].width) << "measured by the text";
    EXPECT_EQ(shown.grid.SelectSheetTab(99), 1);
    EXPECT_TRUE(shown.grid.clicked.empty()) << "no notification for a missing id";
    EXPECT_EQ(shown.grid.SelectSheetTab(40), 0);
    EXPECT_EQ(shown.grid.clicked, std::vector<int>{40});
    // m_nSelected is a position, not an id: the ids began at 1, so id 40 sits at index 39.
    EXPECT_EQ(bar.m_nSelected, 39);
}

// The record editor's cells are upper case; letters without a single upper-case form stay.
TEST(SheetGridRecords, UpperCaseCellsKeepLettersWithoutASingleUpperForm)
{
    CSheetCell::SetUpperCaseTexts(true);
    CSheetCell cell;
    cell.SetText("straße émile o'neil");
    EXPECT_STREQ(cell.GetDisplayText(), "STRAßE ÉMILE O'NEIL");
    // The switch is static and so shared by the cells of the whole program; left on, it would
    // change the texts of tests run later.
    CSheetCell::SetUpperCaseTexts(false);
    cell.SetText("lower");
    EXPECT_STREQ(cell.GetDisplayText(), "lower") << "other programs keep the case";
}
