#pragma once
// The rectangles of a grid's part windows in a client area of the given size, worked out from the
// grid's state alone (sizes, counts, headings, scroll bar and tab bar widths), without windows.
#include "platform/base/Geometry.h"

class CSheetGridState;

struct SheetLayout {
    CRect cells, topHeading, sideHeading, corner, vScroll, hScroll, tabBar;
    bool vScrollShown = false;  // the rows do not fit
    bool hScrollShown = false;  // the columns do not fit, or the tab bar is on
    bool tabBarShown = false;
};

// The scroll bars take room only where the columns or rows do not fit; with a tab bar the
// horizontal bar's line is always there, the tab bar taking its left part (all of it while the
// columns fit).
SheetLayout ComputeSheetLayout(const CSheetGridState& s, int clientWidth, int clientHeight);
