/*
 * Maximizes the MDI child at every WM_SHOWWINDOW, after the base class has handled the message.
 */
#include "tools/delvane/ChildFrame.h"

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

void CChildFrame::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CMDIChildWnd::OnShowWindow(bShow, nStatus);
    MDIMaximize();
}
