// The record editor's data source over a real database file, in its grid as the view holds it: SQL
// parts, typed values checked against their fields, rows written when the row changes, exactly the
// row deleted, appending, sorting, and writes the database refuses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "grid/SheetCell.h"
#include "grid/SheetCellArea.h"
#include "grid/SheetSideHeading.h"
#include "platform/data/Ado.h"
#include "platform/data/EngineDatabase.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/UiHooks.h"
#include "platform/ui/WindowWidget.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"
#include "grid/SheetTopHeading.h"
#include "tools/delvane/DelvaneGrid.h"
#include "tools/delvane/SheetAdoDataSource.h"

namespace fs = std::filesystem;

namespace {
std::string Connect(const std::string& path) { return "Driver={Microsoft Access Driver (*.mdb)};Dbq=" + path + ";Uid=;Pwd=;"; }

// A database with the table Sample (a text of 10, an integer, a double, a date) and its rows, shown
// in the editor's grid through one source.
class AdoSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CSheetCell::SetUpperCaseTexts(true);
        m_path = m_folder.File("Edit.mdb");
        fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", m_path);
        Execute({"CREATE TABLE Sample (NAME TEXT(10), QTY INTEGER, PRICE DOUBLE, DUE DATETIME)",
                 "INSERT INTO Sample VALUES ('alpha', 1, 1.5, #03/05/2009 14:05:00#)",
                 "INSERT INTO Sample VALUES ('twin', 2, 2.5, #04/01/2010#)",
                 "INSERT INTO Sample VALUES ('twin', 2, 2.5, #04/01/2010#)",
                 "INSERT INTO Sample VALUES ('zulu', 3, 3.5, NULL)"});
        m_frame.Create(nullptr, "view", WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 1);
        m_grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), &m_frame, 23422);
    }
    void TearDown() override { CSheetCell::SetUpperCaseTexts(false); }

    void Execute(std::initializer_list<const char*> statements)
    {
        _ConnectionPtr connection;
        connection.CreateInstance();
        connection->Open(Connect(m_path).c_str());
        for (const char* sql : statements)
            connection->Execute(sql);
        connection->Close();
    }
    void Open(const char* sql = "SELECT * FROM Sample")
    {
        ASSERT_EQ(m_source.OpenQuery(sql, Connect(m_path).c_str()), 0);
        const int index = m_grid.AddDataSource(&m_source);
        m_grid.UseDataSource(index);
        ASSERT_EQ(m_grid.LoadFromDataSource(index), 0);
    }
    // Types into a cell as the in-cell edit ends: the source refuses what does not fit its field.
    int Type(int col, int row, const char* text)
    {
        if (m_source.OnEditEnd(col, row, nullptr, text, FALSE) != 1)
            return 1;
        CSheetCell cell;
        cell.SetText(text);
        return m_grid.SetCell(col, row, &cell);
    }
    std::string Rows(const char* sql = "SELECT NAME, QTY, PRICE, DUE FROM Sample ORDER BY rowid")
    {
        return tav::test::Shell("sqlite3 -separator '|' " + tav::test::ShellWord(m_path) + " " + tav::test::ShellWord(sql));
    }
    std::string Text(int col, int row) { return m_grid.GetCellText(col, row); }
    // Rows "n000", "n001"... after the four of the set-up.
    void AddRows(int count)
    {
        _ConnectionPtr connection;
        connection.CreateInstance();
        connection->Open(Connect(m_path).c_str());
        for (int i = 0; i < count; ++i) {
            CString sql;
            sql.Format("INSERT INTO Sample VALUES ('n%03d', %d, %d.25, #%02d/%02d/2011 %02d:%02d:00#)", i, i * 7, i, i % 12 + 1,
                       i % 28 + 1, i % 24, i % 60);
            connection->Execute(sql.c_str());
        }
        connection->Close();
    }

    TempFolder m_folder;
    std::string m_path;
    CWnd m_frame;
    CDelvaneGrid m_grid;
    CSheetAdoDataSource m_source;
};
}  // namespace

// The statement's own clauses: WHERE and ORDER BY inside literals, bracketed names, date literals and
// subqueries stay in their part, and the parts keep their letter case.
TEST(AdoSourceSql, SplitsOnTheStatementsOwnClausesAndBuildsItBack)
{
    const struct {
        const char* sql;
        const char* built;
    } cases[] = {
        {"SELECT * FROM People", "SELECT * FROM People;"},
        {"select * from People where LastName = 'x' order by FirstName desc;",
         "select * from People WHERE LastName = 'x' ORDER BY FirstName desc;"},
        {"SELECT * FROM People ORDER BY LastName", "SELECT * FROM People ORDER BY LastName;"},
        {"SELECT * FROM People WHERE Company = 'WHERE ORDER BY'", "SELECT * FROM People WHERE Company = 'WHERE ORDER BY';"},
        {"SELECT [Order By], [Where] FROM T WHERE [Where] > 1 ORDER BY [Order By]",
         "SELECT [Order By], [Where] FROM T WHERE [Where] > 1 ORDER BY [Order By];"},
        {"SELECT * FROM T WHERE A IN (SELECT A FROM U WHERE B = 1 ORDER BY A) ORDER BY A",
         "SELECT * FROM T WHERE A IN (SELECT A FROM U WHERE B = 1 ORDER BY A) ORDER BY A;"},
        {"SELECT NOWHERE, BORDER BYTES FROM T", "SELECT NOWHERE, BORDER BYTES FROM T;"},
        {"SELECT * FROM T WHERE Note = 'a;b'", "SELECT * FROM T WHERE Note = 'a;b';"},
        // unreadable: kept whole, for the engine to name the fault when it opens
        {" SELECT * FROM T WHERE Note = 'open ", "SELECT * FROM T WHERE Note = 'open;"},
    };
    for (const auto& c : cases) {
        CSheetAdoDataSource source;
        EXPECT_EQ(source.SplitSql(c.sql), 0);
        EXPECT_EQ(source.BuildSql(), c.built) << c.sql;
    }
    CSheetAdoDataSource source;
    EXPECT_EQ(source.SplitSql(""), 1);
    EXPECT_EQ(source.BuildSql(), "");
}

// A value that does not fit its field is refused with the field's name, never written as NULL or
// cut; dates keep a four-digit year and their time.
TEST_F(AdoSourceTest, TypedValuesAreCheckedAgainstTheirFields)
{
    Open();
    const struct {
        int col;
        const char* text;
        bool accepted;
    } cases[] = {
        {1, "42", true},   {1, "1.5", false}, {1, "abc", false}, {1, "99999999999", false}, {2, "2.25", true},
        {2, "2,5", false}, {3, "12/31/2009 23:59:58", true},   {3, "", true},                {0, "", true},
    };
    for (const auto& c : cases) {
        _variant_t value;
        CString message;
        EXPECT_EQ(m_source.TextToValue(c.col, c.text, value, message) != 0, c.accepted) << c.text;
        if (!c.accepted) {
            EXPECT_NE(message.Find(c.col == 1 ? "QTY" : "PRICE"), -1) << message.c_str();
            EXPECT_NE(message.Find(c.text), -1) << message.c_str();
        }
    }
    EXPECT_EQ(Text(3, 0), "03/05/2009 14:05:00");
    EXPECT_EQ(Text(3, 1), "04/01/2010");
    tav::testing::UiDriver driver;
    driver.OnMessage("is not a whole number for the field QTY", IDOK);
    EXPECT_EQ(Type(1, 0, "2.5"), 1) << "refused while the edit still holds it";
}

// No value changes on its way through the editor. Values another program stored (reals of every
// size, integers beyond 2^53, amounts to the ten-thousandth, dates in forms of their own, a text of two
// lines) show as they are, and
// writing every shown cell back through the in-cell edit changes no byte; typed values are written
// exactly or refused with the field's message.
TEST_F(AdoSourceTest, NoValueChangesOnItsWayThroughTheEditor)
{
    Execute({"CREATE TABLE Vals (R REAL, N INTEGER, D DATETIME, T TEXT(50), C CURRENCY)"});
    tav::test::Shell("sqlite3 " + tav::test::ShellWord(m_path) + " " +
                     tav::test::ShellWord("INSERT INTO Vals VALUES (3.141592653589793, 9007199254740993, "
                                          "'2026-03-05T10:00:00', 'line one' || char(13, 10) || 'line two', 12.3456), "
                                          "(1e100, -9007199254740993, '06/05/2026', 'Mixed Case', 1234567.5), "
                                          "(1e-100, 7, '46178', 'plain', NULL), "
                                          "(0.1, NULL, '2026-06-05 14:30:00', NULL, -0.01)"));
    const char* dump = "SELECT quote(R), quote(N), quote(D), quote(T), quote(C) FROM Vals ORDER BY rowid";
    const std::string stored = Rows(dump);
    Open("SELECT * FROM Vals");
    const char* shown[4][5] = {
        {"3.141592653589793", "9007199254740993", "2026-03-05T10:00:00", "LINE ONE\u21e4\u21b5LINE TWO", "12.3456"},
        {"1E+100", "-9007199254740993", "06/05/2026", "MIXED CASE", "1234567.50"},
        {"1E-100", "7", "46178", "PLAIN", ""},
        {"0.1", "", "06/05/2026 14:30:00", "", "-0.01"},
    };
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 5; ++col)
            EXPECT_EQ(Text(col, row), shown[row][col]) << col << "," << row;

    // Every cell written back as its edit shows it, row by row.
    for (int row = 0; row < 4; ++row) {
        m_grid.SetCurrentCell(0, row);
        for (int col = 0; col < 5; ++col) {
            ASSERT_EQ(m_grid.BeginCellEditAt(col, row, 0), 0) << col << "," << row;
            CString text;
            m_grid.GetEditWindow()->GetWindowText(text);
            EXPECT_EQ(text, shown[row][col]);
            ASSERT_EQ(m_grid.FinishCellEdit(text.c_str(), FALSE, FALSE, col, row), 1) << col << "," << row;
        }
    }
    m_grid.SetCurrentCell(0, 0);
    EXPECT_EQ(Rows(dump), stored) << "a write-back of the shown values changed the row";

    // Typed values: written exactly, or refused with the field's message while the edit holds them.
    const auto edit = [this](int col, int row, const char* text) {
        if (m_grid.BeginCellEditAt(col, row, 0) != 0)
            return 1;
        return m_grid.FinishCellEdit(text, FALSE, FALSE, col, row) == 1 ? 0 : 1;
    };
    m_grid.SetCurrentCell(0, 2);
    EXPECT_EQ(edit(0, 2, "3.141592653589793"), 0);
    EXPECT_EQ(edit(3, 2, "a\u21e4\u21b5b"), 0);
    EXPECT_EQ(edit(2, 2, "12/31/2026 23:59:59"), 0);
    EXPECT_EQ(edit(4, 2, "$1,234.5678"), 0);
    m_grid.SetCurrentCell(0, 3);
    EXPECT_EQ(edit(0, 3, "1e100"), 0);
    EXPECT_EQ(edit(1, 3, "-2147483648"), 0);
    {
        tav::testing::UiDriver driver;
        driver.OnMessage("The value '1E400' is not a number for the field R", IDOK);
        driver.OnMessage("The value '9007199254740993' is not in the range for the field N.", IDOK);
        driver.OnMessage("The value '0.00001' is not an amount", IDOK);
        driver.OnMessage("The value '-9007199254740993' is not a number the field holds exactly for the field R.", IDOK);
        EXPECT_EQ(edit(0, 3, "1e400"), 1);
        m_grid.FinishCellEdit("", TRUE, FALSE, 0, 3);
        EXPECT_EQ(edit(0, 3, "-9007199254740993"), 1);
        m_grid.FinishCellEdit("", TRUE, FALSE, 0, 3);
        EXPECT_EQ(edit(0, 3, "9007199254740992"), 0);
        EXPECT_EQ(edit(0, 3, "1e100"), 0);
        EXPECT_EQ(edit(1, 3, "9007199254740993"), 1);
        m_grid.FinishCellEdit("", TRUE, FALSE, 1, 3);
        EXPECT_EQ(edit(4, 3, "0.00001"), 1);
        m_grid.FinishCellEdit("", TRUE, FALSE, 4, 3);
        EXPECT_EQ(driver.Messages().size(), 4u);
    }
    m_grid.SetCurrentCell(0, 0);
    EXPECT_EQ(Rows("SELECT quote(R), quote(N), quote(D), hex(T) FROM Vals WHERE rowid IN (3, 4) ORDER BY rowid"),
              "3.14159265358979311599e+00|7|'2026-12-31 23:59:59'|410D0A42\n1.0e+100|-2147483648|'2026-06-05 14:30:00'|\n");
    EXPECT_EQ(Text(0, 3), "1E+100");
    EXPECT_EQ(Text(4, 2), "1234.5678");
    EXPECT_EQ(Text(4, 3), "-0.01");
}

// Edits are written when the current row changes, upper-cased; nothing before.
TEST_F(AdoSourceTest, ARowIsWrittenUpperCasedWhenTheCurrentRowChanges)
{
    Open();
    m_grid.SetCurrentCell(0, 0);
    ASSERT_EQ(Type(0, 0, "straße"), 0);
    ASSERT_EQ(Type(3, 0, "12/31/2011 08:30:00"), 0);
    EXPECT_EQ(Rows("SELECT NAME FROM Sample WHERE rowid = 1"), "alpha\n") << "not yet written";
    m_grid.SetCurrentCell(0, 3);
    EXPECT_EQ(Rows("SELECT NAME, DUE FROM Sample WHERE rowid = 1"), "STRAßE|2011-12-31 08:30:00\n");
    EXPECT_EQ(Text(0, 0), "STRAßE");
}

// A number typed into a cell that shows a number keeps the cell's number type, which shows it with
// thousands separators: the number is written, not dropped because its shown text is no number.
TEST_F(AdoSourceTest, ANumberTypedOverANumberIsWritten)
{
    Open();
    m_grid.SetCurrentCell(1, 0);
    for (const char* typed : {"2147483647", "1234"}) {
        CSheetCell cell;
        cell.SetText(typed);
        cell.SetDataType(SC_TYPE_NUMBER);  // as an edit ending in a number cell leaves it
        ASSERT_EQ(m_grid.SetCell(1, 0, &cell), 0) << typed;
    }
    CSheetCell price;
    price.SetText("1234.5");
    price.SetDataType(SC_TYPE_NUMBER);
    ASSERT_EQ(m_grid.SetCell(2, 0, &price), 0);
    m_grid.SetCurrentCell(0, 3);
    EXPECT_EQ(Rows("SELECT QTY, PRICE FROM Sample WHERE rowid = 1"), "1234|1234.5\n");
}

// Values for several rows at once (the grid's paste of two lines): the row being edited takes only
// its own; a value for another row never joins it, nor takes the edit over to its row (which would
// lose the first row's name and leave the second row's shown but never written).
// The grid's paste is called directly: no input of the editor brings one: its grid has no drop target
// and no paste key, and Ctrl+V in the in-cell edit pastes into that one cell.
TEST_F(AdoSourceTest, AValueForAnotherRowNeverJoinsTheEditedRow)
{
    Open();
    m_grid.SetCurrentCell(0, 0);
    m_grid.PasteText("first\nsecond");
    m_grid.SetCurrentCell(0, 3);
    EXPECT_EQ(Rows("SELECT NAME FROM Sample ORDER BY rowid"), "FIRST\ntwin\ntwin\nzulu\n");
    EXPECT_EQ(Text(0, 0), "FIRST");
    EXPECT_EQ(Text(0, 1), "TWIN") << "the sheet shows what is stored";
}

// Exactly the record at hand goes, also one of two identical rows.
TEST_F(AdoSourceTest, DeleteTakesExactlyTheSelectedRecord)
{
    Open();
    EXPECT_EQ(m_grid.DeleteRow(2), 0);
    EXPECT_EQ(Rows(), "alpha|1|1.5|2009-03-05 14:05:00\ntwin|2|2.5|2010-04-01 00:00:00\nzulu|3|3.5|\n");
    EXPECT_EQ(m_grid.GetRowCount(), 3);
    EXPECT_EQ(Text(0, 2), "ZULU");
    EXPECT_EQ(m_grid.DeleteRow(3), 1) << "beyond the rows";
}

// An appended row becomes a record at its first commit; left without values it disappears.
TEST_F(AdoSourceTest, AppendedRowsBecomeRecordsOrDisappear)
{
    Open();
    EXPECT_EQ(m_grid.AppendRow(), -1);
    EXPECT_EQ(m_grid.GetRowCount(), 5);
    m_grid.SetCurrentCell(0, 0);
    EXPECT_EQ(m_grid.GetRowCount(), 4) << "left without values";
    m_grid.AppendRow();
    ASSERT_EQ(Type(0, 4, "new"), 0);
    ASSERT_EQ(Type(1, 4, "7"), 0);
    m_grid.SetCurrentCell(0, 0);
    EXPECT_EQ(Rows("SELECT NAME, QTY FROM Sample WHERE NAME = 'NEW'"), "NEW|7\n");
    EXPECT_EQ(m_grid.GetRowCount(), 5);
}

// Heading clicks sort ascending, descending, ascending; a row being edited is written first.
// Opening a sheet and sorting it paint its cells once: the loading lays the grid out and paints
// them, which leaves nothing for the window's first paint; the grid taking the focus repaints only
// the current row, the one thing the focus changes.
TEST_F(AdoSourceTest, OpeningOrSortingASheetPaintsItsCellsOnce)
{
    // Counts the cells read while the cell area paints.
    struct CountingGrid : CDelvaneGrid {
        void OnPreparePartDC(CDC*, CDC*, int section) override { painting = section == SG_SECTION_CELLS; }
        void OnCellRead(int sourceCol, int row, CSheetCell* pCell) override
        {
            CDelvaneGrid::OnCellRead(sourceCol, row, pCell);
            reads += painting && sourceCol >= 0 && row >= 0 ? 1 : 0;
        }
        bool painting = false;
        int reads = 0;
    };
    CWnd frame;
    frame.Create(nullptr, "counted", WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 2);
    CountingGrid grid;
    grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), &frame, 23423);
    CSheetAdoDataSource source;
    CSheetCellArea* cells = grid.GetCellArea();
    const auto focused = [&](bool focus) {
        for (int turn = 0; turn < 1000 && (cells->HasFocus() != focus || cells->GetUpdateRect(nullptr)); ++turn)
            QApplication::processEvents();
        ASSERT_EQ(cells->HasFocus(), focus);
    };
    {
        CSheetLoading loading(grid);
        ASSERT_EQ(source.OpenQuery("SELECT * FROM Sample", Connect(m_path).c_str()), 0);
        grid.UseDataSource(grid.AddDataSource(&source));
        ASSERT_EQ(grid.LoadFromDataSource(source.GetIndex()), 0);
    }
    EXPECT_FALSE(cells->GetUpdateRect(nullptr));
    grid.SortBy(1);
    EXPECT_FALSE(cells->GetUpdateRect(nullptr));

    focused(false);
    grid.reads = 0;
    grid.painting = false;
    grid.SetFocus();
    focused(true);
    EXPECT_LT(grid.reads, grid.GetRowCount() * grid.GetColCount()) << "cells painted as the grid took the focus";
}

TEST_F(AdoSourceTest, SortingTogglesTheOrderAndWritesThePendingRowFirst)
{
    Open("SELECT * FROM Sample WHERE QTY > 0");
    m_grid.SetCurrentCell(0, 0);
    ASSERT_EQ(Type(0, 0, "mike"), 0);
    m_grid.SortBy(0);
    EXPECT_EQ(m_source.BuildSql(), "SELECT * FROM Sample WHERE QTY > 0 ORDER BY [NAME];");
    EXPECT_EQ(Rows("SELECT NAME FROM Sample WHERE rowid = 1"), "MIKE\n") << "written before the sheet was read anew";
    EXPECT_EQ(Text(0, 0), "MIKE");
    m_grid.SortBy(0);
    EXPECT_EQ(m_source.BuildSql(), "SELECT * FROM Sample WHERE QTY > 0 ORDER BY [NAME] DESC;");
    EXPECT_EQ(Text(0, 0), "ZULU");
    m_grid.SortBy(0);
    EXPECT_EQ(Text(0, 0), "MIKE");
    m_grid.SortBy(1);
    EXPECT_EQ(m_source.BuildSql(), "SELECT * FROM Sample WHERE QTY > 0 ORDER BY [QTY];");
}

// A sort reads the rows anew: the grid ends where they end now (a row typed out of the WHERE and the
// empty appended row are gone), and the keys move the current row from a row that is there.
TEST_F(AdoSourceTest, ASortReadsTheRowsAnewUpToWhereTheyEnd)
{
    const auto press = [this](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(m_grid.GetCellArea()->m_hWnd, &event);
    };
    Open("SELECT * FROM Sample WHERE QTY > 0");
    for (int row = 0; row < 3; ++row)
        press(Qt::Key_Down);
    ASSERT_EQ(Type(1, 3, "0"), 0);
    ASSERT_EQ(m_grid.AppendRow(), -1);
    ASSERT_EQ(m_grid.GetRowCount(), 5);
    m_grid.SortBy(0);
    EXPECT_EQ(m_grid.GetRowCount(), 3);
    EXPECT_EQ(m_grid.GetCurrentRow(), 2);
    EXPECT_EQ(Text(0, 2), "TWIN");
    press(Qt::Key_Down);
    EXPECT_EQ(m_grid.GetCurrentRow(), 2);
    ASSERT_EQ(m_grid.AppendRow(), -1);
    EXPECT_EQ(m_grid.GetCurrentRow(), 3) << "the new row";
}

// Another program's change of the field being edited is told by the field's exact value: one only
// in letter case (which the grid shows upper-cased alike) refuses the write as any change does, and
// the rows then show as the file holds them.
TEST_F(AdoSourceTest, AChangeOnlyInLetterCaseMeanwhileRefusesTheWrite)
{
    Open();
    m_grid.SetCurrentCell(0, 0);
    ASSERT_EQ(m_grid.BeginCellEditAt(0, 0, 0), 0);
    Execute({"UPDATE Sample SET NAME = 'ALPHA', QTY = 9 WHERE NAME = 'alpha'"});
    ASSERT_EQ(m_grid.FinishCellEdit("zed", FALSE, FALSE, 0, 0), 1);
    {
        tav::testing::UiDriver driver;
        driver.OnMessage("Another program changed the field NAME of this record since it was read.", IDYES);
        m_grid.SetCurrentCell(0, 3);
        EXPECT_EQ(driver.Messages().size(), 1u);
    }
    EXPECT_EQ(Rows("SELECT NAME, QTY FROM Sample WHERE rowid = 1"), "ALPHA|9\n");
    EXPECT_EQ(Text(0, 0), "ALPHA");
    EXPECT_EQ(Text(1, 0), "9") << "the rows read anew";
}

// A write the database refuses tells its reason and keeps what was typed; nothing is written half.
TEST_F(AdoSourceTest, ARefusedWriteKeepsTheTypedValues)
{
    Open();
    m_grid.SetCurrentCell(0, 1);
    ASSERT_EQ(Type(1, 1, "5"), 0);
    ASSERT_EQ(Type(0, 1, "much too long"), 0);
    {
        tav::testing::UiDriver driver;
        driver.OnMessage("An error occured while updating the database.", IDNO);
        m_grid.SetCurrentCell(0, 3);
        ASSERT_EQ(driver.Messages().size(), 1u);
        EXPECT_NE(driver.Messages()[0].text.Find("Do you want to loose changes"), -1);
    }
    EXPECT_EQ(m_grid.GetCurrentRow(), 1) << "the move is taken back";
    EXPECT_EQ(Text(0, 1), "MUCH TOO LONG");
    EXPECT_EQ(Rows("SELECT NAME, QTY FROM Sample WHERE rowid = 2"), "twin|2\n") << "nothing written half";
    ASSERT_EQ(Type(0, 1, "short"), 0);
    m_grid.SetCurrentCell(0, 3);
    EXPECT_EQ(Rows("SELECT NAME, QTY FROM Sample WHERE rowid = 2"), "SHORT|5\n");
}

// A date that does not exist is kept as typed and refused when the row is written, with the field's
// name: No keeps the operator on the row to mend it, Yes drops the row's values and moves on.
TEST_F(AdoSourceTest, ADateThatDoesNotExistIsARefusedWrite)
{
    Open();
    for (const char* bad : {"02/30/2009", "13/01/2009", "TOMORROW"}) {
        m_grid.SetCurrentCell(0, 1);
        ASSERT_EQ(Type(1, 1, "5"), 0);
        ASSERT_EQ(Type(3, 1, bad), 0) << bad;
        EXPECT_EQ(Text(3, 1), bad);
        tav::testing::UiDriver driver;
        driver.OnMessage("An error occured while updating the database.", IDNO);
        driver.OnMessage("An error occured while updating the database.", IDYES);
        m_grid.SetCurrentCell(0, 3);
        ASSERT_EQ(driver.Messages().size(), 1u) << bad;
        EXPECT_EQ(driver.Messages()[0].text, CString("An error occured while updating the database.\nThe value '") + bad +
                                                  "' is not a date (mm/dd/yyyy, with a time if needed) for the field DUE.\n"
                                                  "Do you want to loose changes and continue to another record?");
        EXPECT_EQ(m_grid.GetCurrentRow(), 1) << "No keeps the row";
        m_grid.SetCurrentCell(0, 3);
        EXPECT_EQ(m_grid.GetCurrentRow(), 3) << "Yes moves on";
        EXPECT_EQ(Text(3, 1), "04/01/2010");
        EXPECT_EQ(Rows("SELECT QTY, DUE FROM Sample WHERE rowid = 2"), "2|2010-04-01 00:00:00\n") << bad;
    }
    m_grid.SetCurrentCell(0, 1);
    ASSERT_EQ(Type(3, 1, "13/01/2009"), 0);
    ASSERT_EQ(Type(3, 1, "01/13/2009"), 0);
    m_grid.SetCurrentCell(0, 3);
    EXPECT_EQ(Rows("SELECT DUE FROM Sample WHERE rowid = 2"), "2009-01-13 00:00:00\n") << "mended, the row is written";
}

// Save Row on the grid's menu after a refused write tells the refusal again and keeps every value
// typed into the row; mended, the row is written. Keys and the right click as the operator gives them.
TEST_F(AdoSourceTest, SaveRowAfterARefusedWriteTellsWhyAndKeepsTheValues)
{
    Open();
    m_grid.SetFocus();
    const auto press = [](int key, const QString& text = {}) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, Qt::NoModifier, text);
            QCoreApplication::sendEvent(QApplication::focusWidget(), &event);
            tav::ui::PumpPendingEvents();
        }
    };
    const auto type = [&](const char* text) {
        for (const char* c = text; *c; ++c)
            press(std::isalpha(static_cast<unsigned char>(*c)) ? Qt::Key_A + (std::toupper(*c) - 'A') : *c, QString(QChar(*c)));
    };
    press(Qt::Key_Down);
    type("mended");
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    type("02/30/2009");
    {
        tav::testing::UiDriver driver;
        driver.OnMessage("An error occured while updating the database.", IDNO);
        press(Qt::Key_Down);
    }
    ASSERT_EQ(m_grid.GetCurrentRow(), 1) << "No keeps the row";
    {
        tav::testing::UiDriver driver;
        driver.OnPopupMenu(IDM_GRID_SAVE);
        driver.OnMessage("The value '02/30/2009' is not a date", IDOK);
        CRect rect;
        m_grid.GetCellRect(0, 1, &rect);
        QWidget* cells = m_grid.GetCellArea()->m_hWnd;
        for (QEvent::Type kind : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const QPointF at(rect.CenterPoint().x, rect.CenterPoint().y);
            QMouseEvent event(kind, at, cells->mapToGlobal(at), Qt::RightButton,
                              kind == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(cells, &event);
        }
        tav::ui::PumpPendingEvents();
        EXPECT_TRUE(driver.Unused().empty()) << "the refusal is told again";
    }
    EXPECT_EQ(Text(0, 1), "MENDED");
    EXPECT_EQ(Text(3, 1), "02/30/2009");
    EXPECT_EQ(Rows("SELECT NAME, DUE FROM Sample WHERE rowid = 2"), "twin|2010-04-01 00:00:00\n");
    press(Qt::Key_End);  // the right click made NAME current
    type("02/28/2009");
    press(Qt::Key_Down);
    EXPECT_EQ(Rows("SELECT NAME, DUE FROM Sample WHERE rowid = 2"), "MENDED|2009-02-28 00:00:00\n");
}

// Closing writes the pending row; a refusal is told, not dropped silently.
TEST_F(AdoSourceTest, ClosingWritesThePendingRowOrSaysWhyNot)
{
    Open();
    m_grid.SetCurrentCell(0, 0);
    ASSERT_EQ(Type(0, 0, "kept"), 0);
    m_source.CommitAndClose();
    EXPECT_EQ(Rows("SELECT NAME FROM Sample WHERE rowid = 1"), "KEPT\n");
    Open();
    m_grid.SetCurrentCell(0, 0);
    ASSERT_EQ(Type(0, 0, "far too long"), 0);
    tav::testing::UiDriver driver;
    driver.OnMessage("The changes of the row were not saved.", IDOK);
    m_source.CommitAndClose();
}

// Binary data is neither shown nor overwritten by typed text: the edit is refused with the field's
// name and the reason; a table whose name has a blank opens by its bracketed name.
TEST_F(AdoSourceTest, BinaryDataIsNeitherShownNorOverwritten)
{
    {
        CEngineDatabase db(m_path.c_str(), CEngineDatabase::Mode::Open);
        db.ExecuteNative("CREATE TABLE \"Sample Data\" (NAME VARCHAR(10), DATA BLOB)");
        db.ExecuteNative("INSERT INTO \"Sample Data\" VALUES ('bytes', X'00FF41')");
    }
    Open("SELECT * FROM [Sample Data]");
    EXPECT_EQ(Text(0, 0), "BYTES");
    EXPECT_EQ(Text(1, 0), "");
    tav::testing::UiDriver driver;
    driver.OnMessage("The field DATA holds binary data, which cannot be shown or edited here.", IDOK);
    m_grid.SetCurrentCell(1, 0);
    EXPECT_EQ(Type(1, 0, "typed"), 1);
    EXPECT_EQ(driver.Messages().size(), 1u);
    CSheetCell cell;
    cell.SetText("typed");
    m_grid.SetCell(1, 0, &cell);  // refused also where no edit checked it
    m_grid.SetCurrentCell(0, 0);
    m_source.CommitAndClose();
    EXPECT_EQ(Rows("SELECT NAME, hex(DATA) FROM \"Sample Data\""), "bytes|00FF41\n");
}

// Views, tables without row identities (or whose columns take all their names) and joins show all
// their rows, and refuse to add or delete one with the reason.
TEST_F(AdoSourceTest, SheetsWhoseRowsCannotBeFoundAgainAreReadOnly)
{
    {
        CEngineDatabase db(m_path.c_str(), CEngineDatabase::Mode::Open);
        db.ExecuteNative("CREATE VIEW Cheap AS SELECT NAME, PRICE FROM Sample WHERE PRICE < 3");
        db.ExecuteNative("CREATE TABLE Keyed (K INTEGER PRIMARY KEY, N TEXT) WITHOUT ROWID");
        db.ExecuteNative("INSERT INTO Keyed VALUES (1, 'one'), (2, 'two')");
        db.ExecuteNative("CREATE TABLE Named (rowid INTEGER, _rowid_ INTEGER, oid INTEGER, N TEXT)");
        db.ExecuteNative("INSERT INTO Named VALUES (1, 1, 1, 'one'), (1, 1, 1, 'two')");
    }
    for (const auto& [sql, rows] : {std::pair("SELECT * FROM Cheap", 3), std::pair("SELECT * FROM Keyed", 2),
                                    std::pair("SELECT * FROM Named", 2),
                                    std::pair("SELECT S.NAME, K.N FROM Sample AS S, Keyed AS K", 8)}) {
        m_source.Close();
        Open(sql);
        EXPECT_EQ(m_grid.GetRowCount(), rows) << sql;
        tav::testing::UiDriver driver;
        driver.OnMessage("The rows of this sheet cannot be changed", IDOK);
        driver.OnMessage("The rows of this sheet cannot be changed", IDOK);
        EXPECT_EQ(m_grid.DeleteRow(0), 1) << sql;
        EXPECT_EQ(m_grid.AppendRow(), 1) << sql;
        EXPECT_EQ(driver.Messages().size(), 2u) << sql;
        EXPECT_EQ(m_grid.GetRowCount(), rows) << sql;
    }
    EXPECT_EQ(Text(1, 1), "TWO");
    EXPECT_EQ(Rows("SELECT count(*) FROM Keyed"), "2\n");
}

namespace {
// The first and last rows of the part of an image that differs from its background (the colour at
// its top left), over the columns from left to right (exclusive); {-1, -1} for none.
std::pair<int, int> InkedRows(const QImage& image, int top, int bottom, int left, int right)
{
    const QRgb background = image.pixel(left, top);
    std::pair<int, int> rows{-1, -1};
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (image.pixel(x, y) != background) {
                rows = {rows.first < 0 ? y : rows.first, y};
                break;
            }
    return rows;
}
}  // namespace

// The sort arrow sits centred on the heading text's line, in a heading of the usual height and in a
// taller one, both ways round.
TEST_F(AdoSourceTest, TheSortArrowSitsOnTheHeadingTextsLine)
{
    Open();
    for (int height : {20, 40}) {
        m_grid.SetTopHeadingHeight(height);
        for (int click = 0; click < 2; ++click) {
            m_grid.SortBy(0);
            CRect cell;
            m_grid.GetCellRect(0, -1, &cell);
            const QImage image = m_grid.GetTopHeading()->m_hWnd->grab().toImage();
            const int arrowLeft = cell.right - m_grid.m_sortArrow.m_nArrowWidth;
            // Inside the cell's border lines; the text "NAME" is left of the arrow's area.
            const auto text = InkedRows(image, cell.top + 2, cell.bottom - 2, cell.left + 2, arrowLeft);
            const auto arrow = InkedRows(image, cell.top + 2, cell.bottom - 2, arrowLeft, cell.right - 2);
            ASSERT_GE(text.first, 0);
            ASSERT_GE(arrow.first, 0);
            EXPECT_NEAR(arrow.first + arrow.second, text.first + text.second, 2)
                << "heading " << height << ": text rows " << text.first << "-" << text.second << ", arrow rows "
                << arrow.first << "-" << arrow.second;
        }
    }
}

// Paging shows each page exactly as a fresh paint of it from the database shows it: page down and
// up through rows read ahead in either direction, Ctrl+End, paging past the rows the grid knows, and
// back to the top. The fresh paint reads its rows anew and paints every cell and heading.
TEST_F(AdoSourceTest, APageReachedByPagingLooksAsAFreshPaintOfIt)
{
    AddRows(400);
    Open();
    QApplication::processEvents();
    const auto shown = [this] {
        QApplication::processEvents();
        // The pixels the windows hold, as painted, not painted anew for the picture.
        const auto pixels = [](CWnd* wnd) { return tav::ui::AsWindowWidget(wnd->m_hWnd)->Backing().copy(wnd->m_hWnd->rect()); };
        return std::make_pair(pixels(m_grid.GetCellArea()), pixels(m_grid.GetSideHeading()));
    };
    const struct {
        int move;
        const char* name;
    } moves[] = {
        {SG_PAGEFORWARD, "page down"}, {SG_PAGEFORWARD, "page down"}, {SG_PAGEFORWARD, "page down"},
        {SG_PAGEFORWARD, "page down"}, {SG_PAGEBACK, "page up"},      {SG_PAGEBACK, "page up"},
        {SG_LAST, "Ctrl+End"},         {SG_PAGEBACK, "page up"},      {SG_LAST, "Ctrl+End"},
        {SG_PAGEFORWARD, "page down past the known rows"},            {SG_LAST, "Ctrl+End"},
        {SG_PAGEFORWARD, "page down past the known rows"},            {SG_FIRST, "Ctrl+Home"},
        {SG_PAGEFORWARD, "page down"},
    };
    for (const auto& m : moves) {
        m_grid.MoveCurrentRow(m.move);
        const auto paged = shown();
        const int top = m_grid.GetTopRow();
        std::string name = Rows(("SELECT NAME FROM Sample ORDER BY rowid LIMIT 1 OFFSET " + std::to_string(top)).c_str());
        name.erase(name.find_last_not_of('\n') + 1);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        ASSERT_EQ(Text(0, top), name) << m.name << " to row " << top;
        ASSERT_EQ(m_source.Reload(), 0);
        m_grid.RepaintAll();
        m_grid.GetSideHeading()->Invalidate();
        const auto fresh = shown();
        EXPECT_TRUE(paged.first == fresh.first) << m.name << ": the cells differ from a fresh paint at row " << top;
        EXPECT_TRUE(paged.second == fresh.second) << m.name << ": the side heading differs at row " << top;
    }
}

// A page down by the scroll bar goes on past the rows read so far, to the last record.
TEST_F(AdoSourceTest, TheScrollBarPagesDownToTheLastRecord)
{
    AddRows(400);
    Open();
    ASSERT_LT(m_grid.GetRowCount(), 404) << "the rows come page by page";
    for (int page = 0, top = -1; page < 100 && m_grid.GetTopRow() != top; ++page) {
        top = m_grid.GetTopRow();
        m_grid.ScrollRows(SG_PAGEFORWARD);
    }
    EXPECT_EQ(m_grid.GetRowCount(), 404);
    EXPECT_GT(m_grid.GetTopRow(), 350);
    EXPECT_EQ(Text(0, 403), "N399");
}

// Down from the last row the grid knows of goes on to the next record, also when the page read for
// the rows shown already holds the rows below it.
TEST_F(AdoSourceTest, DownFromTheLastKnownRowGoesOnToTheNextRecord)
{
    AddRows(391);
    Open();
    for (int known = 0; m_grid.GetRowCount() < 395 && m_grid.GetRowCount() != known;) {
        known = m_grid.GetRowCount();
        m_grid.MoveCurrentRow(SG_LAST);
        ASSERT_EQ(m_source.Reload(), 0);  // reads the page around the rows shown
        const int last = m_grid.GetCurrentRow();
        m_grid.MoveCurrentRow(SG_FORWARD);
        ASSERT_EQ(m_grid.GetCurrentRow(), last + 1) << "from the last of " << known << " rows known";
    }
    EXPECT_EQ(m_grid.GetRowCount(), 395);
}
