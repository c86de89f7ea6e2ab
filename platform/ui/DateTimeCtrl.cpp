#include "platform/ui/DateTimeCtrl.h"

#include "platform/ui/ControlFactory.h"

IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return tav::ui::CreateControl(*this, DlgCtl::DateTimePicker, "", dwStyle, rect, pParentWnd, nID);
}
