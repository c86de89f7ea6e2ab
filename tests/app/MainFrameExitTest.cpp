// At exit the main frame hands the instrument back from remote control, then closes the TCP link.
#include "app/FitTestApp.h"
#include "tests/support/MainFrame.h"
#include "core/Resource.h"
#include "platform/testing/UiDriver.h"
#include "tests/instrument/SimFixture.h"

namespace {
class MainFrameExitTest : public SimFixture {
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        m_app.m_strIniPath = m_ini;
        ASSERT_TRUE(tav::test::OpenMainFrame(m_app, m_frame));
        m_frame->InitFrameObjects();
    }
    void TearDown() override
    {
        if (m_app.m_pMainWnd)
            CloseFrame(IDYES);
        SimFixture::TearDown();
    }
    void CloseFrame(int answer)
    {
        tav::test::CloseMainFrame(m_frame, answer);
    }

    CFitTestApp m_app;
    CMainFrame* m_frame = new CMainFrame;
};
}  // namespace

TEST_F(MainFrameExitTest, OlderInstrumentIsReleasedOnceAtExit)
{
    auto& simulator = StartSim(6415, 3);
    ASSERT_NE(m_frame->GetInstrument(), nullptr);
    ASSERT_TRUE(simulator.Remote());
    simulator.ClearLog();

    CloseFrame(IDNO);
    EXPECT_TRUE(simulator.Log().empty()) << "answering No leaves the instrument as it was";
    EXPECT_TRUE(simulator.Remote());

    CloseFrame(IDYES);
    EXPECT_EQ(m_app.m_pMainWnd, nullptr);
    EXPECT_EQ(simulator.Log(), (Commands{"ZD", "G"})) << "released once; the teardown sends nothing more";
    EXPECT_FALSE(simulator.Remote());
}

TEST_F(MainFrameExitTest, NewerInstrumentIsReleasedBeforeTheLinkCloses)
{
    auto& simulator = StartSim(6425);
    WritePrivateProfileString("TCPIPSelect", "Port Type", "1", m_ini);
    m_frame->m_nLinkType = 1;
    ASSERT_NE(m_frame->GetInstrument(), nullptr);
    simulator.ClearLog();

    CloseFrame(IDYES);
    EXPECT_EQ(simulator.Log(), (Commands{"RSLOCK", "WSLOCK UNLOCK", "WSBEEP 1"}));
    EXPECT_FALSE(simulator.Remote());
}

// A command still queued when the exit is confirmed (the card options' way back to the global
// options) is dropped: releasing the instrument waits for its replies and lets queued messages run
// (here the first reply comes late, so the wait is sure), and the command would open its dialog on a
// frame that is being torn down; the exit's driver fails on any dialog.
TEST_F(MainFrameExitTest, ACommandQueuedBeforeTheExitIsDropped)
{
    auto& simulator = StartSim(6425);
    WritePrivateProfileString("TCPIPSelect", "Port Type", "1", m_ini);
    m_frame->m_nLinkType = 1;
    ASSERT_NE(m_frame->GetInstrument(), nullptr);
    simulator.InjectFault(sim::Fault::Late, 1, 300, "RSLOCK");
    m_frame->PostMessage(WM_COMMAND, ID_SETUP_GLOBAL_OPTIONS);

    CloseFrame(IDYES);
    EXPECT_EQ(m_app.m_pMainWnd, nullptr);
    EXPECT_FALSE(simulator.Remote());
}
