/*
 * Paints a column heading as border and background, then a sort arrow at the right end, then the
 * text in the room left of it. DrawCell takes the arrow's width off the text's room, and
 * GetBestSize adds the same width so that a fitted column has space for both.
 */
#include "tools/delvane/SortArrowCellType.h"

#include "grid/SheetGrid.h"

IMPLEMENT_DYNAMIC(CSortArrowCellType, CCellType)

CSortArrowCellType::CSortArrowCellType() : m_nArrowWidth(GetSystemMetrics(SM_CXVSCROLL)) { m_bEditable = 0; }

void CSortArrowCellType::DrawCell(CDC* pDC, LPRECT rect, int col, int row, CSheetCell* pCell, int selected, int current)
{
    CRect inner;
    DrawBorder(pDC, rect, &inner, pCell);
    DrawBackground(pDC, &inner, pCell->GetBackColor());
    const bool printing = pDC->IsPrinting() != 0;
    const int s = printing ? static_cast<int>(m_dPrintScale) : 1;
    CRect area = inner;
    // Too narrow for the arrow: it starts at the left edge, which leaves the text no width.
    // Otherwise, on screen, a cell from 100 to 200 with a 16 wide arrow gives the text 100 to 184.
    if (inner.Width() < m_nArrowWidth * s)
        area.right = area.left + m_nArrowWidth;
    else
        area.left = area.right - m_nArrowWidth * s;
    // Only the descending bit is tested, so a style without it gets the ascending arrow, which
    // points down.
    const bool descending = (pCell->GetCellTypeStyle() & SORT_ARROW_DESCENDING) != 0;
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = pDC->SelectObject(&black);
    const auto line = [pDC](CPen* pen, int x1, int y1, int x2, int y2) {
        pDC->SelectObject(pen);
        pDC->MoveTo(x1, y1);
        pDC->LineTo(x2, y2);
    };
    const int L = area.left, R = area.right;
    if (!printing) {
        // For a width of 16, q is 4: the arrow is 8 wide and 8 high, centred in its area.
        int q = m_nArrowWidth / 4;
        if (q >= inner.Height())
            q = inner.Height() - 1;
        const int y0 = inner.top + inner.Height() / 2 - q;
        if (descending) {
            line(&white, L + q, y0 + 2 * q, R - q, y0 + 2 * q);
            line(&white, R - q, y0 + 2 * q, L + 2 * q, y0);
            line(&black, L + 2 * q, y0, L + q, y0 + 2 * q);
        } else {
            line(&black, R - q, y0, L + q, y0);
            line(&black, L + q, y0, L + 2 * q, y0 + 2 * q);
            line(&white, L + 2 * q, y0 + 2 * q, R - q, y0);
        }
    } else {
        // In print the arrow's size comes from the scale alone, 8 * s each way, ending 4 * s
        // before the right edge.
        const int m = inner.top + inner.Height() / 2;
        if (!descending) {
            line(&black, R - 4 * s, m - 4 * s, R - 12 * s, m - 4 * s);
            line(&black, R - 12 * s, m - 4 * s, R - 8 * s, m + 4 * s);
            line(&white, R - 8 * s, m + 4 * s, R - 4 * s, m - 4 * s);
        } else {
            line(&black, R - 8 * s, m - 4 * s, R - 12 * s, m + 4 * s);
            line(&white, R - 12 * s, m + 4 * s, R - 4 * s, m + 4 * s);
            line(&white, R - 4 * s, m + 4 * s, R - 8 * s, m - 4 * s);
        }
    }
    // The local pens must be out of the device context before they are destroyed.
    pDC->SelectObject(old);
    CRect text(inner.left, inner.top, area.left, inner.bottom);
    DrawCellText(pDC, &text, 0, col, row, pCell, selected, current);
}

void CSortArrowCellType::GetBestSize(CDC* pDC, LPSIZE size, CSheetCell* pCell)
{
    CCellType::GetBestSize(pDC, size, pCell);
    size->cx += m_nArrowWidth;
}
