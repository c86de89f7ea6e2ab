// The record editor in this process, driven by a user's hands: clicks at a cell's place, keys into
// the window that has the focus, boxes answered as they come. A table of numbers, names and dates:
// ID n, NAME "NAME00<n>" and DUE 2026-03-0<n+1> in row n (rowid n + 1).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <string>

#include "grid/SheetCellArea.h"
#include "grid/SheetTopHeading.h"
#include "platform/testing/DisplayHands.h"
#include "platform/testing/Keys.h"
#include "platform/testing/UiDriver.h"
#include "platform/testing/UserHands.h"
#include "platform/ui/UiHooks.h"
#include "tests/support/Program.h"
#include "tools/delvane/DelvaneApp.h"
#include "tools/delvane/DelvaneGrid.h"
#include "tools/delvane/Resource.h"
#include "tools/delvane/WexlorView.h"

namespace fs = std::filesystem;

namespace {
enum Col { ID, NAME, DUE };

class DelvaneHandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder.Query("CREATE TABLE Dated (ID INTEGER, NAME VARCHAR(12), DUE DATETIME);"
                       "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 5) "
                       "INSERT INTO Dated SELECT i, 'NAME00' || i, '2026-03-0' || (i + 1) || ' 00:00:00' FROM n");
        std::ofstream(m_folder.Path() / "Tavolen.ini") << "[StartDbSel]\nNUMofFILES=1\nFileName1=" << m_path << "\n";
        const fs::path previous = fs::current_path();
        fs::current_path(m_folder.Path());
        g_bFirstDocument = 1;
        {
            tav::testing::UiDriver driver;
            driver.OnDialog(COpenDatabaseDlg::IDD).Select(1011, "Dated").Click(1013);
            ASSERT_TRUE(m_app.InitInstance());
        }
        fs::current_path(previous);
        tav::ui::PumpPendingEvents();
    }
    void TearDown() override
    {
        if (m_app.m_pMainWnd)
            Exit();
    }

    CDelvaneGrid& Grid() const
    {
        auto* frame = dynamic_cast<CMDIFrameWnd*>(m_app.m_pMainWnd);
        return dynamic_cast<CWexlorView*>(frame->GetActiveView())->m_grid;
    }
    void ClickCell(int col, int row, int clicks = 1)
    {
        CRect rect;
        Grid().GetCellRect(col, row, &rect);
        EXPECT_EQ(tav::testing::ClickAt(Grid().GetCellArea()->m_hWnd, rect.CenterPoint(), tav::testing::MouseButton::Left, clicks), "")
            << col << ", " << row;
        tav::ui::PumpPendingEvents();
    }
    void ClickHeading(int col)
    {
        CRect rect;
        Grid().GetCellRect(col, -1, &rect);
        EXPECT_EQ(tav::testing::ClickAt(Grid().GetTopHeading()->m_hWnd, {rect.left + 8, rect.CenterPoint().y}), "") << col;
        tav::ui::PumpPendingEvents();
    }
    void Keys(const std::string& keys)
    {
        std::string error;
        EXPECT_TRUE(tav::testing::TypeKeys(keys.c_str(), error)) << keys << ": " << error;
        tav::ui::PumpPendingEvents();
    }
    void Command(UINT id)
    {
        m_app.m_pMainWnd->SendMessage(WM_COMMAND, id);
        tav::ui::PumpPendingEvents();
    }
    // File > Exit: the row still pending is written as the window closes.
    void Exit()
    {
        Command(ID_APP_EXIT);
        m_app.ExitInstance();
        // The quit the closing view posted ends a main loop of its own, not the next test's dialog.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
    // The rows that differ from how they were made: "rowid|ID|NAME|DUE" a line.
    std::string Changed() const
    {
        return m_folder.Query("SELECT rowid, ID, NAME, DUE FROM Dated WHERE ID IS NOT rowid - 1 OR NAME IS NOT 'NAME00' || (rowid - 1) "
                              "OR DUE IS NOT '2026-03-0' || rowid || ' 00:00:00' ORDER BY rowid");
    }

    tav::test::ProgramFolder m_folder;
    std::string m_path = (m_folder.Path() / "Tavolen3Data.mdb").string();
    CWexlorApp m_app;
};
}  // namespace

// After a sort refused over a row the database cannot take, the next click lands where it is made:
// the corrected date goes into the date cell and the row is written whole.
TEST_F(DelvaneHandsTest, AClickAfterARefusedSortIsNotSwallowed)
{
    tav::testing::UiDriver driver;
    driver.OnMessage("An error occured while updating the database.", IDOK);
    ClickCell(NAME, 2);
    Keys("fixed{Tab}");
    ClickCell(DUE, 2);
    Keys("02/30/2009{Tab}");
    ClickHeading(NAME);
    ClickCell(DUE, 2);
    Keys("03/03/2003{Enter}");
    EXPECT_EQ(Grid().GetCurrentRow(), 3);
    Exit();
    EXPECT_EQ(Changed(), "3|2|FIXED|2003-03-03 00:00:00\n");
}

// Enter, Down and Tab end an edit on the next cell with no edit open there: the caret keys move the
// current cell, and what is typed then replaces the text of the cell moved to.
TEST_F(DelvaneHandsTest, AMoveOutOfAnEditOpensNoEditInTheNextCell)
{
    for (const char* move : {"{Enter}", "{Down}", "{Tab}{Down}{Left}"}) {
        SCOPED_TRACE(move);
        ClickCell(NAME, 0);
        Keys(std::string("first") + move);
        EXPECT_FALSE(Grid().IsEditing());
        Keys("{End}{Home}{Right}{Right}{Left}abc{Up}");
        EXPECT_EQ(Changed(), "1|0|FIRST|2026-03-01 00:00:00\n2|1|ABC|2026-03-02 00:00:00\n");
    }
}

// The first character typed into a cell after a Yes/No box replaces the cell's text: after a refused
// write kept with No (the box under its own caption), and in a new row after Delete's question.
TEST_F(DelvaneHandsTest, TheFirstKeyAfterAYesNoBoxReplacesTheText)
{
    tav::testing::UiDriver driver;
    driver.OnMessage("An error occured while updating the database.", IDNO);
    ClickCell(DUE, 1);
    Keys("02/30/2009{Down}");
    ASSERT_EQ(Grid().GetCurrentRow(), 1);
    ASSERT_EQ(driver.Messages().size(), 1u);
    EXPECT_EQ(driver.Messages()[0].caption, "Error while updating.");
    Keys("03/03/2003{Down}");
    driver.OnMessage("Delete the current record?", IDNO);
    Command(ID_DELETE_RECORD);
    Command(ID_INSERT_RECORD);
    Keys("999{Enter}");
    Exit();
    EXPECT_EQ(Changed(), "2|1|NAME001|2003-03-03 00:00:00\n7|999||\n");
}

// A text typed over a cell is written as the grid shows it, upper-cased, also where the stored text
// differs from it only in case; a cell an edit passed over unchanged (opened by a double click) is
// not written.
TEST_F(DelvaneHandsTest, ATextTypedOverTheSameLettersIsWrittenAndAPassedOverOneIsNot)
{
    m_folder.Query("UPDATE Dated SET NAME = 'ann' WHERE rowid <= 2");
    ClickCell(NAME, 0);
    Keys("{F5}");
    EXPECT_STREQ(Grid().GetCellText(NAME, 0), "ANN");
    Keys("Ann{Down}");
    ClickCell(NAME, 1, 2);
    EXPECT_TRUE(Grid().IsEditing());
    Keys("{Down}");
    Exit();
    EXPECT_EQ(m_folder.Query("SELECT NAME FROM Dated WHERE rowid <= 2 ORDER BY rowid"), "ANN\nann\n");
}

// Shift+F10 asks the control that has the focus for its context menu. The sheet's menu comes with the
// right button only: on a cell nothing opens and the keys go on into the cell. A cell's open edit
// shows an edit's menu, which Escape leaves, the edit still open for the keys after it; its items
// are chosen by the arrows (Down from Undo to Cut) and by their letters (Select All, Delete).
TEST_F(DelvaneHandsTest, ShiftF10OpensTheCellEditsMenuAndOnACellNothing)
{
    const struct {
        Col col;
        int row;
        const char* keys;
    } steps[] = {
        {ID, 1, "{Shift+F10}777{Shift+F10}{Escape}8{Enter}"},
        {NAME, 2, "ab{Home}{Shift+End}{Shift+F10}{Down}{Enter}{End}xy{Enter}"},
        {NAME, 3, "ab{Menu}a{Menu}d{End}cd{Enter}"},
    };
    tav::testing::UiDriver driver;
    for (const auto& step : steps) {
        ClickCell(step.col, step.row);
        Keys(step.keys);
    }
    EXPECT_TRUE(driver.Failures().empty()) << driver.Failures().front();
    Exit();
    EXPECT_EQ(Changed(), "2|7778|NAME001|2026-03-02 00:00:00\n3|2|XY|2026-03-03 00:00:00\n4|3|CD|2026-03-04 00:00:00\n");
}

// The sheet's right-click menu through the display server: opened at a cell, an item chosen by a
// click, by its letter (one that two items share moves to the first, Enter takes it), by the arrows
// and Enter; left by Escape and by a click on another cell, which lands there. The keys typed right
// after it reach the sheet in order, none lost and none taken by the menu once it has gone: typed
// ahead in one burst with the click that opens it, or at a hand's pace.
struct MenuCase {
    const char* name;
    UINT clicked;           // the item clicked, or 0 for the keys alone
    const char* menuKeys;   // the keys that choose in the menu or leave it
    int clickedRow;         // a click on this row's cell that leaves the menu, or -1
    const char* rows;       // rowid|ID of every row after "777{Enter}" is typed on
};
const char* const kInserted = "1|0\n2|1\n3|2\n4|3\n5|4\n6|5\n7|777\n";
const char* const kTypedOver = "1|0\n2|777\n3|2\n4|3\n5|4\n6|5\n";
const MenuCase kMenuCases[] = {
    {"InsertClicked", IDM_GRID_APPEND, "", -1, kInserted},
    {"InsertByArrows", 0, "{Down}{Enter}", -1, kInserted},
    {"InsertByItsSharedLetter", 0, "i{Enter}", -1, kInserted},
    {"ReloadByItsLetter", 0, "r", -1, kTypedOver},
    {"DeleteByItsLetter", 0, "d{Enter}", -1, "1|0\n3|777\n4|3\n5|4\n6|5\n"},
    {"LeftByEscape", 0, "{Escape}", -1, kTypedOver},
    {"LeftByAClickOnAnotherCell", 0, "", 0, "1|777\n2|1\n3|2\n4|3\n5|4\n6|5\n"},
};

class DelvaneMenuTest : public DelvaneHandsTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(DelvaneMenuTest, WorkedByTheMouseAndTheKeysTheKeysAfterItReachTheSheet)
{
    if (!tav::testing::DisplayHandsOn())
        GTEST_SKIP() << "the menu shows through the display server";
    const MenuCase& c = GetParam();
    tav::testing::UiDriver driver;
    if (c.clicked)
        driver.OnPopupMenu(c.clicked);
    else
        driver.OnPopupMenuAnsweredByKeys();
    driver.OnMessageAnsweredByKeys("Delete the current record?", true);
    QWidget* cells = Grid().GetCellArea()->m_hWnd;
    CRect rect;
    // Once the menu shows, the hand clicks another cell.
    QTimer elsewhere;
    QObject::connect(&elsewhere, &QTimer::timeout, [&] {
        if (!QApplication::activePopupWidget())
            return;
        elsewhere.stop();
        Grid().GetCellRect(ID, c.clickedRow, &rect);
        EXPECT_EQ(tav::testing::ClickAt(cells, rect.CenterPoint()), "");
    });
    if (c.clickedRow >= 0)
        elsewhere.start(10);
    // An item is clicked, and another cell, once the eye sees the menu: the keys follow the click.
    const bool byKeys = !c.clicked && c.clickedRow < 0;
    const std::string typedOn = "777{Enter}";
    Grid().GetCellRect(ID, 1, &rect);
    EXPECT_EQ(tav::testing::ClickThenTypeKeys(cells, rect.CenterPoint(), tav::testing::MouseButton::Right,
                                              (c.menuKeys + (byKeys ? typedOn : "")).c_str()),
              "");
    tav::ui::PumpPendingEvents();
    if (!byKeys)
        Keys(typedOn);
    Exit();
    EXPECT_EQ(m_folder.Query("SELECT rowid, ID FROM Dated ORDER BY rowid"), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Sheet, DelvaneMenuTest, ::testing::ValuesIn(kMenuCases),
                         [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });
