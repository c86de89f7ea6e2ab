#pragma once
// CPaintDC: the device context of a window's paint handler (OnPaint). It draws on the window (into
// the backing image of a plain window); m_ps.rcPaint is the area being painted.
#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"

struct PAINTSTRUCT {
    BOOL fErase = TRUE;
    RECT rcPaint{};
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps;
    HWND m_hWnd;
};
