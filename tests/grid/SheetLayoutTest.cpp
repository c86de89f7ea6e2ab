// The grid's layout worked out without windows: the scroll bars take room only where the columns or
// rows do not fit, the tab bar shares the horizontal bar's line, and the parts tile the client area.
#include <gtest/gtest.h>

#include <random>

#include "grid/SheetGrid.h"
#include "grid/SheetLayout.h"

namespace {
// A grid of cols x rows, columns of 50 and rows of 20, headings of 40 and 20, bars 16 wide.
CSheetGridState& Sized(CSheetGrid& grid, int cols, int rows, int tabBar = 0)
{
    grid.SetDefaultColWidth(50);
    grid.SetColCount(cols);
    grid.SetRowCount(rows);
    CSheetGridState& s = *grid.GetState();
    s.m_nSideHeadingWidth = 40;
    s.m_nTopHeadingHeight = 20;
    s.m_nVScrollWidth = 16;
    s.m_nHScrollHeight = 16;
    s.m_nTabBarWidth = tabBar;
    return s;
}
}  // namespace

TEST(SheetLayout, BarsAppearOnlyWhereTheSheetDoesNotFit)
{
    const struct {
        int cols, rows, tabBar;
        CRect cells, vScroll, hScroll, tabBar_;
        bool v, h, tabs;
    } cases[] = {
        // Everything fits in 400 x 300: no bars.
        {5, 10, 0, {40, 20, 440, 320}, {440, 0, 440, 320}, {0, 320, 440, 320}, {0, 320, 0, 320}, false, false, false},
        // Too wide: the horizontal bar at the bottom.
        {10, 10, 0, {40, 20, 440, 304}, {440, 0, 440, 304}, {0, 304, 440, 320}, {0, 304, 0, 320}, false, true, false},
        // Too tall: the vertical bar at the right.
        {5, 20, 0, {40, 20, 424, 320}, {424, 0, 440, 320}, {0, 320, 424, 320}, {0, 320, 0, 320}, true, false, false},
        // A tab bar whose columns fit takes the whole bottom line.
        {5, 10, 100, {40, 20, 440, 304}, {440, 0, 440, 304}, {446, 304, 446, 320}, {0, 304, 446, 320}, false, true, true},
        // A tab bar beside the horizontal bar: the vertical bar comes with them.
        {10, 10, 100, {40, 20, 424, 304}, {424, 0, 440, 304}, {100, 304, 424, 320}, {0, 304, 100, 320}, true, true, true},
    };
    for (const auto& c : cases) {
        CSheetGrid grid;
        const SheetLayout layout = ComputeSheetLayout(Sized(grid, c.cols, c.rows, c.tabBar), 440, 320);
        SCOPED_TRACE(testing::Message() << c.cols << " x " << c.rows << ", tab bar " << c.tabBar);
        EXPECT_EQ(layout.cells, c.cells);
        EXPECT_EQ(layout.vScroll, c.vScroll);
        EXPECT_EQ(layout.hScroll, c.hScroll);
        EXPECT_EQ(layout.tabBar, c.tabBar_);
        EXPECT_EQ(layout.corner, CRect(0, 0, 40, 20));
        EXPECT_EQ(layout.topHeading, CRect(40, 0, c.cells.right, 20));
        EXPECT_EQ(layout.sideHeading, CRect(0, 20, 40, c.cells.bottom));
        EXPECT_EQ(layout.vScrollShown, c.v);
        EXPECT_EQ(layout.hScrollShown, c.h);
        EXPECT_EQ(layout.tabBarShown, c.tabs);
    }
}

// Whatever the sizes, the headings line up with the cells and the bars lie against them, inside
// the client area.
TEST(SheetLayout, PartsTileTheClientAreaForAnySizes)
{
    std::mt19937 random(28);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int run = 0; run < 500; ++run) {
        CSheetGrid grid;
        CSheetGridState& s = Sized(grid, pick(0, 12), pick(0, 30), pick(0, 1) * pick(1, 300));
        for (int c = 0; c < s.m_nColCount; ++c)
            grid.SetColWidth(c, pick(0, 120));
        if (pick(0, 1))
            for (int r = 0; r < s.m_nRowCount; ++r)
                grid.SetRowHeight(r, pick(0, 40));
        const int cw = pick(60, 800), ch = pick(40, 600);
        const SheetLayout l = ComputeSheetLayout(s, cw, ch);
        SCOPED_TRACE(testing::Message() << "run " << run);
        EXPECT_EQ(l.topHeading.left, l.cells.left);
        EXPECT_EQ(l.topHeading.right, l.cells.right);
        EXPECT_EQ(l.sideHeading.top, l.cells.top);
        EXPECT_EQ(l.sideHeading.bottom, l.cells.bottom);
        EXPECT_EQ(l.vScroll.left, l.cells.right);
        EXPECT_EQ(l.vScroll.right, cw);
        EXPECT_EQ(l.hScroll.top, l.cells.bottom);
        EXPECT_EQ(l.tabBar.top, l.cells.bottom);
        EXPECT_EQ(l.hScroll.bottom, ch);
        EXPECT_EQ(l.hScroll.left, l.tabBar.right);
        EXPECT_EQ(l.vScroll.Width(), l.vScrollShown ? 16 : 0);
        EXPECT_EQ(l.hScroll.Height(), l.hScrollShown ? 16 : 0);
    }
}
