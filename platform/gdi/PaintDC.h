#pragma once
// CPaintDC: the device context of a window's paint handler (OnPaint). It draws on the window.
#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"

struct PAINTSTRUCT {
    BOOL fErase = TRUE;
    RECT rcPaint{};
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);

    PAINTSTRUCT m_ps;
    HWND m_hWnd;
};
