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
END_MESSAGE_MAP()

namespace {
int FirstShown(int locked, int first) { return locked > 0 ? 0 : first; }
int NextShown(int i, int locked, int first) { return i + 1 == locked ? std::max(first, locked) : i + 1; }
}  // namespace

CSheetGridState& CSheetHeading::State() const { return *m_pGrid->GetState(); }

void CSheetHeading::ItemEdges(int item, int* pStart, int* pEnd)
{
    CRect rect;
    m_pGrid->GetCellRect(m_bTop ? item : std::max(State().m_nLeftCol, 0), m_bTop ? std::max(State().m_nTopRow, 0) : item,
                         &rect);
    *pStart = m_bTop ? rect.left : rect.top;
    *pEnd = m_bTop ? rect.right : rect.bottom;
}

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

int CSheetHeading::HitTest(CPoint point, int* pCol, int* pRow, LPRECT pRect)
{
    const CSheetGridState& s = State();
    const std::vector<int>& across = m_bTop ? s.m_topHeadingHeights : s.m_sideHeadingWidths;
    const int pos = m_bTop ? point.y : point.x;
    int edge = 0, heading = 0;
    for (int i = static_cast<int>(across.size()) - 1; i >= 0 && heading == 0; --i) {
        edge += across[static_cast<size_t>(i)];
        if (pos < edge)
            heading = -i - 1;
    }
    int col = -1, row = -1;
    CRect cell;
    const int bodyPos = m_bTop ? point.x : point.y;
    if (heading == 0 || m_pGrid->GetCellAtOffset(m_bTop ? bodyPos : 0, m_bTop ? 0 : bodyPos, &col, &row, &cell) != 0) {
        *pCol = *pRow = -1;
        return 1;
    }
    *pCol = m_bTop ? col : heading;
    *pRow = m_bTop ? heading : row;
    return GetHeadingCellRect(*pCol, *pRow, pRect);
}

// --- Painting -------------------------------------------------------------------------------------

void CSheetHeading::OnPaint()
{
    CPaintDC dc(this);
    if (State().m_bPainting)
        PaintHeading(&dc);
}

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
            if (s.m_bMergedCells && m_scratch.GetMergeInfo(&origin, nullptr, nullptr) == 0) {
                if (m_pGrid->MoveToMergeOrigin(&col, &row) == 0) {
                    if (m_hints.CellListed(col, row))
                        continue;
                    m_hints.AddCell(col, row);
                    m_pGrid->GetResolvedCell(col, row, &m_scratch);
                }
            }
            CRect rect;
            GetHeadingCellRect(col, row, &rect);
            if (rect.IsRectEmpty())
                continue;
            const int saved = pDC->SaveDC();
            m_pGrid->GetCellType(m_scratch.GetCellType())->DrawCell(pDC, &rect, col, row, &m_scratch, 0, 0);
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

void CSheetHeading::RepaintScrolled()
{
    const CSheetGridState& s = State();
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
            const bool hiddenNext = next < count && (m_bTop ? s.ColWidth(next) : s.RowHeight(next)) == 0;
            const int sized = hiddenNext ? next : item;
            const int allowed = m_bTop ? m_pGrid->OnColumnResizeAllowed(sized) : m_pGrid->OnRowResizeAllowed(sized);
            return allowed ? sized : -1;
        }
    }
    return -1;
}

// A dotted line two pixels wide over the cell area, drawn by inverting (drawn twice, it is gone).
void CSheetHeading::MoveTrackingLine(int pos)
{
    CSheetCellArea* area = m_pGrid->GetCellArea();
    if (!area || !area->m_hWnd)
        return;
    CClientDC dc(area);
    const CSheetGridState& s = State();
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

void CSheetHeading::OnMouseMove(UINT nFlags, CPoint point)
{
    CSheetGridState& s = State();
    const int pos = m_bTop ? point.x : point.y;
    if (!m_bDragging) {
        m_nSizedItem = s.m_nSizing > 0 ? SizingEdgeAt(pos) : -1;
        m_bSizingEdge = m_nSizedItem >= 0;
        if (m_bSizingEdge) {
            m_nStartSize = m_bTop ? s.ColWidth(m_nSizedItem) : s.RowHeight(m_nSizedItem);
            m_nStartPos = pos;
            const int rowHeight = std::max(s.m_nDefRowHeight, 1);
            m_nRowsPerPointer = !m_bTop && !s.m_pRowHeights ? pos / rowHeight : 0;
        }
        return;
    }
    int size = 0;
    if (!m_bTop && m_nRowsPerPointer > 0)
        size = std::max(pos, 1) / m_nRowsPerPointer;
    else
        size = m_nStartSize + std::max(pos, m_nStartPos - m_nStartSize) - m_nStartPos;
    size = std::max(size, 0);
    if (m_bTop) {
        m_pGrid->OnColumnResizing(m_nSizedItem, &size);
        m_pGrid->SetColWidth(m_nSizedItem, size);
    } else {
        m_pGrid->OnRowResizing(m_nSizedItem, &size);
        m_pGrid->SetRowHeight(m_nSizedItem, size);
    }
    if (s.m_nSizing == 1) {
        int start = 0, end = 0;
        ItemEdges(m_nSizedItem, &start, &end);
        MoveTrackingLine(end);
    } else {
        m_pGrid->UpdateLayout();
    }
}

void CSheetHeading::EndSizing(bool apply)
{
    MoveTrackingLine(-1);
    m_bDragging = FALSE;
    ReleaseCapture();
    if (apply) {
        int size = m_bTop ? State().ColWidth(m_nSizedItem) : State().RowHeight(m_nSizedItem);
        const int before = size;
        if (m_bTop)
            m_pGrid->OnColumnResized(m_nSizedItem, &size);
        else
            m_pGrid->OnRowResized(m_nSizedItem, &size);
        if (size != before)
            m_bTop ? m_pGrid->SetColWidth(m_nSizedItem, size) : m_pGrid->SetRowHeight(m_nSizedItem, size);
    }
    if (CSheetCellArea* area = m_pGrid->GetCellArea())
        area->Invalidate(FALSE);
    m_pGrid->UpdateLayout();
}

// --- Clicks ---------------------------------------------------------------------------------------

int CSheetHeading::CellEvent(CPoint point, int* pCol, int* pRow, CRect* pRect,
                             const std::function<int(CCellType*, int, int)>& event)
{
    if (HitTest(point, pCol, pRow, pRect) != 0)
        return 0;
    m_pGrid->GetResolvedCell(*pCol, *pRow, &m_scratch);
    return event(m_pGrid->GetCellType(m_scratch.GetCellType()), *pCol, *pRow);
}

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
    if (m_bSizingEdge) {
        m_bDragging = TRUE;
        SetCapture();
        return;
    }
    if (CSheetCellArea* area = m_pGrid->GetCellArea())
        area->SetFocus();
    int col = -1, row = -1;
    CRect rect;
    const int processed = CellEvent(point, &col, &row, &rect, [&](CCellType* type, int c, int r) {
        if (m_bTop)
            m_pGrid->OnColumnMoveStart(c);
        return type->OnLButton(c, r, 1, &rect, point);
    });
    Notify(col, row, 1, false, &rect, point, processed);
    if (m_bTop)
        SetCapture();
}

void CSheetHeading::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bDragging) {
        EndSizing(true);
        return;
    }
    if (m_bTop)
        ReleaseCapture();
    int col = -1, row = -1;
    CRect rect;
    const int processed =
        CellEvent(point, &col, &row, &rect, [&](CCellType* type, int c, int r) { return type->OnLButton(c, r, 0, &rect, point); });
    Notify(col, row, 0, false, &rect, point, processed);
}

void CSheetHeading::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_bTop && m_bSizingEdge && State().m_bFitOnDoubleClick) {
        const int col = m_nSizedItem;
        m_pGrid->FitColumnsToContent(col, col, 20, 1);
        int width = State().ColWidth(col);
        const int before = width;
        m_pGrid->OnColumnResized(col, &width);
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
    SetCursor(m_bSizingEdge || m_bDragging ? (m_bTop ? s.m_hSizeWE : s.m_hSizeNS) : s.m_hArrow);
    return TRUE;
}
