#pragma once
// CDateTimeCtrl: a date (or time) picker.
#include "platform/base/Time.h"
#include "platform/ui/Wnd.h"

constexpr DWORD GDT_VALID = 0;
constexpr DWORD GDT_NONE = 1;

class CDateTimeCtrl : public CWnd {
    DECLARE_DYNAMIC(CDateTimeCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The shown date and time; GDT_VALID (0) on success.
    DWORD GetTime(CTime& timeDest) const;
    BOOL SetTime(const CTime* pTimeNew);
    // The display format ("dd/MM/yyyy": d day, M month, y year, H hour, m minute, s second).
    BOOL SetFormat(LPCTSTR pstrFormat);
};
