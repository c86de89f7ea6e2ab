#include "platform/ui/ControlBar.h"

#include <QWidget>

#include "platform/ui/FrameWnd.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)


LRESULT CControlBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_IDLEUPDATECMDUI) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(m_hWnd ? m_hWnd->window() : nullptr)))
            OnUpdateCmdUI(frame, static_cast<BOOL>(wParam));
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
