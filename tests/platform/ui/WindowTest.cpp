#include <gtest/gtest.h>

#include "platform/testing/UiDriver.h"
#include "platform/ui/Afxwin.h"

namespace {
constexpr UINT ID_DO_IT = 360;
constexpr UINT ID_APP_THING = 390;

class CModeWnd : public CWnd {
public:
    int m_nMode = 1;
    int m_nDone = 0;
    std::vector<UINT_PTR> m_ticks;
    int m_nUser = 0;

    void OnDoIt() { ++m_nDone; }
    void OnUpdateDoIt(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nMode != 2); }
    void OnTimer(UINT_PTR nIDEvent) { m_ticks.push_back(nIDEvent); }
    LRESULT OnUser(WPARAM w, LPARAM) { m_nUser += static_cast<int>(w); return 7; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CModeWnd, CWnd)
    ON_COMMAND(ID_DO_IT, OnDoIt)
    ON_UPDATE_COMMAND_UI(ID_DO_IT, OnUpdateDoIt)
    ON_WM_TIMER()
    ON_MESSAGE(WM_USER + 100, OnUser)
END_MESSAGE_MAP()
}  // namespace

TEST(Commands, DisabledCommandIsNotExecutedAlsoWhenSent)
{
    CModeWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "w", WS_OVERLAPPED, CRect(0, 0, 100, 100), nullptr, 0));
    wnd.SendMessage(WM_COMMAND, ID_DO_IT);
    EXPECT_EQ(wnd.m_nDone, 1);
    wnd.m_nMode = 2;
    wnd.SendMessage(WM_COMMAND, ID_DO_IT);
    EXPECT_EQ(wnd.m_nDone, 1);
    wnd.m_nMode = 0;
    wnd.PostMessage(WM_COMMAND, ID_DO_IT);
    EXPECT_EQ(wnd.m_nDone, 1) << "a posted command waits for the queue";
    tav::ui::PumpPendingEvents();
    EXPECT_EQ(wnd.m_nDone, 2);
}

TEST(Commands, UserMessagesReachTheirHandlerWithTheirResult)
{
    CModeWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "w", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    EXPECT_EQ(wnd.SendMessage(WM_USER + 100, 3), 7);
    EXPECT_EQ(wnd.m_nUser, 3);
}

TEST(Timers, StepDirectlyAndRunForReal)
{
    CModeWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "w", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    wnd.SetTimer(1, 1000);
    EXPECT_EQ(wnd.GetTimerInterval(1), 1000);
    wnd.SendMessage(WM_TIMER, 1);
    ASSERT_EQ(wnd.m_ticks.size(), 1u);
    EXPECT_TRUE(wnd.KillTimer(1));
    EXPECT_EQ(wnd.GetTimerInterval(1), -1);
    EXPECT_FALSE(wnd.KillTimer(1));
    wnd.SetTimer(2, 5);
    tav::ui::PumpEventsFor(2000, [&] { return wnd.m_ticks.size() >= 3; });
    EXPECT_GE(wnd.m_ticks.size(), 3u);
    EXPECT_EQ(wnd.m_ticks.back(), 2u);
    wnd.DestroyWindow();
    const size_t after = wnd.m_ticks.size();
    tav::ui::PumpEventsFor(30);
    EXPECT_EQ(wnd.m_ticks.size(), after) << "timers end with their window";
}
