#pragma once
// CProgressCtrl: a progress bar with a 32-bit range. Its operations travel as PBM_ messages, so a
// subclassing window object can keep its own range and position.
#include "platform/ui/Wnd.h"

struct PBRANGE {
    int iLow = 0;
    int iHigh = 0;
};

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }
    void SetRange32(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper);
    int GetPos();
    int SetPos(int nPos);
    int OffsetPos(int nPos);
    int SetStep(int nStep);
    int StepIt();

    // The common control's own handling of the PBM_ messages.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
