/*
 * Runs the application's start-up in a temporary folder with scripted answers to its dialogs,
 * checks the limit, paths, report template and main frame that result, then closes the frame.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "app/FitTestApp.h"
#include "app/MainFrame.h"
#include "tests/support/TempFolder.h"
#include "platform/testing/UiDriver.h"
#include "tests/core/NoInstrument.h"

namespace fs = std::filesystem;

// Start-up inside the test process: the INI paths follow the current directory, and "-NoN95Limit"
// raises the limit for the whole run after its notice.
TEST(FitTestApp, NoN95LimitRaisesTheLimitAndIniPathsFollowTheStartDirectory)
{
    TempFolder folder;
    const fs::path dir = folder.Path();
    // The current directory belongs to the whole process, so it is kept here and put back at the
    // end for the tests that follow.
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", dir / "Tavolen3Data.mdb");

    NoInstrument noInstrument(dir);
    CFitTestApp app;
    // The odd capitals check that the switch is recognised whatever its case.
    app.SetCommandLine("-nON95LIMIT");
    {
        // The answers are registered first because InitInstance opens these dialogs before it
        // returns.
        tav::testing::UiDriver driver;
        driver.OnDialog(130).Click(IDOK);
        driver.OnDialog(237).Click(1159);
        driver.OnDialog(192).Click(1129);
        driver.OnMessage("Perform Daily Checks?", IDNO);
        NoInstrument::ExpectPortDialogs(driver, 3);
        driver.OnDialog(14).Click(1123);
        EXPECT_TRUE(app.InitInstance());
        EXPECT_EQ(driver.Messages().size(), 1u);
    }
    EXPECT_EQ(app.m_fMaxN95FitFactor, 99999.0f);
    // Compared with current_path() rather than dir, as the system may report the same folder with
    // symbolic links resolved.
    EXPECT_EQ(app.m_strStartDir, fs::current_path().c_str());
    EXPECT_EQ(app.m_strIniPath, (fs::current_path() / "Tavolen.ini").c_str());
    EXPECT_EQ(app.m_strReportIniPath, (fs::current_path() / "TavolenReport.ini").c_str());
    ASSERT_EQ(app.GetDocTemplates().size(), 1u);
    EXPECT_EQ(app.GetDocTemplates()[0], app.m_pReportTemplate) << "the report template is registered";
    ASSERT_EQ(app.m_pMainWnd, app.m_pMainFrame);
    EXPECT_EQ(app.m_pMainFrame->GetActiveDbPath(), (fs::current_path() / "Tavolen3Data.mdb").c_str());
    EXPECT_EQ(app.m_pMainFrame->m_nMode, 0) << "the fit test command leaves mode 0";

    // SendMessage returns only once the close is handled, so the answer must be waiting
    // beforehand.
    tav::testing::UiDriver driver;
    driver.OnMessage("Exit Tavolen Application?", IDYES);
    app.m_pMainFrame->SendMessage(WM_CLOSE);
    tav::ui::PumpPendingEvents();
    fs::current_path(before);
}
