#pragma once
// The application object and its main frame as the program makes them at start, for the tests that
// need a frame.
#include <gtest/gtest.h>

#include "app/FitTestApp.h"
#include "app/MainFrame.h"

namespace tav::test {
// Loads the frame and makes it the application's main window.
bool OpenMainFrame(CFitTestApp& app, CMainFrame* frame);
// Closes the frame as Exit does, answering the exit question with `answer`.
void CloseMainFrame(CMainFrame* frame, int answer = IDYES);
}  // namespace tav::test

// A fixture whose frame is open for each test and closed after it, unless the test closed it.
struct MainFrameFixture : ::testing::Test {
    CFitTestApp app;
    CMainFrame* frame = new CMainFrame;

    void SetUp() override { ASSERT_TRUE(tav::test::OpenMainFrame(app, frame)); }
    void TearDown() override
    {
        if (app.m_pMainWnd) tav::test::CloseMainFrame(frame);
    }
};
