#pragma once
// CSheetPrinter: the grid's print layout. It maps the grid's screen pixels onto the printable area
// of a printer (or print preview) DC, cuts a range of cells into pages of column and row bands that
// fit, and prints one page at a time through the cell types, with optional headings and frame lines.
#include <utility>
#include <vector>

#include "platform/gdi/Afxgdi.h"
#include "platform/ui/Object.h"

class CSheetGrid;

// Print options of CSheetGrid::SetPrintOption.
constexpr int SG_PRINT_TOPHEADING = 1;
constexpr int SG_PRINT_SIDEHEADING = 2;
constexpr int SG_PRINT_LEFTMARGIN = 3;
constexpr int SG_PRINT_TOPMARGIN = 4;
constexpr int SG_PRINT_RIGHTMARGIN = 5;
constexpr int SG_PRINT_BOTTOMMARGIN = 6;
constexpr int SG_PRINT_FRAMELINES = 10;
// A range a little too wide or too long for one page prints smaller instead of in bands: its columns
// on the page's width, and its rows on the page's height where that shrink is allowed too. The value
// is the smallest size in percent (0, the default: never).
constexpr int SG_PRINT_FITPAGE = 11;

class CSheetPrinter : public CObject {
    DECLARE_DYNAMIC(CSheetPrinter)
public:
    struct Page {
        int number;
        int startCol, endCol, startRow, endRow;
    };

    explicit CSheetPrinter(CSheetGrid* pGrid) : m_pGrid(pGrid) {}

    // Always 0; unknown options are ignored.
    int SetOption(int option, int value);
    // Lays the range out for the DC; the number of pages.
    int PreparePrint(CDC* pDC, int startCol, int startRow, int endCol, int endRow);
    // 0, or 1 when the page is not in the layout.
    int PrintOnePage(CDC* pDC, int page);

    const std::vector<Page>& Pages() const { return m_pages; }
    // The left and right edge (logical units) of a column of the page being printed; FALSE when the
    // column is not on it.
    BOOL GetColumnPosition(int col, LPRECT pRect) const;
    // The right edge of the usable width (logical units): where the right margin begins.
    int GetUsableRight() const { return m_nUsableRight; }
    double GetXScale() const { return m_dXScale; }
    double GetYScale() const { return m_dYScale; }

private:
    // A printed column or row: its index and its edges in logical units.
    struct Line {
        int index;
        int from, to;
    };
    // Bands of items from start to end whose sizes (after the heading's) fit in the room.
    template <typename SizeOf>
    static std::vector<std::pair<int, int>> CutBands(int start, int end, int heading, int room, SizeOf sizeOf);
    std::vector<Line> ColumnLines(const Page& page) const;
    std::vector<Line> RowLines(const Page& page) const;
    void PrintCells(CDC* pDC, const std::vector<Line>& cols, const std::vector<Line>& rows);
    void PrintMerged(CDC* pDC, int originCol, int originRow, int farCol, int farRow, const std::vector<Line>& cols,
                     const std::vector<Line>& rows);
    void PrintCell(CDC* pDC, int col, int row, const CRect& rect);
    void DrawFrameLines(CDC* pDC, const std::vector<Line>& cols, const std::vector<Line>& rows);
    int PrintedTopHeadingHeight() const;
    int PrintedSideHeadingWidth() const;
    // The factor (at least 1) by which the page takes more screen pixels so that the range fits its
    // width, and its height as well where the fit option allows both; 1 when it fits or would print
    // too small.
    double FitStretch(int startCol, int startRow, int endCol, int endRow, int roomX, int roomY) const;

    std::vector<Page> m_pages;
    int m_nMargins[4] = {25, 25, 25, 25};  // left, top, right, bottom (mm)
    int m_bTopHeading = 0;
    int m_bSideHeading = 0;
    int m_bFrameLines = 1;
    int m_nFitPercent = 0;
    int m_bPrescaled = 0;
    int m_nDivisor = 1;
    double m_dXScale = 1.0;
    double m_dYScale = 1.0;
    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nUsableRight = 0;
    std::vector<Line> m_colPositions;
    CSheetGrid* m_pGrid;
};
