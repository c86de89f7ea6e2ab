#pragma once
// CTimedEngineView: what every engine that runs on a timer (the test runner, the daily checks, the
// real-time display) asks of the window that shows it. Each engine's view adds its own needs and
// extends this one virtually, so that a dialog gives this part once (CTimedEngineDialogView).
#include "platform/base/WinTypes.h"

class CTimedEngineView {
public:
    virtual ~CTimedEngineView() = default;
    virtual void StopTimer() = 0;
    // A message box owned by the view; a null caption is the application's title.
    virtual int ShowMessage(LPCTSTR text, LPCTSTR caption, UINT type) = 0;
};
