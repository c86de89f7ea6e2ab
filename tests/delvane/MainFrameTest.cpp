// The record editor's frame: its status bar and toolbar are the main program's kind.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <fstream>

#include "platform/base/Profile.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/UiHooks.h"
#include "tests/support/FrameBars.h"
#include "tests/support/TempFolder.h"
#include "tools/delvane/DelvaneApp.h"
#include "tools/delvane/DelvaneResources.h"
#include "tools/delvane/MainFrame.h"
#include "tools/delvane/Resource.h"
#include "tools/delvane/WexlorView.h"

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

// The frame's title names the database the active document edits, which the document learns after
// its window was made.
TEST(DelvaneMainFrame, TheTitleShowsTheDatabasesPath)
{
    TempFolder folder;
    const std::string database = folder.File("Edit.mdb");
    std::filesystem::copy_file(std::filesystem::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", database);
    const std::string other = folder.File("Other.mdb");
    std::filesystem::copy_file(database, other);
    std::ofstream(folder.File("Tavolen.ini")) << "[StartDbSel]\nNUMofFILES=2\nFileName1=" << database << "\nFileName2=" << other << "\n";
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    CWexlorApp app;
    g_bFirstDocument = 1;
    {
        tav::testing::UiDriver driver;
        driver.OnDialog(COpenDatabaseDlg::IDD).Select(1011, "People").Click(1013);
        ASSERT_TRUE(app.InitInstance());
    }
    std::filesystem::current_path(previous);
    tav::ui::PumpPendingEvents();
    CString title;
    app.m_pMainWnd->GetWindowText(title);
    EXPECT_EQ(title, CString("Tavolen Database Delete Records - [") + database.c_str() + "]");

    // Restored, the document's window shows its sheet at a size that holds it, and the title still
    // names the database; maximized again, as before.
    auto* frame = dynamic_cast<CMDIFrameWnd*>(app.m_pMainWnd);
    CMDIChildWnd* child = frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    child->MDIRestore();
    tav::ui::PumpPendingEvents();
    const QWidget* area = frame->GetMDIClientWidget();
    CRect window, grid;
    child->GetWindowRect(&window);
    dynamic_cast<CWexlorView*>(frame->GetActiveView())->m_grid.GetClientRect(&grid);
    EXPECT_GE(window.Width(), area->width() / 2);
    EXPECT_GE(window.Height(), area->height() / 2);
    EXPECT_GE(grid.Height(), window.Height() / 2);
    app.m_pMainWnd->GetWindowText(title);
    EXPECT_EQ(title, CString("Tavolen Database Delete Records - ") + database.c_str());
    child->MDIMaximize();
    tav::ui::PumpPendingEvents();
    app.m_pMainWnd->GetWindowText(title);
    EXPECT_EQ(title, CString("Tavolen Database Delete Records - [") + database.c_str() + "]");

    // With a second window open on another file, the title names the active window's file alone.
    {
        tav::testing::UiDriver driver;
        driver.OnDialog(COpenDatabaseDlg::IDD).Select(1010, other.c_str()).Select(1011, "People").Click(1013);
        app.m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_NEW);
    }
    tav::ui::PumpPendingEvents();
    app.m_pMainWnd->GetWindowText(title);
    EXPECT_EQ(title, CString("Tavolen Database Delete Records - [") + other.c_str() + "]");
    frame->MDIActivate(child);
    tav::ui::PumpPendingEvents();
    app.m_pMainWnd->GetWindowText(title);
    EXPECT_EQ(title, CString("Tavolen Database Delete Records - [") + database.c_str() + "]");
    app.m_pMainWnd->DestroyWindow();
    // The quit the closing view posted ends a main loop of its own, not the next test's dialog.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}
