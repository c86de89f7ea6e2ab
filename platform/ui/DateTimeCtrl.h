#pragma once
// CDateTimeCtrl: a date (or time) picker.
#include "platform/ui/Wnd.h"

class CTime;

class CDateTimeCtrl : public CWnd {
    DECLARE_DYNAMIC(CDateTimeCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    DWORD GetTime(CTime& timeDest) const;
    BOOL SetTime(const CTime* pTimeNew);
};
