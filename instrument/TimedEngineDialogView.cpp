/*
 * Binds an engine's timer and message boxes to one dialog, with the same timer identifier to start
 * and stop.
 */
#include "instrument/TimedEngineDialogView.h"

void CTimedEngineDialogView::StartTimerEvery(UINT nMilliseconds)
{
    if (m_dialog.m_hWnd)
        m_dialog.SetTimer(kTimer, nMilliseconds);
}

void CTimedEngineDialogView::StopTimer() { m_dialog.KillTimer(kTimer); }

int CTimedEngineDialogView::ShowMessage(LPCTSTR text, LPCTSTR caption, UINT type)
{
    return m_dialog.MessageBox(text, caption, type);
}
