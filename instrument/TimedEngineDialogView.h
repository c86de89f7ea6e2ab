#pragma once
// CTimedEngineDialogView: the part of a timed engine's view that every dialog showing such an engine
// gives alike: the engine's timer on the dialog's window, and message boxes owned by the dialog.
#include "instrument/TimedEngineView.h"
#include "platform/ui/Afxwin.h"

class CTimedEngineDialogView : public virtual CTimedEngineView {
public:
    static constexpr UINT kTimer = 1;
    static constexpr UINT kOneSecond = 1000;

    explicit CTimedEngineDialogView(CWnd* pDialog) : m_dialog(*pDialog) {}

    void StopTimer() override;
    int ShowMessage(LPCTSTR text, LPCTSTR caption, UINT type) override;

protected:
    // The timer ticks every period while the dialog has a window; a dialog without one has no timer.
    void StartTimerEvery(UINT nMilliseconds);

private:
    CWnd& m_dialog;
};
