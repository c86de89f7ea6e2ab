#pragma once
// CClientDC: the device context of a window's client area outside its paint handler. A plain window
// (CWnd::Create) keeps its pixels in a backing image: the DC draws there and the window shows the
// result when the DC goes. On other windows (the toolkit's own controls) it measures and draws nothing.
#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

    HWND m_hWnd;
};

// The same for the whole window; windows of the layer have no frame of their own to draw on.
using CWindowDC = CClientDC;
