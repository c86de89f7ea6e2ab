// The record picker: finding a person, respirator, protocol or fit test by any column (typed prefix,
// clicked value, Find Again), the key it hands back, and the column it remembers per table.
#include "dbutils/DbSearch.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "database/FitTestDbSet.h"
#include "database/PeopleDataManager.h"
#include "database/PeopleDbSet.h"
#include "platform/data/EngineDatabase.h"
#include "platform/testing/Keys.h"
#include "platform/ui/ListFill.h"

#include "tests/fittest/FitTestFixture.h"
#include "tests/support/Files.h"
#include "tests/support/ListFillHeld.h"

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
                                          "('NEXT', 'C', '9', 'next year', 'Y', '08:00'), ('LATER', 'D', '1', 'Later', 'Z', '07:00')"));
    const struct {
        const char* typed;
        std::string key;
    } cases[] = {
        {"3/3", "RAW, B, 8, 3/3/2027, X, 09:00"},
        {"nex", "NEXT, C, 9, next year, Y, 08:00"},
        {"NEXT Y", "NEXT, C, 9, next year, Y, 08:00"},
        {"later", "LATER, D, 1, Later, Z, 07:00"},
        {"05/09", "BAKER, ANN, 7, 05/09/2026, M1 R2 HALF [100], 12:00"},
        {"05/06", "MILLER, ANN, 7, 05/06/2026, M1 R2 HALF [100], 10:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pick(FITTEST_TABLE, [&](auto& d) { d.Select(kColumn, "TESTDATE").Set(kText, c.typed).Click(kOk); }), c.key)
            << c.typed;
}

// A text that no date can begin with (a date shows beginning with a digit) is looked for among the
// stored values that begin with no digit alone, not among every date the tests hold.
TEST_F(DbSearchTest, ATextNoDateBeginsWithReadsOnlyTheValuesThatAreNoDates)
{
    // Written by another tool: the program's own connection stores no text in a date column.
    tav::test::Shell("sqlite3 " + tav::test::ShellWord(m_folder.File("Tavolen3Data.mdb")) + " " +
                     tav::test::ShellWord("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 299) "
                                          "INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, TESTDATE) "
                                          "SELECT 'DATED', 'A', printf('%d', i), date('2020-01-01', printf('+%d days', i)) || ' 00:00:00' "
                                          "FROM n UNION ALL SELECT 'UNDATED', 'B', '1', 'soon'"));
    long long datesRead = 0;  // by the text's search: the stored values looked up
    const std::string key = Pick(FITTEST_TABLE, [&](auto& d) {
        d.Select(kColumn, "TESTDATE")
            .Do([&] {
                CEngineDatabase::ObserveStatements([&](const CEngineStatementRun& run) {
                    if (run.sql.find("DISTINCT") != std::string::npos || run.sql.find("RECURSIVE") != std::string::npos)
                        datesRead += run.rows;
                });
            })
            .Set(kText, "SO")
            .Do([] { CEngineDatabase::ObserveStatements(nullptr); })
            .Click(kOk);
    });
    EXPECT_EQ(key.substr(0, 10), "UNDATED, B");
    EXPECT_LT(datesRead, 10) << "the look-up read every date";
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
    std::mutex observed;  // the reads aside run on threads of their own
    CEngineDatabase::ObserveStatements([&](const CEngineStatementRun& run) {
        const std::lock_guard lock(observed);
        if (run.sql.find("People") != std::string::npos) runs.push_back(run);
    });
    EXPECT_EQ(People([](auto& d) { d.Expect(kColumn, "LASTNAME").Expect(kText, "").Click(kCancel); }), "<cancel>");
    CEngineDatabase::ObserveStatements(nullptr);

    // The list's rows may be read, and counted, after it.
    const auto lookUp = std::find_if(runs.rbegin(), runs.rend(), [](const CEngineStatementRun& run) {
        return run.sql.find("WHERE ((\"LASTNAME\" IS NULL)") != std::string::npos;
    });
    ASSERT_NE(lookUp, runs.rend());
    EXPECT_EQ(lookUp->rows, 0) << lookUp->sql;
    EXPECT_EQ(lookUp->fullScanSteps, 0) << lookUp->sql;
}

// A typed text selects the first row, in the list's order, whose column begins with it (case ignored),
// as a walk down the rows finds it: values that differ only in case, a person without a first name
// (which stands first among its last name), tests that share a date and a name, a test without a date
// (last), a text at the end of the list and one past it (the first record stays chosen).
TEST_F(DbSearchTest, ATypedTextFindsTheFirstRowAWalkDownTheListFinds)
{
    Execute("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) VALUES ('smith', 'al', '5')");
    Execute("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) VALUES ('Smith', NULL, '6')");
    Execute("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) VALUES ('Smithers', 'zed', '7')");
    Execute("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) VALUES ('ZULU', 'A', '8')");
    AddFitTest("MILLER", 9, "10:00");
    AddFitTest("MILLER", 9, "11:00");
    AddFitTest("MILLS", 3, "12:00");
    AddFitTest("MILLER", 12, "13:00");
    Execute("INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, TESTTIME) VALUES ('MILNE', 'X', '1', '14:00')");

    // The model: the rows in the manager's order, the first whose text begins with the text typed so
    // far, letter by letter; where none does, the row found before stays chosen (at first the first row).
    auto typedLetters = [](const std::string& typed, const std::function<std::string(const std::string&)>& find) {
        std::string chosen = find("");
        for (size_t n = 1; n <= typed.size(); ++n)
            if (const std::string found = find(typed.substr(0, n)); !found.empty()) chosen = found;
        return chosen;
    };
    auto firstPerson = [&](const std::string& typed) {
        return typedLetters(typed, [&](const std::string& text) {
            std::string key;
            m_host.m_pPeopleMgr->ReadRows(0, 100, [&](CPeopleDbSet& set) {
                if (set.m_LASTNAME.Left(static_cast<int>(text.size())).CompareNoCase(text.c_str()) != 0) return true;
                key = CPeopleDataManager::MakeNameListEntry(set.m_LASTNAME, set.m_FIRSTNAME, set.m_IDNUMBER).str();
                return false;
            });
            return key;
        });
    };
    auto firstTestTime = [&](const std::string& typed) {
        return typedLetters(typed, [&](const std::string& text) {
            std::string time;
            m_host.m_pFitTestMgr->ReadRows(0, 100, [&](CFitTestDbSet& set) {
                if (set.m_LASTNAME.Left(static_cast<int>(text.size())).CompareNoCase(text.c_str()) != 0) return true;
                time = set.m_TESTTIME.str();
                return false;
            });
            return time;
        });
    };
    for (const char* typed : {"SMITH", "smi", "Smithe", "sMiThErS", "S", "Z", "zulu", "ZZ", "JONES", "A"})
        EXPECT_EQ(People([&](auto& d) { d.Set(kText, typed).Click(kOk); }), firstPerson(typed)) << typed;
    for (const char* typed : {"MILLER", "mill", "MILLS", "MILN", "MILO", "M"}) {
        const std::string key = Pick(FITTEST_TABLE, [&](auto& d) { d.Expect(kColumn, "LASTNAME").Set(kText, typed).Click(kOk); });
        EXPECT_EQ(key.substr(key.rfind(", ") + 2), firstTestTime(typed)) << typed;
    }
    // A clicked value: the first row equal to it as a whole.
    EXPECT_EQ(People([](auto& d) { d.Select(kValues, "SMITH").Click(kOk); }), firstPerson("SMITH"));
    EXPECT_EQ(People([](auto& d) { d.Select(kValues, "ZULU").Expect(kText, "ZULU").Click(kOk); }), "ZULU, A, 8");
}

// The value list lists values that differ only in case once; each letter typed moves it to the first
// value that begins with the text so far, also the last one, and leaves it where it was when none does.
TEST_F(DbSearchTest, TheValueListFollowsTheTypedText)
{
    Execute("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) VALUES ('smith', 'al', '5')");
    Execute("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) VALUES ('ZULU', 'A', '8')");
    const struct {
        const char* typed;
        const char* value;  // the value list's selected entry afterwards
    } cases[] = {{"s", "SMITH"}, {"smy", "SMYTHE"}, {"z", "ZULU"}, {"zz", "ZULU"}, {"q", "JONES"}, {"o'", "O'NEIL"}};
    for (const auto& c : cases) {
        tav::testing::UiDriver driver;
        driver.OnDialog(kSearch).Select(kValues, "JONES").Set(kText, c.typed).Click(kCancel);
        struct ValueSearch : CDbSearch {
            CString value;
            void OnCancel() override
            {
                auto* values = static_cast<CListBox*>(GetDlgItem(kValues));
                if (values->GetCurSel() != LB_ERR) values->GetText(values->GetCurSel(), value);
                EXPECT_EQ(values->GetCount(), 5);
                CDbSearch::OnCancel();
            }
        } search;
        search.SetSearchTable(PEOPLE_TABLE);
        search.DoModal();
        ExpectDone(driver);
        EXPECT_EQ(search.value.str(), c.value) << c.typed;
    }
}

// A person another program adds while the picker is open is found where the list shows it, and the
// person taken is the one found.
TEST_F(DbSearchTest, ARowAnotherProgramAddsWhileThePickerIsOpenIsFoundAndTaken)
{
    const std::string path = m_folder.File("Tavolen3Data.mdb");
    auto add = [&](const char* sql) {
        return [&, sql] {
            CEngineDatabase(path.c_str(), CEngineDatabase::Mode::Open).ExecuteNative(sql);
            return true;
        };
    };
    EXPECT_EQ(People([&](auto& d) {
                  d.Set(kText, "J")
                      .WaitUntil(0, add("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) VALUES ('ADAMS', 'NEW', '9')"))
                      .Set(kText, "ADA")
                      .Click(kOk);
              }),
              "ADAMS, NEW, 9");
    EXPECT_EQ(People([&](auto& d) {
                  d.WaitUntil(0, add("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) VALUES ('ZED', 'LAST', '10')"))
                      .Set(kText, "Z")
                      .Click(kOk);
              }),
              "ZED, LAST, 10");
}

// The value list filled while its values are read: tables with more values than the first batch, the
// read held after each batch (as a slow read stands) until the whole list is wanted or the picker is
// closed.
class DbSearchFill : public DbSearchTest {
protected:
    ListFillHeld m_held;
    std::string Path() { return m_folder.File("Tavolen3Data.mdb"); }
    // People whose last and first names are drawn from the letters given (a letter in both cases, so
    // that values differ only in case), each stored as drawn, and the people given, by another connection.
    void AddRandomPeople(unsigned seed, const std::vector<std::string>& letters, int count,
                         const std::vector<std::pair<std::string, std::string>>& others = {})
    {
        std::mt19937 random(seed);
        auto name = [&] {
            std::string drawn;
            for (size_t n = 1 + random() % 6; n > 0; --n) drawn += letters[random() % letters.size()];
            return drawn;
        };
        CEngineDatabase db(Path().c_str(), CEngineDatabase::Mode::Open);
        db.BeginTrans();
        for (int i = 0; i < count; ++i)
            db.ExecuteNative("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) VALUES (?, ?, ?)",
                             {name(), name(), std::to_string(100 + i)});
        for (const auto& [last, first] : others)
            db.ExecuteNative("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) VALUES (?, ?, '0')", {last, first});
        db.CommitTrans();
    }
    // The value list of a column as read whole: the stored values in the engine's order, in capitals,
    // each non-empty one once (one equal to an earlier one without regard to case left out).
    std::vector<CString> ValuesReadWhole(const std::string& column)
    {
        CEngineDatabase db(Path().c_str(), CEngineDatabase::Mode::OpenReadOnly);
        std::vector<CString> values;
        for (const CEngineRow& row : db.QueryNative("SELECT DISTINCT [" + column + "] FROM People ORDER BY [" + column + "]").rows) {
            CString value(row.IsNull(0) ? std::string() : std::string(row.View(0)));
            value.MakeUpper();
            const auto equal = [&](const CString& v) { return v.CompareNoCase(value) == 0; };
            if (!value.IsEmpty() && std::none_of(values.begin(), values.end(), equal)) values.push_back(value);
        }
        return values;
    }
    // The person a walk down the list finds first for a text typed (its column, as the list shows it,
    // begins with the text, case ignored), or after `skipped` such people (Find Again).
    std::string FirstPerson(const CString& text, CString CPeopleDbSet::*column, int skipped = 0)
    {
        std::string key;
        m_host.m_pPeopleMgr->ReadRows(0, 100000, [&](CPeopleDbSet& set) {
            CString shown = set.*column;
            if (shown.MakeUpper().Left(text.GetLength()).CompareNoCase(text) != 0 || skipped-- > 0) return true;
            key = CPeopleDataManager::MakeNameListEntry(set.m_LASTNAME, set.m_FIRSTNAME, set.m_IDNUMBER).str();
            return false;
        });
        return key;
    }
    static CListBox* ValueList()
    {
        return static_cast<CListBox*>(tav::testing::FindWindowById(tav::testing::FindTopWindow("Search"), kValues));
    }
    static std::vector<CString> Entries()
    {
        CListBox* list = ValueList();
        std::vector<CString> entries(static_cast<size_t>(list->GetCount()));
        for (int i = 0; i < list->GetCount(); ++i) list->GetText(i, entries[static_cast<size_t>(i)]);
        return entries;
    }
    static CListCtrl* RecordList()
    {
        return static_cast<CListCtrl*>(tav::testing::FindWindowById(tav::testing::FindTopWindow("Search"), kRecords));
    }
    static int SelectedRecord() { return RecordList()->GetNextItem(-1, LVNI_SELECTED); }
    // The person of a row of the record list (the manager's order).
    std::string PersonAt(int row)
    {
        std::string key;
        m_host.m_pPeopleMgr->ReadRows(row, 1, [&](CPeopleDbSet& set) {
            key = CPeopleDataManager::MakeNameListEntry(set.m_LASTNAME, set.m_FIRSTNAME, set.m_IDNUMBER).str();
            return false;
        });
        return key;
    }
    static CString Chosen()
    {
        CString chosen;
        if (ValueList()->GetCurSel() != LB_ERR) ValueList()->GetText(ValueList()->GetCurSel(), chosen);
        return chosen;
    }
};

// The values shown first are the first of the whole list and stay where they are; a letter typed that
// no value read so far begins with selects the first value that begins with it once the values up to
// it are read, and the person taken is the one a walk finds; the list, once read whole, is the list read
// whole at once. Values differ in case,
// hold signs that order between the capitals and the small letters, and letters outside ASCII (é, ü:
// ordered after ASCII; ı, ſ and the Kelvin sign, whose capitals compare as ASCII letters: such a value
// equal to an ASCII one read before it is left out, as the list read whole leaves it out).
TEST_F(DbSearchFill, TheValuesShownWhileReadAreTheValuesReadWhole)
{
    const struct {
        unsigned seed;
        std::vector<std::string> letters;
        std::vector<std::pair<std::string, std::string>> others;
    } cases[] = {
        {1, {"a", "A", "m", "M", "z", "Z", "_", "'", "["}, {}},
        {2, {"b", "B", "q", "Q", "z", "Z", " ", "\xC3\xA9", "\xC3\x89", "\xC3\xBC"}, {{"\xC3\x89T\xC3\xA9", "X"}}},
        {3, {"a", "A", "i", "I", "s", "z", "Z"},
         {{"IAAA", "X"}, {"\xC4\xB1" "aaa", "X"}, {"\xC5\xBF" "ZZZZZZZ", "X"}, {"\xE2\x84\xAA" "Z", "X"}, {"ZKZ", "X"}, {"z\xE2\x84\xAA" "z", "X"}}},
    };
    for (const auto& c : cases) {
        Execute("DELETE FROM People");
        AddRandomPeople(c.seed, c.letters, 1500, c.others);
        const std::vector<CString> whole = ValuesReadWhole("LASTNAME");
        const auto firstZ = std::find_if(whole.begin(), whole.end(), [](const CString& v) { return v.Left(1) == "Z"; });
        ASSERT_NE(firstZ, whole.end());
        std::vector<CString> first, last;
        CString chosen;
        const std::string key = People([&](auto& d) {
            d.Expect(kColumn, "LASTNAME")
                .Do([&] { first = Entries(); })
                .Set(kText, "Z")
                .Do([&] {
                    ValueList()->FindStringExact(-1, "no such name");
                    chosen = Chosen();
                    last = Entries();
                })
                .Click(kOk);
        });
        ASSERT_FALSE(first.empty()) << "seed " << c.seed;
        ASSERT_LT(first.size(), static_cast<size_t>(firstZ - whole.begin())) << "seed " << c.seed;
        EXPECT_TRUE(std::equal(first.begin(), first.end(), whole.begin())) << "seed " << c.seed;
        EXPECT_EQ(chosen, *firstZ) << "seed " << c.seed;
        EXPECT_EQ(last, whole) << "seed " << c.seed;
        EXPECT_EQ(key, FirstPerson("Z", &CPeopleDbSet::m_LASTNAME)) << "seed " << c.seed;
    }
}

// A text typed while the values are read finds its row at once by the engine, and it is the row a walk
// down the list finds, also where a value read later holds a letter beyond ASCII whose capital is an
// ASCII letter ("ım" shows "ıM", "ſZ", the Kelvin sign): such a value compares apart from the ASCII
// letters, as the engine compares it, in a column that leads the order (a last name) or not.
TEST_F(DbSearchFill, ARowFoundWhileTheValuesAreReadIsTheRowAWalkFinds)
{
    const struct {
        std::vector<std::string> letters;
        std::pair<std::string, std::string> other;
        const char* column;
        CString CPeopleDbSet::*member;
        const char* typed;
    } cases[] = {
        {{"i", "I", "m", "M", "z", "Z"}, {"QQQQ", "\xC4\xB1m"}, "FIRSTNAME", &CPeopleDbSet::m_FIRSTNAME, "I"},
        {{"i", "I", "m", "M", "z", "Z"}, {"\xC4\xB1m", "QQQQ"}, "LASTNAME", &CPeopleDbSet::m_LASTNAME, "I"},
        {{"a", "A", "s", "S", "z", "Z"}, {"\xC5\xBFZ", "QQQQ"}, "LASTNAME", &CPeopleDbSet::m_LASTNAME, "S"},
        {{"k", "K", "m", "M", "z", "Z"}, {"QQQQ", "\xE2\x84\xAA" "m"}, "FIRSTNAME", &CPeopleDbSet::m_FIRSTNAME, "K"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column + std::string(" ") + c.typed);
        Execute("DELETE FROM People");
        AddRandomPeople(6, c.letters, 1500, {c.other});
        const size_t whole = ValuesReadWhole(c.column).size();
        size_t shown = 0;
        const std::string key = People([&](auto& d) {
            d.Select(kColumn, c.column)
                .Set(kText, c.typed)
                .Do([&] { shown = static_cast<size_t>(ValueList()->GetCount()); })
                .Click(kOk);
        });
        EXPECT_LT(shown, whole) << "the read ended before the text was typed";
        EXPECT_EQ(key, FirstPerson(c.typed, c.member));
        EXPECT_EQ(key.find("QQQQ"), std::string::npos);
    }
}

// A row the operator selects in the record list while the values are read, by a click or by a key,
// is the row taken, also where a value read later holds a letter beyond ASCII whose capital is an ASCII
// letter ("ım" in a first name, which does not lead the order): the read's end leaves it.
TEST_F(DbSearchFill, ARowChosenWhileTheValuesAreReadStaysChosen)
{
    const auto addPeople = [&] {
        // Written anew for each case: the list kept for the file is read again.
        Execute("DELETE FROM People");
        AddRandomPeople(6, {"i", "I", "m", "M", "z", "Z"}, 1500, {{"AAAA", "\xC4\xB1m"}, {"ZZZZZZZ", "CLICKED"}});
    };
    addPeople();
    const std::string searchedAgain = FirstPerson("I", &CPeopleDbSet::m_FIRSTNAME);
    const struct {
        const char* what;
        const char* keys;  // typed after the text, or none: the row clicked
    } cases[] = {
        {"a click", nullptr},
        {"a key", "{Shift+Tab}{Shift+Tab}{Shift+Tab}{Down}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        addPeople();
        int found = -1, chosen = -1;
        size_t shown = 0;
        std::string error;
        const std::string key = People([&](auto& d) {
            d.Select(kColumn, "FIRSTNAME").Set(kText, "I").Do([&] { found = SelectedRecord(); });
            if (c.keys) d.Do([&] { tav::testing::TypeKeys(c.keys, error); });
            else d.Select(kRecords, "CLICKED");
            d.Do([&] {
                 chosen = SelectedRecord();
                 shown = static_cast<size_t>(ValueList()->GetCount());
             }).Click(kOk);
        });
        EXPECT_EQ(error, "");
        EXPECT_LT(shown, ValuesReadWhole("FIRSTNAME").size()) << "the read ended before the row was chosen";
        if (c.keys) {
            EXPECT_EQ(chosen, found + 1);
        }
        EXPECT_EQ(key, PersonAt(chosen));
        EXPECT_NE(key, searchedAgain);
    }
}

// The picker closed while its values are read ends the read: no connection of it holds the file after
// the picker, the part read is not kept as the column's list (the next opening reads it again, from its
// first batch), and a write another program made meanwhile shows there.
TEST_F(DbSearchFill, ClosingThePickerMidReadEndsTheReadAndAWriteMeanwhileShowsNext)
{
    AddRandomPeople(5, {"d", "D", "n", "N", "w", "W"}, 1500);
    std::optional<CEngineDatabase> other;
    other.emplace(Path().c_str(), CEngineDatabase::Mode::Open);
    size_t shown = 0;
    EXPECT_EQ(People([&](auto& d) {
                  d.Do([&] {
                       shown = static_cast<size_t>(ValueList()->GetCount());
                       // Another program's write, begun while the value list is read and ended after it.
                       other->BeginTrans();
                       other->ExecuteNative("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) VALUES ('aaa', 'NEW', '99')");
                   }).Click(kCancel);
              }),
              "<cancel>");
    EXPECT_GT(shown, 0u);
    other->CommitTrans();
    other.reset();
    EXPECT_FALSE(CEngineDatabase::IsFileOpen(Path().c_str())) << "the read's connection is still open";
    const std::vector<CString> whole = ValuesReadWhole("LASTNAME");
    EXPECT_LT(shown, whole.size());
    std::vector<CString> listed;
    const std::string key = People([&](auto& d) {
        d.Do([&] {
             EXPECT_EQ(static_cast<size_t>(ValueList()->GetCount()), shown);
             ValueList()->FindStringExact(-1, "no such name");
             listed = Entries();
         })
            .Set(kText, "aaa")
            .Click(kOk);
    });
    EXPECT_EQ(listed, whole);
    EXPECT_EQ(key, FirstPerson("AAA", &CPeopleDbSet::m_LASTNAME));
    EXPECT_NE(key.find("NEW"), std::string::npos) << key;
}

// A letter typed while the values are read answers without waiting for them: the person found by the
// engine, Find Again enabled, the value list as far as it was read; the letter's value is selected
// once its entries come (Find Again waits for them), and Find Again goes on from the person found.
TEST_F(DbSearchFill, ALetterTypedWhileTheValuesAreReadAnswersAtOnce)
{
    AddRandomPeople(7, {"a", "A", "m", "M", "z", "Z"}, 1500);
    const std::vector<CString> whole = ValuesReadWhole("LASTNAME");
    const auto firstZ = std::find_if(whole.begin(), whole.end(), [](const CString& v) { return v.Left(1) == "Z"; });
    ASSERT_NE(firstZ, whole.end());
    int shownFirst = 0, shownAfter = 0;
    CString chosenLater;
    BOOL findAgain = FALSE;
    const std::string key = People([&](auto& d) {
        d.Do([&] { shownFirst = ValueList()->GetCount(); })
            .Set(kText, "Z")
            .Do([&] {
                shownAfter = ValueList()->GetCount();
                findAgain = tav::testing::FindWindowById(tav::testing::FindTopWindow("Search"), kFindAgain)->IsWindowEnabled();
            })
            .Click(kFindAgain)
            .Do([&] { chosenLater = Chosen(); })
            .Click(kOk);
    });
    ASSERT_LT(static_cast<size_t>(shownFirst), static_cast<size_t>(firstZ - whole.begin()));
    EXPECT_EQ(shownAfter, shownFirst) << "the letter waited for the values";
    EXPECT_TRUE(findAgain);
    EXPECT_EQ(chosenLater, *firstZ);
    EXPECT_EQ(key, FirstPerson("Z", &CPeopleDbSet::m_LASTNAME, 1));
}

// Keys typed at once after the opening, while the values are read, act in their order: the letters'
// value is selected before the keys that move in the value list from it, a text no value begins with
// leaves the selection on the value before it, and Enter takes the person of the value chosen last.
TEST_F(DbSearchFill, KeysTypedAtOnceAfterTheOpeningActInTheirOrder)
{
    AddRandomPeople(8, {"a", "A", "m", "M", "z", "Z"}, 1500);
    const std::vector<CString> whole = ValuesReadWhole("LASTNAME");
    const auto firstZ = std::find_if(whole.begin(), whole.end(), [](const CString& v) { return v.Left(1) == "Z"; });
    ASSERT_NE(firstZ, whole.end());
    ASSERT_NE(firstZ + 1, whole.end());
    const CString afterZ = *(firstZ + 1);
    const struct {
        const char* text;  // typed into the text to search for (a line break as Enter)
        const char* keys;  // typed after it
        std::string key;
    } cases[] = {
        {"Z\n", "", FirstPerson("Z", &CPeopleDbSet::m_LASTNAME)},
        {"ZM\n", "", FirstPerson("ZM", &CPeopleDbSet::m_LASTNAME)},
        {"ZQ\n", "", FirstPerson("Z", &CPeopleDbSet::m_LASTNAME)},
        {"Z", "{Tab}{Tab}{Tab}{Down}{Enter}", FirstPerson(afterZ, &CPeopleDbSet::m_LASTNAME)},
        {"ZQ", "{Tab}{Tab}{Tab}{Down}{Enter}", FirstPerson(afterZ, &CPeopleDbSet::m_LASTNAME)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + c.keys);
        // The same people written again: the list kept for the file is read anew.
        Execute("DELETE FROM People");
        AddRandomPeople(8, {"a", "A", "m", "M", "z", "Z"}, 1500);
        std::string error;
        EXPECT_EQ(People([&](auto& d) {
                      d.Set(kText, c.text);
                      if (*c.keys) d.Do([&] { tav::testing::TypeKeys(c.keys, error); });
                  }),
                  c.key);
        EXPECT_EQ(error, "");
    }
}

// A table longer than a page is shown with its first rows while its rows are counted aside (the count
// held here, as a slow one stands): keys typed at once after the opening that move in the record list
// act on every row, a row found past the rows shown is shown and taken, and the list holds every row.
TEST_F(DbSearchFill, TheRecordsShownWhileCountedAreEveryRowToTheKeys)
{
    const ListFillHeld countHeld(true);
    AddRandomPeople(9, {"a", "A", "m", "M", "z", "Z"}, 1500);
    const int rows = 1500 + 4;  // and the fixture's people
    const struct {
        const char* what;
        const char* text;  // typed into the text to search for
        const char* keys;  // typed after it
        int row;           // the row chosen
    } cases[] = {
        {"End in the record list", "", "{Tab}{Tab}{Tab}{End}", rows - 1},
        {"Up from the last row", "", "{Tab}{Tab}{Tab}{End}{Up}", rows - 2},
        {"a text found past the rows shown", "ZZ", "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        int chosen = -1, listed = 0;
        const std::string key = People([&](auto& d) {
            if (*c.text) d.Set(kText, c.text);
            d.Do([&] { tav::testing::TypeKeys(c.keys, error); })
                .Do([&] {
                    chosen = SelectedRecord();
                    listed = RecordList()->GetItemCount();
                })
                .Click(kOk);
        });
        EXPECT_EQ(error, "");
        EXPECT_GT(chosen, 1001) << "a row the list showed before it was counted";
        if (c.row != -1) {
            EXPECT_EQ(chosen, c.row);
            EXPECT_EQ(listed, rows);
        }
        EXPECT_EQ(key, c.row != -1 ? PersonAt(c.row) : FirstPerson(c.text, &CPeopleDbSet::m_LASTNAME));
    }
}
