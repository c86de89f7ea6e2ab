/*
 * Lays a range of grid cells out on printed pages and draws them one page at a time. PreparePrint
 * must run first: it measures the device, works out scale and margins, and cuts the range into
 * bands of columns and rows whose combinations become m_pages. PrintOnePage then looks a page up
 * by number, turns its columns and rows into edge positions, and draws the cells and, if wanted,
 * the frame lines. Sizes come from the grid in screen pixels and are multiplied by m_dXScale and
 * m_dYScale; headings have negative indexes and are repeated on each page.
 */
#include "grid/SheetPrinter.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>
#include <set>
#include <utility>

#include "grid/SheetGrid.h"

IMPLEMENT_DYNAMIC(CSheetPrinter, CObject)

namespace {
// Screen pixels per millimetre, across and down.
constexpr double kScreenPixelsPerMmX = 3.79;
constexpr double kScreenPixelsPerMmY = 3.78;
// Logical units across a page when the layout sets the mapping itself.
constexpr int kLogicalPageWidth = 450;
}  // namespace

// Margins are in millimetres and stored as left, top, right, bottom, which relies on the four
// option codes being consecutive in that order. Options change nothing in pages already laid out,
// so set them before PreparePrint. An unknown option is ignored and still answers 0.
int CSheetPrinter::SetOption(int option, int value)
{
    switch (option) {
    case SG_PRINT_TOPHEADING: m_bTopHeading = value; break;
    case SG_PRINT_SIDEHEADING: m_bSideHeading = value; break;
    case SG_PRINT_LEFTMARGIN:
    case SG_PRINT_TOPMARGIN:
    case SG_PRINT_RIGHTMARGIN:
    case SG_PRINT_BOTTOMMARGIN: m_nMargins[option - SG_PRINT_LEFTMARGIN] = value; break;
    case SG_PRINT_FRAMELINES: m_bFrameLines = value != 0; break;
    case SG_PRINT_FITPAGE: m_nFitPercent = std::clamp(value, 0, 100); break;
    default: break;
    }
    return 0;
}

// The headings' sizes as their rows and columns print them.
int CSheetPrinter::PrintedTopHeadingHeight() const
{
    const std::vector<int>& heights = m_pGrid->GetState()->m_topHeadingHeights;
    return m_bTopHeading ? std::accumulate(heights.begin(), heights.end(), 0) : 0;
}

int CSheetPrinter::PrintedSideHeadingWidth() const
{
    const std::vector<int>& widths = m_pGrid->GetState()->m_sideHeadingWidths;
    return m_bSideHeading ? std::accumulate(widths.begin(), widths.end(), 0) : 0;
}

// Fills each band with as many items as fit beside the heading, which counts again in each band.
// With heading 20, room 100 and sizes 50, 40, 30, 200, 10 from item 0, the bands are 0-0 (70), 1-2
// (90), 3-3 (too wide alone) and 4-4. An empty range (start after end) gives no bands.
template <typename SizeOf>
std::vector<std::pair<int, int>> CSheetPrinter::CutBands(int start, int end, int heading, int room, SizeOf sizeOf)
{
    std::vector<std::pair<int, int>> bands;
    int first = start;
    int running = heading;
    for (int item = start; item <= end; ++item) {
        running += sizeOf(item);
        if (running <= room)
            continue;
        // The item that overflowed opens the next band, so its size is counted anew. When it is
        // already the first of its band there is nothing to close before it.
        if (item > first) {
            bands.emplace_back(first, item - 1);
            first = item;
            running = heading + sizeOf(item);
        }
        // Too wide even alone: a band of its own, cut at the page edge.
        if (running > room) {
            bands.emplace_back(item, item);
            first = item + 1;
            running = heading;
        }
    }
    // After an oversized last item first is already end + 1, and no empty band is added.
    if (first <= end)
        bands.emplace_back(first, end);
    return bands;
}

// Answers the number of pages, 0 for an empty range. For example, 4800 pixels over 200 mm with
// margins of 10 mm, no headings and no fitting give 24 pixels per mm, 180 mm usable and room for
// 683 screen pixels, so m_dXScale is 24 * 180 / 683, about 6.33 device pixels per screen pixel.
int CSheetPrinter::PreparePrint(CDC* pDC, int startCol, int startRow, int endCol, int endRow)
{
    m_pages.clear();
    pDC->SetMapMode(MM_ANISOTROPIC);
    // SetWindowExt returns the extent it replaces, so this call serves as a query. A width other
    // than 1 means that the caller has already scaled the DC; that extent is put back and the
    // positions stay in device pixels.
    const CSize previous = pDC->SetWindowExt(1, 1);
    m_bPrescaled = previous.cx != 1;
    if (m_bPrescaled)
        pDC->SetWindowExt(previous);

    const int pixelsX = pDC->GetDeviceCaps(HORZRES);
    const int pixelsY = pDC->GetDeviceCaps(VERTRES);
    // At least 1, because the pixel counts are divided by these sizes below.
    const int mmX = std::max(1, pDC->GetDeviceCaps(HORZSIZE));
    const int mmY = std::max(1, pDC->GetDeviceCaps(VERTSIZE));
    // Margins that leave no paper, or a heading as wide as the page, still leave a sliver to print on.
    const int usableW = std::max(1, mmX - m_nMargins[0] - m_nMargins[2]);
    const int usableH = std::max(1, mmY - m_nMargins[1] - m_nMargins[3]);
    const double stretch = FitStretch(startCol, startRow, endCol, endRow, static_cast<int>(usableW * kScreenPixelsPerMmX),
                                      static_cast<int>(usableH * kScreenPixelsPerMmY));
    const int roomX = std::max(1, static_cast<int>(std::ceil(usableW * kScreenPixelsPerMmX * stretch)) - PrintedSideHeadingWidth());
    const int roomY = std::max(1, static_cast<int>(usableH * kScreenPixelsPerMmY * stretch) - PrintedTopHeadingHeight());

    const double perMmX = static_cast<double>(pixelsX) / mmX;
    const double perMmY = static_cast<double>(pixelsY) / mmY;
    // Chosen so that roomX screen pixels fill the usable width exactly; CutBands gets the same
    // roomX as its limit, which keeps bands inside the margins unless a single item is too wide.
    m_dXScale = perMmX * usableW / roomX;
    m_dYScale = perMmY * usableH / roomY;
    m_nLeft = static_cast<int>(m_nMargins[0] * perMmX);
    m_nTop = static_cast<int>(m_nMargins[1] * perMmY);
    m_nUsableRight = static_cast<int>((m_nMargins[0] + usableW) * perMmX);
    if (!m_bPrescaled) {
        // One logical unit will cover m_nDivisor device pixels, so positions and scales shrink by
        // the same factor. 4800 pixels give 4800 / 450 = 10, and a left edge at 240 becomes 24.
        // PrintOnePage must set the matching viewport extent.
        m_nDivisor = std::max(1, pixelsX / kLogicalPageWidth);
        m_nLeft /= m_nDivisor;
        m_nUsableRight /= m_nDivisor;
        m_nTop /= m_nDivisor;
        m_dXScale /= m_nDivisor;
        m_dYScale /= m_nDivisor;
    }

    const CSheetGridState& s = *m_pGrid->GetState();
    const auto colBands = CutBands(startCol, endCol, PrintedSideHeadingWidth(), roomX, [&s](int c) { return s.ColWidth(c); });
    const auto rowBands = CutBands(startRow, endRow, PrintedTopHeadingHeight(), roomY, [&s](int r) { return s.RowHeight(r); });
    // Pages run across first and then down, numbered from 1: with two row bands and three column
    // bands, page 4 holds the second row band and the first column band.
    for (const auto& [firstRow, lastRow] : rowBands)
        for (const auto& [firstCol, lastCol] : colBands)
            m_pages.push_back(Page{static_cast<int>(m_pages.size()) + 1, firstCol, lastCol, firstRow, lastRow});
    return static_cast<int>(m_pages.size());
}

// Answers the factor by which the room on the page grows, which shrinks the print by as much.
// m_nFitPercent is the smallest size allowed, and 0 turns fitting off. At 50, a width of 1200 in a
// room of 800 needs 1.5 and is accepted (75), while a height of 3000 in 1000 needs 3 and is
// refused (150), so the result is 1.5. A refused direction is passed over, not reduced to the
// limit.
double CSheetPrinter::FitStretch(int startCol, int startRow, int endCol, int endRow, int roomX, int roomY) const
{
    if (m_nFitPercent <= 0 || roomX <= 0 || roomY <= 0)
        return 1.0;
    const CSheetGridState& s = *m_pGrid->GetState();
    int width = PrintedSideHeadingWidth(), height = PrintedTopHeadingHeight();
    for (int col = startCol; col <= endCol; ++col)
        width += s.ColWidth(col);
    for (int row = startRow; row <= endRow; ++row)
        height += s.RowHeight(row);
    const auto allowed = [this](double stretch) { return stretch * m_nFitPercent <= 100.0; };
    double stretch = 1.0;
    for (const double needed : {static_cast<double>(width) / roomX, static_cast<double>(height) / roomY})
        if (needed > stretch && allowed(needed))
            stretch = needed;
    return stretch;
}

// Gives each column its left and right edge on the page, headings first. Columns without width get
// no line, so later steps never see them.
std::vector<CSheetPrinter::Line> CSheetPrinter::ColumnLines(const Page& page) const
{
    const CSheetGridState& s = *m_pGrid->GetState();
    std::vector<Line> lines;
    double edge = m_nLeft;
    const auto add = [&](int col, int width) {
        if (width <= 0)
            return;
        // The running edge stays unrounded, so rounding errors do not add up and neighbours share
        // an edge. From 24 with steps of 31.625, the edges are 56 (55.625) and 87 (87.25).
        const double next = edge + width * m_dXScale;
        lines.push_back(Line{col, static_cast<int>(std::lround(edge)), static_cast<int>(std::lround(next))});
        edge = next;
    };
    if (m_bSideHeading)
        for (int col = -s.m_nSideHeadingCols; col <= -1; ++col)
            add(col, s.m_sideHeadingWidths[static_cast<size_t>(-col - 1)]);
    for (int col = page.startCol; col <= page.endCol; ++col)
        add(col, s.ColWidth(col));
    return lines;
}

// The same for rows, from the top margin down, with m_dYScale; rows without height are left out.
std::vector<CSheetPrinter::Line> CSheetPrinter::RowLines(const Page& page) const
{
    const CSheetGridState& s = *m_pGrid->GetState();
    std::vector<Line> lines;
    double edge = m_nTop;
    const auto add = [&](int row, int height) {
        if (height <= 0)
            return;
        const double next = edge + height * m_dYScale;
        lines.push_back(Line{row, static_cast<int>(std::lround(edge)), static_cast<int>(std::lround(next))});
        edge = next;
    };
    if (m_bTopHeading)
        for (int row = -s.m_nTopHeadingRows; row <= -1; ++row)
            add(row, s.m_topHeadingHeights[static_cast<size_t>(-row - 1)]);
    for (int row = page.startRow; row <= page.endRow; ++row)
        add(row, s.RowHeight(row));
    return lines;
}

// Answers 1 when PreparePrint laid out no page of that number, otherwise 0, even if nothing on the
// page has a size.
int CSheetPrinter::PrintOnePage(CDC* pDC, int page)
{
    // The mapping is set for each page, since PreparePrint sets no viewport extent. A DC the
    // caller scaled is left as it is.
    if (!m_bPrescaled) {
        pDC->SetMapMode(MM_ANISOTROPIC);
        pDC->SetWindowExt(1, 1);
        pDC->SetViewportExt(m_nDivisor, m_nDivisor);
    }
    const auto found = std::find_if(m_pages.begin(), m_pages.end(), [page](const Page& p) { return p.number == page; });
    if (found == m_pages.end())
        return 1;
    const std::vector<Line> cols = ColumnLines(*found);
    const std::vector<Line> rows = RowLines(*found);
    // Kept for GetColumnPosition, which therefore answers for the page printed last.
    m_colPositions = cols;
    if (cols.empty() || rows.empty())
        return 0;
    PrintCells(pDC, cols, rows);
    if (m_bFrameLines)
        DrawFrameLines(pDC, cols, rows);
    return 0;
}

// Walks the page's cells row by row. A merged range is drawn as a whole when its first cell on the
// page is met, and its other cells are skipped by way of mergedDone, which holds the origins
// already handled.
void CSheetPrinter::PrintCells(CDC* pDC, const std::vector<Line>& cols, const std::vector<Line>& rows)
{
    const CSheetGridState& s = *m_pGrid->GetState();
    std::set<std::pair<int, int>> mergedDone;
    CSheetCell cell;
    for (const Line& row : rows) {
        for (const Line& col : cols) {
            if (col.index < 0 && row.index < 0) {
                // Where both headings cross, one cell (-1, -1) is drawn over the entire corner,
                // and the other crossing cells are passed over.
                if (col.index == -1 && row.index == -1) {
                    const CRect corner(m_nLeft, m_nTop,
                                       static_cast<int>(std::lround(m_nLeft + PrintedSideHeadingWidth() * m_dXScale)),
                                       static_cast<int>(std::lround(m_nTop + PrintedTopHeadingHeight() * m_dYScale)));
                    PrintCell(pDC, -1, -1, corner);
                }
                continue;
            }
            m_pGrid->GetResolvedCell(col.index, row.index, &cell);
            // GetMergeOrigin takes the cell's own position in and gives the range's origin back in
            // the same variables.
            int originCol = col.index, originRow = row.index, farCol = 0, farRow = 0;
            if (s.m_bMergedCells && cell.GetMergeInfo(nullptr, nullptr, nullptr) == 0
                && m_pGrid->GetMergeOrigin(&originCol, &originRow, &farCol, &farRow) == 0) {
                if (mergedDone.insert({originCol, originRow}).second)
                    PrintMerged(pDC, originCol, originRow, farCol, farRow, cols, rows);
                continue;
            }
            PrintCell(pDC, col.index, row.index, CRect(col.from, row.from, col.to, row.to));
        }
    }
}

// Draws the part of a merged range that lies on this page as one rectangle, from the first to the
// last of its lines found there.
void CSheetPrinter::PrintMerged(CDC* pDC, int originCol, int originRow, int farCol, int farRow,
                                const std::vector<Line>& cols, const std::vector<Line>& rows)
{
    const auto within = [](const std::vector<Line>& lines, int first, int last) {
        std::vector<Line> part;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(part),
                     [first, last](const Line& line) { return line.index >= first && line.index <= last; });
        return part;
    };
    const std::vector<Line> spanCols = within(cols, originCol, farCol);
    const std::vector<Line> spanRows = within(rows, originRow, farRow);
    if (spanCols.empty() || spanRows.empty())
        return;
    const CRect rect(spanCols.front().from, spanRows.front().from, spanCols.back().to, spanRows.back().to);
    const int firstCol = spanCols.front().index, firstRow = spanRows.front().index;
    // This also fails when the origin's row or column has no size, since it then has no line on
    // the page.
    if (firstCol == originCol && firstRow == originRow) {
        PrintCell(pDC, originCol, originRow, rect);
        return;
    }
    // The range is cut by the page's top or left edge: its first cell on the page stands in for the
    // origin, as the origin of a merge of the visible part, and keeps the copied content.
    CSheetCell origin;
    // PrintCell gets only indexes and reads the cell from the grid itself, so the origin's content
    // has to be put there for the time of printing. The last MergeCells must follow the drawing,
    // as it sets the full range again.
    m_pGrid->GetCell(originCol, originRow, &origin);
    m_pGrid->SetCell(firstCol, firstRow, &origin);
    m_pGrid->MergeCells(firstCol, firstRow, spanCols.back().index, spanRows.back().index);
    PrintCell(pDC, firstCol, firstRow, rect);
    m_pGrid->MergeCells(originCol, originRow, farCol, farRow);
}

void CSheetPrinter::PrintCell(CDC* pDC, int col, int row, const CRect& rect)
{
    CSheetCell cell;
    m_pGrid->GetResolvedCell(col, row, &cell);
    // A cell type that the grid does not know is printed as type 0, which must exist.
    CCellType* type = m_pGrid->GetCellType(cell.GetCellType());
    if (!type)
        type = m_pGrid->GetCellType(0);
    // IntersectClipRect can only narrow the clip region. Without the restore, the next cell would
    // be clipped to its overlap with this one and vanish.
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(&rect);
    CRect area(rect);
    type->PrintCell(pDC, &area, col, row, &cell);
    pDC->RestoreDC(saved);
}

// Draws the outline and the borders between headings and cells, not lines between single cells.
// Both lists must be non-empty, which PrintOnePage checks before calling.
void CSheetPrinter::DrawFrameLines(CDC* pDC, const std::vector<Line>& cols, const std::vector<Line>& rows)
{
    const int left = cols.front().from, right = cols.back().to;
    const int top = rows.front().from, bottom = rows.back().to;
    const auto across = [&](int y) {
        pDC->MoveTo(left, y);
        // LineTo leaves out its end point, hence the extra unit to close the corner.
        pDC->LineTo(right + 1, y);
    };
    const auto down = [&](int x) {
        pDC->MoveTo(x, top);
        pDC->LineTo(x, bottom + 1);
    };
    // The first line with an index of 0 or more is where the headings end; without headings it is
    // the outer edge. A list holding only headings has none, so the end is tested before use.
    const auto firstBody = [](const std::vector<Line>& lines) {
        return std::find_if(lines.begin(), lines.end(), [](const Line& line) { return line.index >= 0; });
    };
    const auto bodyRow = firstBody(rows);
    if (bodyRow != rows.end())
        across(bodyRow->from);
    if (rows.front().index < 0)
        across(rows.front().from);
    across(bottom);
    const auto bodyCol = firstBody(cols);
    if (bodyCol != cols.end())
        down(bodyCol->from);
    if (cols.front().index < 0)
        down(cols.front().from);
    down(right);
    // The outer left and top edges once more over their whole length.
    down(left);
    across(top);
}

// Gives the left and right edge of a column in the units the page was printed in, with top and
// bottom 0. FALSE, with pRect untouched, when the last printed page does not show the column or no
// page has been printed.
BOOL CSheetPrinter::GetColumnPosition(int col, LPRECT pRect) const
{
    const auto found = std::find_if(m_colPositions.begin(), m_colPositions.end(), [col](const Line& line) { return line.index == col; });
    if (found == m_colPositions.end())
        return FALSE;
    *pRect = CRect(found->from, 0, found->to, 0);
    return TRUE;
}
