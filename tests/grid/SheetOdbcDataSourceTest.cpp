// The ODBC data source on a real database file: columns by type as a sheet shows them, writes
// through the record set with their errors, searching, sorting by rewriting the query, and fetching
// rows as the grid moves past the last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/DatabaseHost.h"
#include "grid/SheetCell.h"
#include "grid/SheetGrid.h"
#include "grid/SheetOdbcDataSource.h"
#include "grid/SheetOdbcRecordset.h"
#include "platform/data/Afxdao.h"
#include "platform/data/Afxdb.h"
#include "platform/data/EngineDatabase.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/DataSourceDialog.h"
#include "tests/support/TempFolder.h"

namespace {

// The first six columns are sheet columns 0 to 5 in the tests below. The three whose names start
// with s_ are there to be left out when the source shows the table.
const char kTable[] =
    "CREATE TABLE People (NAME TEXT(10) NULL, BORN DATETIME NULL, AGE LONG NULL, WEIGHT DOUBLE NULL, "
    "ACTIVE BIT NULL, NOTE MEMO NULL, s_Generation LONG NULL, s_GUID TEXT(38) NULL, s_Lineage LONGBINARY NULL)";

// The frame as the grid sees it: dates day first.
class CDayFirstHost : public CDatabaseHost {
public:
    // The host registers itself for as long as it lives and clears the registration at its end, so
    // two of them must not overlap.
    CDayFirstHost() { CDatabaseHost::Set(this); }
    ~CDayFirstHost() override { CDatabaseHost::Set(nullptr); }
    CString FormatDate(const CTime& time) override { return time.Format("%d/%m/%Y"); }
    CString GetDateFormatText() override { return "dd/mm/yyyy"; }
    // Goes through FormatDate, so a date given by its parts and one given as a CTime come out
    // alike.
    CString FormatCalendarDate(int year, int month, int day) override { return FormatDate(CTime(year, month, day, 0, 0, 0)); }
    CDatabase* GetDatabase() override { return nullptr; }
    int CloseDatabase() override { return 1; }
    CString GetActiveDbPath() override { return ""; }
    int SetActiveDatabase(CString) override { return 0; }
    CString GetCustomName(int) override { return ""; }
};

// A database file with a few people, registered as a data source.
class OdbcSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = folder.File("people.mdb");
        CDaoDatabase db;
        db.Create(path.c_str());
        db.Execute(kTable);
        // Date literals in SQL are month first: #01/04/2009# is 4 January, which the host shows as
        // 04/01/2009.
        db.Execute("INSERT INTO People (NAME, BORN, AGE, WEIGHT, ACTIVE, NOTE) VALUES ('ADAMS', #01/04/2009#, 41, 80.456, 1, 'a memo')");
        db.Execute("INSERT INTO People (NAME, BORN, AGE, WEIGHT, ACTIVE) VALUES ('BAKER', #12/25/1980 13:05:00#, 7, 2.5, 0)");
        // COOK leaves the other columns NULL, which gives the tests an empty value of each type.
        db.Execute("INSERT INTO People (NAME, AGE) VALUES ('COOK', 7)");
        db.Close();
        Register("GridPeople", path);
    }
    static void Register(const std::string& dsn, const std::string& file)
    {
        const std::string attributes = "DSN=" + dsn + ";DBQ=" + file;
        SQLConfigDataSource(nullptr, ODBC_ADD_DSN, "Microsoft Access Driver (*.mdb)", attributes.c_str());
    }
    // Reads the first rows of one column as display text. Each row gets a new cell, so no text
    // carries over from the row before, and a row that fails still adds an entry, which keeps
    // positions in the result equal to row numbers.
    std::vector<std::string> Column(int col, int rows)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < rows; ++row) {
            CSheetCell cell;
            EXPECT_EQ(source.GetCell(col, row, &cell), 0) << col << "," << row;
            CString text;
            cell.GetText(text);
            texts.push_back(text.str());
        }
        return texts;
    }
    // Reads the first field of each record over a separate connection to the file, so a test sees
    // what was really written and not what the source under test holds or formats. Values are
    // joined with "|", and a NULL adds an empty text: "1|1|" is two set flags and one NULL.
    std::string Stored(const std::string& sql)
    {
        CDatabase db;
        db.OpenEx(("DBQ=" + path).c_str());
        CRecordset set(&db);
        set.Open(CRecordset::snapshot, sql.c_str());
        std::string values;
        for (; !set.IsEOF(); set.MoveNext()) {
            CString value;
            set.GetFieldValue(static_cast<short>(0), value);
            values += (values.empty() ? "" : "|") + value.str();
        }
        return values;
    }

    // Members are destroyed in reverse order, so the source goes before the host that formats
    // dates and before the folder that holds its file.
    TempFolder folder;
    std::string path;
    CDayFirstHost host;
    tav::testing::UiDriver driver;
    CSheetOdbcDataSource source;
};

}  // namespace

TEST_F(OdbcSourceTest, ShowsEachColumnAsItsTypeIsShownWithoutTheReplicationColumns)
{
    ASSERT_EQ(source.Open("GridPeople", "SELECT * FROM People", 0, CRecordset::snapshot, 0, nullptr, nullptr), 0);
    EXPECT_EQ(source.GetColCount(), 6) << "the three replication columns are left out";
    std::vector<std::string> names;
    // The loop runs one column past each end, and both must fail, giving the "-" at either side.
    for (int col = -1; col <= 6; ++col) {
        CString name;
        names.push_back(source.GetColName(col, name) == 0 ? name.str() : "-");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"-", "NAME", "BORN", "AGE", "WEIGHT", "ACTIVE", "NOTE", "-"}));
    // A time of midnight is not shown, any other is appended to the date, and NULL reads as an
    // empty text.
    EXPECT_EQ(Column(1, 3), (std::vector<std::string>{"04/01/2009", "25/12/1980 13:05:00", ""}));
    EXPECT_EQ(Column(2, 3), (std::vector<std::string>{"41", "7", "7"}));
    EXPECT_EQ(Column(3, 3), (std::vector<std::string>{"80.46", "2.50", ""}));
    EXPECT_EQ(Column(4, 3), (std::vector<std::string>{"Yes", "No", ""}));
    EXPECT_EQ(Column(5, 1), (std::vector<std::string>{"a memo"}));
    CSheetCell beyond;
    EXPECT_EQ(source.GetCell(6, 0, &beyond), 1) << "a column beyond the field count";
    EXPECT_EQ(source.GetCell(0, 3, &beyond), 1) << "a row past the last record";
    CSheetCell heading;
    EXPECT_EQ(source.GetCell(2, -1, &heading), 0);
    EXPECT_STREQ(heading.GetDisplayText(), "AGE");
    // Counting may move the record set to its end, so the column is read again from row 0
    // afterwards.
    EXPECT_EQ(source.CountRows(), 3);
    EXPECT_EQ(Column(0, 3), (std::vector<std::string>{"ADAMS", "BAKER", "COOK"})) << "reading after counting";

    // Opening again replaces the query already open. MAX(BORN) has no table column behind it, yet
    // must still be recognised as a date.
    ASSERT_EQ(source.OpenDsn("GridPeople", "SELECT MAX(BORN) AS LATEST, COUNT(*) AS N FROM People"), 0);
    EXPECT_EQ(Column(0, 1), (std::vector<std::string>{"04/01/2009"})) << "a computed date is a date";

    ASSERT_EQ(source.OpenDsn("GridPeople", "SELECT * FROM People WHERE AGE > 100"), 0);
    EXPECT_EQ(source.GetRowCount(), 0);
    EXPECT_EQ(source.CountRows(), 0);
    EXPECT_TRUE(driver.Messages().empty());
}

TEST_F(OdbcSourceTest, WritesValuesBackAndAnswersEveryFailure)
{
    ASSERT_EQ(source.Open("GridPeople", "SELECT * FROM People", 0, CRecordset::dynaset, 0, nullptr, nullptr), 0);
    const auto write = [&](int col, int row, const char* text) {
        CSheetCell cell;
        cell.SetText(text);
        return source.SetCell(col, row, &cell);
    };
    // Row 2 is COOK. If the text were taken month first it would store 1 April, and the query for
    // #01/04/2009# below would find ADAMS alone.
    EXPECT_EQ(write(1, 2, "04/01/2009"), 0) << "day first, as the options show dates";
    EXPECT_EQ(write(4, 1, "Yes"), 0);
    EXPECT_EQ(write(2, 0, " 42 "), 0);
    EXPECT_EQ(write(3, 0, ""), 0) << "an empty text writes NULL";

    // The answer is set up before the write, because the message appears while SetCell is still
    // running.
    driver.OnMessage("Data type mismatch", IDOK);
    EXPECT_NE(write(2, 1, "forty"), 0) << "not a number";
    driver.OnMessage("Data type mismatch", IDOK);
    EXPECT_NE(write(4, 0, "maybe"), 0) << "not a flag";
    driver.OnMessage("Data type mismatch", IDOK);
    EXPECT_NE(write(1, 0, "30/02/2009"), 0) << "the engine refuses a day that does not exist";
    driver.OnMessage("too small", IDOK);
    // The text has 20 characters and NAME holds 10. The read that follows shows that the refused
    // value does not stay behind in the row.
    EXPECT_NE(write(0, 0, "MUCH TOO LONG A NAME"), 0) << "a failed update is no success";
    CSheetCell cell;
    EXPECT_EQ(source.GetCell(0, 0, &cell), 0);
    EXPECT_STREQ(cell.GetDisplayText(), "ADAMS");

    EXPECT_EQ(Stored("SELECT NAME FROM People WHERE BORN = #01/04/2009# ORDER BY NAME"), "ADAMS|COOK");
    EXPECT_EQ(Stored("SELECT AGE FROM People ORDER BY NAME"), "42|7|7");
    EXPECT_EQ(Stored("SELECT ACTIVE FROM People ORDER BY NAME"), "1|1|");
    EXPECT_EQ(Stored("SELECT BORN FROM People WHERE NAME = 'ADAMS'"), "2009-01-04 00:00:00");
    // Two rows: COOK never had a weight, and the empty text written above cleared that of ADAMS.
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM People WHERE WEIGHT IS NULL"), "2");

    // Row 1 is BAKER, and the rows after it move up. The row appended next brings the count from
    // two back to three.
    EXPECT_EQ(source.DeleteRow(1), 0);
    EXPECT_EQ(Column(0, 2), (std::vector<std::string>{"ADAMS", "COOK"}));
    EXPECT_EQ(source.AppendRow(), 0);
    EXPECT_EQ(source.CountRows(), 3);

    ASSERT_EQ(source.OpenDsn("GridPeople", "SELECT NAME, COUNT(*) AS N FROM People GROUP BY NAME"), 0);
    EXPECT_EQ(source.DeleteRow(0), 1) << "a query that cannot be updated";
}

TEST_F(OdbcSourceTest, SortingRewritesTheOrderOfTheQuery)
{
    // The existing order, the semicolon and the spaces around it must all go before a new order is
    // added, or the rewritten query would carry two.
    ASSERT_EQ(source.OpenDsn("GridPeople", "SELECT * FROM People ORDER BY 2 ; "), 0);
    // Sheet columns count from 0 and SQL positions from 1, so {2, 0} becomes "3, 1". AGE sorts
    // ascending, which puts the two rows with 7 ahead of 41, and NAME descending then puts COOK
    // before BAKER.
    const int cols[] = {2, 0};
    EXPECT_EQ(source.SortByColumns(cols, 2, SDS_SORT_DESC), 0);
    EXPECT_EQ(source.GetSQL(), "SELECT * FROM People ORDER BY 3, 1 DESC;");
    EXPECT_EQ(Column(0, 3), (std::vector<std::string>{"COOK", "BAKER", "ADAMS"})) << "DESC applies to the last column";
    EXPECT_EQ(source.SortByColumn(0, SDS_SORT_ASC), 0);
    EXPECT_EQ(source.GetSQL(), "SELECT * FROM People ORDER BY 1;");
    driver.OnMessage("Sort not supported for memo type.", IDOK);
    // Column 5 is NOTE, a memo. The sort is refused with a message and -1.
    EXPECT_EQ(source.SortByColumn(5, SDS_SORT_ASC), -1);
}

TEST_F(OdbcSourceTest, FindsAlongColumnsAndRowsWithoutWrappingAround)
{
    CSheetGrid grid;
    grid.AddDataSource(&source);
    ASSERT_EQ(source.OpenDsn("GridPeople", "SELECT NAME, AGE FROM People"), 0);
    grid.GetState()->m_pDataSource = &source;
    grid.SetColCount(2);
    grid.SetRowCount(3);
    struct Case {
        const char* text;
        int startCol, startRow, flags;
        int result, col, row;
    };
    // "ADAMS" forward from row 2 fails because the search stops at the last row. "aker" fails
    // because without SDS_FIND_NOCASE it does not match inside "BAKER".
    const Case cases[] = {
        {"7", 1, 0, 0, 0, 1, 1},
        {"ok", 0, 0, SDS_FIND_PART | SDS_FIND_NOCASE, 0, 0, 2},
        {"COOK", 1, 1, SDS_FIND_ALONGROWS, 0, 0, 2},
        {"ADAMS", 0, 2, SDS_FIND_BACK, 0, 0, 0},
        {"ADAMS", 0, 2, 0, -1, -1, -1},
        {"aker", 0, 0, SDS_FIND_PART, -1, -1, -1},
    };
    for (const Case& c : cases) {
        // The start row comes from the grid's current cell, since row goes in as -1. Were -1 the
        // start, the forward search for "ADAMS" would find row 0.
        grid.SetCurrentCell(c.startCol, c.startRow);
        CString text = c.text;
        int col = c.startCol, row = -1;
        EXPECT_EQ(source.FindNext(text, &col, &row, c.flags), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(col, c.col) << c.text;
            EXPECT_EQ(row, c.row) << c.text;
        }
    }
    CString lower = "cook";
    int col = 0, row = 0;
    source.FindNext(lower, &col, &row, SDS_FIND_NOCASE);
    EXPECT_EQ(lower, "COOK") << "the caller's text comes back upper-cased";
}

TEST_F(OdbcSourceTest, RowsPastTheEndAreFetchedAsTheGridAsks)
{
    ASSERT_EQ(source.OpenDsn("GridPeople", "SELECT NAME FROM People"), 0);
    int added = -1;
    // The first request is met and reports one row added. The next one reaches beyond the three
    // records and returns 1, yet the rows fetched on the way stay readable.
    EXPECT_EQ(source.OnRowsRequested(1, 1, &added), 0);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(source.OnRowsRequested(2, 5, &added), 1) << "the end of the result";
    EXPECT_EQ(Column(0, 3), (std::vector<std::string>{"ADAMS", "BAKER", "COOK"}));
    // Moving beyond the last record is no error, and the read after it has to step back to row 1.
    EXPECT_EQ(source.MoveToRow(7), 0);
    CSheetCell cell;
    EXPECT_EQ(source.GetCell(0, 1, &cell), 0);
    EXPECT_STREQ(cell.GetDisplayText(), "BAKER") << "back from past the end";
}

// The query a sheet opens runs once, also when it ends in ";": the columns are learnt from the run
// the rows come from.
TEST_F(OdbcSourceTest, OpeningRunsTheQueryOnce)
{
    for (const char* sql : {"SELECT NAME, AGE FROM People ORDER BY AGE DESC", "SELECT NAME, AGE FROM People ORDER BY AGE DESC;",
                            " SELECT NAME, AGE FROM People ORDER BY AGE DESC ; "}) {
        std::vector<std::string> runs;
        CEngineDatabase::ObserveStatements([&runs](const CEngineStatementRun& run) {
            // Only statements with the query's ORDER BY are counted, so others the engine runs do
            // not disturb the result.
            if (run.sql.find("ORDER BY") != std::string::npos) runs.push_back(run.sql);
        });
        ASSERT_EQ(source.OpenDsn("GridPeople", sql), 0) << sql;
        // Counting is part of what is observed: it too must manage without running the query
        // again.
        EXPECT_EQ(source.CountRows(), 3) << sql;
        source.Close();
        // The observer holds a reference to runs, which ends with this pass of the loop, so it is
        // removed first.
        CEngineDatabase::ObserveStatements(nullptr);
        EXPECT_EQ(runs.size(), 1u) << sql << ::testing::PrintToString(runs);
    }

    // A sort the set adds to the query still orders its rows.
    CDatabase db;
    db.OpenEx(("DBQ=" + path).c_str());
    CSheetOdbcRecordset set(&db);
    // Unsorted, the first row would be ADAMS as inserted, so COOK shows that the order was
    // applied.
    set.m_strSort = "NAME DESC";
    ASSERT_TRUE(set.Open(CRecordset::snapshot, "SELECT NAME FROM People", CRecordset::none));
    CString first;
    set.GetFieldValue(static_cast<short>(0), first);
    EXPECT_EQ(first.str(), "COOK");
}

// A user name or password cannot add attributes to the connection: they are quoted.
TEST_F(OdbcSourceTest, UserAndPasswordAreQuotedInTheConnectText)
{
    const std::string other = folder.File("other.mdb");
    {
        CDaoDatabase db;
        db.Create(other.c_str());
        db.Execute(kTable);
        db.Execute("INSERT INTO People (NAME) VALUES ('INTRUDER')");
    }
    // Unquoted, the semicolon would end the password and the DBQ after it would lead to the other
    // file, whose only name is INTRUDER. The user name holds a closing brace as well, so quoting
    // must also cope with a brace inside the value.
    const std::string password = "x;DBQ=" + other;
    ASSERT_EQ(source.Open("GridPeople", "SELECT NAME FROM People", 0, 1, 0, "a}b;c", password.c_str()), 0);
    EXPECT_EQ(Column(0, 1), (std::vector<std::string>{"ADAMS"}));
}

// The tables of a data source picked in the data-source dialog: a registered one, or a database file
// browsed for; the next Open uses the connection picked. Cancel lists nothing.
TEST_F(OdbcSourceTest, ListsTheTablesOfTheDataSourcePickedInTheDialog)
{
    const std::string other = folder.File("other.mdb");
    {
        CDaoDatabase db;
        db.Create(other.c_str());
        db.Execute("CREATE TABLE Masks (MODEL TEXT(20) NULL)");
        db.Execute("CREATE TABLE Sites (CITY TEXT(20) NULL)");
        db.Execute("INSERT INTO Masks (MODEL) VALUES ('M1')");
        db.Close();
    }
    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, "p", WS_OVERLAPPED, CRect(0, 0, 300, 200), nullptr, 0));
    auto tables = [this] {
        std::vector<std::string> names;
        for (int i = 0; i < source.GetTableCount(); ++i)
            names.push_back(std::string(source.GetTable(i).name) + ":" + source.GetTable(i).type);
        return names;
    };

    // The dialog runs inside GetTableList, so its steps are laid down before the call.
    driver.OnDialog(IDD_DATASOURCE).Select(IDC_DATASOURCE_LIST, "GridPeople").Click(IDOK);
    ASSERT_EQ(source.GetTableList(&parent), 0);
    EXPECT_EQ(tables(), (std::vector<std::string>{"People:TABLE"}));
    // The first 19 characters are exactly "ODBC;DSN=GridPeople"; whatever the connection adds
    // after them is left open.
    EXPECT_EQ(source.m_strConnect.Left(19), "ODBC;DSN=GridPeople");
    // With a null data source name, Open uses the connection the dialog left in m_strConnect.
    ASSERT_EQ(source.Open(nullptr, "SELECT NAME FROM People", 0, CRecordset::snapshot, 0, nullptr, nullptr), 0);
    EXPECT_EQ(Column(0, 1), (std::vector<std::string>{"ADAMS"}));

    // A file browsed for replaces the source chosen first; OK without either keeps the dialog open.
    driver.OnFileDialog(other.c_str());
    // The first OK comes with nothing chosen and raises this message. The dialog then goes on to
    // the list and the browse button, and the tables listed are those of the file.
    driver.OnMessage("Select a data source or a database file.", IDOK);
    driver.OnDialog(IDD_DATASOURCE)
        .Click(IDOK)
        .Select(IDC_DATASOURCE_LIST, "GridPeople")
        .Click(IDC_DATASOURCE_BROWSE)
        .Expect(IDC_DATASOURCE_FILE, other.c_str())
        .Click(IDOK);
    ASSERT_EQ(source.GetTableList(&parent), 0);
    EXPECT_EQ(tables(), (std::vector<std::string>{"Masks:TABLE", "Sites:TABLE"}));
    ASSERT_EQ(source.Open(nullptr, "SELECT MODEL FROM Masks", 0, CRecordset::snapshot, 0, nullptr, nullptr), 0);
    EXPECT_EQ(Column(0, 1), (std::vector<std::string>{"M1"}));

    // GridPeople is selected before Cancel, so the test shows that a selection alone has no
    // effect. Cancelling also drops the earlier table list, the connection text and the open
    // record set.
    driver.OnDialog(IDD_DATASOURCE).Select(IDC_DATASOURCE_LIST, "GridPeople").Click(IDCANCEL);
    EXPECT_EQ(source.GetTableList(&parent), SQL_NO_DATA);
    EXPECT_EQ(source.GetTableCount(), 0);
    EXPECT_TRUE(source.m_strConnect.IsEmpty());
    EXPECT_EQ(source.GetRecordset(), nullptr) << "what was open is closed";
    EXPECT_TRUE(driver.Failures().empty());
}
