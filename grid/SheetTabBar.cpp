/*
 * Lays out, paints and scrolls a row of slanted tabs beside two scroll buttons, and lets the bar's
 * right edge be dragged to resize it. Painting, hit testing and clicks all place the first tab at
 * the button width less the scroll offset and add up tab widths from there, so a change to one
 * must be made in all. OnSize derives the scroll limit from the tab widths. The bar's window must
 * exist before tabs are added, as measuring needs its DC.
 */
#include "grid/SheetTabBar.h"

#include <algorithm>
#include <cstring>

#include "grid/SheetGrid.h"

BEGIN_MESSAGE_MAP(CSheetTabBar, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONDOWN()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CSheetTabBar::CSheetTabBar(CSheetGrid* pGrid) : m_nButtonWidth(2 * GetSystemMetrics(SM_CXHSCROLL)), m_pGrid(pGrid)
{
    LOGFONT font;
    font.lfHeight = 14;
    font.lfWeight = FW_MEDIUM;
    font.lfCharSet = ANSI_CHARSET;
    std::strcpy(font.lfFaceName, "Arial");
    m_font.CreateFontIndirect(&font);
}

int CSheetTabBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The two scroll buttons: a scroll bar as wide as its arrows.
    m_buttons.Create(SBS_HORZ | WS_CHILD | WS_VISIBLE, CRect(0, 1, m_nButtonWidth, 1 + GetSystemMetrics(SM_CYHSCROLL)), this, 100);
    // The position stays in the middle of the range, so both arrows remain usable; the real offset
    // is m_nScrollOffset.
    m_buttons.SetScrollRange(0, 2);
    m_buttons.SetScrollPos(1);
    return 0;
}

void CSheetTabBar::OnSize(UINT nType, int cx, int cy)
{
    if (m_buttons.m_hWnd)
        m_buttons.MoveWindow(0, 1, m_nButtonWidth, std::max(cy - 1, 0));
    if (m_nTabCount == 0)
        return;
    int sum = 0;
    for (int i = 0; i < m_nTabCount; ++i)
        sum += m_tabs[i].width;
    // With tabs of 500 in total, buttons of 34 and a bar of 400, over is 134 and the limit 154.
    // The extra 20 pixels leave room for the last tab's slant and the raised edge.
    const int over = sum + m_nButtonWidth - cx;
    m_nScrollLimit = over > 0 ? over + 20 : 0;
}

void CSheetTabBar::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // Steps of 5 pixels stay between 0 and the limit; other scroll codes change nothing and skip
    // the repaint.
    if (nSBCode == SB_LINELEFT && m_nScrollOffset > 0)
        m_nScrollOffset = std::max(m_nScrollOffset - 5, 0);
    else if (nSBCode == SB_LINERIGHT && m_nScrollOffset < m_nScrollLimit - 5)
        m_nScrollOffset += 5;
    else
        return;
    RepaintNow();
}

void CSheetTabBar::RepaintNow()
{
    Invalidate();
    UpdateWindow();
}

void CSheetTabBar::ResizeTo(int width)
{
    m_pGrid->GetState()->m_nTabBarWidth = std::max(width, 40);
    m_pGrid->UpdateLayout();
}

int CSheetTabBar::TabAt(CPoint point) const
{
    int left = m_nButtonWidth - m_nScrollOffset;
    for (int i = 0; i < m_nTabCount; ++i) {
        const int right = left + m_tabs[i].width;
        // Only x counts. Neighbours share a few pixels and the left one wins: with tabs of 50
        // starting at 34, x = 85 is still tab 0.
        if (point.x >= left && point.x <= right + 2)
            return i;
        left = right;
    }
    return -1;
}

void CSheetTabBar::OnPaint()
{
    // Created even when painting is off, since it validates the update region; otherwise WM_PAINT
    // would keep coming.
    CPaintDC dc(this);
    if (m_pGrid->GetState()->m_bPainting)
        PaintTabs(&dc);
}

void CSheetTabBar::DrawTab(CDC* pDC, const SheetTab& tab, int left, bool selected)
{
    CRect client;
    GetClientRect(&client);
    const int right = left + tab.width, top = client.top, bottom = client.bottom - 1;
    // Wide at the top, narrow at the bottom: a tab of 60 at 34 spans 34 to 103 above and 41 to 96
    // below, so it overlaps the next tab, which starts at 94.
    const POINT corners[4] = {{left, top}, {left + 7, bottom}, {right + 2, bottom}, {right + 9, top}};
    CBrush fill(selected ? tab.selectedBack : tab.back);
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush* oldBrush = pDC->SelectObject(&fill);
    CPen* oldPen = pDC->SelectObject(&black);
    pDC->Polygon(corners, 4);
    if (selected) {
        // Redraws the top outline in the fill colour, so the selected tab has no line along its
        // top.
        CPen joined(PS_SOLID, 1, tab.selectedBack);
        pDC->SelectObject(&joined);
        pDC->MoveTo(left + 1, top);
        pDC->LineTo(right + 9, top);
        // The joined pen is destroyed at the end of this block and must not still be selected
        // then.
        pDC->SelectObject(&black);
    }
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(selected ? tab.selectedText : tab.text);
    pDC->TextOut(left + 10, top + 1, tab.name);
}

void CSheetTabBar::PaintTabs(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    CFont* oldFont = pDC->SelectObject(&m_font);
    const int start = m_nButtonWidth - m_nScrollOffset;
    int left = start, selectedLeft = start;
    for (int i = 0; i < m_nTabCount; ++i) {
        // The selected tab is drawn after the others, so its slants lie over both neighbours.
        if (i == m_nSelected)
            selectedLeft = left;
        else
            DrawTab(pDC, m_tabs[i], left, false);
        left += m_tabs[i].width;
    }
    if (m_nSelected >= 0 && m_nSelected < m_nTabCount)
        DrawTab(pDC, m_tabs[m_nSelected], selectedLeft, true);
    // The raised edge at the right end.
    const COLORREF edge[6] = {RGB(0, 0, 0), GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNFACE),
                              GetSysColor(COLOR_BTNFACE), RGB(255, 255, 255), GetSysColor(COLOR_BTNFACE)};
    // Drawn from the right edge inwards and after the tabs, to cover those that run past the end.
    for (int i = 0; i < 6; ++i)
        pDC->FillSolidRect(client.right - 1 - i, client.top, 1, client.Height(), edge[i]);
    pDC->FillSolidRect(0, client.top, m_nButtonWidth + 1, 1, RGB(0, 0, 0));
    pDC->SelectObject(oldFont);
}

void CSheetTabBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The flag comes from the last mouse move. Capture keeps the drag going when the pointer
    // leaves the bar.
    if (m_bSizingEdge) {
        m_bDragging = TRUE;
        SetCapture();
        return;
    }
    const int tab = TabAt(point);
    if (tab < 0)
        return;
    m_nSelected = tab;
    // The chosen tab is scrolled into view.
    int left = m_nButtonWidth - m_nScrollOffset;
    for (int i = 0; i < tab; ++i)
        left += m_tabs[i].width;
    const int right = left + m_tabs[tab].width;
    CRect client;
    GetClientRect(&client);
    // Leaves 5 pixels after the buttons: with buttons of 34, offset 50 and the tab at 10, the
    // offset becomes 21 and the tab moves to 39.
    if (left - m_nButtonWidth < 5)
        m_nScrollOffset = std::max(m_nScrollOffset - (m_nButtonWidth + 5 - left), 0);
    else if (right + 19 > client.right)
        m_nScrollOffset = std::min(m_nScrollOffset + right + 19 - client.right, m_nScrollLimit);
    // The new selection is on screen before the grid is told of it.
    RepaintNow();
    m_pGrid->OnSheetTabClicked(m_tabs[tab].id);
}

void CSheetTabBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bDragging) {
        ResizeTo(point.x);
        return;
    }
    CRect client;
    GetClientRect(&client);
    // The last six pixels, the same ones PaintTabs covers with the raised edge.
    m_bSizingEdge = point.x > client.right - 7;
}

void CSheetTabBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_bDragging)
        return;
    m_bDragging = FALSE;
    ReleaseCapture();
}

void CSheetTabBar::OnRButtonDown(UINT nFlags, CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    m_pGrid->ShowPopupMenu(TabAt(point), 0, screen, SG_SECTION_TABBAR);
}

BOOL CSheetTabBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    const CSheetGridState& s = *m_pGrid->GetState();
    // Returning TRUE below keeps default handling from replacing this cursor.
    SetCursor(m_bSizingEdge || m_bDragging ? s.m_hSizeWE : s.m_hArrow);
    return TRUE;
}

int CSheetTabBar::MeasureTab(const CString& text)
{
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_font);
    // The 10 pixels match the indent at which DrawTab starts the text.
    const int width = dc.GetTextExtent(text).cx + 10;
    dc.SelectObject(old);
    return width;
}

int CSheetTabBar::AddTab(const CString& text, int id)
{
    if (m_nTabCount >= 64)
        return 1;
    SheetTab& tab = m_tabs[m_nTabCount];
    tab.name = text;
    tab.id = id;
    tab.width = MeasureTab(text);
    tab.text = GetSysColor(COLOR_WINDOWTEXT);
    tab.back = GetSysColor(COLOR_BTNFACE);
    tab.selectedText = RGB(0, 0, 0);
    tab.selectedBack = RGB(255, 255, 255);
    ++m_nTabCount;
    CRect client;
    GetClientRect(&client);
    // The client size is unchanged, but the scroll limit must take in the new tab.
    OnSize(0, client.Width(), client.Height());
    return 0;
}

int CSheetTabBar::SelectTab(int id)
{
    // Becomes the offset that puts the tab 5 pixels after the buttons: behind two tabs of 60 it is
    // 115.
    int p = -5;
    for (int i = 0; i < m_nTabCount; ++i) {
        if (m_tabs[i].id != id) {
            p += m_tabs[i].width;
            continue;
        }
        m_nSelected = i;
        p = std::max(p, 0);
        CRect client;
        GetClientRect(&client);
        if (p < m_nScrollOffset)
            m_nScrollOffset = p;
        else if (p > m_nScrollOffset + client.Width() - (2 * m_tabs[i].width + 10))
            m_nScrollOffset = p + 2 * m_tabs[i].width + 10 - client.Width();
        // Unlike a click, this does not notify the grid. The first tab with the id wins.
        m_nScrollOffset = std::min(m_nScrollOffset, m_nScrollLimit);
        RepaintNow();
        return 0;
    }
    return 1;
}
