/*
 * Takes a bar off the frame that is its top-level window when destroyed.
 */
#include "platform/ui/ControlBar.h"

#include <QWidget>

#include "platform/ui/FrameWnd.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::~CControlBar()
{
    if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(m_hWnd ? m_hWnd->window() : nullptr)))
        frame->RemoveControlBar(this);
}
