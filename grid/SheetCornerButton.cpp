#include "grid/SheetCornerButton.h"

#include "grid/SheetGrid.h"

BEGIN_MESSAGE_MAP(CSheetCornerButton, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

void CSheetCornerButton::OnPaint()
{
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

void CSheetCornerButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    CRect client = Client();
    m_pGrid->OnCornerLButton(1, &client, point, 0);
}

void CSheetCornerButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    CRect client = Client();
    m_pGrid->OnCornerLButton(0, &client, point, 0);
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
    CPoint screen = point;
    ClientToScreen(&screen);
    m_pGrid->ShowPopupMenu(-1, -1, screen, SG_SECTION_CORNER);
}

void CSheetCornerButton::OnRButtonUp(UINT nFlags, CPoint point)
{
    CRect client = Client();
    m_pGrid->OnCornerRButton(0, &client, point, 0);
}
