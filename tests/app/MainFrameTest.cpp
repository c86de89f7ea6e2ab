/*
 * Checks the main frame's menu, toolbar, title, database handover, exit and shortcut keys on a
 * frame set up anew for each test. The fixture points the application at an INI in a temporary
 * folder before the base set-up runs. Tests then write the frame's fields or send it commands, and
 * read the result back from its bars, fields and window text. A dialog opened by a sent command
 * runs inside that call, so its answer has to be scripted on a UiDriver beforehand. The frame's
 * mode, shared by several tests, decides which commands are enabled; mode 2 is the report mode.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QWidget>
#include <filesystem>
#include <map>
#include <unistd.h>

#include "app/FitTestApp.h"
#include "tests/support/FrameBars.h"
#include "tests/support/MainFrame.h"
#include "tests/support/TempFolder.h"
#include "core/Constants.h"
#include "reports/ReportDlg.h"
#include "core/FitTestOptions.h"
#include "core/Resource.h"
#include "grid/SheetCell.h"
#include "grid/SheetOdbcDataSource.h"
#include "platform/data/Afxdb.h"
#include "platform/base/Profile.h"
#include "platform/testing/UiDriver.h"

namespace fs = std::filesystem;

namespace {
struct MainFrameTest : MainFrameFixture {
    // Declared ahead of dir, which is initialised from it; members are built in the order of their
    // declaration.
    TempFolder folder;
    const fs::path dir = folder.Path();

    void SetUp() override
    {
        // Has to come before the base set-up, so that whatever it reads from the main INI comes
        // from this test's folder.
        app.m_strIniPath = (dir / "Tavolen.ini").c_str();
        MainFrameFixture::SetUp();
        frame->ShowWindow(SW_SHOWMAXIMIZED);
        frame->InitFrameObjects();
    }
    void TearDown() override
    {
        frame->m_strActiveDbPath.Empty();
        MainFrameFixture::TearDown();
    }
    // Asks the frame the way a menu does before it opens: the frame's update handler for the id
    // sets the state, which is then read back. As in MFC, FALSE means that a command is not
    // disabled merely because it has no handler.
    bool Enabled(UINT id)
    {
        CCmdUI state(id);
        state.DoUpdate(frame, FALSE);
        return state.IsEnabled();
    }
    // Every command of the menu with its caption, in menu order.
    static void Collect(CMenu* menu, std::vector<std::pair<UINT, std::string>>& out)
    {
        // Walks depth first. A submenu is entered as id 0 with its caption and its own entries
        // follow at once, so the Database menu starts {0, "&Database"}, {0, "&Edit"}, {841,
        // "&People Table..."}. The depth itself is not recorded.
        for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
            if (CMenu* sub = menu->GetSubMenu(i)) {
                CString caption;
                // A submenu has no command id to look it up by, so its caption is fetched by
                // position; the commands below use their id.
                menu->GetMenuString(i, caption, MF_BYPOSITION);
                out.emplace_back(0, caption.str());
                Collect(sub, out);
            } else if (const UINT id = menu->GetMenuItemID(i); id != 0) {
                // Reached only for a nonzero id, which leaves the separators out of the list.
                CString caption;
                menu->GetMenuString(id, caption, MF_BYCOMMAND);
                out.emplace_back(id, caption.str());
            }
        }
    }
};

// Enabled in modes 0 and 1 and disabled in mode 2. Together with the two lists below this covers
// each command of the menu; 741, a toolbar button, and 1130 are the two ids here that the menu
// does not hold.
const std::vector<UINT> kNotReportModeCommands = {57665, 353, 355, 356, 357, 358, 359, 360, 362, 364,
                                                  367,   370, 372, 375, 735, 841, 843, 845, 847, 894,
                                                  895,   896, 898, 900, 901, 903, 904, 1131, 378, 387, 741};
const std::vector<UINT> kPrintCommands = {57606, 57607, 57609};
const std::vector<UINT> kAlwaysEnabled = {390, 57664, 1130};
}  // namespace

TEST_F(MainFrameTest, MenuHoldsEveryCommandWithItsCaption)
{
    std::vector<std::pair<UINT, std::string>> items;
    Collect(frame->GetMenu(), items);
    const std::vector<std::pair<UINT, std::string>> expected = {
        {0, "&File"}, {57606, "Print &Setup..."}, {57609, "Print P&review..."}, {57607, "&Print..."}, {57665, "E&xit..."},
        {0, "&Database"}, {0, "&Edit"}, {841, "&People Table..."}, {843, "P&rotocol Table..."},
        {845, "&Respirator Table..."}, {847, "&FitTest Table..."}, {901, "Change &Active..."}, {353, "&Copy..."},
        {0, "E&xport"}, {355, "E&xcel Format..."}, {356, "&Comma Separated Values (CSV)..."}, {357, "&Backup..."},
        {358, "&Restore..."}, {359, "Re&pair And Compact..."}, {0, "&Utilities"}, {894, "&Split Database..."},
        {735, "S&ynchronize..."}, {895, "&Convert..."}, {896, "&Merge..."}, {898, "&Apply Custom Names..."},
        {900, "Move/&Copy Data..."}, {903, "Advanced &Edit/Delete..."}, {904, "&Delete Duplicate Records..."},
        {0, "&Ambrix"}, {360, "&Fit Test..."}, {362, "&Real Time..."}, {364, "&Daily Checks..."},
        {0, "&Report"}, {1131, "&Select Report..."}, {367, "Single &Fit Test..."},
        {0, "&Setup"}, {370, "&Global Fit Test Options..."}, {372, "&Communication Ports..."},
        {375, "&Ambrix Daily Check Settings..."}, {378, "&N95-Vantor Daily Check Settings..."},
        {387, "&Modify Ambrix Stand-alone Settings..."},
        {0, "&Help"}, {390, "Help &File Contents..."}, {57664, "&About Tavolen..."},
    };
    // Ids, captions with their mnemonic marks and order must all match, so a command added to the
    // menu needs an entry here and one in the mode lists above.
    EXPECT_EQ(items, expected);
}

TEST_F(MainFrameTest, UiModeEnablesTheCommandsOfItsTable)
{
    for (int mode : {0, 1, 2}) {
        // Writing the field directly changes nothing else on the frame, so the answers below
        // depend on the mode alone.
        frame->m_nMode = mode;
        for (UINT id : kNotReportModeCommands)
            EXPECT_EQ(Enabled(id), mode != 2) << "mode " << mode << " command " << id;
        for (UINT id : kPrintCommands)
            EXPECT_EQ(Enabled(id), mode == 2) << "mode " << mode << " command " << id;
        for (UINT id : kAlwaysEnabled)
            EXPECT_TRUE(Enabled(id)) << "mode " << mode << " command " << id;
        EXPECT_EQ(Enabled(ID_RECORD_BACK), mode == 2);
        EXPECT_EQ(Enabled(ID_RECORD_FORWARD), mode == 2);
    }
    frame->m_nMode = 2;
    // Back needs both mode 2 and its own flag; clearing the flag leaves Forward enabled.
    frame->SetBackEnabled(FALSE);
    EXPECT_FALSE(Enabled(ID_RECORD_BACK));
    EXPECT_TRUE(Enabled(ID_RECORD_FORWARD));
}

TEST_F(MainFrameTest, DisabledCommandIsNotExecutedWhenSent)
{
    tav::testing::UiDriver driver;
    frame->m_nMode = 2;
    // A sent WM_COMMAND does not pass through the greyed menu item, so the frame itself must check
    // the command's state before running it.
    frame->SendMessage(WM_COMMAND, ID_DATABASE_COPY);  // a dialog here would fail the test
    EXPECT_TRUE(driver.Messages().empty());
    frame->m_nMode = 0;
    // The counterpart in an enabled mode: the same command does open its dialog, which shows that
    // the silence above came from the mode.
    driver.OnDialog(194).Click(1123);
    frame->SendMessage(WM_COMMAND, ID_DATABASE_COPY);
    EXPECT_TRUE(driver.Unused().empty());
    // Started from mode 0, the command leaves the frame in mode 1; it does not put back the mode
    // it found.
    EXPECT_EQ(frame->m_nMode, 1);
}

TEST_F(MainFrameTest, ToolbarLayoutsAndPrompts)
{
    // Pairs of command id and image index. For id 0, a separator, the second number is its width,
    // as in MFC: 16 after the first group and 8 after the others.
    const std::vector<std::pair<UINT, int>> main = {
        {353, 0}, {355, 2}, {359, 3}, {896, 1}, {0, 16}, {841, 4}, {845, 5}, {843, 6}, {847, 8}, {0, 8},
        {360, 7}, {362, 9}, {364, 10}, {0, 8}, {1131, 11}, {367, 12}, {0, 8}, {372, 13}, {370, 14}, {0, 8},
        {390, 15}, {741, 17},
    };
    const auto layout = [this] {
        std::vector<std::pair<UINT, int>> buttons;
        for (int i = 0; i < frame->m_wndToolBar.GetCount(); ++i) {
            UINT id = 0, style = 0;
            int image = 0;
            frame->m_wndToolBar.GetButtonInfo(i, id, style, image);
            buttons.emplace_back(id, image);
        }
        return buttons;
    };
    EXPECT_EQ(layout(), main);
    frame->ShowToolbarControlled();
    // Only the image of the control button is looked at here: it goes from 17 to 16 while the id
    // stays 741.
    EXPECT_EQ(layout().back(), std::make_pair(741u, 16));
    frame->ShowRecordToolbar();
    // The record layout replaces the main buttons instead of being added to them.
    EXPECT_EQ(layout(), (std::vector<std::pair<UINT, int>>{{890, 18}, {891, 19}}));
    frame->HideToolbar();
    EXPECT_FALSE(frame->m_wndToolBar.IsWindowVisible());
    frame->RestoreToolbar();
    EXPECT_TRUE(frame->m_wndToolBar.IsWindowVisible());
    // Restoring brings back the uncontrolled layout, with image 17 on the last button, although
    // the controlled one was shown before the record buttons.
    EXPECT_EQ(layout(), main);
    EXPECT_EQ(frame->m_wndToolBar.GetButtonTip(0), "Copy Database");
    // Separators count as positions, so index 21 is the last entry of the main layout, command
    // 741.
    EXPECT_EQ(frame->m_wndToolBar.GetButtonTip(21), "Toggle computer control of Ambrix");
    EXPECT_EQ(frame->m_wndStatusBar.GetCount(), 4);
}

// The lock keys light the status bar's panes; the toolbar docks at any side and keeps its side
// through the layouts of the report view and the instrument control.
TEST_F(MainFrameTest, StatusBarShowsTheLockKeysAndTheToolbarDocksAtAnySide)
{
    tav::test::ExpectLockPanesAndDockableToolbar(*frame, frame->m_wndToolBar, frame->m_wndStatusBar);
    // Docked away from the default side first; otherwise a layout change that reset the side could
    // go unnoticed.
    frame->DockControlBar(&frame->m_wndToolBar, AFX_IDW_DOCKBAR_RIGHT);
    frame->ShowRecordToolbar();
    frame->RestoreToolbar();
    auto* window = static_cast<QMainWindow*>(frame->m_hWnd);
    EXPECT_EQ(window->toolBarArea(static_cast<QToolBar*>(frame->m_wndToolBar.m_hWnd)), Qt::RightToolBarArea);
    // To look at: build/tavolen3-docked-toolbar.png, Caps Lock and Num Lock on.
    tav::ui::SetLockKeySource([](int vk) { return vk == VK_CAPITAL || vk == VK_NUMLOCK; });
    // The panes take up the key states in this update, so it must run while the substitute key
    // source is still installed.
    frame->OnIdleUpdateCmdUI();
    // The source is shared by the whole process; it is removed here so that later tests do not see
    // the two keys as lit.
    tav::ui::SetLockKeySource(nullptr);
    frame->m_hWnd->resize(1100, 700);
    tav::ui::PumpPendingEvents();
    EXPECT_TRUE(frame->m_hWnd->grab().save(QString::fromUtf8(TAVOLEN_BINARY_DIR) + "/tavolen3-docked-toolbar.png"));
}

// The report grid's source and the shared connection are never open together; neither deletes the
// other's object. The source shows dates in the display format of the options.
TEST_F(MainFrameTest, ReportSourceAndSharedConnectionTakeTurns)
{
    const fs::path database = dir / "Fit.mdb";
    // The test inserts rows, so it works on a copy and leaves the shipped database unchanged.
    fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", database);
    ASSERT_TRUE(frame->SetActiveDatabase(database.c_str()));
    {
        CDatabase* shared = frame->GetDatabase();
        ASSERT_NE(shared, nullptr);
        shared->ExecuteSQL("INSERT INTO People (LASTNAME, FIRSTNAME) VALUES ('ROE', 'RITA')");
        // Access reads a date literal month first, so this is 4 January 2009. With date format 1
        // the source must show it day first, as 04/01/2009; an unconverted date would read
        // 01/04/2009.
        shared->ExecuteSQL("INSERT INTO Fittest (LASTNAME, TESTDATE) VALUES ('ROE', #01/04/2009#)");
    }
    frame->m_pFitTestOptions->m_options.nDateFormat = 1;
    CSheetOdbcDataSource* source = frame->GetReportDatabase();
    ASSERT_NE(source, nullptr);
    // Fetching the report source closes the shared connection but keeps its object, so m_pDatabase
    // can still be asked.
    EXPECT_FALSE(frame->m_pDatabase->IsOpen());
    ASSERT_NE(source->GetRecordset(), nullptr);
    CString name;
    source->GetColName(0, name);
    EXPECT_EQ(name, "FIRSTNAME") << "the People table";
    // Opening another query on the same source replaces the People recordset; 0 means success.
    ASSERT_EQ(source->OpenDsn(ACTIVE_DSN_NAME, "SELECT MAX(TESTDATE) AS LATEST FROM Fittest"), 0);
    CSheetCell cell;
    source->GetCell(0, 0, &cell);
    EXPECT_STREQ(cell.GetDisplayText(), "04/01/2009");

    // The turn goes the other way: fetching the shared connection closes the source's recordset,
    // while the source object stays with the frame.
    ASSERT_NE(frame->GetDatabase(), nullptr);
    EXPECT_EQ(frame->m_pReportSource.get(), source) << "closed, not deleted";
    EXPECT_EQ(source->GetRecordset(), nullptr);
    // The frame gives up the source object here, so the local source pointer must not be used
    // after this call.
    frame->CloseReportDatabase();
    EXPECT_EQ(frame->m_pReportSource, nullptr);
    EXPECT_TRUE(frame->m_pDatabase->IsOpen());
}

TEST_F(MainFrameTest, TitleNamesTheActiveDatabase)
{
    frame->m_strActiveDbPath = "/data/Tavolen3Data.mdb";
    // The title is rebuilt during painting, so a path written straight to the field shows only
    // after this call. The path is only displayed and need not name an existing file.
    frame->OnPaint();
    CString title;
    frame->GetWindowText(title);
    EXPECT_EQ(title, "Tavolen3    Active Database: /data/Tavolen3Data.mdb");
}

TEST_F(MainFrameTest, ExitAsksAndNoLeavesTheFrameOpen)
{
    {
        // The inner scope ends this driver before the second one is made, so each question has its
        // own scripted answer and message log.
        tav::testing::UiDriver driver;
        driver.OnMessage("Exit Tavolen Application?", IDNO);
        frame->SendMessage(WM_COMMAND, ID_APP_EXIT);
        ASSERT_EQ(driver.Messages().size(), 1u);
        EXPECT_EQ(driver.Messages()[0].caption, "Tavolen Application");
        EXPECT_EQ(driver.Messages()[0].type, MB_ICONQUESTION | MB_YESNO);
    }
    EXPECT_EQ(app.m_pMainWnd, frame);
    EXPECT_NE(frame->GetFitTestOptions(), nullptr);
    tav::testing::UiDriver driver;
    driver.OnMessage("Exit Tavolen Application?", IDYES);
    frame->SendMessage(WM_COMMAND, ID_APP_EXIT);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(MainFrameTest, LanguageFileIsReadFromTheIniUntilFound)
{
    // An empty result is not remembered, so the name written next is still found. Once a name has
    // been read it is kept, and the later change to /y/Other.ini has no effect. The file itself
    // need not exist.
    EXPECT_EQ(frame->GetLanguageFileName(), "");
    WritePrivateProfileString("SelLangIni", "FileName1", "/x/EnglishLanguage.ini", app.m_strIniPath);
    EXPECT_EQ(frame->GetLanguageFileName(), "/x/EnglishLanguage.ini");
    WritePrivateProfileString("SelLangIni", "FileName1", "/y/Other.ini", app.m_strIniPath);
    EXPECT_EQ(frame->GetLanguageFileName(), "/x/EnglishLanguage.ini");
}

// Renders the main frame to build/tavolen3-main-frame.png to look at.
TEST_F(MainFrameTest, RenderMainFrame)
{
    frame->m_strActiveDbPath = "/home/operator/Tavolen3Data.mdb";
    frame->OnPaint();
    frame->m_hWnd->resize(1100, 700);
    // Lets the resize and its repaint take effect before the picture is taken.
    tav::ui::PumpPendingEvents();
    const QPixmap image = frame->m_hWnd->grab();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QString::fromUtf8(TAVOLEN_BINARY_DIR) + "/tavolen3-main-frame.png"));
}

TEST_F(MainFrameTest, AcceleratorCommandsReachTheApplication)
{
    // No report is loaded yet: Ctrl+N and Ctrl+O, pressed in the main window, both open the Report
    // dialog to choose one.
    tav::testing::UiDriver driver;
    // One scripted answer per key press. If either shortcut failed to open the dialog, an answer
    // would be left over and the check on Unused would fail.
    driver.OnDialog(CReportDlg::IDD).Click(CReportDlg::IDC_EXIT);
    driver.OnDialog(CReportDlg::IDD).Click(CReportDlg::IDC_EXIT);
    for (Qt::Key key : {Qt::Key_N, Qt::Key_O}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
        // Delivered straight to the frame's window and handled before the call returns, so the
        // first dialog is closed before the second key is pressed.
        QApplication::sendEvent(frame->m_hWnd, &press);
    }
    EXPECT_TRUE(driver.Unused().empty());
}
