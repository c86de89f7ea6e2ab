/*
 * Runs the notice twice: modally, closed by a scripted click, and modeless, drawn into a picture.
 */
#include <gtest/gtest.h>

#include <QPixmap>
#include <QWidget>

#include "core/N95LimitNoticeDlg.h"
#include "platform/testing/UiDriver.h"

TEST(N95LimitNoticeDlg, ClosesWithOk)
{
    tav::testing::UiDriver driver;
    // The click is set up before DoModal, which returns only once the dialog is closed.
    driver.OnDialog(CN95LimitNoticeDlg::IDD).Click(IDOK);
    CN95LimitNoticeDlg notice;
    EXPECT_EQ(notice.DoModal(), IDOK);
}

// Renders the notice to build/tavolen3-n95-notice.png to look at.
TEST(N95LimitNoticeDlg, Render)
{
    CN95LimitNoticeDlg notice;
    ASSERT_TRUE(notice.Create(CN95LimitNoticeDlg::IDD));
    notice.ShowWindow(SW_SHOW);
    // Lets the events queued by showing the window run before the picture is taken.
    tav::ui::PumpPendingEvents();
    const QPixmap image = notice.m_hWnd->grab();
    EXPECT_TRUE(image.save(QString::fromUtf8(TAVOLEN_BINARY_DIR) + "/tavolen3-n95-notice.png"));
    notice.DestroyWindow();
}
