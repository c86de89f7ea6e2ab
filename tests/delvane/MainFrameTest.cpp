// The record editor's frame: its status bar and toolbar are the main program's kind.
#include <gtest/gtest.h>

#include "platform/base/Profile.h"
#include "tests/support/FrameBars.h"
#include "tests/support/TempFolder.h"
#include "tools/delvane/DelvaneApp.h"
#include "tools/delvane/DelvaneResources.h"
#include "tools/delvane/MainFrame.h"
#include "tools/delvane/Resource.h"

TEST(DelvaneMainFrame, StatusBarShowsTheLockKeysAndTheToolbarDocksAtAnySide)
{
    TempFolder folder;
    CWexlorApp app;
    app.m_strIniPath = (folder.Path() / "Tavolen.ini").c_str();
    RegisterDelvaneResources();
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_DELVANE_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    tav::test::ExpectLockPanesAndDockableToolbar(*frame, frame->m_wndToolBar, frame->m_wndStatusBar);
    frame->DestroyWindow();
}

// Help asked in a sheet (F1) finds the frame as its grid host, which has no help to show.
TEST(DelvaneMainFrame, IsTheSheetsGridHost)
{
    TempFolder folder;
    CWexlorApp app;
    app.m_strIniPath = (folder.Path() / "Tavolen.ini").c_str();
    RegisterDelvaneResources();
    auto* frame = new CMainFrame;
    EXPECT_EQ(&CGridHost::Get(), static_cast<CGridHost*>(frame));
    ASSERT_TRUE(frame->LoadFrame(IDR_DELVANE_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    frame->DestroyWindow();
}
