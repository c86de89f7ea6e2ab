// The record editor given a user's input as the mouse and the keyboard give it: through the display
// server when the program runs with the display hands (see platform/testing/DisplayHands.h; CTest
// runs it so with and without a window manager, at a hand's pace and in bursts), else as the
// toolkit's events. A box that opens while the grid holds the mouse is answered with the mouse, and
// the keys of a combination typed faster than the program reads them act as the combination.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "grid/SheetCellArea.h"
#include "grid/SheetTopHeading.h"
#include "platform/testing/Keys.h"
#include "platform/testing/UiDriver.h"
#include "platform/testing/UserHands.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/UiHooks.h"
#include "tests/support/TempFolder.h"
#include "tools/delvane/DelvaneApp.h"
#include "tools/delvane/DelvaneGrid.h"
#include "tools/delvane/EditSqlDlg.h"
#include "tools/delvane/OpenDatabaseDlg.h"
#include "tools/delvane/WexlorView.h"

namespace fs = std::filesystem;

namespace {
enum Col { NAME, DUE, QTY };

// The editor over a table of five rows ("R0" ... "R4", none due), started as an operator starts it.
class RealInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", m_path);
        Query("CREATE TABLE Dated (" + Columns() + ");INSERT INTO Dated (NAME) VALUES ('R0'), ('R1'), ('R2'), ('R3'), ('R4')");
        std::ofstream(m_folder.File("Tavolen.ini")) << "[StartDbSel]\nNUMofFILES=1\nFileName1=" << m_path << "\n";
        const fs::path previous = fs::current_path();
        fs::current_path(m_folder.Path());
        m_app = std::make_unique<CWexlorApp>();
        g_bFirstDocument = 1;
        {
            tav::testing::UiDriver driver;
            driver.OnDialog(COpenDatabaseDlg::IDD).Select(1011, "Dated").Click(1013);
            ASSERT_TRUE(m_app->InitInstance());
        }
        fs::current_path(previous);
        tav::ui::PumpPendingEvents();
        ASSERT_NE(View(), nullptr);
    }
    void TearDown() override
    {
        tav::testing::UiDriver driver;
        for (int i = 0; i < 3; ++i) {
            driver.OnMessage("were not saved", IDOK, true);
            driver.OnMessage("", IDYES, true);
        }
        if (m_app && m_app->m_pMainWnd) m_app->m_pMainWnd->DestroyWindow();
        tav::ui::PumpPendingEvents();
        m_app.reset();
        // A quit the program posted stays with the toolkit; a main loop that ends at once takes it.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }

    virtual std::string Columns() const { return "NAME VARCHAR(24), DUE DATETIME"; }

    CWexlorView* View() const
    {
        auto* frame = dynamic_cast<CMDIFrameWnd*>(m_app->m_pMainWnd);
        auto* child = frame ? frame->MDIGetActive() : nullptr;
        return child ? dynamic_cast<CWexlorView*>(child->GetActiveView()) : nullptr;
    }
    CDelvaneGrid& Grid() const { return View()->m_grid; }

    // A click into the middle of a cell.
    std::string ClickCell(int col, int row, tav::testing::MouseButton button = tav::testing::MouseButton::Left, int clicks = 1) const
    {
        CRect rect;
        Grid().GetCellRect(col, row, &rect);
        return tav::testing::ClickAt(Grid().GetCellArea()->m_hWnd, rect.CenterPoint(), button, clicks);
    }
    std::string Keys(const char* keys) const
    {
        std::string error;
        tav::testing::TypeKeys(keys, error);
        return error;
    }

    // The rows as stored: "NAME|DUE" a line, in their order.
    std::string Rows() const { return Query("SELECT NAME, DUE FROM Dated ORDER BY rowid"); }
    std::string Query(const std::string& sql) const
    {
        sqlite3* db = nullptr;
        sqlite3_open(m_path.c_str(), &db);
        std::string rows;
        sqlite3_exec(
            db, sql.c_str(),
            [](void* out, int n, char** values, char**) {
                auto& text = *static_cast<std::string*>(out);
                for (int i = 0; i < n; ++i) text += (i ? "|" : "") + std::string(values[i] ? values[i] : "");
                text += "\n";
                return 0;
            },
            &rows, nullptr);
        sqlite3_close(db);
        return rows;
    }

    TempFolder m_folder;
    std::string m_path = m_folder.File("Edit.mdb");
    std::unique_ptr<CWexlorApp> m_app;
};
}  // namespace

// An impossible date, then a click on another row: the refusal opens while the grid holds the mouse.
// The box takes the click on its No (the row is kept to be put right); the grid has let go of the
// mouse, so that the date put right is written and a later click lands on the row clicked.
TEST_F(RealInputTest, ABoxOpenedWhileTheGridHoldsTheMouseIsAnsweredWithTheMouse)
{
    tav::testing::UiDriver driver;
    ASSERT_EQ(ClickCell(DUE, 0), "");
    ASSERT_EQ(Keys("02/30/2009"), "");
    driver.OnMessage("is not a date", IDNO);
    ASSERT_EQ(ClickCell(NAME, 2), "");
    EXPECT_EQ(driver.Messages().size(), 1u);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    // The date put right and written by Enter; a click on another row goes there.
    ASSERT_EQ(Keys("{End}{Shift+Home}03/03/2003{Enter}"), "");
    ASSERT_EQ(ClickCell(NAME, 3), "");
    EXPECT_EQ(Grid().GetCurrentRow(), 3);
    EXPECT_EQ(Rows(), "R0|2003-03-03 00:00:00\nR1|\nR2|\nR3|\nR4|\n");
}

// Ctrl+Home and Ctrl+End in an open edit leave it for the first or the last row, also when the keys
// are all queued before the program reads the first (the Ctrl is let go by then): the next text goes
// into that row, never into the row that was being edited.
TEST_F(RealInputTest, CtrlHomeAndCtrlEndLeaveTheEditAlsoWhenTheKeysAreQueued)
{
    tav::testing::UiDriver driver;
    ASSERT_EQ(ClickCell(NAME, 2), "");
    ASSERT_EQ(Keys("edited{Ctrl+Home}first{Enter}"), "");
    ASSERT_EQ(ClickCell(NAME, 2), "");
    ASSERT_EQ(Keys("again{Ctrl+End}last{Ctrl+Home}"), "");
    EXPECT_EQ(Rows(), "FIRST|\nR1|\nAGAIN|\nR3|\nLAST|\n");
}

// Shift+Left grows the selection to NAME and leaves DUE current. A double click into NAME then edits
// NAME, also after a right click there and a command from its menu whose question took the button's
// release (the menu itself takes it when the user lets go over it): the text goes into the cell
// clicked, never into the one current before.
TEST_F(RealInputTest, AfterAShiftMoveADoubleClickEditsTheCellClicked)
{
    for (const bool menu : {false, true}) {
        SCOPED_TRACE(menu ? "after the right-click menu" : "after Shift+Left");
        tav::testing::UiDriver driver;
        ASSERT_EQ(ClickCell(DUE, 0), "");
        ASSERT_EQ(Keys("{Shift+Left}"), "");
        if (menu) {
            driver.OnPopupMenu(IDM_GRID_DELETE);
            driver.OnMessage("Delete the current record?", IDNO);
            ASSERT_EQ(ClickCell(NAME, 0, tav::testing::MouseButton::Right), "");
            EXPECT_EQ(driver.Messages().size(), 1u);
        }
        ASSERT_EQ(ClickCell(NAME, 0, tav::testing::MouseButton::Left, 2), "");
        EXPECT_EQ(Grid().GetEditCol(), NAME);
        ASSERT_EQ(Keys(menu ? "Y{Enter}" : "X{Enter}"), "");
        EXPECT_EQ(Rows(), menu ? "Y|\nR1|\nR2|\nR3|\nR4|\n" : "X|\nR1|\nR2|\nR3|\nR4|\n");
    }
}

// The same rows with a quantity (none) after the date.
class TypeAheadTest : public RealInputTest {
protected:
    std::string Columns() const override { return RealInputTest::Columns() + ", QTY SMALLINT"; }
};

// Keys typed in one go, as a fast typist's or a scanner's keys reach a busy program: those that reach
// a box while it opens answer it once it shows, and those after the key that answered it go to the
// grid, which has the focus once the box is gone; the box swallows none of them.
TEST_F(TypeAheadTest, KeysTypedAheadOfABoxAnswerItAndThenGoToTheGrid)
{
    const struct {
        Col col;
        int row;
        const char* box;
        const char* keys;
    } steps[] = {
        // A value the field refuses while the edit holds it, its box answered by Enter or Escape; the
        // number typed next replaces the refused text.
        {QTY, 3, "is not a whole number for the field QTY", "abc{Enter}{Enter}42{Enter}"},
        {QTY, 2, "is not a whole number for the field QTY", "abc{Enter}{Escape}7{Enter}"},
        // Delete answered Yes and No, a name typed into the row then current.
        {NAME, 1, "Delete the current record?", "{Ctrl+D}{Alt+Y}w{Enter}"},
        {NAME, 0, "Delete the current record?", "{Ctrl+D}{Alt+N}v{Enter}"},
        // A refused write answered Yes: the row's changes dropped, the keys after go into the next
        // row, the last, which Up writes.
        {DUE, 2, "Do you want to loose changes and continue to another record?", "02/30/2009{Down}{Alt+Y}{Left}qrs{Up}"},
    };
    tav::testing::UiDriver driver;
    for (const auto& step : steps) {
        ASSERT_EQ(ClickCell(step.col, step.row), "") << step.keys;
        driver.OnMessageAnsweredByKeys(step.box);
        ASSERT_EQ(Keys(step.keys), "") << step.keys;
    }
    EXPECT_EQ(driver.Messages().size(), std::size(steps));
    EXPECT_EQ(Query("SELECT NAME, DUE, QTY FROM Dated ORDER BY rowid"), "V||\nW||7\nR3||42\nQRS||\n");
}

// The same across a dialog opened by a key (Show SQL String, Ctrl+Q): the keys after that key work
// the dialog, and those after the key that ends it go to the grid, into the row current once the
// dialog is gone: the one clicked when it was cancelled, the first of the sheet read anew after OK.
TEST_F(TypeAheadTest, KeysTypedAheadOfADialogWorkItAndThenGoToTheGrid)
{
    const struct {
        int row;
        const char* keys;
    } steps[] = {
        // Cancel's letter ends the dialog at once: the key after it goes to the grid.
        {2, "{Ctrl+Q}{Alt+C}x{Enter}"},
        {1, "{Ctrl+Q}{Escape}w{Enter}"},
        {3, "{Ctrl+Q}{Ctrl+A}SELECT * FROM Dated WHERE NAME <> 'R0'{Tab}{Enter}u{Down}"},
    };
    tav::testing::UiDriver driver;
    for (const auto& step : steps) {
        ASSERT_EQ(ClickCell(NAME, step.row), "") << step.keys;
        driver.OnDialogAnsweredByKeys(CEditSqlDlg::IDD);
        ASSERT_EQ(Keys(step.keys), "") << step.keys;
    }
    EXPECT_EQ(Grid().GetRowCount(), 4);
    EXPECT_EQ(Query("SELECT NAME FROM Dated ORDER BY rowid"), "R0\nU\nX\nR3\nR4\n");
}

// A menu opened by its letter reads the keys queued for it: Escape closes the menu and a second
// Escape leaves the menu bar, and the keys typed after them, in the same burst, go to the grid
// whole, never to the menu (Records' "d" deletes the row). With a cell edit open the menu leaves the
// edit as it was: the keys after the Escapes go on into it.
TEST_F(TypeAheadTest, KeysTypedAfterAMenuLeftWithEscapeGoToTheGrid)
{
    const struct {
        Col col;
        int row;
        const char* keys;
    } steps[] = {
        {NAME, 1, "{Alt+R}{Escape}{Escape}dare{Enter}"},
        {NAME, 2, "{Alt+F}{Escape}{Escape}ABCDEFGH{Enter}"},
        {DUE, 3, "{Alt+V}{Escape}{Escape}12/17/1993{Enter}"},
        {NAME, 4, "{Alt+H}{Escape}{Escape}also{Enter}"},
        {NAME, 0, "ab{Alt+V}{Escape}{Escape}cd{Alt+H}{Escape}{Escape}ef{Alt+R}{Escape}{Escape}gh{Enter}"},
    };
    tav::testing::UiDriver driver;
    for (const auto& step : steps) {
        ASSERT_EQ(ClickCell(step.col, step.row), "") << step.keys;
        ASSERT_EQ(Keys(step.keys), "") << step.keys;
    }
    EXPECT_TRUE(driver.Messages().empty());
    EXPECT_EQ(Rows(), "ABCDEFGH|\nDARE|\nABCDEFGH|\nR3|1993-12-17 00:00:00\nALSO|\n");
}

// An Alt+letter that no menu and no enabled button names types nothing, in a cell edit, in the grid
// without one and in a dialog's field.
TEST_F(TypeAheadTest, AnAltLetterThatNamesNothingTypesNothing)
{
    tav::testing::UiDriver driver;
    ASSERT_EQ(ClickCell(NAME, 1), "");
    ASSERT_EQ(Keys("AB{Alt+Z}{Alt+Q}C{Enter}"), "");
    ASSERT_EQ(ClickCell(NAME, 2), "");
    ASSERT_EQ(Keys("{Alt+Z}{Alt+1}"), "");
    EXPECT_FALSE(Grid().IsEditing());
    driver.OnDialogAnsweredByKeys(CEditSqlDlg::IDD);
    ASSERT_EQ(Keys("{Ctrl+Q}{Ctrl+A}SELECT * FROM Dated WHERE NAME <> 'R0'{Alt+Z}{Tab}{Enter}"), "");
    EXPECT_TRUE(driver.Messages().empty());
    EXPECT_EQ(Grid().GetRowCount(), 4);
    EXPECT_EQ(Rows(), "R0|\nABC|\nR2|\nR3|\nR4|\n");
}

// A click that follows the keys answering a box, in the same burst, keeps its place: it goes to the
// row clicked once the box is gone, and the keys typed next into that row.
TEST_F(TypeAheadTest, AClickAfterTheKeysThatAnswerABoxKeepsItsPlace)
{
    const struct {
        int row;
        const char* answer;
        int clicked;
        const char* after;
    } steps[] = {
        {1, "{Alt+N}", 3, "xyz{Enter}"},
        {1, "{Alt+Y}", 3, "uvw{Enter}"},
        {0, "{Alt+N}", 2, "rst{Enter}"},
    };
    tav::testing::UiDriver driver;
    for (const auto& step : steps) {
        ASSERT_EQ(ClickCell(NAME, step.row), "") << step.answer;
        driver.OnMessageAnsweredByKeys("Delete the current record?");
        CRect rect;
        Grid().GetCellRect(NAME, step.clicked, &rect);
        ASSERT_EQ(tav::testing::TypeKeysThenClick(CString("{Ctrl+D}") + step.answer, Grid().GetCellArea()->m_hWnd, rect.CenterPoint()),
                  "")
            << step.answer;
        ASSERT_EQ(Keys(step.after), "") << step.answer;
    }
    EXPECT_EQ(driver.Messages().size(), std::size(steps));
    EXPECT_EQ(Rows(), "R0|\nR2|\nRST|\nUVW|\n");
}

// Ctrl+O and Escape at once: the file chooser opened by the first takes the second, and the keys
// after it go to the grid.
TEST_F(TypeAheadTest, AFileChooserTakesTheKeysTypedAheadOfIt)
{
    tav::testing::UiDriver driver;
    ASSERT_EQ(ClickCell(NAME, 1), "");
    driver.OnFileDialogAnsweredByKeys();
    ASSERT_EQ(Keys("{Ctrl+O}{Escape}zz{Enter}"), "");
    EXPECT_EQ(Rows(), "R0|\nZZ|\nR2|\nR3|\nR4|\n");
}
