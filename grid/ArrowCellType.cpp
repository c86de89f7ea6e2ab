/*
 * Draws small filled triangles as a cell's whole content, with the border, background and
 * highlight rules of the base class and no text. The style bits pick direction and number; without
 * a left or pair bit, one triangle points right.
 */
#include "grid/ArrowCellType.h"

IMPLEMENT_DYNAMIC(CArrowCellType, CCellType)

void CArrowCellType::DrawCell(CDC* pDC, LPRECT rect, int col, int row, CSheetCell* pCell, int selected, int current)
{
    CRect inner;
    DrawBorder(pDC, rect, &inner, pCell);
    const bool highlight = UseHighlight(selected, current);
    DrawBackground(pDC, &inner, highlight ? pCell->GetHighlightBackColor() : pCell->GetBackColor());
    if (inner.Width() <= 3)
        return;
    const int style = pCell->GetCellTypeStyle();
    const bool left = (style & (CT_ARROW_LEFT | CT_ARROWS_LEFT)) != 0;
    const bool pair = (style & (CT_ARROWS_RIGHT | CT_ARROWS_LEFT)) != 0;
    const double scale = pDC->IsPrinting() ? m_dPrintScale : 1.0;
    const int w = static_cast<int>(4 * scale), h = static_cast<int>(7 * scale);
    const COLORREF ink = highlight ? pCell->GetHighlightTextColor() : pCell->GetTextColor();
    CPen pen(PS_SOLID, 1, ink);
    CBrush brush(ink);
    CPen* oldPen = pDC->SelectObject(&pen);
    CBrush* oldBrush = pDC->SelectObject(&brush);
    const int cx = inner.left + inner.Width() / 2, top = inner.top + (inner.Height() - h) / 2;
    // A pair meets at the centre line: with w 4 and cx 10 the triangles start at 6 and 10, a
    // single one at 8.
    const int starts[2] = {pair ? cx - w : cx - w / 2, cx};
    for (int i = 0; i < (pair ? 2 : 1); ++i) {
        const int x = starts[i];
        const POINT tip = left ? POINT{x, top + h / 2} : POINT{x + w, top + h / 2};
        const int base = left ? x + w : x;
        const POINT triangle[3] = {POINT{base, top}, tip, POINT{base, top + h - 1}};
        pDC->Polygon(triangle, 3);
    }
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}

void CArrowCellType::GetBestSize(CDC* pDC, LPSIZE size, CSheetCell* pCell)
{
    // Only the width is set; the height stays as the caller passed it.
    size->cx = (pCell->GetCellTypeStyle() & (CT_ARROWS_RIGHT | CT_ARROWS_LEFT)) ? 14 : 10;
}
