/*
 * Declares a window class whose range, position and step calls are sent as messages to the
 * control; SetRange widens its 16-bit bounds and takes the same path as SetRange32.
 */
#pragma once
// CProgressCtrl: a progress bar with a 32-bit range.
#include "platform/ui/Wnd.h"

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }
    void SetRange32(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper) const;
    int GetPos() const;
    int SetPos(int nPos);
    int OffsetPos(int nPos);
    int SetStep(int nStep);
    int StepIt();

private:
    int m_nStep = 10;
};
