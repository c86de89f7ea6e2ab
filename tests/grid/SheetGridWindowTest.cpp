// The grid as a window: layout, geometry, painting through the recording DC, keys, the wheel,
// the scroll-bar ranges and a picture of it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <set>

#include "grid/CheckBoxCellType.h"
#include "grid/SheetCellArea.h"
#include "grid/SheetGrid.h"
#include "grid/SheetHScroll.h"
#include "grid/SheetVScroll.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/testing/Keys.h"
#include "platform/testing/UserHands.h"
#include "platform/ui/SystemValues.h"

using tav::gdi::GdiRecord;

namespace {
// A grid in a window of its own, columns of 50 and rows of 20, with a 400 x 300 client area.
template <class Grid = CSheetGrid>
struct ShownGrid {
    CWnd frame;
    Grid grid;
    // The default 440 x 320 leaves the 400 x 300 for the cells once the side heading of 40 and the
    // top heading of 20 are taken off.
    explicit ShownGrid(int cols = 5, int rows = 10, int width = 440, int height = 320)
    {
        frame.Create(nullptr, "grid", WS_VISIBLE, CRect(0, 0, width, height), nullptr, 1);
        grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &frame, 100);
        grid.SetDefaultColWidth(50);
        grid.SetColCount(cols);
        grid.SetRowCount(rows);
        // Lays the window out for the new counts before a test reads rectangles or clicks.
        grid.UpdateLayout();
    }
    // The key state source is global. Clearing it here also covers a test that leaves early on a
    // failed ASSERT, so that no later test finds Ctrl still held.
    ~ShownGrid() { tav::ui::SetKeyStateSource(nullptr); }
    CSheetGridState& S() { return *grid.GetState(); }
    // Sends the release too: it resets the key acceleration, so every call is a fresh single
    // press.
    void Key(UINT vk) { grid.GetCellArea()->SendMessage(WM_KEYDOWN, vk, 1); grid.GetCellArea()->SendMessage(WM_KEYUP, vk, 1); }
    std::vector<GdiRecord> Paint()
    {
        CRecordingDC dc;
        // Adds the whole sheet to the area's hints, so the records do not depend on what earlier
        // calls had marked for painting.
        grid.GetCellArea()->Hints().AddRange(0, 0, S().m_nColCount, S().m_nRowCount);
        grid.GetCellArea()->PaintCells(&dc, nullptr);
        return dc.Records();
    }
};
using Shown = ShownGrid<>;

// Finds the first text record that matches exactly. The pointer goes into the vector passed in and
// is valid only as long as that vector is; null means the text was not painted.
const GdiRecord* TextRecord(const std::vector<GdiRecord>& records, const char* text)
{
    for (const GdiRecord& r : records)
        if (r.kind == GdiRecord::Kind::Text && r.text == text)
            return &r;
    return nullptr;
}
}  // namespace

TEST(SheetGridWindow, LayoutShowsScrollBarsOnlyWhereNeeded)
{
    // Five columns of 50 and five rows of 20 take 250 x 100 of the 400 x 300, so neither direction
    // needs a bar.
    Shown fits(5, 5);
    EXPECT_EQ(fits.S().m_rcCellArea, CRect(40, 20, 440, 320)) << "no scroll bars: the cells reach the edges";
    // 100 rows need 2000 pixels in height and get the vertical bar; the columns still fit beside
    // it, so the horizontal one stays at height 0.
    Shown tall(5, 100);
    EXPECT_EQ(tall.S().m_rcVScroll.Width(), GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(tall.S().m_rcHScroll.Height(), 0);
    // Written straight into the state, so nothing is laid out again until UpdateLayout is called.
    fits.S().m_nTabBarWidth = 100;
    fits.grid.UpdateLayout();
    EXPECT_EQ(fits.S().m_rcTabBar.Width(), 440 + 6) << "a tab bar with fitting columns covers the bottom strip";
    EXPECT_EQ(fits.S().m_rcHScroll.Width(), 0);
}

TEST(SheetGridWindow, GeometryOfCellsRangesAndFits)
{
    Shown shown(5, 10);
    int col = 0, row = 0;
    // The point is relative to the cell area, without the headings. Column 0 covers x from 0 to
    // 49, so 50 is already column 1; a negative x names no cell and gives 1.
    EXPECT_EQ(shown.grid.GetCellFromPoint(50, 0, &col, &row), 0);
    EXPECT_EQ(col, 1) << "x at the first column's width names the second";
    EXPECT_EQ(shown.grid.GetCellFromPoint(-1, 0, &col, &row), 1);
    shown.grid.MergeCells(1, 1, 3, 2);
    CRect rect;
    shown.grid.GetCellRect(2, 2, &rect);
    // Columns 1 to 3 run from 50 to 4 * 50 = 200 and rows 1 to 2 from 20 to 3 * 20 = 60, although
    // cell (2, 2) is not the origin.
    EXPECT_EQ(rect, CRect(50, 20, 200, 60)) << "a merged cell has the rectangle of its range";

    CSheetGrid& grid = shown.grid;
    grid.SetColCount(3);
    grid.SetColWidth(0, 50);
    grid.SetColWidth(1, 50);
    grid.SetColWidth(2, 100);
    shown.S().m_nCellAreaWidth = 400;
    grid.GetState()->m_bPainting = 1;
    const int area = shown.S().m_nCellAreaWidth;
    // The widths 50, 50 and 100 are shares of 200: a quarter, a quarter and a half. In an area of
    // 400 they become 100, 100 and 200. The last column takes what is left over, so rounding down
    // the others loses no pixel.
    EXPECT_EQ(grid.FitColumnsToWidth(0, 2), 0);
    EXPECT_EQ((std::vector<int>{grid.GetColumnWidth(0), grid.GetColumnWidth(1), grid.GetColumnWidth(2)}),
              (std::vector<int>{area / 4, area / 4, area - 2 * (area / 4)}));
    // Widths that add up to 0 give no shares to go by; the last column then takes the whole area
    // and the others stay at 0.
    for (int c = 0; c < 3; ++c)
        grid.SetColWidth(c, 0);
    EXPECT_EQ(grid.FitColumnsToWidth(0, 2), 0) << "columns that are all 0 wide";
    EXPECT_EQ(grid.GetColumnWidth(2), shown.S().m_nCellAreaWidth);
    EXPECT_EQ(grid.GetColumnWidth(0), 0);
}

// A heading cell is as wide (or high) as its own column (or row), whatever merges the cells beside it:
// the card's first row is one merged heading across all its columns.
TEST(SheetGridWindow, HeadingCellsKeepTheirOwnSizeBesideMergedCells)
{
    Shown shown(5, 10);
    shown.grid.MergeCells(0, 0, 4, 0);
    shown.grid.MergeCells(0, 3, 0, 5);
    CRect rect;
    // Row -1 is the top heading. Column 2 keeps 100 to 150, though the merge below it spans 0 to
    // 250.
    shown.grid.GetCellRect(2, -1, &rect);
    EXPECT_EQ(std::make_pair(rect.left, rect.right), std::make_pair(100, 150)) << "the top heading over a merged first row";
    // Column -1 is the side heading. Row 4 keeps 80 to 100, though the merge beside it covers rows
    // 3 to 5, from 60 to 120.
    shown.grid.GetCellRect(-1, 4, &rect);
    EXPECT_EQ(std::make_pair(rect.top, rect.bottom), std::make_pair(80, 100)) << "the side heading beside a merged first column";
}

TEST(SheetGridWindow, PaintsTextBordersSeparatorsAndTheCurrentCellFrame)
{
    Shown shown(5, 10);
    CSheetGrid& grid = shown.grid;
    grid.SetCellText(0, 0, "left");
    CSheetCell right;
    right.SetText("right");
    right.SetAlignment(SC_ALIGN_RIGHT);
    grid.SetCell(1, 0, &right);
    grid.SetCellText(2, 1, "a text much wider than its column");
    grid.SetCellText(4, 1, "stop");
    grid.SetLockedColCount(1);
    grid.GetCellArea()->SetFocus();
    // Sent by hand as well, so that the area handles gaining the focus whatever the platform does
    // with SetFocus; the focus frame checked below depends on it.
    grid.GetCellArea()->SendMessage(WM_SETFOCUS);
    const std::vector<GdiRecord> records = shown.Paint();

    const GdiRecord* left = TextRecord(records, "left");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->points[0].x, 4) << "left aligned with the text margin";
    EXPECT_EQ(left->points[0].y, 1);
    ASSERT_TRUE(left->clip.has_value());
    // The cell covers x from 0 to 49 and its grid line takes the last pixel, so the clip ends
    // before 49.
    EXPECT_EQ(left->clip->right, 49) << "clipped to the cell within its grid line";
    const GdiRecord* r = TextRecord(records, "right");
    ASSERT_NE(r, nullptr);
    // Column 1 covers 50 to 99, so right-aligned text that fits starts inside it, left of the
    // margin of 4 at its right edge.
    EXPECT_LT(r->points[0].x, 100 - 4);
    EXPECT_GT(r->points[0].x, 50);

    // The wide text spills into column 3 (empty) and stops at column 4 (text).
    int spills = 0;
    for (const GdiRecord& rec : records)
        if (rec.kind == GdiRecord::Kind::Text && rec.text == "a text much wider than its column")
            ++spills;
    EXPECT_EQ(spills, 2) << "drawn in its own cell and once more from the empty neighbour";

    bool separator = false, frame = false, gridLine = false;
    for (const GdiRecord& rec : records) {
        // Column 0 is the locked one and 50 wide: its separator is a vertical black line on its
        // last pixel, 49.
        if (rec.kind == GdiRecord::Kind::Line && rec.pen.color == RGB(0, 0, 0) && rec.points[0].x == 49
            && rec.points[1].x == 49)
            separator = true;
        if (rec.kind == GdiRecord::Kind::FocusRect)
            frame = rec.rect.left == 0 && rec.rect.top == 0 && rec.rect.right == 49 && rec.rect.bottom == 19;
        if (rec.kind == GdiRecord::Kind::Line && rec.pen.color == RGB(220, 220, 220))
            gridLine = true;
    }
    EXPECT_TRUE(separator) << "the locked column's separator";
    EXPECT_TRUE(frame) << "the focus frame less one pixel right and below";
    EXPECT_TRUE(gridLine);
}

TEST(SheetGridWindow, KeysMoveTheCurrentCellAroundMergesAndToTheEnds)
{
    Shown shown(10, 50);
    CSheetGrid& grid = shown.grid;
    grid.MergeCells(1, 0, 3, 0);
    grid.SetCurrentCell(1, 0);
    // Column 2 belongs to the merged range as well, so a plain step of one would stay inside it;
    // the move goes on to column 4.
    shown.Key(VK_RIGHT);
    EXPECT_EQ(grid.GetCurrentCol(), 4) << "Right leaves a merged range of three columns";
    shown.Key(VK_LEFT);
    EXPECT_EQ(grid.GetCurrentCol(), 1) << "Left onto a merged range goes to its origin";
    shown.Key(VK_END);
    EXPECT_EQ(grid.GetCurrentCol(), 9);
    EXPECT_EQ(grid.GetCurrentRow(), 0);
    // Answers for Ctrl alone, so that the keys below are not taken for Shift selections.
    tav::ui::SetKeyStateSource([](int vk) { return vk == static_cast<int>(VK_CONTROL); });
    shown.Key(VK_END);
    EXPECT_EQ(grid.GetCurrentRow(), 49) << "Ctrl+End goes to the last row";
    shown.Key(VK_HOME);
    EXPECT_EQ(grid.GetCurrentRow(), 0);
    tav::ui::SetKeyStateSource(nullptr);

    grid.SetCurrentCell(0, 10);
    const int top = grid.GetTopRow();
    // The wheel delta sits in the high word, where -120, one notch, has to pass as an unsigned
    // 16-bit value.
    grid.GetCellArea()->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<UINT>(static_cast<unsigned short>(-120))), 0);
    EXPECT_EQ(grid.GetTopRow(), top + 3) << "a notch towards the user scrolls three rows down";
}

// With rows selected by Shift and a move or page key, the current row stays where the selection
// began; a move key without Shift then moves from that row, as the row shown current says.
TEST(SheetGridWindow, AMoveAfterAShiftSelectionGoesFromTheCurrentRow)
{
    // Every case begins with a click into row 5, and row is the current row expected at the end.
    // In the first, Shift+Up takes the selection to 4 while 5 stays current, so Down gives 6; a
    // move from the selection's end would give 5.
    const struct {
        const char* keys;
        int row;
    } cases[] = {
        {"{Shift+Up}{Down}", 6},
        {"{Shift+Up}{Up}", 4},
        {"{Shift+Down}{Shift+Down}{Up}", 4},
        {"{Shift+Down}{Down}", 6},
        {"{Shift+Up}{Shift+Up}{Down}", 6},
        {"{Shift+Down}{Ctrl+Home}", 0},
        // Shift with a page key grows the selection by a page; the current row stays too.
        {"{Shift+PageDown}", 5},
        {"{Shift+PageDown}{Down}", 6},
        {"{Shift+PageUp}{Up}", 4},
        // Ctrl+Home and Ctrl+End are moves too, also to the row the selection reached.
        {"{Shift+PageUp}{Ctrl+Home}", 0},
        {"{Shift+PageDown}{Shift+PageDown}{Shift+PageDown}{Shift+PageDown}{Ctrl+End}", 49},
    };
    for (const auto& c : cases) {
        // A new grid for each case, so no selection or scroll position carries over.
        Shown shown(5, 50);
        CSheetGrid& grid = shown.grid;
        grid.EnableMultiSelect(TRUE);
        CRect cell;
        grid.GetCellRect(1, 5, &cell);
        // A real click rather than SetCurrentCell: it gives the selection the cell it starts from
        // and the area the focus for the typed keys.
        ASSERT_EQ(tav::testing::ClickAt(grid.GetCellArea()->m_hWnd, cell.CenterPoint()), "");
        ASSERT_EQ(grid.GetCurrentRow(), 5);
        std::string error;
        ASSERT_TRUE(tav::testing::TypeKeys(c.keys, error)) << error;
        EXPECT_EQ(grid.GetCurrentRow(), c.row) << c.keys;
    }
}

namespace {
// The rows of the latest block of the selection, "none" without one.
std::string LatestBlockRows(CSheetGrid& grid)
{
    int lowCol = 0, lowRow = 0, highCol = 0, highRow = 0;
    // A result other than 0 means there is no block. The rows come back lower first, also when the
    // selection was made upwards: from 40 up to 39 reads "39..40".
    if (grid.GetState()->m_multiSelect.GetCurrentBlock(&lowCol, &lowRow, &highCol, &highRow) != 0)
        return "none";
    return std::to_string(lowRow) + ".." + std::to_string(highRow);
}

// A click into the grid's column 1 at the row given.
void ClickIntoRow(CSheetGrid& grid, int row)
{
    CRect cell;
    grid.GetCellRect(1, row, &cell);
    // ASSERT needs a function returning void and leaves only this helper, not the test that called
    // it.
    ASSERT_EQ(tav::testing::ClickAt(grid.GetCellArea()->m_hWnd, cell.CenterPoint()), "");
    ASSERT_EQ(grid.GetCurrentRow(), row);
}

// A grid that selects, shown at its end (a click, then Ctrl+End), with a click into the row given.
void ClickIntoRowAtTheEnd(CSheetGrid& grid, int row)
{
    grid.EnableMultiSelect(TRUE);
    // The order matters: the first click gives the grid the focus for the typed Ctrl+End, and that
    // brings the last rows into view, so that a row such as 40 can be clicked.
    ClickIntoRow(grid, 0);
    std::string error;
    ASSERT_TRUE(tav::testing::TypeKeys("{Ctrl+End}", error)) << error;
    ClickIntoRow(grid, row);
}
}  // namespace

// Scrolling is no selecting move: after Shift+Down the view may move by the wheel, either scroll bar,
// the owner or a shorter sheet, and the current row and the rows selected stay; the next key moves
// from the current row.
TEST(SheetGridWindow, AScrollOrFewerRowsKeepAShiftSelectionAndTheCurrentRow)
{
    // Each scroll returns an error text, empty when it was carried out; the owner's scrolls are
    // plain calls and have none to report.
    const struct {
        const char* name;
        std::function<std::string(CSheetGrid&)> scroll;
    } scrolls[] = {
        {"a wheel notch up", [](CSheetGrid& grid) {
             QWidget* cells = grid.GetCellArea()->m_hWnd;
             return tav::testing::TurnWheel(cells, {cells->width() / 2, cells->height() / 2}, true);
         }},
        {"the vertical bar's track above its thumb", [](CSheetGrid& grid) {
             QWidget* bar = grid.GetVScroll()->m_hWnd;
             // The arrow button at the top is as high as the bar is wide, so 3 pixels below it is
             // the track. The view is at its end and the thumb therefore at the bottom.
             return tav::testing::ClickAt(bar, {bar->width() / 2, bar->width() + 3});
         }},
        {"the horizontal bar's track right of its thumb", [](CSheetGrid& grid) {
             QWidget* bar = grid.GetHScroll()->m_hWnd;
             // The same from the right: the arrow button is as wide as the bar is high, and 3
             // pixels before it is track, as the view is at the left.
             return tav::testing::ClickAt(bar, {bar->width() - bar->height() - 3, bar->height() / 2});
         }},
        // The owner's scrolls (a row brought into sight, rows deleted at the end).
        {"the owner's SetTopRow", [](CSheetGrid& grid) {
             grid.SetTopRow(grid.GetTopRow() - 5);
             return std::string();
         }},
        {"the owner's SetLeftCol", [](CSheetGrid& grid) {
             grid.SetLeftCol(grid.GetLeftCol() + 2);
             return std::string();
         }},
        {"fewer rows, the last ones shown", [](CSheetGrid& grid) {
             // Rows 40 and 41 of the selection survive with 45 rows, but the view showed the last
             // of 50 and has to move up.
             grid.SetRowCount(45);
             return std::string();
         }},
    };
    for (const auto& c : scrolls) {
        SCOPED_TRACE(c.name);
        // Ten columns take 500 pixels and fifty rows 1000, more than the cell area has, so both
        // bars are there and can scroll.
        Shown shown(10, 50);
        CSheetGrid& grid = shown.grid;
        ClickIntoRowAtTheEnd(grid, 40);
        std::string error;
        ASSERT_TRUE(tav::testing::TypeKeys("{Shift+Down}", error)) << error;
        const int top = grid.GetTopRow(), left = grid.GetLeftCol();
        ASSERT_EQ(c.scroll(grid), "");
        // Lets queued events run first, so that effects arriving after the scroll are part of what
        // is checked.
        tav::ui::PumpPendingEvents();
        // Without this a scroll that did nothing would pass the checks below.
        EXPECT_TRUE(grid.GetTopRow() != top || grid.GetLeftCol() != left) << "the view did not move";
        EXPECT_EQ(grid.GetCurrentRow(), 40);
        EXPECT_EQ(LatestBlockRows(grid), "40..41");
        ASSERT_TRUE(tav::testing::TypeKeys("{Down}", error)) << error;
        // Down goes from the current row 40 to 41; a move from the end of the selection, 41, would
        // give 42.
        EXPECT_EQ(grid.GetCurrentRow(), 41);
    }
}

// A key that takes the selection back to the cell clicked last moves there as to any other cell: the
// current row follows and the latest block ends there.
TEST(SheetGridWindow, AKeyBackToTheCellClickedLastMovesAndSelectsThere)
{
    const struct {
        int clicked;
        const char* keys;
        int row;
        const char* block;
    } cases[] = {
        {49, "{Ctrl+Home}{Ctrl+End}", 49, "49..49"},
        {40, "{Shift+Down}{Shift+Up}", 40, "40..40"},
        {40, "{Shift+Up}{Shift+Up}{Shift+Down}{Shift+Down}", 40, "40..40"},
        {40, "{Shift+Down}{Shift+Up}{Shift+Up}", 40, "39..40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Shown shown(10, 50);
        CSheetGrid& grid = shown.grid;
        ClickIntoRowAtTheEnd(grid, c.clicked);
        std::string error;
        ASSERT_TRUE(tav::testing::TypeKeys(c.keys, error)) << error;
        EXPECT_EQ(grid.GetCurrentRow(), c.row);
        EXPECT_EQ(LatestBlockRows(grid), c.block);
    }
}

// Rows deleted under the end of a Shift selection end the selection; the next move goes from the
// current row, not from where the selection reached.
TEST(SheetGridWindow, RowsDeletedUnderAShiftSelectionLeaveTheNextMoveAtTheCurrentRow)
{
    Shown shown(10, 50);
    CSheetGrid& grid = shown.grid;
    ClickIntoRowAtTheEnd(grid, 45);
    std::string error;
    ASSERT_TRUE(tav::testing::TypeKeys("{Shift+Down}{Shift+Down}", error)) << error;
    // The selection covers 45 to 47 and rows 0 to 46 remain. Its end is gone, and the block is
    // dropped rather than cut down to 45..46.
    grid.SetRowCount(47);
    EXPECT_EQ(LatestBlockRows(grid), "none");
    ASSERT_TRUE(tav::testing::TypeKeys("{Right}", error)) << error;
    EXPECT_EQ(grid.GetCurrentRow(), 45);
    // The click was in column 1, so Right gives 2; the row it moves in is still 45.
    EXPECT_EQ(grid.GetCurrentCol(), 2);
    ASSERT_TRUE(tav::testing::TypeKeys("{Down}", error)) << error;
    EXPECT_EQ(grid.GetCurrentRow(), 46);
}

TEST(SheetGridWindow, KeyAccelerationStaysBoundedAfterLongAutoRepeat)
{
    Shown shown(3, 100000);
    CSheetGrid& grid = shown.grid;
    // The smallest divisor makes the step grow fastest: the repeat count divided by it, cubed,
    // plus 1.
    grid.GetState()->m_nKeyAccelDivisor = 1;
    grid.SetCurrentCell(0, 0);
    // Key-downs without a release count as auto-repeat. The steps add up to the last row after
    // about 25 of them; the rest press against the end. The cube of 5000 is far beyond a 32-bit
    // int, which is what the growth has to withstand.
    for (int i = 0; i < 5000; ++i)
        grid.GetCellArea()->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(grid.GetCurrentRow(), 99999) << "the step grows, never wraps negative";
    grid.GetCellArea()->SendMessage(WM_KEYUP, VK_DOWN, 1);
    grid.GetCellArea()->SendMessage(WM_KEYDOWN, VK_UP, 1);
    // The first press after a release has the step 1 + 1 = 2, so 99999 becomes 99997.
    EXPECT_EQ(grid.GetCurrentRow(), 99997) << "a release resets the step: (1 / 1) cubed + 1";
}

TEST(SheetGridWindow, ScrollBarRangesMapOntoRows)
{
    // With about 15 rows in view the last top row is near 5000. Above 1000 the bar keeps a range
    // of 1000 and scales: position 500 of a last top row of 5000 would be row 2500.
    Shown many(5, 5000 + 15, 440, 320);
    CSheetGridState& s = many.S();
    CSheetVScroll* v = many.grid.GetVScroll();
    v->UpdateRange();
    int low = 0, high = 0;
    v->GetScrollRange(&low, &high);
    EXPECT_GT(s.m_nLastTopRow, 1000);
    EXPECT_EQ(high, 1000);
    v->OnScroll(SB_THUMBPOSITION, 500);
    EXPECT_EQ(many.grid.GetTopRow(), static_cast<int>(500 * (s.m_nLastTopRow * 0.001)));

    Shown few(5, 30, 440, 20 + 200 + GetSystemMetrics(SM_CYHSCROLL) * 0);
    few.grid.SetColCount(5);
    CSheetGridState& f = few.S();
    // The page size below rests on this height: 200 / 20 = 10 rows.
    ASSERT_EQ(f.m_nCellAreaHeight, 200);
    few.grid.GetVScroll()->UpdateRange();
    SCROLLINFO info;
    few.grid.GetVScroll()->GetScrollInfo(&info);
    EXPECT_EQ(info.nPage, 10u);
    EXPECT_EQ(info.nMin, 0);
    // With few rows a position is a row: 30 rows give 0 to 29, and the thumb at 7 makes row 7 the
    // top one.
    EXPECT_EQ(info.nMax, 29);
    few.grid.GetVScroll()->OnScroll(SB_THUMBPOSITION, 7);
    EXPECT_EQ(few.grid.GetTopRow(), 7);

    Shown wide(40, 5);
    wide.grid.SetLockedColCount(2);
    wide.grid.GetHScroll()->OnScroll(SB_THUMBPOSITION, 0);
    // Position 0 stands for the first column that scrolls; 0 and 1 are locked and stay in view.
    EXPECT_EQ(wide.grid.GetLeftCol(), 2);
}

namespace {
// Notes every row whose cells are read.
class CRowReader : public CSheetGrid {
public:
    void OnCellRead(int, int row, CSheetCell*) override { rows.insert(row); }
    std::set<int> rows;
};
}  // namespace

TEST(SheetGridWindow, ScrollingAPageReadsOnlyTheRowsItShows)
{
    ShownGrid<CRowReader> shown(5, 100000);
    CRowReader& grid = shown.grid;
    for (int r = 0; r < 100000; ++r)
        grid.SetCellText(0, r, "x");
    // The current row 5 is left behind by the first page, so later reads of it come from the
    // current cell, not from the rows shown.
    grid.SetCurrentCell(0, 5);
    // Done before the counting, as it reads the rows shown at the start.
    grid.RepaintAll();
    for (int page = 0; page < 3; ++page) {
        grid.rows.clear();
        grid.ScrollRows(SG_PAGEFORWARD);
        const int top = grid.GetTopRow(), bottom = grid.GetBottomRow();
        EXPECT_GT(top, 5);
        // Reading row after row up to the new position would show here, and so would a read of the
        // top heading, whose row is -1.
        for (int row : grid.rows)
            EXPECT_TRUE(row == 5 || (row >= top && row <= bottom))
                << "row " << row << " outside " << top << ".." << bottom << " (only the current cell is told it moved)";
        // The rows shown number bottom - top + 1, and the current cell's row adds one more.
        EXPECT_LE(static_cast<int>(grid.rows.size()), bottom - top + 2);
    }
}

namespace {
// Counts the paints of the side heading: each reads the heading cell of every row it shows once.
class CHeadingCounter : public CSheetGrid {
public:
    void OnCellRead(int sourceCol, int row, CSheetCell*) override
    {
        // Column -1 is the side heading. Its cell in the top row serves as the mark of one paint,
        // so the number of rows in view does not matter.
        if (sourceCol == -1 && row == GetTopRow())
            ++headingPaints;
    }
    int headingPaints = 0;
};
}  // namespace

// A page of the scroll bar and a turn of the wheel paint the side heading once, not once more
// afterwards for the same rows.
TEST(SheetGridWindow, AScrollBarPageOrAWheelTurnPaintsTheSideHeadingOnce)
{
    ShownGrid<CHeadingCounter> shown(5, 1000);
    CHeadingCounter& grid = shown.grid;
    grid.RepaintAll();
    // Runs the paints still waiting from the set-up, which would otherwise be counted for the
    // first move.
    QApplication::processEvents();
    const struct {
        const char* name;
        std::function<void()> scroll;
    } moves[] = {
        {"scroll bar page", [&grid] { grid.GetVScroll()->OnScroll(SB_PAGEDOWN, 0); }},
        {"scroll bar line", [&grid] { grid.GetVScroll()->OnScroll(SB_LINEDOWN, 0); }},
        {"wheel", [&grid] { grid.GetCellArea()->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0); }},
    };
    for (const auto& move : moves) {
        const int top = grid.GetTopRow();
        grid.headingPaints = 0;
        move.scroll();
        // A second paint that was only queued by the scroll happens here, before the count is
        // checked.
        QApplication::processEvents();
        // Makes sure that the view moved; the moves follow one another, so each starts from where
        // the last one ended.
        EXPECT_GT(grid.GetTopRow(), top) << move.name;
        EXPECT_EQ(grid.headingPaints, 1) << move.name;
    }
}

TEST(SheetGridWindow, APictureOfTheGrid)
{
    Shown shown(6, 30, 480, 260);
    CSheetGrid& grid = shown.grid;
    for (int c = 0; c < 6; ++c) {
        CString name;
        name.Format("%c", 'A' + c);
        // Row -1 holds the top heading, here A to F, and column -1 the side heading, here 1 to 30.
        grid.SetCellText(c, -1, name);
    }
    for (int r = 0; r < 30; ++r) {
        CString n;
        n.Format("%d", r + 1);
        grid.SetCellText(-1, r, n);
        CSheetCell number;
        number.SetNumber(r * 1234.5);
        grid.SetCell(1, r, &number);
        grid.SetCellText(0, r, "Row text");
    }
    CSheetCell check;
    check.SetNumber(1);
    check.SetCellType(2);
    check.SetTypeText("Yes");
    grid.SetCell(2, 1, &check);
    grid.SetLockedRowCount(1);
    grid.RepaintAll();
    const QImage image = grid.m_hWnd->grab().toImage();
    image.save(QString::fromUtf8(TAVOLEN_BINARY_DIR) + "/grid-window.png");
    // Both points are at y 30, in the first row below the top heading of 20; x 60 is in the cells,
    // x 20 in the side heading of 40.
    EXPECT_NE(image.pixelColor(60, 30), image.pixelColor(20, 30)) << "heading and cells differ";
}


TEST(SheetGridWindow, ADragBeyondTheCellsScrollsByTimerStepsWithoutANestedLoop)
{
    Shown shown(5, 200);
    CSheetGrid& grid = shown.grid;
    CSheetCellArea* area = grid.GetCellArea();
    area->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_EQ(grid.GetCurrentRow(), 0);
    // Five pixels below the last visible one, so the drag is outside the cells and has to scroll.
    const int below = shown.S().m_nCellAreaHeight + 5;
    area->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, static_cast<UINT>(below)));
    const int afterMove = grid.GetCurrentRow();
    EXPECT_EQ(afterMove, 1) << "one row per step without drag acceleration";
    EXPECT_GT(area->GetTimerInterval(1), 0) << "the view goes on scrolling by timer steps";
    // The timer messages are sent by hand, so the test does not wait for real time. Two steps of
    // one row take the current row from 1 to 3. A loop running inside the mouse message would not
    // have returned to get here.
    area->SendMessage(WM_TIMER, 1);
    area->SendMessage(WM_TIMER, 1);
    EXPECT_EQ(grid.GetCurrentRow(), afterMove + 2);
    area->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, static_cast<UINT>(below)));
    // -1 is the answer for a timer that is not running.
    EXPECT_EQ(area->GetTimerInterval(1), -1) << "the release ends the steps";
}
