// The grid's part windows: column moving and heading sizing in the headings, the hint window, the
// drop-list cell type's list window and the tab bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>

#include "grid/SheetCellArea.h"
#include "grid/SheetGrid.h"
#include "grid/SheetHintWnd.h"
#include "grid/SheetMemDataSource.h"
#include "grid/SheetNoteWnd.h"
#include "grid/SheetSideHeading.h"
#include "grid/SheetTabBar.h"
#include "grid/SheetTopHeading.h"

namespace {
// A grid that records the notifications of column moves and of its cell types.
class CProbeGrid : public CSheetGrid {
public:
    void OnColumnMoved(int fromCol, int toCol) override { m_moves.emplace_back(fromCol, toCol); }
    // One answer for all columns; a test sets it to 0 to refuse every move.
    int OnColumnMoveAllowed(int fromCol, int toCol) override { return m_bAllowMoves; }
    void OnTrackingWindowMoved(LPRECT oldRect, LPRECT newRect) override { m_trackingMoves.emplace_back(*oldRect, *newRect); }
    std::vector<std::pair<CRect, CRect>> m_trackingMoves;
    int OnCellTypeEvent(int typeIndex, int col, int row, int code, LPARAM value) override
    {
        m_events.push_back(code);
        // Only code 101 has an answer that a test can change; it decides whether the choice made
        // in the drop list is stored.
        return code == 101 ? m_nAnswer101 : 1;
    }
    std::vector<std::pair<int, int>> m_moves;
    std::vector<int> m_events;
    int m_bAllowMoves = 1;
    int m_nAnswer101 = 1;
};

// Columns of 50 and rows of 20 on a memory source, each cell's text naming its column.
struct Shown {
    CWnd frame;
    CProbeGrid grid;
    CSheetMemDataSource source;
    explicit Shown(int cols = 6, int rows = 30)
    {
        frame.Create(nullptr, "grid", WS_VISIBLE, CRect(0, 0, 440, 320), nullptr, 1);
        grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, 440, 320), &frame, 100);
        grid.SetDefaultColWidth(50);
        grid.AddDataSource(&source);
        grid.SetColCount(cols);
        grid.SetRowCount(rows);
        // Only row 0 gets texts; the column tests read that row to see which column has gone
        // where.
        for (int c = 0; c < cols; ++c) {
            CString text;
            text.Format("c%d", c);
            grid.SetCellText(c, 0, text);
        }
        grid.UpdateLayout();
    }
    // A reference to the grid's own state, so values read through it follow each change and
    // writing to it changes the grid.
    CSheetGridState& S() { return *grid.GetState(); }
    // Packs a client position the way mouse messages carry it, x in the low word and y in the high
    // word.
    static LPARAM At(int x, int y) { return MAKELPARAM(static_cast<UINT>(x), static_cast<UINT>(y)); }
};
// The corner window is found by its child window id, 4.
CWnd* FindCorner(CSheetGrid& grid) { return grid.GetDlgItem(4); }
}  // namespace

TEST(SheetGridParts, ColumnsMoveByDraggingTheirHeadingAndTellTheOwner)
{
    Shown shown;
    shown.grid.EnableColumnMoving(TRUE);
    CWnd* top = shown.grid.GetTopHeading();
    // Column 1 dropped on the right half of column 3 goes before column 4.
    top->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Shown::At(75, 10));
    // Columns are 50 wide, so the press at 75 is in column 1 and 190 is in column 3, past its
    // middle at 175; the drop position is therefore 4.
    top->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Shown::At(190, 10));
    EXPECT_EQ(shown.grid.GetTopHeading()->DropPosition(), 4);
    top->SendMessage(WM_LBUTTONUP, 0, Shown::At(190, 10));
    ASSERT_EQ(shown.grid.m_moves.size(), 1u);
    // The drop position counts the columns before the move. Once column 1 is taken out, the place
    // before column 4 is index 3, which is what the owner is told.
    EXPECT_EQ(shown.grid.m_moves[0], std::make_pair(1, 3));
    EXPECT_STREQ(shown.grid.GetCellText(3, 0), "c1") << "the cells move with their column";
    EXPECT_STREQ(shown.grid.GetCellText(1, 0), "c2");

    // A press and release without a drag tells of a move to -1 and moves nothing.
    top->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Shown::At(25, 10));
    top->SendMessage(WM_LBUTTONUP, 0, Shown::At(25, 10));
    EXPECT_EQ(shown.grid.m_moves.back(), std::make_pair(0, -1));
    EXPECT_STREQ(shown.grid.GetCellText(0, 0), "c0");

    // A refusal moves nothing.
    shown.grid.m_bAllowMoves = 0;
    top->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Shown::At(25, 10));
    top->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Shown::At(120, 10));
    top->SendMessage(WM_LBUTTONUP, 0, Shown::At(120, 10));
    // Still the two notifications from above: a refused move is not reported as a move.
    EXPECT_EQ(shown.grid.m_moves.size(), 2u);
    EXPECT_STREQ(shown.grid.GetCellText(0, 0), "c0");
}

TEST(SheetGridParts, AMoveBesideTheCellsScrollsByTimerStepsThatEndWithTheGrid)
{
    // 30 columns of 50 are 1500 pixels, far wider than the 440-pixel grid, so there is room to
    // scroll.
    Shown shown(30);
    shown.grid.EnableColumnMoving(TRUE);
    CWnd* top = shown.grid.GetTopHeading();
    top->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Shown::At(25, 10));
    top->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Shown::At(shown.S().m_nCellAreaWidth + 20, 10));
    // The first step comes with the mouse message itself, as no events have been pumped yet.
    EXPECT_EQ(shown.grid.GetLeftCol(), 1) << "one column per step";
    EXPECT_GT(top->GetTimerInterval(1), 0) << "the steps go on by a timer, not by a loop";
    top->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Shown::At(100, 10));
    EXPECT_EQ(top->GetTimerInterval(1), -1) << "back over the cells the steps end";
    // Starts the steps once more, so that the grid is destroyed while its timer is running.
    top->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Shown::At(shown.S().m_nCellAreaWidth + 20, 10));
    shown.grid.DestroyWindow();
    tav::ui::PumpEventsFor(300);  // no step may outlive the grid's windows
}

TEST(SheetGridParts, HeadingBordersSizeColumnsRowsAndTheHeadings)
{
    Shown shown;
    CWnd* top = shown.grid.GetTopHeading();
    // A column border: within 3 pixels.
    top->SendMessage(WM_MOUSEMOVE, 0, Shown::At(98, 10));
    // The border between columns 1 and 2 is at 100, so 98 is close enough to take hold of it.
    // Column 1 starts at 50; dragging to 20 would make it -30 wide, which is held at 0.
    top->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Shown::At(98, 10));
    top->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Shown::At(20, 10));
    top->SendMessage(WM_LBUTTONUP, 0, Shown::At(20, 10));
    EXPECT_EQ(shown.S().ColWidth(1), 0) << "dragged past its left edge: width 0";

    // The heading row's lower edge sizes the top heading.
    const int height = shown.S().m_nTopHeadingHeight;
    // With column 1 now at width 0, the other five columns end at 250, so x = 300 is clear of any
    // column border and only the lower edge can be caught.
    top->SendMessage(WM_MOUSEMOVE, 0, Shown::At(300, height - 1));
    top->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Shown::At(300, height - 1));
    top->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Shown::At(300, height + 9));
    top->SendMessage(WM_LBUTTONUP, 0, Shown::At(300, height + 9));
    // The pointer went from height - 1 to height + 9, and the heading grows by those 10 pixels.
    EXPECT_EQ(shown.S().m_nTopHeadingHeight, height + 10);
    EXPECT_EQ(shown.S().m_rcCellArea.top, height + 10) << "the layout follows";

    // Uniform rows of 20: the border under the fifth row dragged from 100 to 150 gives every row 30.
    CWnd* side = shown.grid.GetSideHeading();
    side->SendMessage(WM_MOUSEMOVE, 0, Shown::At(10, 100));
    side->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Shown::At(10, 100));
    side->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Shown::At(10, 150));
    side->SendMessage(WM_LBUTTONUP, 0, Shown::At(10, 150));
    EXPECT_EQ(shown.S().RowHeight(0), 30);
    // Row 17 is far from the dragged border and shows that the new height holds for the uniform
    // rows as a whole.
    EXPECT_EQ(shown.S().RowHeight(17), 30);
}

TEST(SheetGridParts, TheHintWindowStaysInsideTheGridAndNeverTakesTheFocus)
{
    Shown shown;
    // The focus is put on the cell area first, so that the check near the end can tell whether
    // showing the hint took it away.
    shown.grid.GetCellArea()->SetFocus();
    CSheetHintWnd hint;
    ASSERT_TRUE(hint.CreateHint(&shown.grid));
    hint.SetHintText("Row 2500", TRUE);
    // The flags are read when the hint is placed, so they are set before ShowAt.
    hint.m_nFlags = HINT_RIGHT_AT_X | HINT_CENTRE_Y;
    hint.ShowAt(400, 100, 40);
    CRect placed;
    hint.GetWindowRect(&placed);
    // Only right and top are compared, so the 0 for the bottom has no meaning. The rectangle is in
    // grid coordinates and is converted because GetWindowRect gives screen coordinates.
    CRect expected(400 - placed.Width(), 100 - hint.m_nLineHeight / 2, 400, 0);
    shown.grid.ClientToScreen(&expected);
    EXPECT_EQ(placed.right, expected.right) << "right-aligned at x";
    EXPECT_EQ(placed.top, expected.top) << "centred on y";
    EXPECT_GE(placed.Width(), 40);
    EXPECT_TRUE(hint.IsWindowVisible());

    hint.m_nFlags = 0;
    // At least 40 wide from x = 430, the hint would reach 470 in a grid of 440, so it has to move
    // left; at y = 310 it has only 10 pixels below it and has to move up.
    hint.ShowAt(430, 310, 40);
    hint.GetWindowRect(&placed);
    CRect grid;
    shown.grid.GetWindowRect(&grid);
    EXPECT_EQ(placed.right, grid.right) << "shifted left so that it ends at the grid's edge";
    EXPECT_EQ(placed.bottom, grid.bottom);
    EXPECT_EQ(CWnd::GetFocus(), shown.grid.GetCellArea());
    hint.HideHint();
    EXPECT_FALSE(hint.IsWindowVisible());
}

TEST(SheetGridParts, ADropListOpensBelowItsCellAndItsChoiceIsStored)
{
    Shown shown;
    CSheetCell cell;
    // The stored cell is read, changed and written back, so its other properties are kept.
    shown.grid.GetCell(1, 25, &cell);
    CString choices;
    for (int i = 0; i < 20; ++i)
        choices += "choice\n";
    cell.SetCellType(1);
    // Twenty lines and "last" make 21 entries, so "last" has index 20.
    cell.SetTypeText(choices + "last\nnot offered");
    shown.grid.SetCell(1, 25, &cell);
    shown.grid.SetCurrentCell(1, 25);
    CSheetCellArea* area = shown.grid.GetCellArea();
    area->SetFocus();
    area->SendMessage(WM_KEYDOWN, VK_RETURN, 1);

    // The cast is unchecked and holds only because type 1 is the drop list. The list object
    // belongs to the cell type and outlives its window, so the reference can still be used after
    // the list has closed.
    auto& type = *static_cast<CDropListCellType*>(shown.grid.GetCellType(1));
    CSheetDropListBox& list = type.ListBox();
    ASSERT_TRUE(list.m_hWnd);
    EXPECT_EQ(list.GetDlgCtrlID(), 123);
    EXPECT_EQ(list.GetCount(), 21) << "text after the last line feed is not offered";
    EXPECT_EQ(CWnd::GetFocus(), &list);
    CRect placed, cellRect;
    list.GetWindowRect(&placed);
    area->ScreenToClient(&placed);
    shown.grid.GetCellRect(1, 25, &cellRect);
    // The exact height depends on the font: 15 lines of more than 10 pixels, and less than 16
    // lines of 20.
    EXPECT_GT(placed.Height(), 15 * 10) << "15 entries tall";
    EXPECT_LT(placed.Height(), 16 * 20);
    EXPECT_LE(placed.bottom, shown.S().m_nCellAreaHeight) << "moved up to stay in the cell area";
    EXPECT_GE(placed.top, 0);
    EXPECT_EQ(placed.left, cellRect.left + 10);

    // Selecting an entry stores nothing by itself; the Return that follows does.
    list.SetCurSel(20);
    list.SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_STREQ(shown.grid.GetCellText(1, 25), "last");
    // The order matters as well: 101 asks about the choice before the closing 103.
    EXPECT_EQ(shown.grid.m_events, (std::vector<int>{100, 102, 101, 103}));
    EXPECT_EQ(CWnd::GetFocus(), area);
    // The list's window goes away only when pending events are handled, so the handle is checked
    // after pumping.
    tav::ui::PumpPendingEvents();
    EXPECT_FALSE(list.m_hWnd) << "closed";

    // Answered 0, the choice is not stored; Esc closes without a choice.
    shown.grid.m_nAnswer101 = 0;
    area->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    ASSERT_TRUE(list.m_hWnd);
    list.SetCurSel(0);
    list.SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_STREQ(shown.grid.GetCellText(1, 25), "last");
    // Opens the list again, this time to leave it with Esc.
    area->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    list.SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    tav::ui::PumpPendingEvents();
    EXPECT_EQ(type.m_nListCol, -2) << "closed without a choice";
    EXPECT_FALSE(list.m_hWnd);
}

TEST(SheetGridParts, TheTabBarScrollsItsTabsAndItsEdgeSizesIt)
{
    Shown shown;
    CSheetTabBar* tabs = shown.grid.GetTabBar();
    for (int i = 0; i < 5; ++i) {
        tabs->m_tabs[i].name.Format("Sheet %d", i + 1);
        tabs->m_tabs[i].id = i;
    }
    // The tabs are written straight into the bar's array, so the count has to be set by hand, and
    // the layout updated, before the scroll limit is right.
    tabs->m_nTabCount = 5;
    shown.S().m_nTabBarWidth = 200;
    shown.grid.SetColCount(30);
    shown.grid.UpdateLayout();
    CRect client;
    tabs->GetClientRect(&client);
    // Five tabs of 150 are 750 pixels; the buttons take up part of the bar, and the scrolling may
    // go 20 pixels past the last tab.
    EXPECT_EQ(tabs->m_nScrollLimit, 5 * 150 + tabs->m_nButtonWidth - client.Width() + 20);
    tabs->SendMessage(WM_HSCROLL, SB_LINERIGHT);
    tabs->SendMessage(WM_HSCROLL, SB_LINERIGHT);
    // A line step is 5 pixels, so two to the right make 10 and one back leaves 5.
    EXPECT_EQ(tabs->m_nScrollOffset, 10);
    tabs->SendMessage(WM_HSCROLL, SB_LINELEFT);
    EXPECT_EQ(tabs->m_nScrollOffset, 5);

    tabs->SendMessage(WM_MOUSEMOVE, 0, Shown::At(client.right - 3, 5));
    tabs->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Shown::At(client.right - 3, 5));
    // Dragging the right edge to x = 10 asks for a width of about 10, which is raised to the
    // minimum.
    tabs->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Shown::At(10, 5));
    tabs->SendMessage(WM_LBUTTONUP, 0, Shown::At(10, 5));
    EXPECT_EQ(shown.S().m_nTabBarWidth, 40) << "never narrower than 40";
    EXPECT_EQ(shown.S().m_rcTabBar.Width(), 40);
}

TEST(SheetGridParts, TheCornerSizesTheHeadingsByItsEdges)
{
    Shown shown;
    CWnd* corner = FindCorner(shown.grid);
    CRect client;
    corner->GetClientRect(&client);
    corner->SendMessage(WM_MOUSEMOVE, 0, Shown::At(client.right - 2, 5));
    corner->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Shown::At(client.right - 2, 5));
    corner->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Shown::At(90, 5));
    corner->SendMessage(WM_LBUTTONUP, 0, Shown::At(90, 5));
    // The width is the pointer's position itself: the 2 pixels between the press and the edge are
    // not added.
    EXPECT_EQ(shown.grid.GetSideHeadingWidth(), 90);
    EXPECT_EQ(shown.S().m_rcCellArea.left, 90);
    // The corner has just been resized, so its rectangle is read again before its lower edge is
    // looked for.
    corner->GetClientRect(&client);
    corner->SendMessage(WM_MOUSEMOVE, 0, Shown::At(10, client.bottom - 1));
    corner->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Shown::At(10, client.bottom - 1));
    corner->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Shown::At(10, 44));
    corner->SendMessage(WM_LBUTTONUP, 0, Shown::At(10, 44));
    EXPECT_EQ(shown.grid.GetTopHeadingHeight(), 44);
}

TEST(SheetGridParts, TheTrackingWindowKeepsClearOfTheCurrentCell)
{
    Shown shown;
    CWnd note;
    CRect cell;
    shown.grid.GetCellRect(2, 3, &cell);
    // The cell's rectangle is in cell area coordinates, while the note is a child of the frame, so
    // it goes through screen coordinates to the frame's.
    shown.grid.GetCellArea()->ClientToScreen(&cell);
    shown.frame.ScreenToClient(&cell);
    // The note starts 10 pixels into the 50-pixel cell and so covers 40 of it. Moved by 40 + 5,
    // its left edge goes from cell.left + 10 to cell.left + 55, which is cell.right + 5.
    note.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(cell.left + 10, cell.top, cell.left + 70, cell.top + 30), &shown.frame, 9);
    shown.grid.m_pTrackingWnd = &note;
    shown.grid.SetCurrentCell(2, 3);
    ASSERT_EQ(shown.grid.m_trackingMoves.size(), 1u);
    CRect moved;
    note.GetWindowRect(&moved);
    EXPECT_EQ(moved, shown.grid.m_trackingMoves[0].second);
    // The rectangle was converted to frame coordinates above, so it is fetched again and taken to
    // screen coordinates, like the note's.
    shown.grid.GetCellRect(2, 3, &cell);
    shown.grid.GetCellArea()->ClientToScreen(&cell);
    EXPECT_EQ(moved.left, cell.right + 5) << "moved right by the overlap and 5 pixels";

    // In this mode the note goes to a fixed place beside the new current cell, 30 pixels to its
    // right and level with its top, whether or not it covers the cell.
    shown.S().m_nTrackingFollow = 1;
    shown.grid.SetCurrentCell(0, 5);
    note.GetWindowRect(&moved);
    shown.grid.GetCellRect(0, 5, &cell);
    shown.grid.GetCellArea()->ClientToScreen(&cell);
    EXPECT_EQ(moved.TopLeft(), CPoint(cell.right + 30, cell.top)) << "following the cell";
}

TEST(SheetGridParts, TheNoteSizesItselfToItsWordWrappedText)
{
    Shown shown;
    CSheetNoteWnd note;
    ASSERT_TRUE(note.Create(nullptr, nullptr, WS_CHILD, CRect(20, 30, 120, 60), &shown.frame, 9));
    // Setting the text is what sizes the note; the short text gives the measure for the longer
    // one.
    note.SetWindowText("A short note");
    CRect one;
    note.GetWindowRect(&one);
    shown.frame.ScreenToClient(&one);
    EXPECT_EQ(one.TopLeft(), CPoint(20, 30)) << "it keeps its place";
    note.SetWindowText("A longer note that does not fit on one line of the note's width at all");
    CRect more;
    note.GetWindowRect(&more);
    // The longer text may add at most 12 pixels of width but must add more than 10 of height, so
    // the growth has to go downwards.
    EXPECT_LE(more.Width(), one.Width() + 12) << "wrapped within its width";
    EXPECT_GT(more.Height(), one.Height() + 10) << "and grown by its lines";
    CString text;
    note.GetWindowText(text);
    // Wrapping affects only the drawing: the text reads back without line breaks put into it.
    EXPECT_EQ(text, "A longer note that does not fit on one line of the note's width at all");
}
