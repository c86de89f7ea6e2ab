/*
 * Paints a heading strip beside the cells and handles its mouse work: resizing, column moves and
 * clicks. One class serves both headings: m_bTop decides whether an item is a column or a row and
 * which coordinate runs along the strip. Headings have negative indexes, -1 being nearest the
 * cells. Plain mouse movement records the border under the pointer, the button press relies on
 * that record to start a drag, and the release ends it. Clicks go to the cell type first and then,
 * with its result, to the grid.
 */
#include "grid/SheetHeading.h"

#include <algorithm>
#include <functional>

#include "grid/SheetCellArea.h"
#include "grid/SheetGrid.h"

BEGIN_MESSAGE_MAP(CSheetHeading, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_SETCURSOR()
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {
// With locked items the walk starts at item 0, since they stay in view; otherwise it starts at the
// scroll position.
int FirstShown(int locked, int first) { return locked > 0 ? 0 : first; }
// After the last locked item the walk jumps to the first scrolled one: with 2 locked and first 5
// it visits 0, 1, 5, 6. The max keeps a scroll position inside the locked part from showing an
// item twice.
int NextShown(int i, int locked, int first) { return i + 1 == locked ? std::max(first, locked) : i + 1; }
}  // namespace

CSheetGridState& CSheetHeading::State() const { return *m_pGrid->GetState(); }

void CSheetHeading::ItemEdges(int item, int* pStart, int* pEnd)
{
    // The item's own edges: a merge of the cells beside the heading does not widen its heading cell.
    const int col = m_bTop ? item : std::max(State().m_nLeftCol, 0), row = m_bTop ? std::max(State().m_nTopRow, 0) : item;
    CRect rect;
    m_pGrid->GetSpanRect(col, row, col, row, &rect);
    *pStart = m_bTop ? rect.left : rect.top;
    *pEnd = m_bTop ? rect.right : rect.bottom;
}

// Adds up sizes in display order until the position falls inside an item. With no locked columns,
// left column 3 and widths of 75, position 80 gives item 4 with edges 75 and 150. Hidden items
// have size 0 and cannot match. On -1 the edges are not written.
int CSheetHeading::ItemAt(int pos, int* pStart, int* pEnd) const
{
    const CSheetGridState& s = State();
    const int count = m_bTop ? s.m_nColCount : s.m_nRowCount;
    const int locked = m_bTop ? s.m_nLockedCols : s.m_nLockedRows;
    const int first = m_bTop ? s.m_nLeftCol : s.m_nTopRow;
    const int length = m_bTop ? s.m_nCellAreaWidth : s.m_nCellAreaHeight;
    if (pos < 0 || pos >= length)
        return -1;
    int edge = 0;
    for (int item = FirstShown(locked, first); item < count && edge <= length; item = NextShown(item, locked, first)) {
        const int size = m_bTop ? s.ColWidth(item) : s.RowHeight(item);
        if (pos < edge + size) {
            *pStart = edge;
            *pEnd = edge + size;
            return item;
        }
        edge += size;
    }
    return -1;
}

// The size vectors start with the heading nearest the cells, while drawing starts at the far side,
// so the offset sums the entries behind the wanted one. With heights {20, 30}, heading -2 spans 0
// to 30 and heading -1 spans 30 to 50. A negative body index gives no extent along the strip.
int CSheetHeading::GetHeadingCellRect(int col, int row, LPRECT pRect)
{
    const CSheetGridState& s = State();
    const std::vector<int>& across = m_bTop ? s.m_topHeadingHeights : s.m_sideHeadingWidths;
    const int heading = m_bTop ? row : col;  // -1 nearest the cells
    const int body = m_bTop ? col : row;
    int from = 0;
    for (int i = static_cast<int>(across.size()) - 1; i > -heading - 1; --i)
        from += across[static_cast<size_t>(i)];
    const int to = from + (heading < 0 && -heading - 1 < static_cast<int>(across.size()) ? across[static_cast<size_t>(-heading - 1)] : 0);
    int start = 0, end = 0;
    if (body >= 0)
        ItemEdges(body, &start, &end);
    *pRect = m_bTop ? CRect(start, from, end, to) : CRect(from, start, to, end);
    return 0;
}

// Works out the heading across the strip and the item along it, then leaves the rectangle to
// GetHeadingCellRect. A miss returns 1 with both indexes -1 and does not write the rectangle.
int CSheetHeading::HitTest(CPoint point, int* pCol, int* pRow, LPRECT pRect)
{
    const CSheetGridState& s = State();
    const std::vector<int>& across = m_bTop ? s.m_topHeadingHeights : s.m_sideHeadingWidths;
    const int pos = m_bTop ? point.y : point.x;
    // Real headings are negative, so 0 can mean that none has been found, and it also ends the
    // loop.
    int edge = 0, heading = 0;
    for (int i = static_cast<int>(across.size()) - 1; i >= 0 && heading == 0; --i) {
        edge += across[static_cast<size_t>(i)];
        if (pos < edge)
            heading = -i - 1;
    }
    int start = 0, end = 0;
    const int item = ItemAt(m_bTop ? point.x : point.y, &start, &end);
    if (heading == 0 || item < 0) {
        *pCol = *pRow = -1;
        return 1;
    }
    *pCol = m_bTop ? item : heading;
    *pRow = m_bTop ? heading : item;
    return GetHeadingCellRect(*pCol, *pRow, pRect);
}

// --- Painting -------------------------------------------------------------------------------------

void CSheetHeading::OnPaint()
{
    // The paint DC is created even while painting is off, because it validates the window; without
    // that Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (State().m_bPainting)
        PaintHeading(&dc);
}

// Draws the visible heading cells and then the empty rest of the strip. It serves OnPaint as well
// as direct calls with a client DC, so it covers the whole strip without relying on an update
// region.
void CSheetHeading::PaintHeading(CDC* pDC)
{
    CSheetGridState& s = State();
    const int section = m_bTop ? SG_SECTION_TOPHEADING : SG_SECTION_SIDEHEADING;
    m_pGrid->OnPreparePartDC(pDC, nullptr, section);
    if (s.m_pDefaultFont)
        pDC->SelectObject(s.m_pDefaultFont);
    CRect client;
    GetClientRect(&client);
    const int headings = m_bTop ? s.m_nTopHeadingRows : s.m_nSideHeadingCols;
    const int count = m_bTop ? s.m_nColCount : s.m_nRowCount;
    const int locked = m_bTop ? s.m_nLockedCols : s.m_nLockedRows;
    const int first = m_bTop ? s.m_nLeftCol : s.m_nTopRow;
    const int length = m_bTop ? s.m_nCellAreaWidth : s.m_nCellAreaHeight;
    int reach = 0;
    // During one pass this list holds the origins of the merged ranges already drawn; it is
    // emptied again at the end.
    m_hints.RemoveAll();
    for (int heading = -headings; heading <= -1; ++heading) {
        int pos = 0;
        for (int item = FirstShown(locked, first); item < count && pos < length; item = NextShown(item, locked, first)) {
            const int size = m_bTop ? s.ColWidth(item) : s.RowHeight(item);
            pos += size;
            if (size == 0)
                continue;
            int col = m_bTop ? item : heading, row = m_bTop ? heading : item;
            m_pGrid->GetResolvedCell(col, row, &m_scratch);
            int origin = 0;
            int farCol = col, farRow = row;
            if (s.m_bMergedCells && m_scratch.GetMergeInfo(&origin, nullptr, nullptr) == 0) {
                // The cell is replaced by the origin of its merged range, so later cells of that
                // range find the origin listed and are skipped. The contents must then be resolved
                // again, for the origin.
                if (m_pGrid->GetMergeOrigin(&col, &row, &farCol, &farRow) == 0) {
                    if (m_hints.CellListed(col, row))
                        continue;
                    m_hints.AddCell(col, row);
                    m_pGrid->GetResolvedCell(col, row, &m_scratch);
                } else {
                    // Without a merged range the far corner returns to the cell itself, so the
                    // rectangle below covers one cell.
                    farCol = col;
                    farRow = row;
                }
            }
            // A merged range is drawn once, across all its columns (or rows).
            CRect first, last, rect;
            GetHeadingCellRect(col, row, &first);
            if (farCol != col || farRow != row)
                GetHeadingCellRect(farCol, farRow, &last);
            else
                last = first;
            rect.UnionRect(first, last);
            if (rect.IsRectEmpty())
                continue;
            // A cell type may change the font, colours or clipping while drawing; saving and
            // restoring the DC keeps this from affecting the next cell.
            const int saved = pDC->SaveDC();
            // The pressed column is drawn as moving only once a drop position exists, so a plain
            // click does not change its look.
            const int moving = m_bTop && col == m_nPressedCol && m_nDropPos >= 0 ? 1 : 0;
            m_pGrid->GetCellType(m_scratch.GetCellType())->DrawCell(pDC, &rect, col, row, &m_scratch, moving, 0);
            pDC->RestoreDC(saved);
        }
        reach = std::max(reach, pos);
    }
    m_hints.RemoveAll();
    const COLORREF back = m_pGrid->OnGetDefaultBackColor(section);
    if (m_bTop && reach < client.right)
        pDC->FillSolidRect(reach, 0, client.right - reach, client.bottom, back);
    else if (!m_bTop && reach < client.bottom)
        pDC->FillSolidRect(0, reach, client.right, client.bottom - reach, back);
}

// Paints at once, without waiting for WM_PAINT, if the view has moved since the last call. The
// side heading also follows the current row. While painting is off the remembered values are left
// alone, so the first call afterwards still notices the change.
void CSheetHeading::RepaintScrolled()
{
    const CSheetGridState& s = State();
    if (!s.m_bPainting)
        return;
    const bool moved = m_bTop ? s.m_nLeftCol != m_nLastLeftCol
                              : (s.m_nTopRow != m_nLastTopRow || s.m_nCurrentRow != m_nLastCurrentRow);
    m_nLastLeftCol = s.m_nLeftCol;
    m_nLastTopRow = s.m_nTopRow;
    m_nLastCurrentRow = s.m_nCurrentRow;
    if (!moved || !m_hWnd)
        return;
    CClientDC dc(this);
    PaintHeading(&dc);
}

// --- Sizing ---------------------------------------------------------------------------------------

namespace {
constexpr UINT_PTR kMoveScrollTimer = 1;
}

// Finds the item whose far border lies within 2 pixels of the position: a border at 75 answers to
// 73 through 77. It returns -1 if there is none or if the grid refuses the resize.
int CSheetHeading::SizingEdgeAt(int pos)
{
    const CSheetGridState& s = State();
    const int count = m_bTop ? s.m_nColCount : s.m_nRowCount;
    const int locked = m_bTop ? s.m_nLockedCols : s.m_nLockedRows;
    const int first = m_bTop ? s.m_nLeftCol : s.m_nTopRow;
    const int length = m_bTop ? s.m_nCellAreaWidth : s.m_nCellAreaHeight;
    int edge = 0;
    for (int item = FirstShown(locked, first); item < count && edge <= length; item = NextShown(item, locked, first)) {
        edge += m_bTop ? s.ColWidth(item) : s.RowHeight(item);
        if (pos > edge - 3 && pos < edge + 3) {
            // The border of a hidden item that follows belongs to it, so that it can be opened again.
            const int next = item + 1;
            // If column 4 has width 0, dragging the border after column 3 sizes column 4.
            const bool hiddenNext = next < count && (m_bTop ? s.ColWidth(next) : s.RowHeight(next)) == 0;
            const int sized = hiddenNext ? next : item;
            const int allowed = m_bTop ? m_pGrid->OnColumnResizeAllowed(sized) : m_pGrid->OnRowResizeAllowed(sized);
            return allowed ? sized : -1;
        }
    }
    return -1;
}

// Starts at the border next to the cells and steps away from them. With sizes {20, 30} the borders
// are at 50 for heading -1 and at 30 for heading -2. The result 0 means no border, or one that may
// not be sized.
int CSheetHeading::HeadingEdgeAt(int pos)
{
    const std::vector<int>& sizes = m_bTop ? State().m_topHeadingHeights : State().m_sideHeadingWidths;
    int edge = 0;
    for (int size : sizes)
        edge += size;
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (pos > edge - 3 && pos < edge + 3)
            return (m_bTop ? m_pGrid->OnTopHeadingResizeAllowed() : m_pGrid->OnSideHeadingResizeAllowed()) ? -static_cast<int>(i) - 1 : 0;
        edge -= sizes[i];
    }
    return 0;
}

void CSheetHeading::FindSizingEdge(CPoint point)
{
    CSheetGridState& s = State();
    const int along = m_bTop ? point.x : point.y;
    const int across = m_bTop ? point.y : point.x;
    // Clearing both flags first means that leaving a border also ends the sizing cursor and keeps
    // the next press from starting a drag.
    m_bSizingEdge = m_bHeadingEdge = FALSE;
    if (s.m_nSizing <= 0)
        return;
    // The top heading tries its column borders first, the side heading its heading-column borders.
    int heading = m_bTop ? 0 : HeadingEdgeAt(across);
    const int item = heading == 0 ? SizingEdgeAt(along) : -1;
    if (item < 0 && heading == 0 && m_bTop)
        heading = HeadingEdgeAt(across);
    if (item >= 0) {
        m_nSizedItem = item;
        m_nStartSize = m_bTop ? s.ColWidth(item) : s.RowHeight(item);
        m_nStartPos = along;
        // While all rows share one height, a drag changes the rows above the pointer too, so their
        // number is kept. Pressed at 100 with height 20 it is 5, and dragging to 150 makes the
        // height 30. Zero selects the ordinary calculation in DragBodyEdge.
        m_nRowsPerPointer = !m_bTop && !s.m_pRowHeights ? along / std::max(s.m_nDefRowHeight, 1) : 0;
        m_bSizingEdge = TRUE;
    } else if (heading < 0) {
        const std::vector<int>& sizes = m_bTop ? s.m_topHeadingHeights : s.m_sideHeadingWidths;
        m_nSizedItem = heading;
        m_nStartSize = sizes[static_cast<size_t>(-heading - 1)];
        m_nStartPos = across;
        m_nStartTotal = m_bTop ? s.m_nTopHeadingHeight : s.m_nSideHeadingWidth;
        m_bSizingEdge = m_bHeadingEdge = TRUE;
    }
}

// A dotted line two pixels wide over the cell area, drawn by inverting (drawn twice, it is gone).
void CSheetHeading::MoveTrackingLine(int pos)
{
    CSheetCellArea* area = m_pGrid->GetCellArea();
    if (!area || !area->m_hWnd)
        return;
    CClientDC dc(area);
    const CSheetGridState& s = State();
    // Inverting the same pixels twice restores them, so the cells under the line must not be
    // repainted or scrolled while it shows. Callers remove it first by passing -1.
    const auto invert = [&](int at) {
        for (int i = 0; i < (m_bTop ? s.m_nCellAreaHeight : s.m_nCellAreaWidth); i += 2) {
            if (m_bTop)
                dc.PatBlt(at, i, 2, 1, DSTINVERT);
            else
                dc.PatBlt(i, at, 1, 2, DSTINVERT);
        }
    };
    if (m_nMarker >= 0)
        invert(m_nMarker);
    m_nMarker = pos;
    if (pos >= 0)
        invert(pos);
}

// Offers the size to the cell type of each visible cell in the item and last to the grid. They
// share one variable, so each sees what the earlier ones made of it. The result is only returned;
// the caller has to apply it.
int CSheetHeading::TellResizing(int item, int size, bool done)
{
    const CSheetGridState& s = State();
    const int count = m_bTop ? s.m_nRowCount : s.m_nColCount;
    const int locked = m_bTop ? s.m_nLockedRows : s.m_nLockedCols;
    const int first = m_bTop ? s.m_nTopRow : s.m_nLeftCol;
    const int last = m_bTop ? s.m_nBottomBound : s.m_nRightBound;
    for (int across = FirstShown(locked, first); across < count && across <= std::max(last, locked); across = NextShown(across, locked, first)) {
        const int col = m_bTop ? item : across, row = m_bTop ? across : item;
        m_pGrid->GetResolvedCell(col, row, &m_scratch);
        CCellType* type = m_pGrid->GetCellType(m_scratch.GetCellType());
        if (m_bTop)
            done ? type->OnColumnResized(col, row, &size) : type->OnColumnResizing(col, row, &size);
        else
            done ? type->OnRowResized(col, row, &size) : type->OnRowResizing(col, row, &size);
    }
    if (m_bTop)
        done ? m_pGrid->OnColumnResized(item, &size) : m_pGrid->OnColumnResizing(item, &size);
    else
        done ? m_pGrid->OnRowResized(item, &size) : m_pGrid->OnRowResizing(item, &size);
    return size;
}

void CSheetHeading::DragBodyEdge(int pos)
{
    CSheetGridState& s = State();
    int size = 0;
    // The ordinary case adds the pointer's travel to the starting size and stops at zero. With
    // size 75 grabbed at 200, position 230 gives 105, and position 50 is raised to 125 and gives
    // 0.
    if (!m_bTop && m_nRowsPerPointer > 0)
        size = std::max(pos, 1) / m_nRowsPerPointer;
    else
        size = m_nStartSize + std::max(pos, m_nStartPos - m_nStartSize) - m_nStartPos;
    size = TellResizing(m_nSizedItem, std::max(size, 0), false);
    m_bTop ? m_pGrid->SetColWidth(m_nSizedItem, size) : m_pGrid->SetRowHeight(m_nSizedItem, size);
    // In mode 1 only the heading is redrawn during the drag and a line marks the new border over
    // the cells; other modes lay out the whole grid at each step.
    if (s.m_nSizing == 1) {
        m_bTop ? m_pGrid->FillTopHeading() : m_pGrid->FillSideHeading();
        CClientDC dc(this);
        PaintHeading(&dc);
        int start = 0, end = 0;
        // The edges are read after the new size is set, so the line stands at the border as it is
        // now.
        ItemEdges(m_nSizedItem, &start, &end);
        MoveTrackingLine(end);
    } else {
        m_pGrid->UpdateLayout();
    }
}

void CSheetHeading::DragHeadingEdge(int pos)
{
    CSheetGridState& s = State();
    std::vector<int>& sizes = m_bTop ? s.m_topHeadingHeights : s.m_sideHeadingWidths;
    // The travel is measured from the start of the drag and not from the last move, so rounding or
    // limiting in one step does not add up over the next.
    const int delta = pos - m_nStartPos;
    int total = std::max(m_nStartTotal + delta, 0);
    const int agreed = m_bTop ? m_pGrid->OnTopHeadingResizing(&total) : m_pGrid->OnSideHeadingResizing(&total);
    // For the top heading, an answer other than 1 leaves the sizes as they were for this step.
    if (m_bTop && agreed != 1)
        return;
    sizes[static_cast<size_t>(-m_nSizedItem - 1)] = std::max(m_nStartSize + delta, 0);
    (m_bTop ? s.m_nTopHeadingHeight : s.m_nSideHeadingWidth) = total;
    m_pGrid->UpdateLayout();
}

void CSheetHeading::EndSizing()
{
    // The line is removed before the size handlers and the repaint, while the pixels beneath it
    // are still those it inverted.
    MoveTrackingLine(-1);
    m_bDragging = FALSE;
    ReleaseCapture();
    CSheetGridState& s = State();
    if (m_bHeadingEdge) {
        m_bTop ? m_pGrid->OnTopHeadingResized(&s.m_nTopHeadingHeight) : m_pGrid->OnSideHeadingResized(&s.m_nSideHeadingWidth);
    } else {
        // The size was already applied during the drag, so it is set again only if a handler
        // changes it in this final round.
        const int before = m_bTop ? s.ColWidth(m_nSizedItem) : s.RowHeight(m_nSizedItem);
        const int size = TellResizing(m_nSizedItem, before, true);
        if (size != before)
            m_bTop ? m_pGrid->SetColWidth(m_nSizedItem, size) : m_pGrid->SetRowHeight(m_nSizedItem, size);
    }
    if (CSheetCellArea* area = m_pGrid->GetCellArea())
        area->Invalidate(FALSE);
    m_pGrid->UpdateLayout();
}

void CSheetHeading::OnMouseMove(UINT nFlags, CPoint point)
{
    // A sizing drag comes first, then a pressed column. The button flag is checked because
    // m_nPressedCol may outlast a release that went to another window. In other cases the border
    // under the pointer is recorded for the next press.
    if (m_bDragging) {
        const int along = m_bTop ? point.x : point.y, across = m_bTop ? point.y : point.x;
        m_bHeadingEdge ? DragHeadingEdge(across) : DragBodyEdge(along);
    } else if (m_bTop && m_nPressedCol >= 0 && (nFlags & MK_LBUTTON)) {
        if (State().m_bColumnMoving)
            MoveColumnTo(point);
    } else {
        FindSizingEdge(point);
    }
}

// --- Moving columns -------------------------------------------------------------------------------

void CSheetHeading::MoveColumnTo(CPoint point)
{
    CSheetGridState& s = State();
    // Beside the cells the view scrolls one column per timer step while the pointer stays there.
    m_nMoveScroll = point.x < 0 ? -1 : point.x > s.m_nCellAreaWidth ? 1 : 0;
    if (m_nMoveScroll != 0) {
        MoveTrackingLine(-1);
        ScrollForMove();
        // Setting a timer with the same id restarts it, so repeated moves outside the cells do not
        // pile up timers. The lower limit keeps the interval above zero.
        SetTimer(kMoveScrollTimer, static_cast<UINT>(std::max(s.m_nDragScrollDelay, 1)));
        return;
    }
    KillTimer(kMoveScrollTimer);
    int left = 0, right = 0;
    const int col = ItemAt(point.x, &left, &right);
    // Until the pointer has left the pressed column there is no drop position, so small movements
    // during a click do not start a move.
    if (col < 0 || (col == m_nPressedCol && m_nDropPos < 0))
        return;
    // The drop position is a gap between columns: over column 4 spanning 100 to 180, x = 120 means
    // gap 4 and x = 150 means gap 5.
    const bool rightHalf = point.x >= left + (right - left) / 2;
    const int drop = std::min(rightHalf ? col + 1 : col, s.m_nColCount);
    const int edge = rightHalf ? right : left;
    // The drop position is set before this painting because PaintHeading marks the pressed column
    // only when one exists.
    if (m_nDropPos < 0) {
        m_nDropPos = drop;
        CClientDC dc(this);
        PaintHeading(&dc);
    }
    m_nDropPos = drop;
    // The line is two pixels wide, so starting one pixel early puts it across the border. It must
    // not go below 0, since a negative value means no line.
    MoveTrackingLine(std::max(edge - 1, 0));
}

void CSheetHeading::ScrollForMove()
{
    // Scrolling would carry the inverted pixels away from the place where they are later inverted
    // back.
    MoveTrackingLine(-1);
    m_pGrid->ScrollColumns(m_nMoveScroll < 0 ? SG_BACK : SG_FORWARD);
}

void CSheetHeading::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kMoveScrollTimer)
        return;
    // The release may have gone to another window, so the button itself is asked as well;
    // GetKeyState is negative while it is down.
    if (m_nMoveScroll == 0 || m_nPressedCol < 0 || !(GetKeyState(VK_LBUTTON) < 0))
        KillTimer(kMoveScrollTimer);
    else
        ScrollForMove();
}

void CSheetHeading::EndColumnMove()
{
    KillTimer(kMoveScrollTimer);
    MoveTrackingLine(-1);
    // The values are copied and the members cleared before the grid is called, so painting set off
    // by those calls no longer shows a column in motion.
    const int pressed = m_nPressedCol, drop = m_nDropPos;
    m_nPressedCol = m_nDropPos = -1;
    m_nMoveScroll = 0;
    // A gap becomes a final index by allowing for the column's own removal. Column 2 dropped at
    // gap 5 ends at 4, and column 5 dropped at gap 2 ends at 2. MoveColumn takes the gap, the
    // owner's handlers the final index.
    const int target = drop < 0 ? -1 : drop - (pressed < drop ? 1 : 0);
    if (m_pGrid->OnColumnMoveAllowed(pressed, target)) {
        m_pGrid->MoveColumn(pressed, drop, 1);
        m_pGrid->OnColumnMoved(pressed, target);
    }
    if (drop < 0) {
        Invalidate();
        UpdateWindow();
    } else {
        m_pGrid->RepaintAll();
    }
}

// --- Clicks ---------------------------------------------------------------------------------------

int CSheetHeading::CellEvent(CPoint point, int* pCol, int* pRow, CRect* pRect,
                             const std::function<int(CCellType*, int, int)>& event)
{
    // A miss gives 0 with both indexes -1, and the event does not run. The rectangle is filled
    // before the event, so callers can capture theirs by reference and pass it on.
    if (HitTest(point, pCol, pRow, pRect) != 0)
        return 0;
    m_pGrid->GetResolvedCell(*pCol, *pRow, &m_scratch);
    return event(m_pGrid->GetCellType(m_scratch.GetCellType()), *pCol, *pRow);
}

int CSheetHeading::HelpHitTest(CPoint point)
{
    int col = -1, row = -1;
    CRect rect;
    if (HitTest(point, &col, &row, &rect) != 0)
        col = row = -1;
    return m_pGrid->OnGetHelpContext(col, row, m_bTop ? SG_SECTION_TOPHEADING : SG_SECTION_SIDEHEADING);
}

// The grid hears of every press and release given here, even one outside the heading cells;
// processed carries the cell type's answer.
void CSheetHeading::Notify(int col, int row, int down, bool right, LPRECT rect, CPoint point, int processed)
{
    if (m_bTop)
        right ? m_pGrid->OnTopHeadingRButton(col, row, down, rect, point, processed)
              : m_pGrid->OnTopHeadingLButton(col, row, down, rect, point, processed);
    else
        right ? m_pGrid->OnSideHeadingRButton(col, row, down, rect, point, processed)
              : m_pGrid->OnSideHeadingLButton(col, row, down, rect, point, processed);
}

void CSheetHeading::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The border was recorded by the last mouse move, so a press there starts sizing and is not
    // reported as a click.
    if (m_bSizingEdge) {
        m_bDragging = TRUE;
        SetCapture();
        return;
    }
    if (CSheetCellArea* area = m_pGrid->GetCellArea())
        area->SetFocus();
    int col = -1, row = -1;
    CRect rect;
    // The pressed column is stored only if the grid agrees to a move, and before the cell type
    // handles the press.
    const int processed = CellEvent(point, &col, &row, &rect, [&](CCellType* type, int c, int r) {
        if (m_bTop && m_pGrid->OnColumnMoveStart(c))
            m_nPressedCol = c;
        return type->OnLButton(c, r, 1, &rect, point);
    });
    // The mouse is taken before the owner hears of the press: a box the owner shows takes it away
    // with the button's release, and the next click goes where it is made.
    if (m_bTop)
        SetCapture();
    Notify(col, row, 1, false, &rect, point, processed);
}

void CSheetHeading::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bDragging) {
        EndSizing();
        return;
    }
    if (m_bTop)
        ReleaseCapture();
    int col = -1, row = -1;
    CRect rect;
    const int processed =
        CellEvent(point, &col, &row, &rect, [&](CCellType* type, int c, int r) { return type->OnLButton(c, r, 0, &rect, point); });
    Notify(col, row, 0, false, &rect, point, processed);
    // The move ends after the release has been reported, and only if a column was accepted at the
    // press.
    if (m_bTop && m_nPressedCol >= 0 && State().m_bColumnMoving)
        EndColumnMove();
    m_nPressedCol = -1;
}

void CSheetHeading::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_bTop && m_bSizingEdge && !m_bHeadingEdge && State().m_bFitOnDoubleClick) {
        // The index is copied because FindSizingEdge, called after the fit has shifted the
        // borders, may overwrite m_nSizedItem.
        const int col = m_nSizedItem;
        m_pGrid->FitColumnsToContent(col, col, 20, 1);
        FindSizingEdge(point);
        // The fitted width is offered as a finished resize, so cell types and the grid can still
        // correct it as they can after a drag.
        const int before = State().ColWidth(col);
        const int width = TellResizing(col, before, true);
        if (width != before)
            m_pGrid->SetColWidth(col, width);
        m_pGrid->UpdateLayout();
        return;
    }
    int col = -1, row = -1;
    CRect rect;
    const int processed =
        CellEvent(point, &col, &row, &rect, [&](CCellType* type, int c, int r) { return type->OnDoubleClick(c, r, &rect, point); });
    if (m_bTop)
        m_pGrid->OnTopHeadingDoubleClick(col, row, &rect, point, processed);
    else
        m_pGrid->OnSideHeadingDoubleClick(col, row, &rect, point, processed);
}

void CSheetHeading::OnRButtonDown(UINT nFlags, CPoint point)
{
    int col = -1, row = -1;
    CRect rect;
    const int processed =
        CellEvent(point, &col, &row, &rect, [&](CCellType* type, int c, int r) { return type->OnRButton(c, r, 1, &rect, point); });
    Notify(col, row, 1, true, &rect, point, processed);
    // The menu comes after the notification, and its position is converted to screen coordinates.
    CPoint screen = point;
    ClientToScreen(&screen);
    m_pGrid->ShowPopupMenu(col, row, screen, m_bTop ? SG_SECTION_TOPHEADING : SG_SECTION_SIDEHEADING);
}

void CSheetHeading::OnRButtonUp(UINT nFlags, CPoint point)
{
    int col = -1, row = -1;
    CRect rect;
    const int processed =
        CellEvent(point, &col, &row, &rect, [&](CCellType* type, int c, int r) { return type->OnRButton(c, r, 0, &rect, point); });
    Notify(col, row, 0, true, &rect, point, processed);
}

BOOL CSheetHeading::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    const CSheetGridState& s = State();
    // A column-type edge sizes west-east, a row-type edge north-south.
    const bool columnType = m_bTop != static_cast<bool>(m_bHeadingEdge);
    // A top heading's item border and a side heading's own border both change a width; the other
    // two change a height. Returning TRUE keeps the default handling from replacing the cursor.
    SetCursor(m_bSizingEdge || m_bDragging ? (columnType ? s.m_hSizeWE : s.m_hSizeNS) : s.m_hArrow);
    return TRUE;
}
