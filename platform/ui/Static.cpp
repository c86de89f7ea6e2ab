/*
 * Creates a static text control by passing the LText class to the shared control factory.
 */
#include "platform/ui/Static.h"

#include "platform/ui/ControlFactory.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return tav::ui::CreateControl(*this, DlgCtl::LText, lpszText, dwStyle, rect, pParentWnd, nID);
}
