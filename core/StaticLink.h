#pragma once
// CStaticLink: a static text that behaves as a hyperlink. It draws itself underlined in the link
// colour (purple once visited) and opens its target through the shell when clicked.
#include "platform/gdi/Afxgdi.h"
#include "platform/ui/Afxwin.h"

class CStaticLink : public CStatic {
    DECLARE_DYNAMIC(CStaticLink)
public:
    CStaticLink() = default;

    CString m_link;  // the target; empty: the window text is the target
    CFont m_font;    // the underlined font, made on the first paint
    COLORREF m_colorUnvisited = 0xFF0000;
    COLORREF m_colorVisited = 0x800080;
    BOOL m_bVisited = FALSE;

protected:
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    void OnClicked();

    DECLARE_MESSAGE_MAP()
};
