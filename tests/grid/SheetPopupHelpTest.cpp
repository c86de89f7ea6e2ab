// The grid's popup menu opened by right clicks in its parts, and context help for its cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/GridHost.h"
#include "grid/SheetCellArea.h"
#include "grid/SheetCornerButton.h"
#include "grid/SheetGrid.h"
#include "grid/SheetHScroll.h"
#include "grid/SheetSideHeading.h"
#include "grid/SheetTabBar.h"
#include "grid/SheetTopHeading.h"
#include "grid/SheetVScroll.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/UiHooks.h"

namespace {
// A grid whose owner fills the popup menu, logs its notifications and numbers its help contexts
// as section * 10000 + column * 100 + row.
class CMenuGrid : public CSheetGrid {
public:
    int OnPopupMenuOpening(int col, int row, int section) override
    {
        m_log.push_back("opening " + Cell(col, row, section));
        return 1;
    }
    void OnPopupMenuCommand(int col, int row, int section, UINT id) override
    {
        m_log.push_back("command " + Cell(col, row, section) + " " + std::to_string(id));
    }
    int OnGetHelpContext(int col, int row, int section) override { return section * 10000 + col * 100 + row; }
    static std::string Cell(int col, int row, int section)
    {
        return std::to_string(col) + "," + std::to_string(row) + " " + std::to_string(section);
    }
    std::vector<std::string> m_log;
};

// Columns of 50 in a window of their own, the popup option on and three commands in the menu.
struct Shown {
    CWnd frame;
    CMenuGrid grid;
    Shown()
    {
        frame.Create(nullptr, "grid", WS_VISIBLE, CRect(0, 0, 440, 320), nullptr, 1);
        grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, 440, 320), &frame, 100);
        grid.SetDefaultColWidth(50);
        grid.SetColCount(30);
        grid.SetRowCount(40);
        grid.GetState()->m_bPopupMenu = 1;
        grid.UpdateLayout();
        grid.GetPopupMenu()->AppendMenu(MF_STRING, 1000, "Insert Row");
        grid.GetPopupMenu()->AppendMenu(MF_SEPARATOR);
        grid.GetPopupMenu()->AppendMenu(MF_STRING, 1001, "Delete Row");
        grid.GetPopupMenu()->AppendMenu(MF_STRING, 42, "Not the grid's");
    }
    // A right press and release at a client point of a part, then the posted command's turn.
    static void RightClick(CWnd* part, int x, int y)
    {
        const LPARAM at = MAKELPARAM(static_cast<UINT>(x), static_cast<UINT>(y));
        part->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, at);
        part->SendMessage(WM_RBUTTONUP, 0, at);
        tav::ui::PumpPendingEvents();
    }
};

// Records the help the application is asked to show.
class CHelpHost : public CGridHost {
public:
    CHelpHost() { CGridHost::Set(this); }
    ~CHelpHost() override { CGridHost::Set(nullptr); }
    void ShowHelp(DWORD context) override { m_shown.push_back(static_cast<int>(context)); }
    std::vector<int> m_shown;
};
}  // namespace

// A right click in each part opens the owner's menu there; the chosen command comes back with the
// cell and section of that click, a dismissal and commands below 1000 raise no notification.
TEST(SheetPopupMenu, ARightClickInEachPartTracksTheMenuAndReturnsTheChoice)
{
    Shown shown;
    CMenuGrid& grid = shown.grid;
    grid.GetTabBar()->m_tabs[0].name = "Sheet 1";
    grid.GetTabBar()->m_tabs[0].id = 0;
    grid.GetTabBar()->m_nTabCount = 1;
    grid.UpdateLayout();
    grid.MergeCells(2, 3, 3, 4);
    int cellCol = -1, cellRow = -1, mergedCol = -1, mergedRow = -1;
    ASSERT_EQ(grid.GetCellFromPoint(75, 30, &cellCol, &cellRow), 0);
    CRect merged;
    grid.GetCellRect(3, 4, &merged);
    ASSERT_EQ(grid.GetCellFromPoint(merged.CenterPoint().x, merged.CenterPoint().y, &mergedCol, &mergedRow), 0);

    struct Case {
        const char* part;
        CWnd* wnd;
        CPoint at;
        UINT choice;
        std::vector<std::string> log;
    };
    const std::string cell = CMenuGrid::Cell(cellCol, cellRow, SG_SECTION_CELLS);
    const std::string origin = CMenuGrid::Cell(2, 3, SG_SECTION_CELLS);
    const Case cases[] = {
        {"cell", grid.GetCellArea(), {75, 30}, 1001, {"opening " + cell, "command " + cell + " 1001"}},
        {"merged cell", grid.GetCellArea(), merged.CenterPoint(), 1000, {"opening " + origin, "command " + origin + " 1000"}},
        {"dismissed", grid.GetCellArea(), {75, 30}, 0, {"opening " + cell}},
        {"not a grid command", grid.GetCellArea(), {75, 30}, 42, {"opening " + cell}},
        {"top heading", grid.GetTopHeading(), {75, 5}, 1000, {"opening 1,-1 2", "command 1,-1 2 1000"}},
        {"corner", grid.GetDlgItem(4), {3, 3}, 1001, {"opening -1,-1 4", "command -1,-1 4 1001"}},
        {"horizontal scroll bar", grid.GetHScroll(), {40, 5}, 1000, {"opening 0,0 5", "command 0,0 5 1000"}},
        {"vertical scroll bar", grid.GetVScroll(), {5, 40}, 1001, {"opening 0,0 6", "command 0,0 6 1001"}},
        {"tab bar", grid.GetTabBar(), {grid.GetTabBar()->m_nButtonWidth + 5, 5}, 1000, {"opening 0,0 7", "command 0,0 7 1000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        grid.m_log.clear();
        tav::testing::UiDriver driver;
        driver.OnPopupMenu(c.choice);
        Shown::RightClick(c.wnd, c.at.x, c.at.y);
        EXPECT_EQ(grid.m_log, c.log);
    }
    // The side heading names the row under the pointer.
    grid.m_log.clear();
    tav::testing::UiDriver driver;
    driver.OnPopupMenu(1000);
    Shown::RightClick(grid.GetSideHeading(), 5, 30);
    ASSERT_EQ(grid.m_log.size(), 2u);
    EXPECT_EQ(grid.m_log[1], "command -1," + std::to_string(cellRow) + " 3 1000");
}

// With the option off or the owner refusing, nothing is tracked: a waiting menu choice stays unused.
TEST(SheetPopupMenu, NoMenuWithTheOptionOffOrRefused)
{
    struct CRefusingGrid : CMenuGrid {
        int OnPopupMenuOpening(int, int, int) override { return 0; }
    };
    Shown shown;
    shown.grid.GetState()->m_bPopupMenu = 0;
    UINT tracked = 0;
    tav::ui::SetPopupMenuHook([&](CMenu&, POINT) { return ++tracked, 0u; });
    Shown::RightClick(shown.grid.GetCellArea(), 75, 30);
    EXPECT_EQ(shown.grid.ShowPopupMenu(1, 1, POINT{10, 10}, SG_SECTION_CELLS), 1);
    EXPECT_TRUE(shown.grid.m_log.empty()) << "no opening notification";

    CWnd frame;
    frame.Create(nullptr, "grid", WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 1);
    CRefusingGrid refusing;
    refusing.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &frame, 100);
    refusing.GetState()->m_bPopupMenu = 1;
    EXPECT_EQ(refusing.ShowPopupMenu(1, 1, POINT{10, 10}, SG_SECTION_CELLS), 2);
    EXPECT_EQ(tracked, 0u);
    // An accepted click tracks the menu; a dismissal is no failure.
    shown.grid.GetState()->m_bPopupMenu = 1;
    EXPECT_EQ(shown.grid.ShowPopupMenu(1, 1, POINT{10, 10}, SG_SECTION_CELLS), 0);
    EXPECT_EQ(tracked, 1u);
    tav::ui::SetPopupMenuHook({});
}

// F1 asks for the current cell's help, a request at a point for the cell under it (-1 -1 beside the
// cells); the other parts answer with their own sections.
TEST(SheetContextHelp, TheContextIsTheCellsTheHelpWasAskedFor)
{
    CHelpHost host;
    Shown shown;
    CMenuGrid& grid = shown.grid;
    CSheetCellArea* area = grid.GetCellArea();
    grid.SetCurrentCell(4, 7);
    area->SendMessage(WM_KEYDOWN, VK_F1, 1);
    EXPECT_EQ(host.m_shown, std::vector<int>{10407});
    EXPECT_EQ(grid.GetState()->m_nCurrentCol, 4) << "F1 moves nothing";

    int col = -1, row = -1;
    ASSERT_EQ(grid.GetCellFromPoint(125, 50, &col, &row), 0);
    area->OnHelpAt(CPoint(125, 50));
    EXPECT_EQ(host.m_shown.back(), 10000 + col * 100 + row);
    EXPECT_EQ(col, 2);

    grid.SetColCount(2);
    grid.UpdateLayout();
    EXPECT_EQ(area->HelpHitTest(CPoint(300, 50)), 10000 - 100 - 1) << "beside the cells";

    EXPECT_EQ(grid.GetTopHeading()->HelpHitTest(CPoint(75, 5)), 20000 + 100 - 1);
    EXPECT_EQ(static_cast<CSheetCornerButton*>(grid.GetDlgItem(4))->HelpHitTest(CPoint(2, 2)), 40000 - 100 - 1);
    grid.SetCurrentCell(1, 3);
    EXPECT_EQ(grid.GetHScroll()->HelpHitTest(CPoint(5, 5)), 50103);
    EXPECT_EQ(grid.GetVScroll()->HelpHitTest(CPoint(5, 5)), 60103);
}

// Help asked for with no frame registered is a wiring fault, told as any missing host is: a release
// build names the grid host on standard error and shows nothing; a debug build stops.
#ifdef NDEBUG
TEST(SheetContextHelp, WithoutAHostTheMissingHostIsNamed)
{
    Shown shown;
    testing::internal::CaptureStderr();
    shown.grid.GetCellArea()->SendMessage(WM_KEYDOWN, VK_F1, 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no grid host (CGridHost) is registered"), std::string::npos) << said;
}
#else
TEST(SheetContextHelpDeathTest, WithoutAHostADebugBuildStops)
{
    EXPECT_DEATH(
        {
            Shown shown;
            shown.grid.GetCellArea()->SendMessage(WM_KEYDOWN, VK_F1, 1);
        },
        "no grid host \\(CGridHost\\) is registered");
}
#endif
