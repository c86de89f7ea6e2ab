/*
 * A progress control that keeps its own range, position, step, colours and label, and answers the
 * matching window messages from those fields. Position changes by delta or step are sent on as
 * PBM_SETPOS, so OnSetPos alone stores the position and decides whether to redraw. OnPaint splits
 * the client area into a filled and an empty part with FilledLength, and DrawLabel then writes the
 * text across both.
 */
#include "core/LabelledProgressBar.h"

#include <cstring>

#include "core/OffscreenDC.h"

BEGIN_MESSAGE_MAP(CLabelledProgressBar, CProgressCtrl)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_GETTEXT, OnGetText)
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_MESSAGE(PBM_SETRANGE, OnSetRange)
    ON_MESSAGE(PBM_SETRANGE32, OnSetRange32)
    ON_MESSAGE(PBM_GETRANGE, OnGetRange)
    ON_MESSAGE(PBM_GETPOS, OnGetPos)
    ON_MESSAGE(PBM_SETPOS, OnSetPos)
    ON_MESSAGE(PBM_DELTAPOS, OnDeltaPos)
    ON_MESSAGE(PBM_STEPIT, OnStepIt)
    ON_MESSAGE(PBM_SETSTEP, OnSetStep)
    ON_MESSAGE(PBM_SETBARCOLOR, OnSetBarColor)
    ON_MESSAGE(PBM_SETBKCOLOR, OnSetBkColor)
    ON_MESSAGE(WM_SETTEXTCOLOR, OnSetTextColor)
    ON_MESSAGE(WM_SHOWTEXT, OnShowText)
END_MESSAGE_MAP()

LRESULT CLabelledProgressBar::OnSetText(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CProgressCtrl::DefWindowProc(WM_SETTEXT, wParam, lParam);
    const CString text = reinterpret_cast<LPCTSTR>(lParam);
    // This copy is what OnGetText returns and DrawLabel draws; setting the same text again causes
    // no repaint.
    if (text != m_strText) {
        m_strText = text;
        Invalidate();
    }
    return result;
}

// The buffer's size counts its terminating null, which is always written.
LRESULT CLabelledProgressBar::OnGetText(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 0 || !lParam)
        return 0;
    // A buffer of 5 receives "Test" from "Testing" and the result is 4. The check for 0 above
    // keeps the subtraction from wrapping round.
    const auto count = std::min(static_cast<size_t>(wParam) - 1, static_cast<size_t>(m_strText.GetLength()));
    auto* buffer = reinterpret_cast<char*>(lParam);
    std::memcpy(buffer, m_strText.c_str(), count);
    buffer[count] = '\0';
    return static_cast<LRESULT>(count);
}

void CLabelledProgressBar::OnSize(UINT nType, int cx, int cy)
{
    Default();
    // Marks the drawn width as unknown, so the next position redraws even if its width equals the
    // one before the resize.
    m_nBarWidth = -1;
}

int CLabelledProgressBar::FilledLength(int length) const
{
    if (m_nMax <= m_nMin)
        return 0;
    // Range 0 to 200, position 50 and length 300 give 0.25 * 300 = 75. Dividing as double keeps
    // the fraction that integer division would drop. The result lies within the length as long as
    // the position lies within the range.
    return static_cast<int>(static_cast<double>(m_nPos - m_nMin) / (m_nMax - m_nMin) * length);
}

LRESULT CLabelledProgressBar::OnSetRange(WPARAM wParam, LPARAM lParam)
{
    // Both limits are packed into one value as 16-bit words, so they reach 65535 at most; larger
    // ones need PBM_SETRANGE32.
    m_nMin = LOWORD(static_cast<UINT_PTR>(lParam));
    m_nMax = HIWORD(static_cast<UINT_PTR>(lParam));
    return m_nMax;
}

LRESULT CLabelledProgressBar::OnSetRange32(WPARAM wParam, LPARAM lParam)
{
    m_nMin = static_cast<int>(wParam);
    m_nMax = static_cast<int>(lParam);
    return m_nMax;
}

LRESULT CLabelledProgressBar::OnGetRange(WPARAM wParam, LPARAM lParam)
{
    if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) {
        range->iLow = m_nMin;
        range->iHigh = m_nMax;
    }
    // The structure is optional; the result alone gives the minimum for a nonzero wParam,
    // otherwise the maximum.
    return wParam ? m_nMin : m_nMax;
}

// Redraws at once, but only when the filled width changes.
LRESULT CLabelledProgressBar::OnSetPos(WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd)
        return -1;
    const int previous = m_nPos;
    m_nPos = static_cast<int>(wParam);
    CRect client;
    GetClientRect(&client);
    const int width = FilledLength(client.Width());
    // With a range of 0 to 1000 on 200 pixels, five positions share a pixel, so most single steps
    // draw nothing.
    if (width != m_nBarWidth) {
        m_nBarWidth = width;
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    return previous;
}

LRESULT CLabelledProgressBar::OnDeltaPos(WPARAM wParam, LPARAM lParam)
{
    // The cast back to int lets a negative delta move the bar backwards.
    return SendMessage(PBM_SETPOS, static_cast<WPARAM>(m_nPos + static_cast<int>(wParam)));
}

LRESULT CLabelledProgressBar::OnStepIt(WPARAM wParam, LPARAM lParam)
{
    return SendMessage(PBM_SETPOS, static_cast<WPARAM>(m_nPos + m_nStepSize));
}

LRESULT CLabelledProgressBar::OnSetStep(WPARAM wParam, LPARAM lParam)
{
    return std::exchange(m_nStepSize, static_cast<int>(wParam));
}

LRESULT CLabelledProgressBar::ReplaceColour(COLORREF& colour, LPARAM lParam)
{
    const COLORREF previous = std::exchange(colour, static_cast<COLORREF>(lParam));
    Invalidate();
    return previous;
}

LRESULT CLabelledProgressBar::OnSetBarColor(WPARAM wParam, LPARAM lParam) { return ReplaceColour(m_crBarClr, lParam); }
LRESULT CLabelledProgressBar::OnSetBkColor(WPARAM wParam, LPARAM lParam) { return ReplaceColour(m_crBgClr, lParam); }
LRESULT CLabelledProgressBar::OnSetTextColor(WPARAM wParam, LPARAM lParam) { return ReplaceColour(m_crText, lParam); }

LRESULT CLabelledProgressBar::OnShowText(WPARAM wParam, LPARAM lParam)
{
    const BOOL show = static_cast<BOOL>(wParam);
    if (show != m_bShowText) {
        m_bShowText = show;
        Invalidate();
    }
    return 0;
}

void CLabelledProgressBar::OnPaint()
{
    // Must be constructed even when nothing is drawn: it validates the update region, without
    // which WM_PAINT would keep coming.
    CPaintDC paintDC(this);
    if (m_nMin >= m_nMax)
        return;
    const COLORREF bar = m_crBarClr == kDefaultColour ? GetSysColor(COLOR_HIGHLIGHT) : m_crBarClr;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    COffscreenDC dc(&paintDC, paintDC.m_ps.rcPaint);
    if (CWnd* parent = GetParent(); parent && parent->GetFont())
        dc->SelectObject(parent->GetFont());

    CRect client;
    GetClientRect(&client);
    CRect filled = client, empty = client;
    if (GetStyle() & PBS_VERTICAL) {
        // A vertical bar grows upwards: height 100 with 30 filled puts the filled part at 70 to
        // 100 and the empty part at 0 to 70.
        filled.top = filled.bottom - FilledLength(client.Height());
        empty.bottom = filled.top;
    } else {
        filled.right = filled.left + FilledLength(client.Width());
        empty.left = filled.right;
    }
    dc->FillSolidRect(&filled, bar);
    dc->FillSolidRect(&empty, face);
    if (m_bShowText && !(GetStyle() & PBS_VERTICAL))
        DrawLabel(dc, client, filled, empty, bar, face);
}

void CLabelledProgressBar::DrawLabel(CDC* pDC, const CRect& client, const CRect& filled, const CRect& empty,
                                     COLORREF bar, COLORREF face)
{
    LOGFONT logFont;
    GetFont()->GetLogFont(&logFont);
    logFont.lfHeight = 12;
    logFont.lfWeight = FW_BOLD;
    CFont bold;
    bold.CreateFontIndirect(&logFont);
    CFont* oldFont = pDC->SelectObject(&bold);
    pDC->SetBkMode(TRANSPARENT);
    // The label is drawn once for each part in a contrasting colour, so a letter lying across the
    // bar's edge changes colour there. A text colour that was set explicitly serves for both.
    const struct {
        const CRect& part;
        COLORREF colour;
    } parts[] = {{filled, m_crText == kDefaultColour ? face : m_crText},
                 {empty, m_crText == kDefaultColour ? bar : m_crText}};
    for (const auto& p : parts) {
        // Clip regions only shrink by intersection, so without the restore the second part would
        // be clipped to nothing.
        pDC->SaveDC();
        pDC->IntersectClipRect(&p.part);
        pDC->SetTextColor(p.colour);
        // Both passes centre the text in the whole client area; centring in each part would pull
        // the halves apart.
        CRect area = client;
        pDC->DrawText(m_strText, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        pDC->RestoreDC(-1);
    }
    // The bold font must be out of the DC before its destructor deletes it.
    pDC->SelectObject(oldFont);
}
