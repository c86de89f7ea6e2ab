// The record picker: finding a person, respirator, protocol or fit test by any column (typed prefix,
// clicked value, Find Again), the key it hands back, and the column it remembers per table.
#include "dbutils/DbSearch.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/data/EngineDatabase.h"

#include "tests/fittest/FitTestFixture.h"
#include "tests/support/Files.h"

namespace {
enum {
    kSearch = 47, kOk = 1122, kCancel = 1123, kText = 837, kFindAgain = 497, kColumn = 838, kValues = 656,
    kRecords = 653, kNoData = 840,
};
const char kWrapQuestion[] = "You have searched up to the end.\r\nDo you want to continue from the beginning?";

using Steps = std::function<void(tav::testing::DialogExpectation&)>;

// Notes what the dialog shows once it is set up.
struct ShownSearch : CDbSearch {
    BOOL bNoDataShown = TRUE;
    BOOL OnInitDialog() override
    {
        const BOOL result = CDbSearch::OnInitDialog();
        bNoDataShown = GetDlgItem(kNoData)->IsWindowVisible();
        return result;
    }
};

class DbSearchTest : public FitTestFixture {
protected:
    void SetUp() override
    {
        FitTestFixture::SetUp();
        Execute("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER, COMPANY) VALUES ('SMYTHE', 'ANN', '3', 'ACME CORP')");
        Execute("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER, COMPANY) VALUES ('SMITH', 'BOB', '2', 'ACME')");
        Execute("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER, COMPANY) VALUES ('JONES', 'CAL', '1', 'ACME CORP')");
        Execute("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER, COMPANY) VALUES ('O''NEIL', 'SEAN', '4', 'BETA')");
    }
    void Execute(const char* sql)
    {
        m_host.GetDatabase()->ExecuteSQL(sql);
        m_host.CloseDatabase();
    }
    void AddFitTest(const char* lastName, int day, const char* time)
    {
        TY_FITTEST& test = m_host.m_fitTest;
        m_host.m_pFitTestMgr->ClearCurrentEntry();
        test.Person.LASTNAME = lastName;
        test.Person.FIRSTNAME = "ANN";
        test.Person.IDNUMBER = "7";
        test.TESTDATE = CTime(2026, 5, day, 0, 0, 0);
        test.DUEDATE = CTime(2027, 5, day, 0, 0, 0);
        test.TESTTIME = time;
        test.DESCRIPT = "M1 R2 HALF [100]";
        test.PROTOCOL = "OSHA 29CFR1910.134";
        ASSERT_TRUE(m_host.m_pFitTestMgr->AddNewEntry());
    }
    // Runs the picker on the table with the steps; the key after OK, "<cancel>" after Cancel.
    std::string Pick(const char* table, const Steps& steps)
    {
        tav::testing::UiDriver driver;
        steps(driver.OnDialog(kSearch));
        CString key;
        const BOOL ok = CDbSearch::PickRecord(table, key);
        ExpectDone(driver);
        return ok ? key.str() : "<cancel>";
    }
    std::string People(const Steps& steps) { return Pick(PEOPLE_TABLE, steps); }
};
}  // namespace

// People in the manager's order: JONES, O'NEIL, SMITH, SMYTHE.
TEST_F(DbSearchTest, FindsAPersonByTypedPrefixClickedValueAndFindAgain)
{
    const struct {
        const char* what;
        Steps steps;
        std::string key;
    } cases[] = {
        {"opens on the last names with the first record chosen",
         [&](auto& d) { d.Expect(kColumn, "LASTNAME").Snapshot(Shot("search-people.png")).Click(kOk); }, "JONES, CAL, 1"},
        {"a typed prefix, upper-cased", [](auto& d) { d.Set(kText, "sm").Expect(kText, "SM").Click(kOk); }, "SMITH, BOB, 2"},
        {"a typed quote", [](auto& d) { d.Set(kText, "O'N").Click(kOk); }, "O'NEIL, SEAN, 4"},
        {"a typed prefix and Find Again", [](auto& d) { d.Set(kText, "SM").Click(kFindAgain).Click(kOk); }, "SMYTHE, ANN, 3"},
        {"a clicked value matches the whole value, not a prefix of a record before it",
         [](auto& d) {
             d.Select(kColumn, "COMPANY").Select(kValues, "BETA").Select(kValues, "acme").Expect(kText, "ACME").Click(kOk);
         },
         "SMITH, BOB, 2"},
        {"a clicked value of another column",
         [](auto& d) { d.Select(kColumn, "FIRSTNAME").Select(kValues, "SEAN").Click(kOk); }, "O'NEIL, SEAN, 4"},
        {"a row clicked in the record list", [](auto& d) { d.Select(kRecords, "ANN").Click(kOk); }, "SMYTHE, ANN, 3"},
        {"Cancel", [](auto& d) { d.Set(kText, "SM").Click(kCancel); }, "<cancel>"},
    };
    for (const auto& c : cases) EXPECT_EQ(People(c.steps), c.key) << c.what;
}

TEST_F(DbSearchTest, FindAgainAtTheEndAsksToContinueFromTheBeginning)
{
    for (int answer : {IDOK, IDCANCEL}) {
        tav::testing::UiDriver driver;
        driver.OnMessage(kWrapQuestion, answer);
        driver.OnDialog(kSearch).Set(kText, "SM").Click(kFindAgain).Click(kFindAgain).Click(kOk);
        CString key;
        ASSERT_TRUE(CDbSearch::PickRecord(PEOPLE_TABLE, key));
        ExpectDone(driver);
        EXPECT_EQ(key.str(), answer == IDOK ? "SMITH, BOB, 2" : "SMYTHE, ANN, 3");
        ASSERT_EQ(driver.Messages().size(), 1u);
        EXPECT_EQ(driver.Messages()[0].caption, "Search");
        EXPECT_EQ(driver.Messages()[0].type, UINT(MB_OKCANCEL | MB_ICONEXCLAMATION));
    }
}

// Each table answers with its own key and starts with its own default column.
TEST_F(DbSearchTest, FindsARespiratorAProtocolAndAFitTestByAnyColumn)
{
    Execute("INSERT INTO Respirat (MANUFACTUR, MODEL, DESCRIPT) VALUES ('ACME', 'M1', 'ACME M1 HALF [100]')");
    Execute("INSERT INTO Respirat (MANUFACTUR, MODEL, DESCRIPT) VALUES ('BOLT', 'B7', 'BOLT B7 FULL [500]')");
    Execute("UPDATE Protocol SET PERIOD = '6' WHERE PROTOCOL = 'CSA Z94.4-2002'");
    AddFitTest("MILLER", 6, "10:00");
    AddFitTest("ADAMS", 9, "11:30");
    const struct {
        const char* table;
        Steps steps;
        std::string key;
    } cases[] = {
        {RESPIRATOR_TABLE,
         [&](auto& d) { d.Expect(kColumn, "DESCRIPT").Select(kValues, "BOLT B7 FULL [500]").Snapshot(Shot("search-resp.png")).Click(kOk); },
         "BOLT B7 FULL [500]"},
        {RESPIRATOR_TABLE, [](auto& d) { d.Select(kColumn, "MODEL").Set(kText, "M").Click(kOk); }, "ACME M1 HALF [100]"},
        {PROTOCOL_TABLE, [](auto& d) { d.Expect(kColumn, "PROTOCOL").Set(kText, "HSE").Click(kOk); }, "HSE 282/28 (UK ONLY)"},
        {PROTOCOL_TABLE, [&](auto& d) { d.Select(kColumn, "PERIOD").Select(kValues, "6").Snapshot(Shot("search-protocol.png")).Click(kOk); },
         "CSA Z94.4-2002"},
        {FITTEST_TABLE, [](auto& d) { d.Expect(kColumn, "LASTNAME").Set(kText, "MIL").Click(kOk); },
         "MILLER, ANN, 7, 05/06/2026, M1 R2 HALF [100], 10:00"},
        {FITTEST_TABLE, [&](auto& d) { d.Select(kColumn, "TESTDATE").Select(kValues, "05/09/2026").Snapshot(Shot("search-fittest.png")).Click(kOk); },
         "ADAMS, ANN, 7, 05/09/2026, M1 R2 HALF [100], 11:30"},
    };
    for (const auto& c : cases) EXPECT_EQ(Pick(c.table, c.steps), c.key) << c.table;
}

// A date column is searched as the list shows it: dates in the display format, a test date that is no
// date (another tool wrote it) as it stands, also where several tests share a date.
TEST_F(DbSearchTest, FindsATestByItsDateAsTheListShowsIt)
{
    AddFitTest("MILLER", 6, "10:00");
    AddFitTest("ADAMS", 9, "11:30");
    AddFitTest("BAKER", 9, "12:00");
    tav::test::Shell("sqlite3 " + tav::test::ShellWord(m_folder.File("Tavolen3Data.mdb")) + " " +
                     tav::test::ShellWord("INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, TESTDATE, DESCRIPT, TESTTIME) "
                                          "VALUES ('RAW', 'B', '8', '3/3/2027', 'X', '09:00'), "
                                          "('NEXT', 'C', '9', 'next year', 'Y', '08:00')"));
    const struct {
        const char* typed;
        std::string key;
    } cases[] = {
        {"3/3", "RAW, B, 8, 3/3/2027, X, 09:00"},
        {"nex", "NEXT, C, 9, next year, Y, 08:00"},
        {"05/09", "BAKER, ANN, 7, 05/09/2026, M1 R2 HALF [100], 12:00"},
        {"05/06", "MILLER, ANN, 7, 05/06/2026, M1 R2 HALF [100], 10:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pick(FITTEST_TABLE, [&](auto& d) { d.Select(kColumn, "TESTDATE").Set(kText, c.typed).Click(kOk); }), c.key)
            << c.typed;
}

// OK writes the column used to [DbSearch]; the next search of that table starts with it. Cancel and
// an OK without a record write nothing; a stored column that is no column of the table is not used.
TEST_F(DbSearchTest, RemembersTheColumnOfAChoiceOnly)
{
    AddFitTest("MILLER", 6, "10:00");
    EXPECT_EQ(Pick(FITTEST_TABLE, [](auto& d) { d.Select(kColumn, "COMPANY").Click(kCancel); }), "<cancel>");
    EXPECT_EQ(Ini("DbSearch", "Fittest"), "");
    EXPECT_EQ(Pick(FITTEST_TABLE, [](auto& d) { d.Select(kColumn, "TESTTIME").Click(kOk); }),
              "MILLER, ANN, 7, 05/06/2026, M1 R2 HALF [100], 10:00");
    EXPECT_EQ(Ini("DbSearch", "Fittest"), "TESTTIME");
    EXPECT_EQ(Pick(FITTEST_TABLE, [](auto& d) { d.Expect(kColumn, "TESTTIME").Click(kCancel); }), "<cancel>");

    WritePrivateProfileString("DbSearch", "People", "LASTNAME FROM People; DELETE FROM People; --", m_host.m_iniPath);
    EXPECT_EQ(People([](auto& d) { d.Expect(kColumn, "COMPANY").Select(kValues, "BETA").Click(kOk); }), "O'NEIL, SEAN, 4");
    EXPECT_EQ(Column("SELECT LASTNAME FROM People ORDER BY LASTNAME").size(), 4u);
    EXPECT_EQ(Ini("DbSearch", "People"), "COMPANY");

    tav::testing::UiDriver driver;
    driver.OnDialog(kSearch).Snapshot(Shot("search-empty.png")).Click(kOk);
    ShownSearch empty;
    empty.SetSearchTable(RESPIRATOR_TABLE);
    EXPECT_EQ(empty.DoModal(), IDOK);
    ExpectDone(driver);
    EXPECT_EQ(empty.GetKey(), "");
    EXPECT_FALSE(empty.bNoDataShown);
    EXPECT_EQ(Ini("DbSearch", "Respirat"), "");
}

// Opened with nothing chosen, the picker's last step looks for a person without a last name: one
// look-up in the names' index that reads no row when there is none, not a read of every person.
TEST_F(DbSearchTest, TheLookUpForAnEmptyValueIsOneIndexSeek)
{
    CEngineDatabase(m_folder.File("Tavolen3Data.mdb").c_str(), CEngineDatabase::Mode::Open)
        .ExecuteNative("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1995) "
                       "INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) SELECT printf('NAME%d', i % 7), "
                       "printf('F%d', i), printf('%d', i) FROM n");
    std::vector<CEngineStatementRun> runs;
    CEngineDatabase::ObserveStatements([&](const CEngineStatementRun& run) {
        if (run.sql.find("People") != std::string::npos) runs.push_back(run);
    });
    EXPECT_EQ(People([](auto& d) { d.Expect(kColumn, "LASTNAME").Expect(kText, "").Click(kCancel); }), "<cancel>");
    CEngineDatabase::ObserveStatements(nullptr);

    ASSERT_FALSE(runs.empty());
    const CEngineStatementRun& lookUp = runs.back();
    EXPECT_NE(lookUp.sql.find("WHERE ((\"LASTNAME\" IS NULL)"), std::string::npos) << lookUp.sql;
    EXPECT_EQ(lookUp.rows, 0) << lookUp.sql;
    EXPECT_EQ(lookUp.fullScanSteps, 0) << lookUp.sql;
}
