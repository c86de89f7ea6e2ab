/*
 * Paints the corner cell through its cell type and lets the user drag its right or lower edge to
 * resize the headings. Mouse moves outside a drag set the edge flags, and the cursor choice, the
 * button press and the drag read them, so a press acts on what the last move found. Clicks and
 * size changes are passed on to the grid.
 */
#include "grid/SheetCornerButton.h"

#include <algorithm>
#include <cstdlib>

#include "grid/SheetGrid.h"

BEGIN_MESSAGE_MAP(CSheetCornerButton, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

void CSheetCornerButton::OnPaint()
{
    // The paint DC comes before the test because creating it validates the window; returning
    // without it would bring the paint message back again and again.
    CPaintDC dc(this);
    CSheetGridState& s = *m_pGrid->GetState();
    if (!s.m_bPainting)
        return;
    m_pGrid->OnPreparePartDC(&dc, nullptr, SG_SECTION_TOPHEADING);
    m_pGrid->GetResolvedCell(-1, -1, &m_scratch);
    if (s.m_pDefaultFont)
        dc.SelectObject(s.m_pDefaultFont);
    CRect client;
    GetClientRect(&client);
    m_pGrid->GetCellType(m_scratch.GetCellType())->DrawCell(&dc, &client, -1, -1, &m_scratch, 0, 0);
}

CRect CSheetCornerButton::Client() const
{
    CRect client;
    GetClientRect(&client);
    return client;
}

void CSheetCornerButton::OnMouseMove(UINT nFlags, CPoint point)
{
    CSheetGridState& s = *m_pGrid->GetState();
    if (m_bDragging) {
        if (m_bWidthEdge) {
            // The corner starts at x = 0, so the pointer position is the new width; a pointer at
            // -12 gives 0. The handler gets the width by address and can change it before it is
            // applied.
            int width = std::max(static_cast<int>(point.x), 0);
            m_pGrid->OnSideHeadingResizing(&width);
            m_pGrid->SetSideHeadingWidth(width);
        } else {
            int height = std::max(static_cast<int>(point.y), 0);
            m_pGrid->OnTopHeadingResizing(&height);
            m_pGrid->SetTopHeadingHeight(height);
        }
        return;
    }
    const CRect client = Client();
    // With the right edge at 60, the pointer counts as on it from x = 56. The width edge wins
    // where both edges are near, so the two flags are never set together.
    m_bWidthEdge = s.m_nSizing > 0 && std::abs(point.x - client.right) <= 4 && m_pGrid->OnSideHeadingResizeAllowed();
    m_bHeightEdge = !m_bWidthEdge && s.m_nSizing > 0 && std::abs(point.y - client.bottom) <= 4
                 && m_pGrid->OnTopHeadingResizeAllowed();
}

BOOL CSheetCornerButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    const CSheetGridState& s = *m_pGrid->GetState();
    SetCursor(m_bWidthEdge ? s.m_hSizeWE : m_bHeightEdge ? s.m_hSizeNS : s.m_hArrow);
    return TRUE;
}

void CSheetCornerButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    CRect client = Client();
    m_bDragging = m_bWidthEdge || m_bHeightEdge;
    // Capture keeps the moves coming when the pointer leaves this window, as it does when a
    // heading is dragged larger.
    if (m_bDragging)
        SetCapture();
    m_pGrid->OnCornerLButton(1, &client, point, m_bDragging);
}

void CSheetCornerButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    CRect client = Client();
    // Kept because m_bDragging is cleared before the grid is told of the release.
    const BOOL sizing = m_bDragging;
    if (m_bDragging) {
        m_bDragging = FALSE;
        ReleaseCapture();
        CSheetGridState& s = *m_pGrid->GetState();
        m_bWidthEdge ? m_pGrid->OnSideHeadingResized(&s.m_nSideHeadingWidth) : m_pGrid->OnTopHeadingResized(&s.m_nTopHeadingHeight);
    }
    m_pGrid->OnCornerLButton(0, &client, point, sizing);
}

void CSheetCornerButton::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CRect client = Client();
    m_pGrid->OnCornerDoubleClick(&client, point, 0);
}

void CSheetCornerButton::OnRButtonDown(UINT nFlags, CPoint point)
{
    CRect client = Client();
    m_pGrid->OnCornerRButton(1, &client, point, 0);
    // The menu gets screen coordinates, while the notification above gets client coordinates.
    CPoint screen = point;
    ClientToScreen(&screen);
    m_pGrid->ShowPopupMenu(-1, -1, screen, SG_SECTION_CORNER);
}

void CSheetCornerButton::OnRButtonUp(UINT nFlags, CPoint point)
{
    CRect client = Client();
    m_pGrid->OnCornerRButton(0, &client, point, 0);
}

int CSheetCornerButton::HelpHitTest(CPoint) const { return m_pGrid->OnGetHelpContext(-1, -1, SG_SECTION_CORNER); }
