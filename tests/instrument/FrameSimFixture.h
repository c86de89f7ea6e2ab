#pragma once
// Tests of the main frame's instrument commands and dialogs against the simulator: a frame with its
// owned objects, closed as Exit closes it.
#include "app/FitTestApp.h"
#include "app/MainFrame.h"
#include "core/Resource.h"
#include "platform/testing/UiDriver.h"
#include "tests/instrument/SimFixture.h"

class FrameSimFixture : public SimFixture {
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        m_app.m_strIniPath = m_ini;
        m_app.m_strStartDir = m_dir.c_str();
        ASSERT_TRUE(m_frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        m_app.m_pMainWnd = m_frame;
        m_frame->InitFrameObjects();
    }
    // The frame closes as Exit closes it, but no longer as the main window, so that its end posts no
    // quit request to the next test's dialogs.
    void TearDown() override
    {
        {
            m_frame->m_strActiveDbPath.Empty();
            m_app.m_pMainWnd = nullptr;
            tav::testing::UiDriver driver;
            driver.OnMessage("Exit Tavolen Application?", IDYES);
            m_frame->SendMessage(WM_CLOSE);
            tav::ui::PumpPendingEvents();
        }
        SimFixture::TearDown();
    }
    void UseTcp()
    {
        WritePrivateProfileString("TCPIPSelect", "Port Type", "1", m_ini);
        m_frame->m_nLinkType = 1;
    }
    void Command(UINT id) { m_frame->SendMessage(WM_COMMAND, id); }
    static void ExpectDone(const tav::testing::UiDriver& driver)
    {
        EXPECT_TRUE(driver.Failures().empty());
        EXPECT_EQ(driver.Unused(), std::vector<std::string>{});
    }

    CFitTestApp m_app;
    CMainFrame* m_frame = new CMainFrame;
};
