#pragma once
// CClientDC: the device context of a window's client area outside its paint handler. The toolkit
// lets windows draw only while they are painted, so this DC measures text and answers device caps
// but draws nothing: windows draw in OnPaint and ask for it with Invalidate/UpdateWindow.
#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {}

    HWND m_hWnd;
};
