// The wait box and the status window.
#include <gtest/gtest.h>

#include <QWidget>

#include "app/FitTestApp.h"
#include "tests/support/MainFrame.h"
#include "core/Resource.h"
#include "core/StatusMessageDlg.h"
#include "core/WaitDlg.h"
#include "platform/testing/UiDriver.h"

namespace {
using SmallDialogsTest = MainFrameFixture;

// Show creates the box and Close destroys it, all without a message loop run by the test, so the
// text must be on screen as soon as Show returns. The handle is asserted first because the later
// calls need a window.
TEST_F(SmallDialogsTest, WaitBoxIsVisibleAtOnceWithItsText)
{
    CWaitDlg wait;
    wait.Show("Please wait for Ambrix settings...");
    ASSERT_NE(wait.m_hWnd, nullptr);
    EXPECT_TRUE(wait.IsWindowVisible());
    CString text;
    wait.GetDlgItemText(CWaitDlg::IDC_WAIT_TEXT, text);
    EXPECT_EQ(text, "Please wait for Ambrix settings...");
    wait.Close();
    EXPECT_EQ(wait.m_hWnd, nullptr);
}

// While the frame's m_bStatusMsgShown is set, a second Show makes no window and the open one keeps
// working. Closing clears the flag, which lets the third open.
TEST_F(SmallDialogsTest, OneStatusWindowAtATime)
{
    {
        CStatusMessageDlg first;
        first.Show("");
        first.SetCaption("Fit Factor Warning");
        first.SetMessage("first warning");
        EXPECT_TRUE(frame->m_bStatusMsgShown);
        CStatusMessageDlg second;
        second.Show("second");
        EXPECT_EQ(second.m_hWnd, nullptr);
        first.SetMessage("second warning");
        CString text;
        first.GetDlgItemText(CStatusMessageDlg::IDC_STATUS_TEXT, text);
        EXPECT_EQ(text, "second warning");
        // The operator closes it; the next warning opens a new one.
        first.SendMessage(WM_COMMAND, CStatusMessageDlg::IDC_CLOSE_WINDOW);
        EXPECT_FALSE(frame->m_bStatusMsgShown);
        CStatusMessageDlg third;
        third.Show("third");
        EXPECT_TRUE(frame->m_bStatusMsgShown);
    }
    // The third window was never closed by command, so leaving the block must clear the flag too.
    EXPECT_FALSE(frame->m_bStatusMsgShown);
}
}  // namespace
