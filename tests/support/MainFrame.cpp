/*
 * Opens and closes the main frame for tests, with the exit question answered by a driver.
 */
#include "tests/support/MainFrame.h"

#include "core/Resource.h"
#include "platform/testing/UiDriver.h"

namespace tav::test {
bool OpenMainFrame(CFitTestApp& app, CMainFrame* frame)
{
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) return false;
    app.m_pMainWnd = frame;
    return true;
}

void CloseMainFrame(CMainFrame* frame, int answer)
{
    tav::testing::UiDriver driver;
    // The answer is set before WM_CLOSE is sent, because SendMessage returns only after handling
    // it.
    driver.OnMessage("Exit Tavolen Application?", answer);
    frame->SendMessage(WM_CLOSE);
    tav::ui::PumpPendingEvents();
}
}  // namespace tav::test
