/*
 * Paints a check box with an optional caption and toggles the number behind it. DrawCell lays down
 * border, background, outline, fill and mark in that order and leaves the caption to the base
 * class's text drawing. A press, a double click or a space ends in Toggle, which stores the next
 * number, repaints the cell and sends the owner event 53. BoxRect serves both drawing and hit
 * test, so a change there moves the picture and the clickable area together.
 */
#include "grid/CheckBoxCellType.h"

#include <algorithm>
#include <cmath>

#include "grid/SheetGrid.h"

IMPLEMENT_DYNAMIC(CCheckBoxCellType, CCellType)

CCheckBoxCellType::CCheckBoxCellType()
    : m_penShadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)), m_penFace(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE))
{
    m_bEditable = 0;
    m_bMayOverflow = 0;
    // An 8 x 8 checker of the button face and highlight colours.
    m_checker.CreateCompatibleBitmap(nullptr, 8, 8);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&m_checker);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            dc.FillSolidRect(x, y, 1, 1, (x + y) % 2 ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_BTNHIGHLIGHT));
    dc.SelectObject(old);
    m_checkerBrush.CreatePatternBrush(&m_checker);
}

CRect CCheckBoxCellType::BoxRect(const RECT& cell, const CSheetCell& data)
{
    const int height = cell.bottom - cell.top;
    // The side is 12 at most and leaves at least 3 pixels above and below when centred: a row 15
    // high gets a box of 9. A row of 6 or less gives a zero or negative side, which DrawCell
    // skips.
    const int s = std::min(height - 6, 12);
    const int style = data.GetCellTypeStyle();
    int left = cell.left + 3;
    int top = cell.top + (height - s) / 2;
    // Only a box without a caption follows the cell's alignment: 12 pixels centred in a cell 60
    // wide start 24 pixels in.
    if (style & CT_CHECK_NOCAPTION) {
        const WORD align = data.GetAlignment();
        if (align & SC_ALIGN_CENTER)
            left = cell.left + (cell.right - cell.left - s) / 2;
        else if (align & SC_ALIGN_RIGHT)
            left = cell.right - s - 6;
        if (align & 0x8)
            top = cell.top + 3;
        else if (align & SC_ALIGN_BOTTOM)
            top = cell.bottom - s - 6;
    }
    // A round box beside a caption is one pixel wider than high, so code that needs the side takes
    // Height, not Width.
    const int extra = (style & CT_CHECK_ROUND) && !(style & CT_CHECK_NOCAPTION) ? 1 : 0;
    return CRect(left, top, left + s + extra, top + s);
}

void CCheckBoxCellType::DrawCell(CDC* pDC, LPRECT rect, int col, int row, CSheetCell* pCell, int selected, int current)
{
    CRect inner;
    DrawBorder(pDC, rect, &inner, pCell);
    const bool highlight = UseHighlight(selected, current);
    DrawBackground(pDC, &inner, highlight ? pCell->GetHighlightBackColor() : pCell->GetBackColor());
    const int style = pCell->GetCellTypeStyle();
    const CRect box = BoxRect(*rect, *pCell);
    if (box.Height() > 5) {
        // Ellipse and Rectangle fill with the selected brush; the hollow one keeps the background
        // just painted.
        CBrush none;
        const LOGBRUSH hollow{BS_NULL, 0, 0};
        none.CreateBrushIndirect(&hollow);
        CBrush* oldBrush = pDC->SelectObject(&none);
        CPen ink(PS_SOLID, 1, highlight ? RGB(255, 255, 255) : RGB(0, 0, 0));
        CPen* oldPen = pDC->SelectObject(&ink);
        DrawBox(pDC, box, style);
        const int value = static_cast<int>(pCell->GetNumber());
        if (value == 2 || pCell->GetReadOnly()) {
            CRect fill(box);
            fill.DeflateRect(1, 1);
            pDC->FillRect(&fill, &m_checkerBrush);
        }
        if (value > 0)
            DrawMark(pDC, box, style, value, highlight);
        // DrawBox may leave one of the member pens selected, so the caller's pen goes back here,
        // before ink is destroyed.
        pDC->SelectObject(oldPen);
        pDC->SelectObject(oldBrush);
    }
    if (!(style & CT_CHECK_NOCAPTION)) {
        // Works on a copy, so the caller's cell keeps its text and style. Style 0 also turns off
        // the wrap, ellipsis and type-text bits for the caption.
        CSheetCell caption(*pCell);
        CString text;
        pCell->GetTypeText(text);
        caption.SetText(text);
        caption.SetCellTypeStyle(0);
        CRect textRect(inner);
        textRect.left = rect->left + box.Height() + 6 - (m_pGrid ? m_pGrid->GetState()->m_nTextMargin : 4);
        CCellType::DrawCellText(pDC, &textRect, 0, col, row, &caption, selected, current);
    }
}

void CCheckBoxCellType::DrawBox(CDC* pDC, const CRect& box, int style)
{
    if (style & CT_CHECK_ROUND) {
        pDC->Ellipse(&box);
    } else if (style & (CT_CHECK_SUNKEN | CT_CHECK_RAISED)) {
        const bool sunken = (style & CT_CHECK_SUNKEN) != 0;
        for (int i = 0; i < 2; ++i) {
            CRect frame(box);
            frame.DeflateRect(i, i);
            pDC->SelectObject(sunken ? &m_penShadow : &m_penLight);
            pDC->MoveTo(frame.left, frame.bottom - 1);
            pDC->LineTo(frame.left, frame.top);
            pDC->LineTo(frame.right, frame.top);
            pDC->SelectObject(sunken ? &m_penLight : &m_penShadow);
            pDC->MoveTo(frame.right - 1, frame.top);
            pDC->LineTo(frame.right - 1, frame.bottom - 1);
            // LineTo leaves out its end point, so the line aims one pixel past the left edge to
            // cover the corner.
            pDC->LineTo(frame.left - 1, frame.bottom - 1);
        }
    } else {
        pDC->Rectangle(&box);
    }
}

void CCheckBoxCellType::DrawMark(CDC* pDC, const CRect& box, int style, int value, bool highlight)
{
    const int s = box.Height();
    const COLORREF ink = highlight ? RGB(255, 255, 255) : RGB(0, 0, 0);
    CPen mark(PS_SOLID, 1, value == 1 ? ink : GetSysColor(COLOR_BTNSHADOW));
    CPen* oldPen = pDC->SelectObject(&mark);
    if (style & CT_CHECK_ROUND) {
        CRect dot(box);
        dot.DeflateRect(s / 3, s / 3);
        CBrush solid(value == 1 ? RGB(0, 0, 0) : GetSysColor(COLOR_BTNSHADOW));
        CBrush* oldBrush = pDC->SelectObject(&solid);
        pDC->Ellipse(&dot);
        pDC->SelectObject(oldBrush);
    } else {
        // Three lines thick in a box of 10 or more, else one.
        const int lines = s >= 10 ? 3 : 1;
        for (int i = 0; i < lines; ++i) {
            if (style & CT_CHECK_TICK) {
                pDC->MoveTo(box.left + 2, box.top + s / 2 - 1 + i);
                pDC->LineTo(box.left + s / 3 + 1, box.bottom - 3 + i);
                pDC->LineTo(box.right - 2, box.top + 1 + i);
            } else {
                // d is -1, 0 and 1 for three lines and 0 for one. In a 12-pixel box at 0,0 the
                // middle line of the first stroke covers 2,2 to 9,9.
                const int d = i - lines / 2;
                pDC->MoveTo(box.left + 2 + std::max(d, 0), box.top + 2 + std::max(-d, 0));
                pDC->LineTo(box.right - 2 + std::min(d, 0), box.bottom - 2 - std::max(d, 0));
                pDC->MoveTo(box.right - 3 - std::max(-d, 0), box.top + 2 + std::max(d, 0));
                pDC->LineTo(box.left + 1 - std::min(d, 0), box.bottom - 2 + std::min(d, 0));
            }
        }
    }
    pDC->SelectObject(oldPen);
}

int CCheckBoxCellType::Toggle(int col, int row, bool notifyFirst)
{
    CSheetCell cell;
    m_pGrid->GetResolvedCell(col, row, &cell);
    const int modulo = (cell.GetCellTypeStyle() & CT_CHECK_THREESTATE) ? 3 : 2;
    // Two states go 0, 1, 0 and three go 0, 1, 2, 0; a fraction is floored first, so 1.7 counts as
    // 1.
    const int value = (static_cast<int>(std::floor(cell.GetNumber())) + 1) % modulo;
    CSheetCell stored;
    // The number goes into the cell as GetCell returns it, so the resolved copy is not written
    // back.
    m_pGrid->GetCell(col, row, &stored);
    stored.SetNumber(value);
    m_pGrid->SetCell(col, row, &stored);
    // The owner hears of the value after it is stored either way; a click reports before the
    // repaint, a space after it.
    if (notifyFirst)
        NotifyOwner(m_nIndex, col, row, 53, value);
    m_pGrid->RepaintCell(col, row);
    if (!notifyFirst)
        NotifyOwner(m_nIndex, col, row, 53, value);
    return 1;
}

int CCheckBoxCellType::OnLButton(int col, int row, int down, LPRECT rect, POINT point)
{
    if (!down || !m_pGrid)
        return 0;
    CSheetCell cell;
    m_pGrid->GetResolvedCell(col, row, &cell);
    if (cell.GetReadOnly() || !BoxRect(*rect, cell).PtInRect(point))
        return 0;
    return Toggle(col, row, true);
}

int CCheckBoxCellType::OnDoubleClick(int col, int row, LPRECT rect, POINT point)
{
    // Windows sends a double click in place of the second press, so without this two quick clicks
    // would toggle once.
    return OnLButton(col, row, 1, rect, point);
}

int CCheckBoxCellType::OnCharTyped(int col, int row, UINT* pChar)
{
    if (*pChar != ' ' || !m_pGrid)
        return 0;
    CSheetCell cell;
    m_pGrid->GetResolvedCell(col, row, &cell);
    if (cell.GetReadOnly())
        return 0;
    return Toggle(col, row, false);
}

void CCheckBoxCellType::GetBestSize(CDC* pDC, LPSIZE size, CSheetCell* pCell)
{
    if (pCell->GetCellTypeStyle() & CT_CHECK_NOCAPTION) {
        size->cx = 18;
        size->cy = 2;
        return;
    }
    CString caption;
    pCell->GetTypeText(caption);
    // Measured in the font selected in pDC, which the caller has to choose beforehand. A caption
    // 50 wide and 16 high gives 74 by 18.
    const CSize extent = pDC->GetTextExtent(caption);
    size->cx = extent.cx + 24;
    size->cy = extent.cy + 2;
}
