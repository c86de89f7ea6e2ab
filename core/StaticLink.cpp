/*
 * Sets the link's look each time the control's colour request is reflected back to it, and opens
 * the target on a click; a successful opening switches the colour.
 */
#include "core/StaticLink.h"

#include "platform/base/Process.h"
#include "platform/base/Tick.h"

IMPLEMENT_DYNAMIC(CStaticLink, CStatic)

BEGIN_MESSAGE_MAP(CStaticLink, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
END_MESSAGE_MAP()

// Plain left, centred or right aligned text only: the link font and colour, no background.
HBRUSH CStaticLink::CtlColor(CDC* pDC, UINT nCtlColor)
{
    // A static control sends STN_CLICKED only with this style, so without it OnClicked would not
    // run.
    if (!(GetStyle() & SS_NOTIFY))
        ModifyStyle(0, SS_NOTIFY);
    if ((GetStyle() & 0xFF) > SS_RIGHT)
        return nullptr;
    // The font is derived from the control's own once and kept in a member, since it must outlast
    // this call while selected.
    if (!m_font.GetSafeHandle()) {
        LOGFONT logFont;
        if (CFont* font = GetFont(); font && font->GetLogFont(&logFont)) {
            logFont.lfUnderline = TRUE;
            m_font.CreateFontIndirect(&logFont);
        }
    }
    if (m_font.GetSafeHandle())
        pDC->SelectObject(&m_font);
    pDC->SetTextColor(m_bVisited ? m_colorVisited : m_colorUnvisited);
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void CStaticLink::OnClicked()
{
    // The window text is copied into m_link on the first click, so a later change of the text does
    // not change the target.
    if (m_link.IsEmpty())
        GetWindowText(m_link);
    const HINSTANCE result = ShellExecute(nullptr, "open", m_link, nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecute signals success by a value above 32; anything else is an error code.
    if (reinterpret_cast<UINT_PTR>(result) <= 32) {
        MessageBeep(0);
        return;
    }
    m_bVisited = TRUE;
    Invalidate();
}
