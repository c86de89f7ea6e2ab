/*
 * Exercises the in-memory cell store, by itself and as the member a grid's state carries, by
 * writing cells and reading them back as display text. A failed read becomes a marker text, so a
 * test can tell a missing cell from one whose text is empty. The search and sort tests take the
 * store from a grid whose column and row counts are set before the first cell goes in. Both tests
 * that move cells label each one with its starting place, so the text read later tells where it
 * came from.
 */
#include <gtest/gtest.h>

#include "grid/SheetCell.h"
#include "grid/SheetGrid.h"
#include "grid/SheetMemDataSource.h"

namespace {
CSheetCell Text(const char* text)
{
    CSheetCell cell;
    cell.SetPropertyMask(0);
    cell.SetText(text);
    return cell;
}

CString Read(CSheetDataSource& source, int col, int row)
{
    CSheetCell cell;
    cell.SetPropertyMask(0);
    if (source.GetCell(col, row, &cell) != 0)
        return "<none>";
    const char* text = cell.GetDisplayText();
    return text ? text : "";
}
}  // namespace

TEST(SheetMemDataSource, StoresSparselyAndCountsTheLastRow)
{
    CSheetMemDataSource store;
    EXPECT_EQ(store.GetRowCount(), 0);
    CSheetCell a = Text("a");
    store.SetCell(5, 10, &a);
    // The count is the index of the last row in use, not a number of rows: one cell in row 10
    // gives 10.
    EXPECT_EQ(store.GetRowCount(), 10);
    EXPECT_EQ(Read(store, 5, 10), "a");
    EXPECT_EQ(Read(store, 3, 10), "<none>") << "a slot without a cell";
    EXPECT_EQ(Read(store, 0, 11), "<none>");
    CSheetCell heading = Text("h");
    // Storing at -1 must not shift what is already there, which is why (5, 10) is read once more
    // afterwards.
    store.SetCell(-1, -1, &heading);
    EXPECT_EQ(Read(store, -1, -1), "h") << "heading rows and columns hang before row and column 0";
    EXPECT_EQ(Read(store, 5, 10), "a");

    CSheetCell styled = Text("b");
    styled.SetBorder(0x4);
    store.SetCell(5, 10, &styled);
    CSheetCell replacing = Text("c");
    store.SetCell(5, 10, &replacing);
    CSheetCell read;
    read.SetPropertyMask(0);
    // The alignment is set before the read and the stored cell carries only text, so it survives
    // only if GetCell merges into the caller's cell.
    read.SetAlignment(SC_ALIGN_RIGHT);
    store.GetCell(5, 10, &read);
    EXPECT_EQ(read.GetBorder(), 0) << "storing replaces the whole cell";
    EXPECT_EQ(read.GetAlignment(), SC_ALIGN_RIGHT) << "reading adds to what the cell holds";
}

TEST(SheetMemDataSource, RowsAndColumnsComeAndGo)
{
    CSheetMemDataSource store;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            CString t;
            // The text is column then row, so "12" started in column 1, row 2.
            t.Format("%d%d", c, r);
            CSheetCell cell = Text(t.c_str());
            store.SetCell(c, r, &cell);
        }
    // Past the end, deleting a row counts as done while inserting one is refused with 1.
    EXPECT_EQ(store.DeleteRow(7), 0);
    EXPECT_EQ(store.InsertRow(7), 1);
    EXPECT_EQ(store.InsertRow(1), 0);
    EXPECT_EQ(Read(store, 0, 1), "<none>");
    EXPECT_EQ(Read(store, 0, 2), "01");
    EXPECT_EQ(store.DeleteRow(1), 0);
    EXPECT_EQ(Read(store, 0, 1), "01");
    // The new column 1 pushes "12" from column 1 to column 2, and deleting it brings the text
    // back.
    EXPECT_EQ(store.InsertCol(1), 0);
    EXPECT_EQ(Read(store, 2, 2), "12");
    EXPECT_EQ(store.DeleteCol(1), 0);
    EXPECT_EQ(Read(store, 1, 2), "12");
    EXPECT_EQ(store.DeleteCol(2), 0);
    EXPECT_EQ(Read(store, 2, 0), "<none>") << "the last slot keeps its place, without its cell";
    EXPECT_EQ(store.DeleteCell(0, 0), 0);
    EXPECT_EQ(store.DeleteCell(9, 0), 1);
    EXPECT_EQ(store.DeleteAll(), 0);
    EXPECT_EQ(store.GetRowCount(), 0);
}

TEST(SheetMemDataSource, FindsForwardsBackwardsAlongRowsAndWraps)
{
    CSheetGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(3);
    CSheetMemDataSource& store = grid.GetState()->m_memSource;
    // Indexed by row, then column. Empty strings are not stored, so a search also has to pass over
    // missing cells.
    const char* texts[3][3] = {{"apple", "", "pear"}, {"", "Plum", ""}, {"fig", "", "apple"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (*texts[r][c]) {
                CSheetCell cell = Text(texts[r][c]);
                store.SetCell(c, r, &cell);
            }
    // Column and row are the start on the way in. Without SDS_FIND_ALONGROWS the search wraps
    // inside its column: "pp" from (0, 2) gives (0, 0), although (2, 2) also holds "apple".
    const struct {
        const char* what;
        int flags, col, row, result, foundCol, foundRow;
    } cases[] = {
        {"apple", SDS_FIND_ALONGROWS, 2, 2, 0, 0, 0},  // from the last cell on to the first
        {"pear", SDS_FIND_ALONGROWS, 2, 0, 0, 2, 0},   // the only match is the start: found after a full pass
        {"plum", SDS_FIND_NOCASE, 1, 0, 0, 1, 1},
        {"plum", 0, 1, 0, 1, 0, 0},
        {"pp", SDS_FIND_PART, 0, 2, 0, 0, 0},          // down the column, wrapping
        {"fig", SDS_FIND_BACK, 0, 0, 0, 0, 2},
        {"apple", SDS_FIND_ALONGROWS | SDS_FIND_BACK, 0, 0, 0, 2, 2},
    };
    for (const auto& c : cases) {
        // FindNext writes to the text and to both positions, so each case works on copies.
        CString text(c.what);
        int col = c.col, row = c.row;
        EXPECT_EQ(store.FindNext(text, &col, &row, c.flags), c.result) << c.what << " " << c.flags;
        if (c.result == 0) {
            EXPECT_EQ(col, c.foundCol) << c.what << " " << c.flags;
            EXPECT_EQ(row, c.foundRow) << c.what << " " << c.flags;
        }
    }
    CString lower("plum");
    int col = 1, row = 0;
    store.FindFirst(lower, &col, &row, SDS_FIND_NOCASE);
    EXPECT_EQ(lower, "PLUM") << "the caller's text comes back upper-cased";
}

TEST(SheetMemDataSource, SortsRowsStablyWithEmptyCellsLast)
{
    CSheetGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(5);
    CSheetMemDataSource& store = grid.GetState()->m_memSource;
    const char* keys[] = {"b", "a", nullptr, "a", "c"};
    for (int r = 0; r < 5; ++r) {
        CString tag;
        tag.Format("%d", r);
        CSheetCell label = Text(tag.c_str());
        store.SetCell(1, r, &label);
        // Row 2 gets no key cell at all. Column 1 holds the starting row number, so reading it
        // after a sort spells out the new order.
        if (keys[r]) {
            CSheetCell key = Text(keys[r]);
            store.SetCell(0, r, &key);
        }
    }
    EXPECT_EQ(store.SortByColumn(0, SDS_SORT_ASC), 0);
    CString order;
    for (int r = 0; r < 5; ++r)
        order += Read(store, 1, r);
    EXPECT_EQ(order, "13042") << "equal keys keep their order; a missing cell sorts as empty, last";
    // This sorts the result of the first sort. The missing key now leads, then "c", "b" and the
    // two "a" rows, still 1 before 3, so descending is not a plain reversal.
    EXPECT_EQ(store.SortByColumn(0, SDS_SORT_DESC), 0);
    order.Empty();
    for (int r = 0; r < 5; ++r)
        order += Read(store, 1, r);
    EXPECT_EQ(order, "24013");
    CSheetMemDataSource empty;
    EXPECT_EQ(empty.SortByColumn(0, SDS_SORT_ASC), 1);
}
