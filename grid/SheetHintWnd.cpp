/*
 * Pops up a line of text near a point of the grid. The thumb tip creates the window on first use,
 * stores the text, converts the bar and the pointer to the grid's client coordinates and leaves
 * the rest to ShowAt, which measures, clamps, moves and repaints. ShowAt does nothing until the
 * window exists, and painting also depends on a flag in the grid's state.
 */
#include "grid/SheetHintWnd.h"

#include <algorithm>

#include "grid/SheetGrid.h"

BEGIN_MESSAGE_MAP(CSheetHintWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CSheetHintWnd::CreateHint(CSheetGrid* pGrid, CBrush* pBackBrush)
{
    m_pGrid = pGrid;
    LOGBRUSH brush{};
    m_classBack = pBackBrush && pBackBrush->GetLogBrush(&brush) ? brush.lbColor : GetSysColor(COLOR_INFOBK);
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "HintWnd", "", WS_POPUP | WS_BORDER, CRect(0, 0, 1, 1), pGrid, 0))
        return FALSE;
    // Creation resets the colours and the flags, so a caller's own values must be set after it.
    m_textColor = RGB(0, 0, 0);
    m_backColor = RGB(255, 255, 224);
    m_nFlags = 1;
    CClientDC dc(this);
    m_nLineHeight = dc.GetTextExtent("X").cy;
    return TRUE;
}

void CSheetHintWnd::SetHintText(const CString& text, BOOL bRepaint)
{
    m_text = text;
    if (bRepaint && m_hWnd)
        Invalidate();
}

void CSheetHintWnd::ShowAt(int x, int y, int minWidth)
{
    if (!m_hWnd)
        return;
    int width = minWidth;
    {
        CClientDC dc(this);
        if (m_pFont)
            dc.SelectObject(m_pFont);
        width = std::max(minWidth, static_cast<int>(dc.GetTextExtent(m_text).cx) + 4);
    }
    // With x = 100 and a width of 50 the left edge is 75 when centred, 50 when right-aligned and
    // 100 otherwise; centring wins if both flags are set.
    const int left = m_nFlags & HINT_CENTRE_X ? x - width / 2 : m_nFlags & HINT_RIGHT_AT_X ? x - width : x;
    const int top = m_nFlags & HINT_CENTRE_Y ? y - m_nLineHeight / 2 : m_nFlags & HINT_BOTTOM_AT_Y ? y - m_nLineHeight : y;
    CRect rect(left, top, left + width, top + m_nLineHeight);
    CRect client;
    m_pGrid->GetClientRect(&client);
    rect.OffsetRect(std::max(client.left - rect.left, 0), std::max(client.top - rect.top, 0));
    // Done after the push right and down, so the right and bottom edges win when the hint is
    // larger than the client area. In a client 200 wide, a hint from 180 to 240 moves by -40 to
    // 140..200.
    rect.OffsetRect(std::min(client.right - rect.right, 0), std::min(client.bottom - rect.bottom, 0));
    m_pGrid->ClientToScreen(&rect);
    ShowWindow(SW_HIDE);
    MoveWindow(&rect);
    ShowWindow(SW_SHOWNOACTIVATE);
    Invalidate();
    UpdateWindow();
}

void CSheetHintWnd::ShowThumbTip(CSheetGrid* pGrid, CWnd* pBar, const CString& text, bool vertical)
{
    if (!m_hWnd && !CreateHint(pGrid))
        return;
    SetHintText(text, TRUE);
    m_nFlags = vertical ? HINT_RIGHT_AT_X | HINT_CENTRE_Y : HINT_CENTRE_X | HINT_BOTTOM_AT_Y;
    CRect bar;
    pBar->GetWindowRect(&bar);
    CPoint pointer;
    GetCursorPos(&pointer);
    pGrid->ScreenToClient(&bar);
    pGrid->ScreenToClient(&pointer);
    if (vertical)
        ShowAt(bar.left - 1, pointer.y, 40);
    else
        ShowAt(pointer.x, bar.top - 1, 20);
}

void CSheetHintWnd::HideHint()
{
    if (m_hWnd)
        ShowWindow(SW_HIDE);
}

void CSheetHintWnd::OnPaint()
{
    CPaintDC dc(this);
    // The paint DC is built before this test, so the update region is validated even when nothing
    // is drawn and WM_PAINT does not keep coming back.
    if (!m_pGrid || !m_pGrid->GetState()->m_bPainting)
        return;
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_classBack);
    if (m_pFont)
        dc.SelectObject(m_pFont);
    dc.SetTextColor(m_textColor);
    dc.SetBkColor(m_backColor);
    dc.SetBkMode(OPAQUE);
    CRect text = client;
    dc.DrawText(m_text, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The thin border of the window.
    CPen frame(PS_SOLID, 1, RGB(0, 0, 0));
    dc.SelectObject(&frame);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(&client);
}
