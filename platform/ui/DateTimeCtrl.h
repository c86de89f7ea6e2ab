#pragma once
// CDateTimeCtrl: a date (or time) picker.
#include "platform/ui/Wnd.h"

class CDateTimeCtrl : public CWnd {
    DECLARE_DYNAMIC(CDateTimeCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // GetTime / SetTime with CTime follow with the time type of the base layer.
};
