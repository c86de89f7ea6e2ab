#pragma once
// CTimedEngineView: what every engine that runs on a timer (the test runner, the daily checks, the
// real-time display) asks of the window that shows it. Each engine's view adds its own needs and
// extends this one virtually, so that a dialog gives this part once (CTimedEngineDialogView).
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CInstrumentControl;

class CTimedEngineView {
public:
    virtual ~CTimedEngineView() = default;
    virtual void StopTimer() = 0;
    // A message box owned by the view; a null caption is the application's title.
    virtual int ShowMessage(LPCTSTR text, LPCTSTR caption, UINT type) = 0;
    // A switch that the instrument did not confirm stops the engine's work: the box names the switch
    // and what stops. A lost connection the link has told once already: then nothing more is shown.
    void TellUnconfirmedSwitch(CInstrumentControl& instrument, const CString& failure, LPCTSTR stopped, LPCTSTR caption,
                               UINT type);
};
