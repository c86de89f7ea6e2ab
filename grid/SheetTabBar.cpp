#include "grid/SheetTabBar.h"

#include <cstring>

#include "grid/SheetGrid.h"

BEGIN_MESSAGE_MAP(CSheetTabBar, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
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

void CSheetTabBar::OnPaint()
{
    CPaintDC dc(this);
    if (m_pGrid->GetState()->m_bPainting)
        PaintTabs(&dc);
}

void CSheetTabBar::DrawTab(CDC* pDC, const SheetTab& tab, int left, bool selected)
{
    CRect client;
    GetClientRect(&client);
    const int right = left + tab.width, top = client.top, bottom = client.bottom - 1;
    const POINT corners[4] = {{left, top}, {left + 7, bottom}, {right + 2, bottom}, {right + 9, top}};
    CBrush fill(selected ? tab.selectedBack : tab.back);
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush* oldBrush = pDC->SelectObject(&fill);
    CPen* oldPen = pDC->SelectObject(&black);
    pDC->Polygon(corners, 4);
    if (selected) {
        CPen joined(PS_SOLID, 1, tab.selectedBack);
        pDC->SelectObject(&joined);
        pDC->MoveTo(left + 1, top);
        pDC->LineTo(right + 9, top);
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
    for (int i = 0; i < 6; ++i)
        pDC->FillSolidRect(client.right - 1 - i, client.top, 1, client.Height(), edge[i]);
    pDC->FillSolidRect(0, client.top, m_nButtonWidth + 1, 1, RGB(0, 0, 0));
    pDC->SelectObject(oldFont);
}

void CSheetTabBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    int left = m_nButtonWidth - m_nScrollOffset;
    for (int i = 0; i < m_nTabCount; ++i) {
        const int right = left + m_tabs[i].width;
        if (point.x >= left && point.x <= right + 2) {
            m_nSelected = i;
            Invalidate();
            m_pGrid->OnSheetTabClicked(m_tabs[i].id);
            return;
        }
        left = right;
    }
}
