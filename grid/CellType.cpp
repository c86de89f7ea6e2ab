/*
 * Draws, measures and prints the text and bitmap of sheet cells, as the base for other cell types.
 * DrawCell serves the screen and hands a printing DC to DrawCellForPrinter. A long left-aligned
 * text may run on into empty cells: on screen each of them draws its own slice of it, on paper the
 * cell with the text prints it whole over a widened area. PrintCell sets m_dPrintScale and lends
 * the cell a scaled font, and the printing helpers rely on both until it returns.
 */
#include "grid/CellType.h"

#include <algorithm>
#include <cmath>

#include "grid/SheetCellArea.h"
#include "grid/SheetGrid.h"

IMPLEMENT_DYNAMIC(CCellType, CObject)

bool CCellType::MayOverflow(CSheetCell* pCell) const
{
    // A nonzero result means the cell is in no merge. DrawCellForPrinter asks MayRunOn instead
    // where a merge within one row may still widen.
    return pCell->GetMergeInfo(nullptr, nullptr, nullptr) != 0 && MayRunOn(pCell);
}

bool CCellType::MayRunOn(CSheetCell* pCell) const
{
    // A style of 0 rules out wrapping and ellipsis, and left alignment must be set on the cell
    // itself.
    return m_bMayOverflow && pCell->GetCellTypeStyle() == 0 && pCell->HasProperty(SC_ALIGN)
        && (pCell->GetAlignment() & SC_ALIGN_LEFT);
}

// The last column the cell covers, or -1 when its text must not run on. An origin at column 2 with
// colValue 2 and rowValue 0 gives 4.
int CCellType::LastColumnOf(int col, CSheetCell* pCell)
{
    int origin = 0, colValue = 0, rowValue = 0;
    if (pCell->GetMergeInfo(&origin, &colValue, &rowValue) != 0)
        return col;
    // Only the origin of a merge within one row runs on; the text of taller ranges stays in them.
    return origin && rowValue == 0 ? col + colValue : -1;
}

bool CCellType::UseHighlight(int selected, int current) const
{
    return selected || (current && m_pGrid && (m_pGrid->GetState()->m_nCurrentHighlight & 0x2));
}

void CCellType::DrawCell(CDC* pDC, LPRECT rect, int col, int row, CSheetCell* pCell, int selected, int current)
{
    if (pDC->IsPrinting()) {
        DrawCellForPrinter(pDC, rect, col, row, pCell, selected, current);
        return;
    }
    const bool overflow = m_pGrid && m_pGrid->GetState()->m_bOverflow && MayOverflow(pCell);
    if (overflow && pCell->HasProperty(SC_VALUE)) {
        m_pGrid->HintCells(col + 1, row, col + 1, row);
    } else if (overflow) {
        CRect sourceRect;
        CSheetCell source;
        const int offset = FindOverflowText(pDC, col, row, &sourceRect, &source);
        if (offset != 0) {
            CRect inner;
            DrawBorder(pDC, rect, &inner, pCell);
            // The spilled text keeps its own cell's look, on this cell's background.
            source.SetBackColor(pCell->GetBackColor());
            DrawCellText(pDC, &inner, offset, col, row, &source, selected, current);
            // Hints the next column in turn, so a long text is followed cell by cell across the
            // empty ones.
            m_pGrid->HintCells(col + 1, row, col + 1, row);
            return;
        }
    }
    DrawPlainCell(pDC, rect, 0, col, row, pCell, selected, current);
}

void CCellType::DrawPlainCell(CDC* pDC, LPRECT rect, int offset, int col, int row, CSheetCell* pCell, int selected,
                              int current)
{
    CRect inner;
    DrawBorder(pDC, rect, &inner, pCell);
    DrawCellText(pDC, &inner, offset, col, row, pCell, selected, current);
}

// Looks left for the nearest filled cell and tells whether its text reaches this column. The
// result is 0 when it does not, else the negative distance from that cell's left edge to this one,
// with the source cell in pCell. At scale 1, widths of 40 and 50 before this column and a wanted
// width of 120 give -90; a wanted width of 90 or less gives 0.
int CCellType::FindOverflowText(CDC* pDC, int col, int row, LPRECT rect, CSheetCell* pCell)
{
    CSheetGridState* state = m_pGrid->GetState();
    int from = col;
    if (!state->m_bOverflow || m_pGrid->SourceOf(col)->GetPrevNonEmptyCol(&from, row) != 0 || from >= col)
        return 0;
    m_pGrid->GetResolvedCell(from, row, pCell);
    CCellType* type = m_pGrid->GetCellType(pCell->GetCellType());
    if (!type || !type->MayOverflow(pCell))
        return 0;
    CSize best(state->ColWidth(from), state->RowHeight(row));
    type->GetBestSize(pDC, &best, pCell);
    if (best.cx <= state->ColWidth(from))
        return 0;
    int sum = 0;
    for (int c = from; c < col; ++c) {
        sum += state->ColWidth(c);
        if (sum >= best.cx)
            return 0;
    }
    m_dPrintScale = pDC->IsPrinting() ? m_dPrintScale : 1.0;
    return -static_cast<int>(sum * m_dPrintScale);
}

void CCellType::DrawBackground(CDC* pDC, LPRECT rect, COLORREF color)
{
    pDC->FillSolidRect(rect, color);
    pDC->SetBkMode(TRANSPARENT);
}

// Returns the width used up, which DrawCellText takes off the text's room. At scale 1 and a height
// of 20, a 32 by 32 bitmap exceeds the 16 pixels allowed, shrinks to 16 by 16 and returns 20.
int CCellType::DrawBitmap(CDC* pDC, CBitmap* pBitmap, LPRECT rect, COLORREF back)
{
    BITMAP info{};
    pBitmap->GetBitmap(&info);
    const int margin = static_cast<int>(2 * m_dPrintScale);
    const int height = rect->bottom - rect->top;
    int w = info.bmWidth, h = info.bmHeight;
    if (h > height - 2 * margin && h > 0) {
        const int target = std::max(height - 4, 1);
        w = w * target / h;
        h = target;
    }
    w = std::min(w, static_cast<int>(rect->right - rect->left) - 2 * margin);
    if (w <= 0)
        return 0;
    CRect area(rect->left, rect->top, rect->left + w + 2 * margin, rect->bottom);
    pDC->FillSolidRect(&area, back);
    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    CBitmap* old = memDC.SelectObject(pBitmap);
    pDC->StretchBlt(rect->left + margin, rect->top + (height - h) / 2, w, h, &memDC, 0, 0, info.bmWidth,
                    info.bmHeight, SRCCOPY);
    memDC.SelectObject(old);
    return w + 2 * margin;
}

// innerRect must point to a CRect, as it is cast to one below. It receives the cell less its
// border, or the whole cell when there is neither border nor grid line.
void CCellType::DrawBorder(CDC* pDC, LPRECT cellRect, LPRECT innerRect, CSheetCell* pCell)
{
    *innerRect = *cellRect;
    const WORD border = pCell->GetBorder();
    const bool gridLines = m_pGrid && m_pGrid->GetState()->m_bGridLines;
    if (border == 0 && !gridLines)
        return;
    CPen* gridPen = m_pGrid ? &m_pGrid->GetState()->m_gridPen : nullptr;
    CPen* pen = pCell->GetBorderPen() ? pCell->GetBorderPen() : gridPen;
    const CRect r(*cellRect);
    CRect& in = *static_cast<CRect*>(innerRect);
    if (border & (SC_BORDER_SUNKEN | SC_BORDER_RAISED)) {
        const bool sunken = (border & SC_BORDER_SUNKEN) != 0;
        CPen* topLeft = sunken ? m_pGrid->GetShadowPen() : m_pGrid->GetHighlightPen();
        CPen* bottomRight = sunken ? m_pGrid->GetHighlightPen() : m_pGrid->GetShadowPen();
        CPen* old = pDC->SelectObject(topLeft);
        pDC->MoveTo(r.left, r.bottom - 1);
        pDC->LineTo(r.left, r.top);
        pDC->LineTo(r.right - 1, r.top);
        pDC->SelectObject(bottomRight);
        pDC->LineTo(r.right - 1, r.bottom - 1);
        // LineTo leaves out its end point, so the line aims one pixel past the corner.
        pDC->LineTo(r.left - 1, r.bottom - 1);
        pDC->SelectObject(old);
        in.DeflateRect(1, 1, 1, 1);
        return;
    }
    // Each side: 1, 2 or 3 pixels, drawn inwards; grid lines give the right and bottom ones.
    const auto widthOf = [border](int side) {
        if (border & (0x100 << side)) return 3;
        if (border & (0x10 << side)) return 2;
        if (border & (0x1 << side)) return 1;
        return 0;
    };
    // Sides count left, top, right, bottom, and the widest bit set for a side wins: a border of
    // 0x21 gives 1 pixel left and 2 on top.
    int w[4] = {widthOf(0), widthOf(1), widthOf(2), widthOf(3)};
    CPen* sidePen[4] = {pen, pen, pen, pen};
    if (gridLines) {
        // A grid line fills in only where the side has no border of its own. A borderless cell of
        // 50 by 20 keeps 49 by 19 inside.
        for (int side : {2, 3})
            if (w[side] == 0) {
                w[side] = 1;
                sidePen[side] = gridPen;
            }
    }
    CPen* old = pDC->GetCurrentPen();
    for (int side = 0; side < 4; ++side) {
        pDC->SelectObject(sidePen[side]);
        for (int i = 0; i < w[side]; ++i) {
            switch (side) {
            case 0: pDC->MoveTo(r.left + i, r.top); pDC->LineTo(r.left + i, r.bottom); break;
            case 1: pDC->MoveTo(r.left, r.top + i); pDC->LineTo(r.right, r.top + i); break;
            case 2: pDC->MoveTo(r.right - 1 - i, r.top); pDC->LineTo(r.right - 1 - i, r.bottom); break;
            default: pDC->MoveTo(r.left, r.bottom - 1 - i); pDC->LineTo(r.right, r.bottom - 1 - i); break;
            }
        }
    }
    pDC->SelectObject(old);
    in.DeflateRect(w[0], w[1], w[2], w[3]);
}

// The cell's font is selected first, because text width and line height are measured in the font
// the DC holds. The background is filled before the bitmap takes its width off the left, and the
// text is placed in the rest.
void CCellType::DrawCellText(CDC* pDC, LPRECT rect, int offset, int col, int row, CSheetCell* pCell, int selected,
                             int current)
{
    const int style = pCell->GetCellTypeStyle();
    const CString text = ShownText(pCell);
    CFont* oldFont = pCell->GetFont() ? pDC->SelectObject(pCell->GetFont()) : nullptr;
    const bool highlight = UseHighlight(selected, current);
    pDC->SetTextColor(highlight ? pCell->GetHighlightTextColor() : pCell->GetTextColor());
    CRect r(*rect);
    DrawBackground(pDC, &r, highlight ? pCell->GetHighlightBackColor() : pCell->GetBackColor());
    if (CBitmap* bitmap = pCell->GetBitmap())
        r.left += DrawBitmap(pDC, bitmap, &r, highlight ? pCell->GetHighlightBackColor() : pCell->GetBackColor());
    if (!text.IsEmpty()) {
        const WORD align = pCell->GetAlignment();
        const int margin = TextMargin(pDC);
        // Only centred and right-aligned text needs its width.
        const bool needWidth = (align & (SC_ALIGN_CENTER | SC_ALIGN_RIGHT)) != 0;
        const int width = needWidth ? pDC->GetTextExtent(text).cx : 0;
        // A spilled text may also draw on the pixel left of this cell, where the neighbour's right
        // grid line lies.
        if (offset < 0)
            r.left -= 1;
        int x = r.left + margin + offset;
        if (align & SC_ALIGN_CENTER)
            x = r.left + (r.Width() - width) / 2;
        else if (align & SC_ALIGN_RIGHT)
            x = r.right - margin - width;
        const int y = TextTop(pDC, r, align);
        if (style & CT_WORDWRAP) {
            CRect box(r);
            UINT format = DT_WORDBREAK | DT_NOPREFIX;
            if (align & SC_ALIGN_CENTER) {
                format |= DT_CENTER;
            } else if (align & SC_ALIGN_RIGHT) {
                format |= DT_RIGHT;
                box.right -= margin;
            } else {
                box.left += margin + offset;
            }
            pDC->DrawText(text, &box, format);
        } else if (style & CT_ELLIPSIS) {
            CRect box(r.left + 3, y, r.right, r.bottom);
            pDC->DrawText(text, &box, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        } else {
            pDC->ExtTextOut(x, y, ETO_CLIPPED, &r, text);
        }
    }
    if (oldFont)
        pDC->SelectObject(oldFont);
}

// An empty cell first gives way to a text from the left, since a background drawn here could cover
// it. A cell with text of its own widens before it shrinks, so a text keeps its size where the
// empty cells beside it give enough room.
void CCellType::DrawCellForPrinter(CDC* pDC, LPRECT rect, int col, int row, CSheetCell* pCell, int selected, int current)
{
    if (MayOverflow(pCell) && !pCell->HasProperty(SC_VALUE) && m_pGrid) {
        CRect found;
        CSheetCell source;
        if (FindOverflowText(pDC, col, row, &found, &source) != 0)
            return;
    }
    CRect area(*rect);
    const int lastCol = LastColumnOf(col, pCell);
    if (m_pGrid && lastCol >= 0 && MayRunOn(pCell) && pCell->HasProperty(SC_VALUE))
        WidenForOverflow(pDC, &area, lastCol, row, pCell);
    // A printed text that still does not fit prints smaller, on the line of its neighbours.
    CFont* const font = pCell->GetFont();
    CFont smaller;
    if (ShrinkToFit(pDC, area, pCell, smaller)) {
        m_pUnshrunkFont = font ? font : pDC->GetCurrentFont();
        pCell->SetFont(&smaller);
    }
    DrawPlainCell(pDC, &area, 0, col, row, pCell, selected, current);
    // The smaller font ends with this call, so the cell gets its own back and the pointer TextTop
    // reads is cleared.
    pCell->SetFont(font);
    m_pUnshrunkFont = nullptr;
}

// The drawing font must be selected before the call. A shrunk text is placed by the unshrunk
// font's line and moved down by the difference in ascent: top-aligned in a rectangle starting at
// 10, ascents of 20 and 15 give 11 + 20 - 15 = 16, and both baselines fall on 31.
int CCellType::TextTop(CDC* pDC, const CRect& rect, WORD align) const
{
    TEXTMETRIC drawn;
    pDC->GetTextMetrics(&drawn);
    TEXTMETRIC line = drawn;
    if (m_pUnshrunkFont) {
        CFont* old = pDC->SelectObject(m_pUnshrunkFont);
        pDC->GetTextMetrics(&line);
        pDC->SelectObject(old);
    }
    int top = rect.top + 1;
    if (align & SC_ALIGN_VCENTER)
        top = rect.top + (rect.Height() - line.tmHeight) / 2;
    else if (align & SC_ALIGN_BOTTOM)
        top = rect.bottom - line.tmHeight - 1;
    return top + line.tmAscent - drawn.tmAscent;
}

CString CCellType::ShownText(CSheetCell* pCell) const
{
    CString text;
    if (m_bDrawTypeText || (pCell->GetCellTypeStyle() & CT_TYPETEXT))
        pCell->GetTypeText(text);
    else if (const char* shown = pCell->GetDisplayText())
        text = shown;
    return text;
}

// Returns true when smaller holds a font to draw with, even if the text is still too wide at the
// smallest size. The caller owns that font, as it must outlive the drawing.
bool CCellType::ShrinkToFit(CDC* pDC, const CRect& rect, CSheetCell* pCell, CFont& smaller)
{
    if (pCell->GetCellTypeStyle() & (CT_WORDWRAP | CT_ELLIPSIS))
        return false;
    const CString text = ShownText(pCell);
    CFont* base = pCell->GetFont() ? pCell->GetFont() : pDC->GetCurrentFont();
    const int room = rect.Width() - TextMargin(pDC);
    if (text.IsEmpty() || !base || room <= 0)
        return false;
    const auto widthIn = [&](CFont* font) {
        CFont* old = pDC->SelectObject(font);
        const int width = pDC->GetTextExtent(text).cx;
        pDC->SelectObject(old);
        return width;
    };
    LOGFONT logFont = base->LogFont();
    const LONG height = logFont.lfHeight;
    // Below two thirds of its size a text is no longer read on paper: there it is cut instead.
    const LONG smallest = (2 * std::abs(height) + 2) / 3;
    int width = widthIn(base);
    // The limit is rounded up, so heights of 2 or less leave no step to shrink by.
    if (width <= room || smallest >= std::abs(height))
        return false;
    // Heights in proportion to the room; glyphs do not scale exactly, so step down until it fits.
    for (LONG size = std::abs(height); width > room && size > smallest;) {
        // A height of 30 with a width of 120 and room for 100 becomes 25; if that still measures
        // 101, the next is 24. The step of at least 1 makes the loop end even when the measured
        // width does not drop.
        size = std::min(size - 1, static_cast<LONG>(size * static_cast<double>(room) / width));
        size = std::max(size, smallest);
        logFont.lfHeight = height < 0 ? -size : size;
        logFont.lfWidth = base->LogFont().lfWidth * size / std::max<LONG>(std::abs(height), 1);
        smaller.DeleteObject();
        smaller.CreateFontIndirect(&logFont);
        width = widthIn(&smaller);
    }
    return true;
}

// Moves only the right edge. A text needing 130 in a cell of 60, with empty columns of 40 beside
// it, grows the area to 100 and then 140.
void CCellType::WidenForOverflow(CDC* pDC, CRect* pRect, int lastCol, int row, CSheetCell* pCell)
{
    const char* shown = pCell->GetDisplayText();
    CFont* old = pCell->GetFont() ? pDC->SelectObject(pCell->GetFont()) : nullptr;
    const int textWidth = pDC->GetTextExtent(CString(shown ? shown : "")).cx + TextMargin(pDC);
    if (old)
        pDC->SelectObject(old);
    if (textWidth <= pRect->Width())
        return;
    CSheetGridState* state = m_pGrid->GetState();
    // The text runs on over the following empty columns of the page while it does not fit, and past
    // the page's last column up to the right margin.
    CSheetPrinter* printer = m_pGrid->GetPrinter();
    const int right = pRect->right;
    CSheetCell next;
    CRect position;
    // Turns false when a neighbouring cell stops the text, which then must not go on to the right
    // margin either.
    bool pageEnds = true;
    for (int c = lastCol + 1; pRect->Width() < textWidth; ++c) {
        if (c >= state->m_nColCount || !printer->GetColumnPosition(c, &position))
            break;
        m_pGrid->GetResolvedCell(c, row, &next);
        // A cell with text, or one whose type does not let text run into it, prints itself over this.
        CCellType* nextType = m_pGrid->GetCellType(next.GetCellType());
        if (next.HasProperty(SC_VALUE) || !nextType || !nextType->MayOverflow(&next)) {
            pageEnds = false;
            break;
        }
        pRect->right = position.right;
    }
    if (pageEnds && pRect->Width() < textWidth)
        pRect->right = std::max(pRect->right, printer->GetUsableRight());
    if (pRect->right != right) {
        // A clip in place for the single cell would cut the run-on text, so the widened area
        // replaces it.
        pDC->SelectClipRgn(nullptr);
        pDC->IntersectClipRect(pRect);
    }
}

// Without a grid the margin is 4. Only printing scales it: 4 at a scale of 4.2 is 16.8, rounded to
// 17.
int CCellType::TextMargin(CDC* pDC) const
{
    const int margin = m_pGrid ? m_pGrid->GetState()->m_nTextMargin : 4;
    return pDC->IsPrinting() ? static_cast<int>(std::lround(margin * m_dPrintScale)) : margin;
}

void CCellType::PrintCell(CDC* pDC, LPRECT rect, int col, int row, CSheetCell* pCell)
{
    // The page's own scale, not the ratio of a rounded cell height: every row prints in one size.
    m_dPrintScale = m_pGrid ? m_pGrid->GetPrinter()->GetYScale() : 1.0;
    // The cell's font at the page's scale, lent to the cell while it is drawn.
    CFont* base = pCell->GetFont();
    if (!base)
        base = m_pGrid && m_pGrid->GetState()->m_pDefaultFont ? m_pGrid->GetState()->m_pDefaultFont : pDC->GetCurrentFont();
    LOGFONT logFont = base->LogFont();
    logFont.lfHeight = static_cast<LONG>(std::lround(logFont.lfHeight * m_dPrintScale));
    logFont.lfWidth = static_cast<LONG>(std::lround(logFont.lfWidth * m_dPrintScale));
    CFont font;
    font.CreateFontIndirect(&logFont);
    CFont* oldFont = pDC->SelectObject(&font);
    pCell->SetFont(&font);
    DrawCell(pDC, rect, col, row, pCell, 0, 0);
    CRect inner;
    // Drawn again over the contents; for an empty cell whose drawing was skipped this is the only
    // border it gets.
    DrawBorder(pDC, rect, &inner, pCell);
    pCell->SetFont(base);
    pDC->SelectObject(oldFont);
    // Back to 1, since DrawBitmap multiplies its margin by this on screen too.
    m_dPrintScale = 1.0;
}

// size goes in as the cell's size and comes out as the wanted one: the width limits wrapping and
// the height scales the bitmap, so both must be set before the call. A text of 80 by 13 with a 32
// by 16 bitmap and a height of 20 wants 80 + 40 + 6 = 126 by 15.
void CCellType::GetBestSize(CDC* pDC, LPSIZE size, CSheetCell* pCell)
{
    CFont* font = pCell->GetFont() ? pCell->GetFont() : (m_pGrid ? m_pGrid->GetState()->m_pDefaultFont : nullptr);
    CFont* old = font ? pDC->SelectObject(font) : nullptr;
    const char* shown = pCell->GetDisplayText();
    const CString text = shown ? shown : "";
    CSize extent = pDC->GetTextExtent(text);
    const int style = pCell->GetCellTypeStyle();
    if (style & CT_WORDWRAP) {
        CRect box(0, 0, size->cx, size->cy);
        pDC->DrawText(text, &box, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
        extent = CSize(box.Width(), box.Height());
    }
    int bitmapWidth = 0;
    if (CBitmap* bitmap = pCell->GetBitmap()) {
        BITMAP info{};
        bitmap->GetBitmap(&info);
        bitmapWidth = info.bmHeight > 0 ? info.bmWidth * size->cy / info.bmHeight : info.bmWidth;
    }
    size->cx = extent.cx + bitmapWidth + 6;
    size->cy = extent.cy + 2;
    if (old)
        pDC->SelectObject(old);
}

// Without a grid there is no owner to ask, and the answer is 1.
int CCellType::NotifyOwner(int typeIndex, int col, int row, int code, LPARAM value)
{
    return m_pGrid ? m_pGrid->OnCellTypeEvent(typeIndex, col, row, code, value) : 1;
}
