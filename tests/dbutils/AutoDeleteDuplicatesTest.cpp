// The unattended duplicate removal: what it keeps of each table, its counts, the hand-over keys on
// every way out (an empty path, a file that does not open, Abort, a fatal error) and its time limit.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "app/FitTestApp.h"
#include "core/FatalError.h"
#include "dbutils/AutoDeleteDuplicatesDlg.h"
#include "platform/base/Profile.h"
#include "platform/base/Tick.h"
#include "platform/data/Afxdao.h"
#include "platform/testing/UiDriver.h"
#include "tests/dbutils/CreateDatabaseFixture.h"
#include "tests/support/Files.h"
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr char kWindow[] = "Delete Duplicate Records in Database Tables";

struct AutoDeleteDuplicatesTest : ::testing::Test, CreateDatabaseFixture {
    CFitTestApp app;
    tav::testing::UiDriver driver;
    std::string db;
    std::string ini;

    void SetUp() override
    {
        app.m_strStartDir = folder.Path().c_str();
        ini = folder.File("Tavolen.ini");
        app.m_strIniPath = ini.c_str();
        db = folder.File("Conv.mdb");
        fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", db);
        WritePrivateProfileString("DbUtils", "ConvMDBfileName", db.c_str(), ini.c_str());
    }
    void Execute(const std::vector<std::string>& statements) const
    {
        CDaoDatabase database;
        database.Open(db.c_str());
        for (const std::string& sql : statements) database.Execute(sql.c_str());
        database.Close();
    }
    int Key(const char* key) const { return static_cast<int>(GetPrivateProfileInt("DbUtils", key, -1, ini.c_str())); }
    std::string Text(const char* key) const
    {
        char text[1100] = {};
        GetPrivateProfileString("DbUtils", key, "<none>", text, sizeof text, ini.c_str());
        return text;
    }
    std::multiset<std::string> Column(const std::string& table, size_t column) const
    {
        std::multiset<std::string> values;
        for (const auto& row : Rows(db, table)) values.insert(row[column]);
        return values;
    }
};

const std::string kPerson = "INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER, PEOPNOTE) VALUES ";
const std::string kTest = "INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, TESTDATE, DESCRIPT, TESTTIME, PROTOCOL, OVERALLFF) VALUES ";

// What each table keeps: one copy of each group, rows that differ where it counts, the commas gone, a
// row without its key gone (and counted), quotes matched.
TEST_F(AutoDeleteDuplicatesTest, KeepsOneCopyOfEachGroupInEveryTable)
{
    Execute({
        kPerson + "('SMITH', 'ANN', '1', '')", kPerson + "('SMITH', 'ANN', '1', '')", kPerson + "('SMITH', 'ANN', '1', '')",
        kPerson + "('JONES', 'BOB', '2', 'NOTE A')", kPerson + "('JONES', 'BOB', '2', 'NOTE B')",
        kPerson + "('NOID', 'X', '', '')",
        kPerson + "('LASTA, JR', 'CAL', '12,34', '')",
        kPerson + "('O''LASTB', 'DAN', '3', '')", kPerson + "('O''LASTB', 'DAN', '3', '')",
        kPerson + "('COMMA,', 'EVE', '4', '')", kPerson + "('COMMA', 'EVE', '4', '')",
        kTest + "('SMITH', 'ANN', '1', #03/04/2024#, 'R1', '10:00', 'OSHA', '100')",
        kTest + "('SMITH', 'ANN', '1', #03/04/2024#, 'R1', '10:00', 'OSHA', '100')",
        kTest + "('SMITH', 'ANN', '1', #03/04/2024#, 'R1', '10:00', 'OSHA', '50')",
        kTest + "('SMITH', 'ANN', '1', #03/04/2024#, 'R1', '', 'OSHA', '300')",
        kTest + "('SMITH', 'ANN', '1', #03/04/2024#, 'R1', '', 'OSHA', '300')",
        kTest + "('', 'ANN', '1', #03/04/2024#, 'R1', '11:00', 'OSHA', '400')",
        "INSERT INTO Protocol (PROTOCOL, EXERCISE1) VALUES ('STANDARD', 'A')",
        "INSERT INTO Protocol (PROTOCOL, EXERCISE1) VALUES ('STANDARD', 'B')",
        "INSERT INTO Respirat (DESCRIPT, MANUFACTUR, MODEL, MASKSTYLE, APPROVAL) VALUES ('R1', 'ACME', 'M1', 'HALF', 'A1')",
        "INSERT INTO Respirat (DESCRIPT, MANUFACTUR, MODEL, MASKSTYLE, APPROVAL) VALUES ('R1', 'ACME', 'M1', 'HALF', 'A2')",
        "INSERT INTO Respirat (DESCRIPT, MANUFACTUR, MODEL, MASKSTYLE, APPROVAL) VALUES ('R2', 'ACME', 'M2', 'HALF', 'A1')",
    });
    CAutoDeleteDuplicatesDlg removal;
    removal.DelDupsAllTables();
    EXPECT_TRUE(driver.Messages().empty());

    EXPECT_EQ(Column("People", 1), (std::multiset<std::string>{"COMMA", "JONES", "JONES", "LASTA JR", "O'LASTB", "SMITH"}));
    EXPECT_EQ(Column("People", 2), (std::multiset<std::string>{"1", "1234", "2", "2", "3", "4"}))
        << "both commas of the ID went in one pass";
    // Fittest: the two tests of one key and results become one (the second in the walk's order stays),
    // the test of other results stays; the tests without a time stay both; the test without a last name
    // is gone.
    EXPECT_EQ(Rows(db, "Fittest").size(), 4u);
    EXPECT_EQ(Rows(db, "Protocol").size(), 5u);
    EXPECT_EQ(Column("Respirat", 5), (std::multiset<std::string>{"R1", "R2"}));

    // Totals: the rows the walks met. Deleted: People 2 + 1 + 1 copies and the row without an ID;
    // Fittest one copy and the row without a name.
    const std::vector<CString> expected = {"10", "5", "6", "3", "5", "2", "1", "1"};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(removal.m_strCounts[i], expected[i]) << "count " << i;
    EXPECT_EQ(Key("DB_DELDUPS_SUCCESS"), 1);
    EXPECT_EQ(Key("DB_DELDUPS_DONE"), 1);
    EXPECT_EQ(Text("DDUPS_STATE11"), "destroy window");
    EXPECT_EQ(Text("Delete Duplicates Error Context"), "<none>");
    EXPECT_FALSE(fs::exists(folder.File("ConvTemp.mdb")));
}

// Identical copies, one of them stored with an empty text where the others hold none: the copy kept is
// the second in the walk's order (newest first), left where it was and as it was stored, before the
// test stored after it; the other three are counted deleted.
TEST_F(AutoDeleteDuplicatesTest, TheCopyKeptStaysInItsPlaceAsStored)
{
    const std::string smith = "('SMITH', 'ANN', '1', #03/04/2024#, 'R1', '10:00', 'OSHA', '100')";
    Execute({kTest + smith, kTest + smith, kTest + smith,
             "INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, TESTDATE, DESCRIPT, TESTTIME, PROTOCOL, OVERALLFF, COMPANY)"
             " VALUES ('SMITH', 'ANN', '1', #03/04/2024#, 'R1', '10:00', 'OSHA', '100', '')",
             kTest + "('JONES', 'BOB', '2', #03/04/2024#, 'R1', '10:00', 'OSHA', '100')"});
    CAutoDeleteDuplicatesDlg removal;
    removal.DelDupsAllTables();

    CEngineDatabase file(db.c_str(), CEngineDatabase::Mode::Open);
    const CEngineResult left = file.QueryNative("SELECT LASTNAME, COMPANY IS NULL FROM Fittest ORDER BY rowid");
    ASSERT_EQ(left.rows.size(), 2u);
    EXPECT_EQ(left.rows[0].View(0), "SMITH");
    EXPECT_EQ(left.rows[0].View(1), "1") << "the kept copy is one stored without a company";
    EXPECT_EQ(left.rows[1].View(0), "JONES");
    EXPECT_EQ(removal.m_strCounts[5], "3");
    EXPECT_EQ(Key("DB_DELDUPS_SUCCESS"), 1);
}

// A row whose values all stand in a fuller row is a copy of it, with its identical copies; a row
// that has a value the other lacks is not. A protocol without a name fails its pass, and the run.
TEST_F(AutoDeleteDuplicatesTest, ARowWhoseValuesAllStandInAFullerRowIsACopy)
{
    const std::string person = "INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER, COMPANY, LOCATION) VALUES ";
    const std::string respirator = "INSERT INTO Respirat (DESCRIPT, MANUFACTUR, MODEL, MASKSTYLE, FFPASSLEV) VALUES ";
    Execute({
        person + "('SMITH', 'JOHN', 'B2', '', '')", person + "('SMITH', 'JOHN', 'B2', 'ACME', '')",
        person + "('SMITH', 'JOHN', 'B2', '', '')", person + "('SMITH', 'JOHN', 'B2', '', 'PLANT 2')",
        person + "('BROWN', 'AMY', 'C3', 'ACME', '')",
        respirator + "('R1', 'ACME', 'M1', 'HALF', '')", respirator + "('R1', 'ACME', 'M1', 'HALF', '100')",
        "INSERT INTO Protocol (PROTOCOL, EXERCISE1) VALUES ('', 'A')",
    });
    CAutoDeleteDuplicatesDlg removal;
    removal.DelDupsAllTables();
    EXPECT_TRUE(driver.Messages().empty());

    std::multiset<std::string> people;
    for (const auto& row : Rows(db, "People")) people.insert(row[1] + "|" + row[3] + "|" + row[4]);
    EXPECT_EQ(people, (std::multiset<std::string>{"BROWN|ACME|", "SMITH|ACME|", "SMITH||PLANT 2"}));
    EXPECT_EQ(removal.m_strCounts[4], "2");
    EXPECT_EQ(Column("Respirat", 4), (std::multiset<std::string>{"100"}));
    EXPECT_EQ(Key("DB_DELDUPS_SUCCESS"), 0) << "the protocol without a name";
    EXPECT_EQ(Key("DB_DELDUPS_DONE"), 1);
    EXPECT_EQ(Text("Delete Duplicates Error Context"), "<none>");
    EXPECT_EQ(Text("Delete Duplicates Error Desc"), "<none>");
}

// The hand-over keys on the ways out that do no removal.
TEST_F(AutoDeleteDuplicatesTest, ReportsAnEmptyPathAndAFileThatDoesNotOpen)
{
    WritePrivateProfileString("DbUtils", "ConvMDBfileName", "", ini.c_str());
    CAutoDeleteDuplicatesDlg().DelDupsAllTables();
    EXPECT_EQ(Key("DB_DELDUPS_SUCCESS"), 0);
    EXPECT_EQ(Key("DB_DELDUPS_DONE"), 1);
    EXPECT_EQ(Text("DDUPS_STATE5"), "<none>");

    std::ofstream(folder.File("Text.mdb")) << "not a database";
    WritePrivateProfileString("DbUtils", "ConvMDBfileName", folder.File("Text.mdb").c_str(), ini.c_str());
    driver.OnMessage("Could not compact database:", IDOK);
    CAutoDeleteDuplicatesDlg().DelDupsAllTables();
    EXPECT_EQ(Key("DB_DELDUPS_SUCCESS"), 0);
    EXPECT_EQ(Key("DB_DELDUPS_DONE"), 1);
    EXPECT_EQ(Text("Delete Duplicates Error Context"), "");
    EXPECT_NE(Text("Delete Duplicates Error Desc"), "");
    EXPECT_EQ(Text("DDUPS_STATE10"), "<none>") << "no second compaction";
}

// Abort during the Fittest pass (People is empty, so the first row of Fittest is the first moment the
// window's messages go through): the remaining tables keep their copies, the keys say so.
TEST_F(AutoDeleteDuplicatesTest, AbortStopsThePassAndSkipsTheRemainingTables)
{
    Execute({kTest + "('SMITH', 'ANN', '1', #03/04/2024#, 'R1', '10:00', 'OSHA', '100')",
             kTest + "('SMITH', 'ANN', '1', #03/04/2024#, 'R1', '10:00', 'OSHA', '100')",
             "INSERT INTO Protocol (PROTOCOL, EXERCISE1) VALUES ('STANDARD', 'A')",
             "INSERT INTO Protocol (PROTOCOL, EXERCISE1) VALUES ('STANDARD', 'B')"});
    driver.OnMessage("Deleting Duplicate Records process has been aborted.", IDOK);
    std::function<void()> pressAbort = [&] {
        if (Text("DDUPS_STATE7") != "start fittest") {
            QTimer::singleShot(1, pressAbort);
            return;
        }
        CWnd* exit = tav::testing::FindWindowById(tav::testing::FindTopWindow(kWindow), 1123);
        ASSERT_NE(exit, nullptr);
        CString caption;
        exit->GetWindowText(caption);
        EXPECT_EQ(caption, "Abort");
        qobject_cast<QAbstractButton*>(exit->m_hWnd)->click();
    };
    QTimer::singleShot(0, pressAbort);
    CAutoDeleteDuplicatesDlg().DelDupsAllTables();
    EXPECT_EQ(Rows(db, "Fittest").size(), 2u);
    EXPECT_EQ(Rows(db, "Protocol").size(), 6u);
    EXPECT_EQ(Key("DB_DELDUPS_SUCCESS"), 0);
    EXPECT_EQ(Key("DB_DELDUPS_DONE"), 1);
    EXPECT_EQ(Text("Delete Duplicates Error Context"), "Delete Duplicate Records process aborted by user.");
    EXPECT_EQ(Text("DDUPS_STATE11"), "destroy window");
}

// A window on which the operator presses Abort after the given row of the Fittest walk and the walk
// then goes on only once the time between two looks at the window's messages has passed.
class CLateAbort : public CAutoDeleteDuplicatesDlg {
public:
    explicit CLateAbort(int position) : m_nPosition(position) {}
    void SetProgress(TY_DELDUPS_PROGRESS progress) override
    {
        CAutoDeleteDuplicatesDlg::SetProgress(progress);
        if (progress.nPosition != m_nPosition || m_bPressed) return;
        m_bPressed = true;
        QTimer::singleShot(0, [this] { qobject_cast<QAbstractButton*>(GetDlgItem(1123)->m_hWnd)->click(); });
        for (const DWORD pressed = GetTickCount(); GetTickCount() - pressed <= 50;) Sleep(5);
    }

private:
    int m_nPosition;
    bool m_bPressed = false;
};

// Abort in the middle of a walk: the rows before it lost their copies, the rows after keep theirs.
TEST_F(AutoDeleteDuplicatesTest, AbortInTheMiddleOfAWalkStopsItThere)
{
    std::vector<std::string> tests;
    for (int pair = 10; pair < 30; ++pair)
        for (int copy = 0; copy < 2; ++copy)
            tests.push_back(kTest + "('SMITH', 'ANN', '" + std::to_string(pair) + "', #03/04/2024#, 'R1', '10:00', 'OSHA', '100')");
    Execute(tests);
    driver.OnMessage("Deleting Duplicate Records process has been aborted.", IDOK);
    CLateAbort(10).DelDupsAllTables();
    EXPECT_EQ(Rows(db, "Fittest").size(), 35u) << "the first five pairs are cleaned";
    const std::multiset<std::string> ids = Column("Fittest", 6);
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 20u) << "no test lost";
    EXPECT_EQ(Text("Delete Duplicates Error Context"), "Delete Duplicate Records process aborted by user.");
}

// A window that notes, each time it shows its counts, the time and the Fittest deleted count it shows.
class CWatchedRemoval : public CAutoDeleteDuplicatesDlg {
public:
    std::vector<CString> m_shown;

protected:
    void ShowCounts() override
    {
        CAutoDeleteDuplicatesDlg::ShowCounts();
        CString deleted;
        GetDlgItem(1200)->GetWindowText(deleted);
        m_shown.push_back(deleted);
    }
};

// The window shows the counts a few times a second however many rows the walks pass, and shows the
// last counts of each table when its pass ends.
TEST_F(AutoDeleteDuplicatesTest, TheWindowShowsProgressAFewTimesASecondAndTheLastCounts)
{
    {
        CEngineDatabase engine(db.c_str(), CEngineDatabase::Mode::Open);
        engine.BeginTrans();
        for (int pair = 0; pair < 1500; ++pair)
            for (int copy = 0; copy < 2; ++copy)
                engine.Execute((kTest + "('SMITH', 'ANN', '" + std::to_string(pair) + "', #03/04/2024#, 'R1', '10:00', 'OSHA', '100')").c_str());
        engine.CommitTrans();
    }
    CWatchedRemoval removal;
    const DWORD started = GetTickCount();
    removal.DelDupsAllTables();
    const DWORD elapsed = GetTickCount() - started;
    EXPECT_EQ(Rows(db, "Fittest").size(), 1500u);
    ASSERT_FALSE(removal.m_shown.empty());
    EXPECT_EQ(removal.m_shown.back(), "1500");
    // Each table's start and end, and one show each quarter of a second in between.
    EXPECT_LE(removal.m_shown.size(), 12u + elapsed / 250) << elapsed << " ms";
}

// [DbDeleteDuplicates] TimeLimit in minutes: missing or below one gives five, above 59 gives 59.
TEST_F(AutoDeleteDuplicatesTest, TimeLimitIsHeldWithinOneAndFiftyNineMinutes)
{
    WritePrivateProfileString("DbUtils", "ConvMDBfileName", "", ini.c_str());
    const struct {
        const char* value;
        int seconds;
    } cases[] = {{nullptr, 300}, {"0", 300}, {"1", 60}, {"59", 3540}, {"60", 3540}, {"100", 3540}};
    for (const auto& c : cases) {
        WritePrivateProfileString("DbDeleteDuplicates", "TimeLimit", c.value, ini.c_str());
        CAutoDeleteDuplicatesDlg removal;
        removal.DelDupsAllTables();
        EXPECT_EQ(removal.m_nTimeLimit, c.seconds) << (c.value ? c.value : "missing");
        EXPECT_EQ(removal.m_nTimeLimitMinutes, static_cast<UINT>(c.seconds / 60));
    }
}

// A window whose count display fails at the first Fittest count, as a fault deep in the run would.
class CFailingRemoval : public CAutoDeleteDuplicatesDlg {
public:
    explicit CFailingRemoval(std::function<void()> fail) : m_fail(std::move(fail)) {}
    void UpdateCounts(TY_DELDUPS_PROGRESS progress) override
    {
        if (progress.nTotal[1] != -1) m_fail();
        CAutoDeleteDuplicatesDlg::UpdateCounts(progress);
    }
    std::function<void()> m_fail;
};

// A fatal error ends the process (run in a process of its own: this test program again, on the
// child test below) and an unexpected exception the run: either way the tool hears of the failure,
// the result keys before DONE.
TEST_F(AutoDeleteDuplicatesTest, AFatalErrorStillWritesTheResultKeys)
{
    const std::string command = "TAVOLEN_FATAL_CHILD_DIR='" + folder.Path().string() +
                                "' QT_QPA_PLATFORM=offscreen timeout 60 /proc/" + std::to_string(getpid()) +
                                "/exe --gtest_filter=AutoDeleteDuplicatesChild.FatalError > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == EXIT_FAILURE) << status;
    EXPECT_EQ(Key("DB_DELDUPS_SUCCESS"), 0);
    EXPECT_EQ(Key("DB_DELDUPS_DONE"), 1);
    EXPECT_EQ(Text("Delete Duplicates Error Desc"), "bad exercise");
    EXPECT_NE(tav::test::ReadFile(folder.File("DEBUG.LOG")).find("bad exercise"), std::string::npos)
        << "the fatal error's log goes into the run's own folder";

    WritePrivateProfileString("DbUtils", "DB_DELDUPS_DONE", "0", ini.c_str());
    CFailingRemoval removal([] { throw std::runtime_error("out of memory"); });
    EXPECT_THROW(removal.DelDupsAllTables(), std::runtime_error);
    EXPECT_EQ(Key("DB_DELDUPS_SUCCESS"), 0);
    EXPECT_EQ(Key("DB_DELDUPS_DONE"), 1);
    EXPECT_EQ(Text("Delete Duplicates Error Desc"), "out of memory");
}

// The child of the test above: a fatal error in the middle of the run.
TEST(AutoDeleteDuplicatesChild, FatalError)
{
    const char* dir = std::getenv("TAVOLEN_FATAL_CHILD_DIR");
    if (!dir) GTEST_SKIP() << "run by AFatalErrorStillWritesTheResultKeys";
    std::filesystem::current_path(dir);  // DEBUG.LOG is written into the current folder
    CFitTestApp app;
    app.m_strIniPath = (std::string(dir) + "/Tavolen.ini").c_str();
    tav::testing::UiDriver driver;
    driver.OnMessage("bad exercise", IDOK);
    CFailingRemoval removal([] { CFatalError().ReportAndExit(1, "bad exercise"); });
    removal.DelDupsAllTables();
}

}  // namespace
