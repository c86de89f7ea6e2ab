/*
 * Keeps its own copy of the text, measures it and moves the window to fit. Both a new text and
 * being shown lead to SizeToText, and painting wraps the kept copy with the same font and
 * word-break flags.
 */
#include "grid/SheetNoteWnd.h"

BEGIN_MESSAGE_MAP(CSheetNoteWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_WM_SHOWWINDOW()
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

namespace {
constexpr COLORREF kNoteBack = RGB(250, 255, 220);
}

CSheetNoteWnd::CSheetNoteWnd() = default;

int CSheetNoteWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    m_brush.CreateSolidBrush(kNoteBack);
    m_font.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    SetFont(&m_font, FALSE);
    return 0;
}

BOOL CSheetNoteWnd::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillRect(&client, &m_brush);
    return TRUE;
}

HBRUSH CSheetNoteWnd::CtlColor(CDC* pDC, UINT nCtlColor)
{
    pDC->SetBkColor(kNoteBack);
    return &m_brush;
}

LRESULT CSheetNoteWnd::OnSetText(WPARAM wParam, LPARAM lParam)
{
    // A null text counts as empty.
    m_text = reinterpret_cast<LPCTSTR>(lParam) ? reinterpret_cast<LPCTSTR>(lParam) : "";
    const LRESULT result = DefWindowProc(WM_SETTEXT, wParam, lParam);
    SizeToText();
    return result;
}

void CSheetNoteWnd::OnShowWindow(BOOL bShow, UINT nStatus)
{
    if (bShow)
        SizeToText();
}

void CSheetNoteWnd::SizeToText()
{
    if (!m_hWnd)
        return;
    // The client width so far is the wrapping width; DT_CALCRECT then changes only the rectangle
    // and draws nothing.
    CRect rect;
    GetClientRect(&rect);
    {
        CClientDC dc(this);
        dc.SelectObject(&m_font);
        dc.DrawText(m_text + " ", &rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    }
    CRect placed;
    GetWindowRect(&placed);
    if (CWnd* parent = GetParent()) {
        // MoveWindow takes parent coordinates for a child window, so the screen rectangle is
        // converted first.
        parent->ScreenToClient(&placed);
        parent->ValidateRect(CRect(placed.left, placed.top, placed.left + rect.Width() + 12, placed.top + rect.Height() + 12));
    }
    MoveWindow(placed.left, placed.top, rect.Width() + 12, rect.Height() + 12);
    Invalidate();
}

void CSheetNoteWnd::OnPaint()
{
    CPaintDC dc(this);
    OnEraseBkgnd(&dc);
    dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    CRect client;
    GetClientRect(&client);
    // These offsets lie inside the 12 pixels that SizeToText adds to width and height.
    client.left += 4;
    client.top += 6;
    dc.DrawText(m_text, &client, DT_WORDBREAK | DT_NOPREFIX);
}
