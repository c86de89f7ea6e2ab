/*
 * Paints the grid's cells and passes keys and mouse events on, first to the cell's type and then
 * to the grid together with the type's answer. Position, sizes and selection live in the state
 * shared with the grid. Repainting works through hints: callers add ranges, Refresh scrolls the
 * existing pixels where it can and hints the rest, and PaintCells draws the hinted cells and then
 * empties the hints. Input handlers record in m_selectAction what caused a move before they change
 * the current cell, and the mouse and wheel handlers set it back to Keyboard afterwards.
 */
#include "grid/SheetCellArea.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "grid/SheetGrid.h"
#include "grid/SheetSideHeading.h"
#include "platform/base/Tick.h"

BEGIN_MESSAGE_MAP(CSheetCellArea, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_CHAR()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_SETCURSOR()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

namespace {
// Runs while a left-button drag has to keep scrolling; OnMouseMove starts it, and OnMouseMove,
// OnTimer or OnLButtonUp ends it.
constexpr UINT_PTR kDragTimer = 1;
// The largest accelerated key step: long auto-repeat must not overflow the step.
constexpr long long kMaxKeyStep = 1000000;
}  // namespace

// The grid pointer is used unchecked, so it must be set before anything here paints or handles
// input.
CSheetGridState& CSheetCellArea::State() const { return *m_pGrid->GetState(); }

// --- Repainting -----------------------------------------------------------------------------------

void CSheetCellArea::RepaintCellAt(int col, int row)
{
    // The hint is added before Refresh and survives when Refresh returns early because painting is
    // off; the next PaintCells then draws the cell.
    m_hints.AddCellRange(col, row);
    Refresh();
}

void CSheetCellArea::RepaintRange(int startCol, int startRow, int endCol, int endRow)
{
    m_hints.AddRange(startCol, startRow, endCol, endRow);
    Refresh();
}

// Paints at once and never scrolls pixels. The range may end past the last cell, since the loops
// in PaintCells stop at the counts.
void CSheetCellArea::RepaintAllCells()
{
    m_hints.AddRange(0, 0, State().m_nColCount, State().m_nRowCount);
    if (!m_hWnd || !State().m_bPainting)
        return;
    CClientDC dc(this);
    PaintCells(&dc, nullptr);
}

// UpdateWindow sends the paint message right away, so OnPaint has turned the rectangle into hints
// and drawn it before this returns.
void CSheetCellArea::PaintRect(LPCRECT rect)
{
    InvalidateRect(rect, FALSE);
    UpdateWindow();
}

// Returns 1 when the bitmap cannot be made; the mode is then off and painting goes straight to the
// window. Sizes are at least 1 because a window without area would not get a usable bitmap.
int CSheetCellArea::SetDoubleBuffering(int mode)
{
    m_nDoubleBuffering = mode ? 1 : 0;
    if (!m_nDoubleBuffering) {
        m_buffer.DeleteObject();
        return 0;
    }
    CRect client;
    GetClientRect(&client);
    if (!m_buffer.CreateCompatibleBitmap(nullptr, std::max(client.Width(), 1), std::max(client.Height(), 1))) {
        m_nDoubleBuffering = 0;
        return 1;
    }
    return 0;
}

void CSheetCellArea::OnSize(UINT nType, int cx, int cy)
{
    // The bitmap has the size of the client area and must be made anew. The old one goes first, so
    // that m_buffer is free to take the next. If that fails the mode stays off, and later size
    // changes do not try again.
    if (m_nDoubleBuffering) {
        m_buffer.DeleteObject();
        SetDoubleBuffering(1);
    }
}

// Turns a pixel rectangle into a cell range through the cells at its two corners. A corner outside
// the cells keeps the outermost number on its side. The range may take in cells that are scrolled
// away, which costs nothing as PaintCells never visits them.
void CSheetCellArea::HintRect(const CRect& rect)
{
    if (rect.IsRectEmpty())
        return;
    const CSheetGridState& s = State();
    int c1 = 0, r1 = 0, c2 = s.m_nColCount, r2 = s.m_nRowCount;
    CRect cell;
    int col = 0, row = 0;
    if (m_pGrid->GetCellAtOffset(rect.left, rect.top, &col, &row, &cell) == 0) {
        c1 = col;
        r1 = row;
    }
    // Right and bottom lie just outside a rectangle, so the last pixel inside is one less.
    if (m_pGrid->GetCellAtOffset(rect.right - 1, rect.bottom - 1, &col, &row, &cell) == 0) {
        c2 = col;
        r2 = row;
        CSheetCell merged;
        int origin = 0, colValue = 0, rowValue = 0;
        m_pGrid->GetResolvedCell(col, row, &merged);
        // When the corner cell is the origin of a merged block, the range is stretched by the
        // block's extent so that the whole block is redrawn.
        if (merged.GetMergeInfo(&origin, &colValue, &rowValue) == 0 && origin) {
            c2 += colValue;
            r2 += rowValue;
        }
    }
    // Locked columns and rows lie before the scrolled ones in the window, not in number.
    if (s.m_nLockedCols > 0)
        c1 = std::min(c1, 0), c2 = std::max(c2, s.m_nLockedCols - 1);
    // With 2 locked rows and a rectangle that starts above their lower edge, the range is widened
    // to begin at row 0 and to reach at least row 1.
    if (s.m_nLockedRows > 0 && rect.top < s.m_nLockedHeight)
        r1 = 0, r2 = std::max(r2, s.m_nLockedRows - 1);
    m_hints.AddRange(c1, r1, c2, r2);
}

// Marks what carries the current-cell look: the whole row in whole-row mode, otherwise the one
// cell. A negative row means there is no current cell.
void CSheetCellArea::HintCurrent(int col, int row)
{
    if (row < 0)
        return;
    if (State().m_bWholeRowCurrent)
        m_hints.AddRange(0, row, State().m_nColCount, row);
    else if (col >= 0)
        m_hints.AddCellRange(col, row);
}

// Brings the window up to date after a change of position or current cell. It compares the
// previous left column and top row with the present ones, moves the pixels by the difference and
// paints what that uncovers, the old and new current cells and whatever was hinted before. It
// reads the previous values but does not advance them.
void CSheetCellArea::Refresh()
{
    CSheetGridState& s = State();
    if (!m_hWnd || !s.m_bPainting)
        return;
    if (GetUpdateRect(nullptr)) {
        UpdateWindow();
        return;
    }
    if (s.m_bVThumbTips || s.m_bHThumbTips) {
        RepaintAllCells();
        return;
    }
    // The window keeps its own pixels, so windows above it never stop it from scrolling them.
    const auto distance = [](int from, int to, const auto& size) {
        long sum = 0;
        for (int i = std::min(from, to); i < std::max(from, to); ++i)
            sum += size(i);
        return static_cast<int>(to > from ? sum : -sum);
    };
    int dx = 0, dy = 0;
    // Without an earlier position there is no distance to scroll by.
    if (s.m_nPrevLeftCol < 0 || s.m_nPrevTopRow < 0) {
        RepaintAllCells();
        return;
    }
    dx = distance(s.m_nPrevLeftCol, s.m_nLeftCol, [&s](int c) { return s.ColWidth(c); });
    // Equal row heights need no loop: from row 10 to 13 at 20 pixels is 60.
    if (!s.m_pRowHeights)
        dy = (s.m_nTopRow - s.m_nPrevTopRow) * s.m_nDefRowHeight;
    else
        dy = distance(s.m_nPrevTopRow, s.m_nTopRow, [&s](int r) { return s.RowHeight(r); });
    const CRect client(0, 0, s.m_nCellAreaWidth, s.m_nCellAreaHeight);
    // Scrolling pays only along one axis and when some old pixels stay visible; otherwise every
    // cell is hinted.
    if (std::abs(dx) > s.m_nCellAreaWidth || std::abs(dy) > s.m_nCellAreaHeight || (dx && dy)) {
        m_hints.AddRange(0, 0, s.m_nColCount, s.m_nRowCount);
    } else if (dx || dy) {
        // Locked rows or columns do not move, so the scrolled area begins behind them. The same
        // rectangle serves as clip, which keeps moved pixels out of the locked part.
        CRect area(client);
        if (dy)
            area.top = s.m_nLockedHeight;
        else
            area.left = s.m_nLockedWidth;
        CRect uncovered;
        // The content moves against the position: a larger top row shifts it up. With no flags
        // given, Windows does not invalidate the uncovered strip, so the hint on the next line is
        // what gets it painted.
        ScrollWindowEx(-dx, -dy, &area, &area, nullptr, &uncovered, 0);
        HintRect(uncovered);
    }
    // The cell left behind must lose its frame and highlight, and the new one must get them.
    HintCurrent(s.m_nPrevCurrentCol, s.m_nPrevCurrentRow);
    HintCurrent(s.m_nCurrentCol, s.m_nCurrentRow);
    CClientDC dc(this);
    PaintCells(&dc, nullptr);
}

void CSheetCellArea::OnPaint()
{
    // Built even when painting is off: its construction validates the update region, without which
    // Windows would keep sending paint messages.
    CPaintDC dc(this);
    if (!State().m_bPainting)
        return;
    const CRect update(dc.m_ps.rcPaint);
    if (update.IsRectEmpty())
        m_hints.AddRange(0, 0, State().m_nColCount, State().m_nRowCount);
    else
        HintRect(update);
    PaintCells(&dc, nullptr);
}

// --- Painting -------------------------------------------------------------------------------------

CCellType* CSheetCellArea::TypeAt(int col, int row, CSheetCell* pCell)
{
    m_pGrid->GetResolvedCell(col, row, pCell);
    return m_pGrid->GetCellType(pCell->GetCellType());
}

// Walks the visible cells row by row and draws those that are hinted. Positions, the frame
// rectangle and the cut-off bounds are worked out for every visible cell, hinted or not, because
// the background, the frame and DragStep depend on them.
void CSheetCellArea::PaintCells(CDC* pTarget, CDC* pMemDC)
{
    CSheetGridState& s = State();
    CDC memDC;
    CDC* pDC = pTarget;
    if (m_nDoubleBuffering && m_buffer.GetSafeHandle()) {
        memDC.CreateCompatibleDC(pTarget);
        memDC.SelectObject(&m_buffer);
        pDC = &memDC;
    }
    if (s.m_pDefaultFont)
        pDC->SelectObject(s.m_pDefaultFont);
    m_pGrid->OnPreparePartDC(pDC, pDC == pTarget ? nullptr : pDC, SG_SECTION_CELLS);
    // The counts stand for "nothing cut off"; the loops replace them when a column or row reaches
    // past the edge.
    s.m_nRightBound = s.m_nColCount;
    s.m_nBottomBound = s.m_nRowCount;
    const int width = s.m_nCellAreaWidth, height = s.m_nCellAreaHeight;
    const auto first = [](int locked, int scrolled) { return locked > 0 ? 0 : scrolled; };
    // Jumps from the last locked index to the scrolled part: with 2 locked and a scroll position
    // of 7 the order is 0, 1, 7, 8. The maximum keeps a scroll position inside the locked part
    // from bringing a locked index up again.
    const auto next = [](int i, int locked, int scrolled) { return i + 1 == locked ? std::max(scrolled, locked) : i + 1; };
    m_rcFrame.SetRectEmpty();
    int right = 0, y = 0;
    const bool whole = s.m_bWholeRowCurrent != 0;
    for (int row = first(s.m_nLockedRows, s.m_nTopRow); row < s.m_nRowCount && y < height;
         row = next(row, s.m_nLockedRows, s.m_nTopRow)) {
        // A height of 0 hides the row; columns of width 0 are passed over in the same way.
        const int h = s.RowHeight(row);
        if (h == 0)
            continue;
        int x = 0;
        for (int col = first(s.m_nLockedCols, s.m_nLeftCol); col < s.m_nColCount && x < width;
             col = next(col, s.m_nLockedCols, s.m_nLeftCol)) {
            const int w = s.ColWidth(col);
            if (w == 0)
                continue;
            CRect rect(x, y, x + w, y + h);
            const bool current = (col == s.m_nCurrentCol || whole) && row == s.m_nCurrentRow;
            // In whole-row mode the frame grows to the right with each visible column; otherwise
            // it is the cell's own rectangle.
            if (current)
                m_rcFrame = whole ? CRect(0, y, std::max(static_cast<int>(m_rcFrame.right), x + w), y + h) : rect;
            if (m_hints.RangeContains(col, row)) {
                CCellType* type = TypeAt(col, row, &m_scratch);
                int paintCol = col, paintRow = row, origin = 0;
                // A merged block is drawn once, as its origin and in the block's rectangle, by
                // whichever hinted cell of it the loop meets first. That cell lists the origin,
                // and the block's other cells find it listed and only advance x.
                if (s.m_bMergedCells && m_scratch.GetMergeInfo(&origin, nullptr, nullptr) == 0
                    && m_pGrid->MoveToMergeOrigin(&paintCol, &paintRow) == 0) {
                    if (m_hints.CellListed(paintCol, paintRow)) {
                        x += w;
                        continue;
                    }
                    m_hints.AddCell(paintCol, paintRow);
                    m_pGrid->GetCellRect(paintCol, paintRow, &rect);
                    type = TypeAt(paintCol, paintRow, &m_scratch);
                }
                const bool isCurrent = (paintCol == s.m_nCurrentCol || whole) && paintRow == s.m_nCurrentRow;
                // The type receives 0 for a cell that is not selected and the block's index plus
                // one otherwise, so block 0 arrives as 1. The current cell is never reported as
                // selected.
                int selected = 0, block = -1;
                if (!isCurrent && s.m_multiSelect.IsSelected(paintCol, paintRow, &block))
                    selected = block + 1;
                // A type may change font, colours or clipping while drawing; restoring the context
                // keeps that from reaching the next cell.
                const int saved = pDC->SaveDC();
                type->DrawCell(pDC, &rect, paintCol, paintRow, &m_scratch, selected, isCurrent ? 1 : 0);
                pDC->RestoreDC(saved);
            }
            x += w;
            // Remembers the column the right edge cuts: in a width of 300, a column from 280 to
            // 330 qualifies, one that ends exactly at 300 does not. DragStep treats this column as
            // the edge.
            if (x > width)
                s.m_nRightBound = col;
        }
        right = std::max(right, x);
        y += h;
        if (y > height)
            s.m_nBottomBound = row;
    }
    m_hints.RemoveAll();
    PaintBackground(pDC, right, y);
    // Comes after the cells, since the lines lie on the last pixels of the locked cells and would
    // be painted over.
    DrawLockedSeparators(pDC, right, y);
    if (pDC != pTarget)
        pTarget->BitBlt(0, 0, width, height, pDC, 0, 0, SRCCOPY);
    // The frame goes on the target after the buffer was copied, so the buffer never contains it.
    // It needs the focus or an active find, a visible current cell and no open editor.
    // m_bSkipFrame holds for one paint only.
    if (!m_bSkipFrame && (m_bHasFocus || m_pGrid->m_bFindActive) && !m_pGrid->IsEditing() && !m_rcFrame.IsRectEmpty()) {
        if (whole)
            m_rcFrame.right = right >= width ? width : right;
        m_pGrid->OnDrawCurrentCellFrame(pTarget, &m_rcFrame);
    }
    m_bSkipFrame = FALSE;
}

// Fills what lies beyond the last column and below the last row. The right strip takes the full
// height and the lower one ends where it begins, so no pixel is filled twice.
void CSheetCellArea::PaintBackground(CDC* pDC, int right, int bottom)
{
    const CSheetGridState& s = State();
    const COLORREF back = m_pGrid->OnGetDefaultBackColor(SG_SECTION_CELLS);
    if (right < s.m_nCellAreaWidth)
        pDC->FillSolidRect(right, 0, s.m_nCellAreaWidth - right, s.m_nCellAreaHeight, back);
    if (bottom < s.m_nCellAreaHeight)
        pDC->FillSolidRect(0, bottom, std::min(right, s.m_nCellAreaWidth), s.m_nCellAreaHeight - bottom, back);
}

void CSheetCellArea::DrawLockedSeparators(CDC* pDC, int right, int bottom)
{
    const CSheetGridState& s = State();
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = pDC->SelectObject(&black);
    if (s.m_nLockedCols > 0) {
        pDC->MoveTo(s.m_nLockedWidth - 1, 0);
        pDC->LineTo(s.m_nLockedWidth - 1, bottom);
    }
    if (s.m_nLockedRows > 0) {
        pDC->MoveTo(0, s.m_nLockedHeight - 1);
        pDC->LineTo(right, s.m_nLockedHeight - 1);
    }
    // The pen must leave the context before it is destroyed at the end of the method.
    pDC->SelectObject(old);
}

// --- Keys -----------------------------------------------------------------------------------------

int CSheetCellArea::KeyStep()
{
    const CSheetGridState& s = State();
    if (s.m_nKeyAccelDivisor < 1)
        return 1;
    ++m_nKeyRepeat;
    const long long quotient = m_nKeyRepeat / s.m_nKeyAccelDivisor;
    // Slows the repeats before the acceleration sets in; the first press is not delayed.
    if (quotient == 0 && m_nKeyRepeat > 1 && s.m_nKeyDelay > 0)
        Sleep(static_cast<DWORD>(s.m_nKeyDelay));
    // The cube grows fast: clamp it instead of letting it overflow.
    const long long cube = std::min(quotient, 100LL) * std::min(quotient, 100LL) * std::min(quotient, 100LL);
    return static_cast<int>(std::min(cube + 1, kMaxKeyStep));
}

void CSheetCellArea::MoveByKey(UINT key, int step)
{
    CSheetGridState& s = State();
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // A move without Shift goes from the current cell, also when Shift moved the pending cell away.
    m_pGrid->AnchorCurrentCell(ctrl && (key == VK_HOME || key == VK_END));
    int originCol = 0, originRow = 0, farCol = 0, farRow = 0;
    // True when the cell lies in the grid and in a merged block; originCol and originRow then name
    // the block's origin, where the move has to land.
    const auto mergedTarget = [&](int col, int row) {
        originCol = col;
        originRow = row;
        return col >= 0 && row >= 0 && col < s.m_nColCount && row < s.m_nRowCount
            && m_pGrid->GetMergeOrigin(&originCol, &originRow, &farCol, &farRow) == 0;
    };
    switch (key) {
    case VK_PRIOR: m_pGrid->MoveCurrentRow(SG_PAGEBACK); break;
    case VK_NEXT: m_pGrid->MoveCurrentRow(SG_PAGEFORWARD); break;
    case VK_HOME: ctrl ? m_pGrid->MoveCurrentRow(SG_FIRST) : m_pGrid->MoveCurrentCol(SG_FIRST); break;
    case VK_END: ctrl ? m_pGrid->MoveCurrentRow(SG_LAST) : m_pGrid->MoveCurrentCol(SG_LAST); break;
    case VK_LEFT:
        // The merge test starts from the current cell, the plain move from the pending one.
        if (mergedTarget(s.m_nCurrentCol - step, s.m_nCurrentRow))
            m_pGrid->SetCurrentCell(originCol, originRow);
        else
            m_pGrid->SetCurrentCol(s.m_nPendingCol - step);
        break;
    case VK_UP:
        if (mergedTarget(s.m_nCurrentCol, s.m_nCurrentRow - step))
            m_pGrid->SetCurrentCell(originCol, originRow);
        else
            m_pGrid->SetCurrentRow(s.m_nPendingRow - step);
        break;
    case VK_RIGHT:
    case VK_DOWN: {
        const bool across = key == VK_RIGHT;
        int c = s.m_nCurrentCol, r = s.m_nCurrentRow, fc = 0, fr = 0;
        // Leaves a merged block by its far edge: from the origin at column 2 of a block that
        // reaches column 4, a step of 1 becomes 3 and lands on column 5.
        if (c >= 0 && r >= 0 && m_pGrid->GetMergeOrigin(&c, &r, &fc, &fr) == 0)
            step += across ? fc - c : fr - r;
        const int targetCol = across ? s.m_nCurrentCol + step : s.m_nCurrentCol;
        const int targetRow = across ? s.m_nCurrentRow : s.m_nCurrentRow + step;
        // A target whose block origin is the current cell would mean no movement, so that case
        // takes the plain move.
        if (mergedTarget(targetCol, targetRow) && (originCol != s.m_nCurrentCol || originRow != s.m_nCurrentRow))
            m_pGrid->SetCurrentCell(originCol, originRow);
        else if (across)
            m_pGrid->SetCurrentCol(s.m_nPendingCol + step);
        else
            m_pGrid->SetCurrentRow(s.m_nPendingRow + step);
        break;
    }
    default: break;
    }
}

// The cell type sees the key first, then the grid with the type's answer, and MoveByKey last. Both
// receive the key by address and can replace it, so the move follows the key they leave. Without a
// current cell only the grid is asked.
void CSheetCellArea::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CSheetGridState& s = State();
    if (nChar == VK_F1) {
        // The help key is the application's, not the cell's: help for the current cell.
        m_pGrid->ShowContextHelp(m_pGrid->GetCurrentHelpContext(SG_SECTION_CELLS));
        return;
    }
    s.m_selectAction = SelectAction::Keyboard;
    const int step = KeyStep();
    UINT key = nChar;
    CSheetCell cell;
    int processed = 0;
    if (s.m_nCurrentCol >= 0 && s.m_nCurrentRow >= 0)
        processed = TypeAt(s.m_nCurrentCol, s.m_nCurrentRow, &cell)->OnKeyPressed(s.m_nCurrentCol, s.m_nCurrentRow, &key);
    m_pGrid->OnKeyPressed(&key, processed);
    MoveByKey(key, step);
}

void CSheetCellArea::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const CSheetGridState& s = State();
    // Releasing a key ends the acceleration, so the next press starts at one cell again.
    m_nKeyRepeat = 0;
    UINT key = nChar;
    CSheetCell cell;
    int processed = 0;
    if (s.m_nCurrentCol >= 0 && s.m_nCurrentRow >= 0)
        processed = TypeAt(s.m_nCurrentCol, s.m_nCurrentRow, &cell)->OnKeyReleased(s.m_nCurrentCol, s.m_nCurrentRow, &key);
    m_pGrid->OnKeyReleased(&key, processed);
}

void CSheetCellArea::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const CSheetGridState& s = State();
    UINT ch = nChar;
    CSheetCell cell;
    int processed = 0;
    if (s.m_nCurrentCol >= 0 && s.m_nCurrentRow >= 0)
        processed = TypeAt(s.m_nCurrentCol, s.m_nCurrentRow, &cell)->OnCharTyped(s.m_nCurrentCol, s.m_nCurrentRow, &ch);
    m_pGrid->OnCharTyped(&ch, processed);
}

// In a dialog the arrows, Tab and Enter would otherwise go to the dialog's own navigation and
// never reach OnKeyDown.
UINT CSheetCellArea::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTALLKEYS; }

// --- Mouse ----------------------------------------------------------------------------------------

// The cell under the point (-1 -1 outside the cells) and what its cell type answered to the event.
int CSheetCellArea::CellEvent(CPoint point, int* pCol, int* pRow, CRect* pRect,
                              const std::function<int(CCellType*, int, int)>& event)
{
    // Outside the cells no type is asked. The callers still report to the grid, with -1 -1 and 0
    // for not processed.
    if (m_pGrid->GetCellAtOffset(point.x, point.y, pCol, pRow, pRect) != 0) {
        *pCol = *pRow = -1;
        return 0;
    }
    CSheetCell cell;
    return event(TypeAt(*pCol, *pRow, &cell), *pCol, *pRow);
}

// Makes the clicked cell current before its type sees the press. The action and the Shift and Ctrl
// flags are stored ahead of that, so they are in place when SetCurrentCell runs. The capture
// brings the release here even when the pointer has left the window.
void CSheetCellArea::OnLButtonDown(UINT nFlags, CPoint point)
{
    CSheetGridState& s = State();
    if (m_pGrid->IsEditing())
        return;
    if (!m_bHasFocus)
        SetFocus();
    SetCapture();
    // A click without Shift or Ctrl goes from the current cell, as a move key does.
    m_pGrid->AnchorCurrentCell();
    s.m_selectAction = SelectAction::LeftClick;
    s.m_nSelectKeyFlags = nFlags & (MK_SHIFT | MK_CONTROL);
    int col = -1, row = -1;
    CRect rect;
    const int processed = CellEvent(point, &col, &row, &rect, [&](CCellType* type, int c, int r) {
        m_pGrid->SetCurrentCell(c, r);
        return type->OnLButton(c, r, 1, &rect, point);
    });
    // A type that processed the press owns the mouse until the release: OnMouseMove then sends
    // moves to it instead of dragging a selection.
    m_bMouseHeldByType = processed != 0;
    m_pGrid->OnCellLButton(col, row, 1, &rect, point, processed);
    s.m_selectAction = SelectAction::Keyboard;
    m_bButtonDown = TRUE;
}

void CSheetCellArea::OnLButtonUp(UINT nFlags, CPoint point)
{
    CSheetGridState& s = State();
    // Stops the drag scrolling even when the press was not taken here; the rest is skipped for
    // such a release.
    KillTimer(kDragTimer);
    if (!m_bButtonDown)
        return;
    int col = -1, row = -1;
    CRect rect;
    const int processed = CellEvent(point, &col, &row, &rect, [&](CCellType* type, int c, int r) { return type->OnLButton(c, r, 0, &rect, point); });
    m_pGrid->OnCellLButton(col, row, 0, &rect, point, processed);
    ReleaseCapture();
    // The drag is over, so the pending cell falls back to the current one.
    s.m_nPendingCol = s.m_nCurrentCol;
    s.m_nPendingRow = s.m_nCurrentRow;
    m_bMouseHeldByType = m_bButtonDown = FALSE;
}

// Windows sends this in place of the second press, so m_bButtonDown stays off and the release that
// follows is ignored by OnLButtonUp.
void CSheetCellArea::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    int col = -1, row = -1;
    CRect rect;
    const int processed = CellEvent(point, &col, &row, &rect, [&](CCellType* type, int c, int r) { return type->OnDoubleClick(c, r, &rect, point); });
    m_pGrid->OnCellDoubleClick(col, row, &rect, point, processed);
}

// Selects as a left click does but takes no capture. The menu opens last, when the cell under the
// pointer is current and both type and grid have seen the press; it needs screen coordinates.
void CSheetCellArea::OnRButtonDown(UINT nFlags, CPoint point)
{
    CSheetGridState& s = State();
    if (m_pGrid->IsEditing())
        return;
    if (!m_bHasFocus)
        SetFocus();
    m_pGrid->AnchorCurrentCell();
    s.m_selectAction = SelectAction::RightClick;
    s.m_nSelectKeyFlags = nFlags & (MK_SHIFT | MK_CONTROL);
    int col = -1, row = -1;
    CRect rect;
    const int processed = CellEvent(point, &col, &row, &rect, [&](CCellType* type, int c, int r) {
        m_pGrid->SetCurrentCell(c, r);
        return type->OnRButton(c, r, 1, &rect, point);
    });
    m_pGrid->OnCellRButton(col, row, 1, &rect, point, processed);
    s.m_selectAction = SelectAction::Keyboard;
    CPoint screen = point;
    ClientToScreen(&screen);
    m_pGrid->ShowPopupMenu(col, row, screen, SG_SECTION_CELLS);
}

void CSheetCellArea::OnRButtonUp(UINT nFlags, CPoint point)
{
    CSheetGridState& s = State();
    int col = -1, row = -1;
    CRect rect;
    const int processed = CellEvent(point, &col, &row, &rect, [&](CCellType* type, int c, int r) { return type->OnRButton(c, r, 0, &rect, point); });
    m_pGrid->OnCellRButton(col, row, 0, &rect, point, processed);
    s.m_nPendingCol = s.m_nCurrentCol;
    s.m_nPendingRow = s.m_nCurrentRow;
}

void CSheetCellArea::OnMouseMove(UINT nFlags, CPoint point)
{
    CSheetGridState& s = State();
    if (m_pGrid->IsEditing())
        return;
    CSheetCell cell;
    // The move goes to the current cell's type wherever the pointer is, so a cell can follow the
    // mouse beyond its own borders.
    if (m_bMouseHeldByType) {
        const int processed = TypeAt(s.m_nCurrentCol, s.m_nCurrentRow, &cell)
                                  ->OnPointerMove(s.m_nCurrentCol, s.m_nCurrentRow, point, nFlags);
        m_pGrid->OnCellMouseMove(s.m_nCurrentCol, s.m_nCurrentRow, point, nFlags, processed);
        return;
    }
    s.m_selectAction = SelectAction::Drag;
    int col = -1, row = -1;
    CRect rect;
    const int processed = CellEvent(point, &col, &row, &rect,
                                    [&](CCellType* type, int c, int r) { return type->OnPointerMove(c, r, point, nFlags); });
    m_pGrid->OnCellMouseMove(col, row, point, nFlags, processed);
    if (m_bButtonDown && (nFlags & MK_LBUTTON)) {
        // Outside the cells the view keeps scrolling by timer steps until the pointer comes back
        // or the button is released; no nested message loop that could outlive the window.
        m_dragPoint = point;
        // With acceleration the interval is fixed at 50 ms and the step grows instead; without it
        // the delay sets the pace, at least 1 ms. Setting the timer again under the same id
        // replaces the running one.
        if (DragStep(point))
            SetTimer(kDragTimer, s.m_nDragAcceleration ? 50 : static_cast<UINT>(std::max(s.m_nDragScrollDelay, 1)));
        else
            KillTimer(kDragTimer);
    }
    s.m_selectAction = SelectAction::Keyboard;
}

void CSheetCellArea::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kDragTimer)
        return;
    // The drag ends when the button is up and the capture is gone as well; either one alone keeps
    // it alive.
    if (!m_bButtonDown || (GetKeyState(VK_LBUTTON) >= 0 && GetCapture() != this)) {
        KillTimer(kDragTimer);
        return;
    }
    State().m_selectAction = SelectAction::Drag;
    // No mouse messages arrive while the pointer rests, so the last drag point is used again.
    if (!DragStep(m_dragPoint))
        KillTimer(kDragTimer);
    State().m_selectAction = SelectAction::Keyboard;
}

// Moves the selection one step towards the point and returns true when the timer should repeat it.
// Over a cell it goes there; outside, it advances from the pending cell by a step that depends on
// the distance.
bool CSheetCellArea::DragStep(CPoint point)
{
    CSheetGridState& s = State();
    int col = -1, row = -1;
    CRect rect;
    if (m_pGrid->GetCellAtOffset(point.x, point.y, &col, &row, &rect) == 0) {
        // A cell cut off by the right or bottom edge counts as the edge, so a drag resting on it
        // goes on scrolling if auto-scroll is on.
        const bool atEdge = col >= s.m_nRightBound || row >= s.m_nBottomBound;
        if (s.m_nLockedCols > 0 || s.m_nLockedRows > 0) {
            // Coming from the scrolled part onto a locked column, the selection first backs
            // through the columns hidden between. With 2 locked, left column 10 and pending column
            // 10, it steps back one column at a time until the left column is 2, and only then
            // takes the locked one.
            if (col < s.m_nLockedCols && s.m_nPendingCol >= s.m_nLockedCols && s.m_nLeftCol > s.m_nLockedCols)
                m_pGrid->MoveCurrentCol(SG_BACK);
            else
                m_pGrid->SetCurrentCol(col);
            if (row < s.m_nLockedRows && s.m_nPendingRow >= s.m_nLockedRows && s.m_nTopRow > s.m_nLockedRows)
                m_pGrid->MoveCurrentRow(SG_BACK);
            else
                m_pGrid->SetCurrentRow(row);
        } else {
            m_pGrid->SetCurrentCell(col, row);
        }
        return atEdge && s.m_bDragAutoScroll;
    }
    // Raises the distance to the acceleration: 3 with an acceleration of 2 gives 9. With 0 the
    // step is 1.
    const auto stepOf = [&s](int n) {
        return s.m_nDragAcceleration ? static_cast<int>(std::pow(std::max(n, 1), s.m_nDragAcceleration)) : 1;
    };
    const int dw = std::max(s.m_nDefColWidth, 1), dh = std::max(s.m_nDefRowHeight, 1);
    // The distance is counted in default cell sizes, starting at 1: with a width of 64, x = -50
    // gives 1 and x = -130 gives 3. Both axes are handled, so a pointer beyond a corner moves
    // diagonally.
    if (point.x < 0)
        m_pGrid->SetCurrentCol(s.m_nPendingCol - stepOf(1 - point.x / dw));
    else if (point.x >= s.m_nCellAreaWidth)
        m_pGrid->SetCurrentCol(s.m_nPendingCol + stepOf((point.x - s.m_nCellAreaWidth) / dw + 1));
    if (point.y < 0)
        m_pGrid->SetCurrentRow(s.m_nPendingRow - stepOf(1 - point.y / dh));
    else if (point.y >= s.m_nCellAreaHeight)
        m_pGrid->SetCurrentRow(s.m_nPendingRow + stepOf((point.y - s.m_nCellAreaHeight) / dh + 1));
    return true;
}

BOOL CSheetCellArea::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    CSheetGridState& s = State();
    s.m_selectAction = SelectAction::ScrollBarOrWheel;
    // One wheel notch is 120 and moves three rows; a positive delta goes towards the top. The side
    // heading is repainted too, so that its rows keep step with the cells.
    m_pGrid->SetTopRow(s.m_nTopRow - zDelta / 120 * 3);
    if (CSheetSideHeading* side = m_pGrid->GetSideHeading())
        side->RepaintScrolled();
    s.m_selectAction = SelectAction::Keyboard;
    return TRUE;
}

BOOL CSheetCellArea::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // TRUE ends the cursor handling, so the grid's arrow is not replaced by the window class
    // cursor.
    SetCursor(State().m_hArrow);
    return TRUE;
}

// --- Focus and scroll messages --------------------------------------------------------------------

void CSheetCellArea::OnSetFocus(CWnd* pOldWnd)
{
    m_bHasFocus = TRUE;
    m_bMouseHeldByType = FALSE;
    m_nKeyRepeat = 0;
    m_pGrid->OnFocusGained(SG_SECTION_CELLS);
    HintCurrent(State().m_nCurrentCol, State().m_nCurrentRow);
    if (State().m_bPainting) {
        CClientDC dc(this);
        PaintCells(&dc, nullptr);
    }
}

void CSheetCellArea::OnKillFocus(CWnd* pNewWnd)
{
    // Cleared before the repaint, so that PaintCells leaves the frame out unless a find is active.
    m_bHasFocus = FALSE;
    m_pGrid->OnFocusLostTo(SG_SECTION_CELLS, pNewWnd);
    HintCurrent(State().m_nCurrentCol, State().m_nCurrentRow);
    if (State().m_bPainting) {
        CClientDC dc(this);
        PaintCells(&dc, nullptr);
    }
}

void CSheetCellArea::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // The grid handles scrolling, so the message is put together again for it: code in the low
    // word, position in the high word.
    m_pGrid->SendMessage(WM_HSCROLL, nSBCode | (static_cast<WPARAM>(nPos) << 16), reinterpret_cast<LPARAM>(pScrollBar));
}

void CSheetCellArea::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    m_pGrid->SendMessage(WM_VSCROLL, nSBCode | (static_cast<WPARAM>(nPos) << 16), reinterpret_cast<LPARAM>(pScrollBar));
}

namespace {
// The cell of the last tip hit test, for all grids together.
CPoint g_lastTipCell(-1, -1);
}

INT_PTR CSheetCellArea::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    int col = -1, row = -1;
    if (m_pGrid->GetCellFromPoint(point.x, point.y, &col, &row) != 0)
        col = row = -1;
    // The whole window is one tool with a fixed id, so moving to another cell would not restart
    // the tip by itself. Answering -1 once ends the old tip, and the next query on the same cell
    // answers 1.
    if (CPoint(col, row) != g_lastTipCell) {
        // Another cell: the tip is cancelled so that this cell gets a fresh one.
        g_lastTipCell = CPoint(col, row);
        CancelToolTips();
        return -1;
    }
    // OnToolTipNeedText gets no position and takes the cell from here; the cast is needed because
    // this method is const.
    const_cast<CSheetCellArea*>(this)->m_tipCell = g_lastTipCell;
    GetClientRect(&pTI->rect);
    pTI->hwnd = m_hWnd;
    pTI->uId = 1;
    return 1;
}

// A point outside the cells is passed on as -1 -1, so the grid still decides which help applies
// there.
int CSheetCellArea::HelpHitTest(CPoint point) const
{
    int col = -1, row = -1;
    if (m_pGrid->GetCellFromPoint(point.x, point.y, &col, &row) != 0)
        col = row = -1;
    return m_pGrid->OnGetHelpContext(col, row, SG_SECTION_CELLS);
}

void CSheetCellArea::OnHelpAt(CPoint point) { m_pGrid->ShowContextHelp(HelpHitTest(point)); }

BOOL CSheetCellArea::OnToolTipNeedText(UINT_PTR nID, CString& text)
{
    // Only an answer of exactly 1 from the grid counts as a tip text.
    return m_pGrid->OnGetTip(m_tipCell.x, m_tipCell.y, SG_SECTION_CELLS, text) == 1;
}
