#include "database/FitTestDataManager.h"
#include "tests/database/ManagerFixture.h"
#include "tests/support/Files.h"
#include "tests/support/ListedTests.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "core/FitTestOptions.h"
#include "database/DailyCheckDb.h"
#include "platform/data/DbDate.h"
#include "platform/data/EngineDatabase.h"
#include "platform/data/EngineRangeRead.h"

namespace {

TY_FITTEST FitTest(const char* last, int y, int m, int d, const char* description, const char* time)
{
    TY_FITTEST t;
    t.Person.LASTNAME = last;
    t.Person.FIRSTNAME = "ann";
    t.Person.IDNUMBER = "7";
    t.TESTDATE = CTime(y, m, d, 0, 0, 0);
    t.DUEDATE = CTime(y + 1, m, d, 0, 0, 0);
    t.DESCRIPT = description;
    t.TESTTIME = time;
    t.OVERALLFF = 250;
    t.OVERALLPAS = TRUE;
    t.PERIOD = 12;
    return t;
}

class FitTestTest : public ManagerTest {
protected:
    void Store(const TY_FITTEST& t)
    {
        m_host.m_fitTest = t;
        ASSERT_TRUE(m_mgr.AddNewEntry());
    }
    CString Cell(const char* column, const char* where = "")
    {
        CDatabase db;
        db.OpenEx(("DBQ=" + m_host.m_dbPath).c_str());
        CRecordset set(&db);
        set.Open(CRecordset::snapshot, CString("SELECT ") + column + " FROM Fittest " + where);
        CString value;
        set.GetFieldValue(short(0), value);
        return value;
    }
    // The analysis without its entries, then the entries of the rows it lists read apart (as the
    // report window reads them a page at a time), give the list the whole analysis gives.
    void ExpectCountedAlike(const CTime& from, const CTime& to)
    {
        const auto shown = [](const TY_PASTDUE_ENTRY& e) {
            return (e.LASTNAME + "|" + e.FIRSTNAME + "|" + e.IDNUMBER + "|" + e.DESCRIPT + "|" + e.COMPANY + "|" +
                    e.LOCATION + "|" + e.DUEDATE + "|" + e.TESTTIME + "|" + (e.bPassed ? "P" : "F") + "|")
                       .str() +
                   std::to_string(e.TESTDATE.GetTime());
        };
        std::vector<std::string> whole;
        for (const TY_PASTDUE_ENTRY& entry : m_mgr.m_PastDueList) whole.push_back(shown(entry));
        EXPECT_EQ(m_mgr.CountPastDueStatus(from, to), static_cast<int>(whole.size()));
        EXPECT_TRUE(m_mgr.m_PastDueList.empty());
        std::vector<std::string> read;
        for (const std::optional<TY_PASTDUE_ENTRY>& entry : m_mgr.ReadPastDueEntries(m_mgr.GetPastDueRows()))
            read.push_back(entry ? shown(*entry) : "none");
        EXPECT_EQ(read, whole);
    }
    CFitTestDataManager m_mgr;
};

}  // namespace

TEST_F(FitTestTest, RowMappingOfEveryKindOfColumn)
{
    TY_FITTEST t = FitTest("o'neil", 2010, 3, 5, "half", "14:05");
    for (int i = 0; i < 5; ++i) {
        t.Exercise[i].EXERCISE.Format("ex%d", i + 1);
        t.Exercise[i].MASKSAMP = 30;
        t.Exercise[i].FITFACT = 8.7f;
        t.Exercise[i].PASS = TRUE;
    }
    t.Exercise[2].EXCLUDE = TRUE;
    t.Exercise[2].FITFACT = -1.0f;
    t.Exercise[12].EXERCISE = "SLOT 12";
    t.VANTOR = FALSE;
    m_host.m_nMode = 0;
    m_host.m_bAccessory = TRUE;
    Store(t);

    struct Case { const char* column; const char* stored; };
    const Case cases[] = {
        {"LASTNAME", "O'NEIL"}, {"EXERCISE1", "EX1"}, {"MASKSAMP1", "30"}, {"FITFACT1", "8"}, {"PASS1", "Y"},
        {"EXCLUDE1", ""},       {"EXCLUDE3", "X"},    {"FITFACT3", "EXCL."}, {"PASS3", "X"}, {"EXERCISE6", ""},
        {"MASKSAMP6", ""},      {"PASS12", ""},       {"OVERALLFF", "250"},  {"OVERALLPAS", "Y"}, {"CLASS", "N"},
        {"PERIOD", "12"},       {"VANTOR", "Y"},
    };
    for (const Case& c : cases) EXPECT_EQ(Cell(c.column), c.stored) << c.column;

    m_host.m_nMode = 1;  // the table editor stores the record's own flag
    m_host.m_fitTest.TESTTIME = "15:00";
    ASSERT_TRUE(m_mgr.AddNewEntry());
    EXPECT_EQ(Cell("VANTOR", "WHERE TESTTIME = '15:00'"), "N");

    Execute("UPDATE Fittest SET PERIOD = '99' WHERE TESTTIME = '15:00'");
    TY_FITTEST* found = m_mgr.GetFitTestForPerson(&t.Person, t.TESTDATE, "HALF", "15:00");
    ASSERT_EQ(found, &m_host.m_fitTest);
    EXPECT_EQ(found->PERIOD, 99);
    EXPECT_TRUE(found->Exercise[2].EXCLUDE);
    EXPECT_EQ(found->Exercise[2].FITFACT, 0.0f);
    EXPECT_FALSE(found->Exercise[2].PASS);
    EXPECT_EQ(found->Exercise[0].FITFACT, 8.0f);
    EXPECT_EQ(found->Exercise[12].EXERCISE, "SLOT 12") << "slot 12 is never read";
    EXPECT_EQ(found->DUEDATE, CTime(2011, 3, 5, 0, 0, 0));
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(FitTestTest, LookUpsByEveryKeyForm)
{
    Store(FitTest("LAST", 2010, 3, 5, "HALF", "09:10"));
    Store(FitTest("LAST", 2010, 3, 5, "HALF", "14:05"));
    Store(FitTest("LAST", 2010, 3, 6, "FULL", "08:00"));
    Store(FitTest("LAST", 2010, 3, 7, "", "10:00"));  // the empty description is stored as NULL
    TY_PERSON person = FitTest("last", 2010, 1, 1, "", "").Person;
    struct Case { CTime date; const char* description; const char* time; const char* foundTime; };
    const Case cases[] = {
        {CTime(2010, 3, 5, 0, 0, 0), "HALF", "14:05", "14:05"},
        {CTime(2010, 3, 5, 0, 0, 0), "half", "09:10", "09:10"},
        {CTime(2010, 3, 6, 0, 0, 0), "", "", "08:00"},
        {CTime(2010, 3, 5, 0, 0, 0), "", "14:05", nullptr},  // a time asks for an empty description too
        {CTime(2010, 3, 7, 0, 0, 0), "", "10:00", "10:00"},
        {CTime(2010, 3, 8, 0, 0, 0), "", "", nullptr},
        {CTime(0), "", "", nullptr},
    };
    for (const Case& c : cases) {
        TY_FITTEST* found = m_mgr.GetFitTestForPerson(&person, c.date, c.description, c.time);
        if (c.foundTime) {
            ASSERT_NE(found, nullptr) << c.time;
            EXPECT_EQ(found->TESTTIME, c.foundTime);
        } else {
            EXPECT_EQ(found, nullptr) << c.time;
        }
    }
    m_mgr.InitializeDatabase();
    EXPECT_EQ(m_mgr.GetNameList().front(), "LAST, ANN, 7, 03/07/2010, , 10:00");
    EXPECT_EQ(m_mgr.GetNameList().size(), 4u);
    EXPECT_TRUE(TakeBoxes().empty());
}

// Names that another tool wrote in small letters beyond ASCII are listed in capitals, as every list
// shows names, and each entry loads its own row; so does the look-up by the person's key.
TEST_F(FitTestTest, ANameInSmallLettersBeyondAsciiLoadsFromItsEntry)
{
    tav::test::Shell("sqlite3 " + tav::test::ShellWord(m_host.m_dbPath) + " " +
                     tav::test::ShellWord("INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, TESTDATE, DESCRIPT, TESTTIME, "
                                          "OPERATOR) VALUES ('élodie', 'ßmith', 'ÿ7', '2010-03-05 00:00:00', 'demi', "
                                          "'09:10', 'ONE'), ('Ärger', 'ann', '7', '2010-03-04 00:00:00', NULL, NULL, 'TWO')"));
    m_mgr.InitializeDatabase();
    const std::vector<CString> list{"ÉLODIE, ßMITH, Ÿ7, 03/05/2010, DEMI, 09:10", "ÄRGER, ANN, 7, 03/04/2010, , "};
    EXPECT_EQ(m_mgr.GetNameList(), list);
    for (const auto& [place, row] : {std::pair(0, "ONE"), std::pair(1, "TWO")}) {
        CString storedDate;
        ASSERT_NE(m_mgr.GetFitTestForListEntry(place, list[place], storedDate), nullptr) << list[place].str();
        EXPECT_EQ(m_host.m_fitTest.OPERATOR, row);
    }
    TY_PERSON person = m_host.m_fitTest.Person;
    person.LASTNAME = "ÉLODIE";
    person.FIRSTNAME = "ßMITH";
    person.IDNUMBER = "Ÿ7";
    const TY_FITTEST* found = m_mgr.GetFitTestForPerson(&person, CTime(2010, 3, 5, 0, 0, 0), "DEMI", "09:10");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->OPERATOR, "ONE");
    EXPECT_TRUE(TakeBoxes().empty());
}

// An entry without a test date (the list shows none as empty) is read as no date, without the date
// message, whether the list holds it or not.
TEST_F(FitTestTest, AnEntryWithoutADateIsReadAsNoDate)
{
    m_host.m_pOptions = std::make_unique<CFitTestOptions>(nullptr);
    TY_FITTEST key;
    key.TESTDATE = CTime(2010, 3, 5, 0, 0, 0);
    CString storedDate = "before";
    m_mgr.ParseNameListEntry("LAST, ANN, 7, , HALF, 09:10", &key, &storedDate);
    EXPECT_EQ(key.TESTDATE.GetTime(), 0);
    EXPECT_EQ(key.DESCRIPT, "HALF");
    EXPECT_EQ(key.TESTTIME, "09:10");
    EXPECT_EQ(storedDate, "");
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(FitTestTest, UpdateUnderTheOldEntryAndIdenticalCopies)
{
    Store(FitTest("LAST", 2010, 3, 5, "HALF", "09:10"));
    m_host.m_bDayFirst = TRUE;
    m_mgr.InitializeDatabase();
    const CString oldEntry = m_mgr.GetNameList().front();
    EXPECT_EQ(oldEntry, "LAST, ANN, 7, 05/03/2010, HALF, 09:10");
    TY_FITTEST& cur = m_host.m_fitTest;
    cur.Person.LASTNAME = "RENAMED";
    EXPECT_TRUE(m_mgr.UpdateCurrentEntry(&cur, oldEntry));
    EXPECT_EQ(Count("SELECT * FROM Fittest WHERE LASTNAME = 'RENAMED'"), 1);
    EXPECT_EQ(Count("SELECT * FROM Fittest"), 1);

    Store(cur);
    Store(cur);  // three identical tests, the current one stored last
    cur.OVERALLFF = 999;
    EXPECT_TRUE(m_mgr.UpdateCurrentEntry(&cur, ""));
    EXPECT_EQ(Count("SELECT * FROM Fittest"), 3) << "the two other tests stay";
    EXPECT_EQ(Count("SELECT * FROM Fittest WHERE OVERALLFF = '999'"), 1);

    EXPECT_TRUE(m_mgr.Delete(&cur));
    EXPECT_EQ(Count("SELECT * FROM Fittest WHERE OVERALLFF = '999'"), 0) << "its own row deleted";
    EXPECT_EQ(Count("SELECT * FROM Fittest"), 2);
    EXPECT_FALSE(m_mgr.Delete(&cur)) << "its row is gone";
    // A test neither stored nor loaded is found by its key: one of two identical rows is deleted.
    TY_FITTEST unstored = cur;
    unstored.nRowIdentity = 0;
    EXPECT_TRUE(m_mgr.Delete(&unstored));
    EXPECT_EQ(Count("SELECT * FROM Fittest"), 1);
    EXPECT_TRUE(TakeBoxes().empty());
}

// A test stored only to be printed is removed again; another test of the same person, respirator and
// minute, stored before it, stays.
TEST_F(FitTestTest, DeleteNewestLeavesAnEarlierTestOfTheSameMinute)
{
    // The default database's index hands the rows of a key back latest due date first.
    Execute("CREATE INDEX FittestByNameList ON Fittest (LASTNAME, FIRSTNAME, IDNUMBER, DESCRIPT, TESTDATE DESC, "
            "DUEDATE DESC)");
    for (const int secondDueYear : {2011, 2010}) {
        Execute("DELETE FROM Fittest");
        TY_FITTEST first = FitTest("LAST", 2010, 3, 5, "HALF", "09:10");
        first.DUEDATE = CTime(2010, 9, 5, 0, 0, 0);
        first.OVERALLFF = 111;
        TY_FITTEST second = first;
        second.DUEDATE = CTime(secondDueYear, 3, 5, 0, 0, 0);
        second.OVERALLFF = 222;
        second.OVERALLPAS = FALSE;
        for (int round = 0; round < 3; ++round) {
            Store(first);
            Store(second);
            m_host.m_fitTest = second;
            EXPECT_TRUE(m_mgr.DeleteNewest(&m_host.m_fitTest));
            EXPECT_EQ(m_host.m_fitTest.OVERALLFF, 222) << "the entry stays as it was";
            EXPECT_EQ(Count("SELECT * FROM Fittest WHERE OVERALLFF = '222'"), 0) << secondDueYear;
            EXPECT_EQ(Count("SELECT * FROM Fittest WHERE OVERALLFF = '111'"), round + 1) << secondDueYear;
        }
    }
    // No row holding the entry's values: nothing is deleted.
    TY_FITTEST other = FitTest("LAST", 2010, 3, 5, "HALF", "09:10");
    other.OVERALLFF = 333;
    EXPECT_FALSE(m_mgr.DeleteNewest(&other));
    EXPECT_EQ(Count("SELECT * FROM Fittest"), 3);
    EXPECT_TRUE(TakeBoxes().empty());
}

// Two tests of one key (person, date, respirator, minute), alike or with another mask size: each
// test added or loaded is rewritten, deleted and loaded again as its own row; the look-ups by the key
// find one of them and leave both.
TEST_F(FitTestTest, TwoTestsOfOneKeyStayTwo)
{
    for (const char* secondSize : {"M", "S"}) {
        Execute("DELETE FROM Fittest");
        TY_FITTEST first = FitTest("LAST", 2010, 3, 5, "HALF", "09:00");
        first.MASKSIZE = "S";
        Store(first);
        const TY_FITTEST storedFirst = m_host.m_fitTest;
        TY_FITTEST second = first;
        second.MASKSIZE = secondSize;
        Store(second);
        TY_FITTEST& cur = m_host.m_fitTest;
        EXPECT_NE(cur.nRowIdentity, storedFirst.nRowIdentity);
        cur.OVERALLFF = 50;
        EXPECT_TRUE(m_mgr.UpdateCurrentEntry(&cur, ""));
        const std::string secondRow = std::string(secondSize) + "|50";
        EXPECT_EQ(Count(("SELECT * FROM Fittest WHERE MASKSIZE & '|' & OVERALLFF = '" + secondRow + "'").c_str()), 1);
        EXPECT_EQ(Count("SELECT * FROM Fittest WHERE MASKSIZE & '|' & OVERALLFF = 'S|250'"), 1) << secondSize;

        // Loaded again: the first test, not the first row of the key.
        ASSERT_TRUE(m_mgr.LoadStoredEntry(storedFirst));
        EXPECT_EQ(cur.OVERALLFF, 250);
        cur.OPERATOR = "FIXED";
        EXPECT_TRUE(m_mgr.UpdateCurrentEntry(&cur, ""));
        EXPECT_EQ(Count("SELECT * FROM Fittest WHERE OPERATOR = 'FIXED' AND OVERALLFF = '250'"), 1) << secondSize;
        EXPECT_EQ(Count("SELECT * FROM Fittest WHERE OPERATOR = 'FIXED'"), 1) << secondSize;

        // Found by the key, either test; both stay.
        TY_PERSON person = first.Person;
        ASSERT_TRUE(m_mgr.GetFitTestForPerson(&person, first.TESTDATE, "HALF", "09:00"));
        EXPECT_TRUE(cur.nRowIdentity != 0);
        EXPECT_TRUE(m_mgr.Delete(&cur));
        EXPECT_EQ(Count("SELECT * FROM Fittest"), 1) << "the other test stays";
        EXPECT_TRUE(TakeBoxes().empty());
    }
}

TEST_F(FitTestTest, ColumnValuesAllRecordsRenamingAndReadOnly)
{
    Store(FitTest("B", 2010, 3, 5, "HALF", "1"));
    TY_FITTEST a = FitTest("A", 2009, 12, 24, "HALF", "2");
    a.OVERALLFF = 1500;
    Store(a);
    m_host.m_fitTest.TESTTIME = "3";
    ASSERT_TRUE(m_mgr.AddNewEntry());
    EXPECT_EQ(m_mgr.GetDataForColumn("LASTNAME"), (std::vector<CString>{"A", "A", "B"}));
    EXPECT_EQ(m_mgr.GetDataForColumn("OVERALLFF"), (std::vector<CString>{"1500", "1500", "250"}));
    m_host.m_bDayFirst = TRUE;
    EXPECT_EQ(m_mgr.GetDataForColumn("TESTDATE"), (std::vector<CString>{"24/12/2009", "24/12/2009", "05/03/2010"}));
    EXPECT_TRUE(m_mgr.GetDataForColumn("lastname").empty());

    auto all = m_mgr.GetAllRecords();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->m_LASTNAME, "B");
    EXPECT_EQ(all[0]->m_TESTDATE, CTime(2010, 3, 5, 0, 0, 0));

    EXPECT_TRUE(m_mgr.RenameCustomFields({"C1", "C2", "C3", "C4"}));
    EXPECT_EQ(Count("SELECT * FROM Fittest WHERE CUSTOM3LABEL = 'C3'"), 3);
    EXPECT_TRUE(TakeBoxes().empty());

    m_host.m_bReadOnly = TRUE;
    EXPECT_FALSE(m_mgr.AddNewEntry());
    EXPECT_TRUE(TakeBoxes().empty()) << "an add fails silently";
    TY_FITTEST b = FitTest("B", 2010, 3, 5, "HALF", "1");
    EXPECT_FALSE(m_mgr.UpdateCurrentEntry(&b, ""));
    EXPECT_EQ(TakeBoxes(), (std::vector<CString>{"Fit Test Table is Write Protected."}));
    EXPECT_FALSE(m_mgr.Delete(&b));
    EXPECT_EQ(TakeBoxes().size(), 1u);
    EXPECT_EQ(Count("SELECT * FROM Fittest"), 3);
}

TEST_F(FitTestTest, PastDueListsTheNewestTestOfEachPersonAndRespirator)
{
    Store(FitTest("LAST", 2009, 3, 10, "HALF", "1"));   // due 2010-03-10, superseded
    Store(FitTest("LAST", 2010, 3, 10, "HALF", "1"));   // due 2011-03-10
    Store(FitTest("LAST", 2010, 3, 20, "FULL", "1"));   // due 2011-03-20
    TY_FITTEST failed = FitTest("OTHER", 2010, 3, 31, "FULL", "1");  // due 2011-03-31
    failed.OVERALLPAS = FALSE;
    Store(failed);
    struct Case { CTime from, to; int count; };
    const Case cases[] = {
        {CTime(2010, 3, 1, 0, 0, 0), CTime(2010, 3, 31, 0, 0, 0), 0},
        {CTime(2011, 3, 1, 0, 0, 0), CTime(2011, 3, 31, 0, 0, 0), 3},
        {CTime(2011, 3, 10, 0, 0, 0), CTime(2011, 3, 20, 0, 0, 0), 2},
        {CTime(2011, 3, 21, 0, 0, 0), CTime(2011, 3, 30, 0, 0, 0), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_mgr.AnalyzePastDueStatus(c.from, c.to), c.count);
        ExpectCountedAlike(c.from, c.to);
    }
    EXPECT_EQ(m_mgr.AnalyzePastDueStatus(CTime(2011, 1, 1, 0, 0, 0), CTime(2011, 12, 31, 0, 0, 0)), 3);
    ASSERT_EQ(m_mgr.m_PastDueList.size(), 3u);
    EXPECT_EQ(m_mgr.m_PastDueList[0].DESCRIPT, "FULL");
    EXPECT_EQ(m_mgr.m_PastDueList[1].DUEDATE, "03/10/2011");
    EXPECT_EQ(m_mgr.m_PastDueList[2].LASTNAME, "OTHER");
    EXPECT_FALSE(m_mgr.m_PastDueList[2].bPassed);
    EXPECT_TRUE(TakeBoxes().empty());
}

// Many groups, read in parts: the list in name order with each group's newest test, with or without the
// name-list index. Asked again for the same range it is the same; a write in between, or another date
// format, shows in the next list.
TEST_F(FitTestTest, PastDueOfManyGroupsFollowsWritesAndTheDateFormat)
{
    for (const bool indexed : {false, true}) {
        CEngineDatabase file(m_host.m_dbPath.c_str(), CEngineDatabase::Mode::Open);
        file.ExecuteNative("DELETE FROM Fittest");
        if (indexed)
            file.ExecuteNative("CREATE INDEX FittestByNameList ON Fittest (LASTNAME, FIRSTNAME, IDNUMBER, DESCRIPT, "
                               "TESTDATE DESC, DUEDATE DESC)");
        // P0000 ... P4999, each due on 03/01/2011; every third tested again later, due outside the range.
        file.ExecuteNative("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 4999) "
                           "INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, DESCRIPT, TESTDATE, DUEDATE, COMPANY) "
                           "SELECT printf('P%04d', i), 'ANN', '7', 'HALF', '2010-03-01 00:00:00', '2011-03-01 00:00:00', "
                           "printf('C%d', i) FROM n ORDER BY random()");
        file.ExecuteNative("INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, DESCRIPT, TESTDATE, DUEDATE) "
                           "SELECT LASTNAME, 'ANN', '7', 'HALF', '2010-06-01 00:00:00', '2011-06-01 00:00:00' FROM Fittest "
                           "WHERE CAST(substr(LASTNAME, 2) AS INTEGER) % 3 = 0");
        const CTime from(2011, 2, 1, 0, 0, 0), to(2011, 3, 31, 0, 0, 0);
        auto listed = [&] {
            std::vector<std::string> names;
            for (const TY_PASTDUE_ENTRY& entry : m_mgr.m_PastDueList)
                names.push_back((entry.LASTNAME + " " + entry.COMPANY + " " + entry.DUEDATE).str());
            return names;
        };
        std::vector<std::string> expected;
        for (int i = 0; i < 5000; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "P%04d C%d 03/01/2011", i, i);
            if (i % 3 != 0) expected.push_back(line);
        }
        m_host.m_bDayFirst = FALSE;
        EXPECT_EQ(m_mgr.AnalyzePastDueStatus(from, to), 3333) << indexed;
        EXPECT_EQ(listed(), expected) << indexed;
        ExpectCountedAlike(from, to);
        EXPECT_EQ(m_mgr.AnalyzePastDueStatus(from, to), 3333) << indexed;
        EXPECT_EQ(listed(), expected) << indexed;
        // The window's range, the same days from midnight, then a range months away and back.
        ExpectCountedAlike(CTime(2011, 2, 1, 0, 0, 0), CTime(2011, 3, 1, 0, 0, 0));
        EXPECT_EQ(m_mgr.CountPastDueStatus(CTime(2011, 5, 1, 0, 0, 0), CTime(2011, 6, 30, 0, 0, 0)), 1667) << indexed;
        EXPECT_EQ(m_mgr.AnalyzePastDueStatus(from, to), 3333) << indexed;

        file.ExecuteNative("INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, DESCRIPT, TESTDATE, DUEDATE) "
                           "VALUES ('P0001', 'ANN', '7', 'HALF', '2010-07-01 00:00:00', '2011-07-01 00:00:00')");
        expected.erase(expected.begin());
        EXPECT_EQ(m_mgr.AnalyzePastDueStatus(from, to), 3332) << indexed;
        EXPECT_EQ(listed(), expected) << indexed;
        ExpectCountedAlike(from, to);
        m_host.m_bDayFirst = TRUE;
        EXPECT_EQ(m_mgr.AnalyzePastDueStatus(from, to), 3332) << indexed;
        ASSERT_FALSE(m_mgr.m_PastDueList.empty());
        EXPECT_EQ(m_mgr.m_PastDueList.front().DUEDATE, "01/03/2011") << indexed;
        m_host.m_bDayFirst = FALSE;
    }
    EXPECT_TRUE(TakeBoxes().empty());
}

// Keys that read alike once joined and in capitals are one group, though the rows differ: a comma in a
// name, or letters outside ASCII in another case. Only the first row of such a group is looked at.
TEST_F(FitTestTest, PastDueTakesKeysThatReadAlikeAsOneGroup)
{
    CEngineDatabase(m_host.m_dbPath.c_str(), CEngineDatabase::Mode::Open)
        .ExecuteNative("INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, DESCRIPT, TESTDATE, DUEDATE) VALUES "
                       "('A', 'B, C', '1', 'HALF', '2010-03-01 00:00:00', '2011-03-01 00:00:00'), "
                       "('A, B', 'C', '1', 'HALF', '2010-03-05 00:00:00', '2011-03-05 00:00:00'), "
                       "('M\xC3\x9CLLER', 'ANN', '7', 'HALF', '2010-03-02 00:00:00', '2011-03-02 00:00:00'), "
                       "('m\xC3\xBCller', 'ann', '7', 'half', '2010-03-09 00:00:00', '2011-03-09 00:00:00'), "
                       "('PLAIN', 'ann', '7', 'half', '2010-03-03 00:00:00', '2011-03-03 00:00:00'), "
                       "('plain', 'ANN', '7', 'HALF', '2010-03-08 00:00:00', '2011-03-08 00:00:00')");
    EXPECT_EQ(m_mgr.AnalyzePastDueStatus(CTime(2011, 3, 1, 0, 0, 0), CTime(2011, 3, 31, 0, 0, 0)), 3);
    std::vector<std::string> listed;
    for (const TY_PASTDUE_ENTRY& entry : m_mgr.m_PastDueList)
        listed.push_back((entry.LASTNAME + "|" + entry.FIRSTNAME + " " + entry.DUEDATE).str());
    EXPECT_EQ(listed, (std::vector<std::string>{"A|B, C 03/01/2011", "M\xC3\x9CLLER|ANN 03/02/2011", "PLAIN|ANN 03/08/2011"}));
    ExpectCountedAlike(CTime(2011, 3, 1, 0, 0, 0), CTime(2011, 3, 31, 0, 0, 0));
    EXPECT_TRUE(TakeBoxes().empty());
}

// Wherever a comma or a letter outside ASCII stands in a key, short or long, keys that read alike once
// joined and in capitals are one group: only the first row of each is listed.
TEST_F(FitTestTest, PastDueTakesKeysThatReadAlikeAsOneGroupWhereverTheirSignsStand)
{
    std::string rows;
    int groups = 0;
    const auto add = [&](const std::string& last, const std::string& first, const char* tested, const char* due) {
        rows += std::string(rows.empty() ? "" : ", ") + "('" + last + "', '" + first + "', '1', 'HALF', '" + tested +
                "', '" + due + "')";
    };
    // The names hold at most 25 characters.
    for (size_t at = 1; at <= 11; ++at, ++groups) {
        const std::string p(at, 'P'), q(at, 'Q');
        add(p + ", " + q, "R", "2010-03-01 00:00:00", "2011-03-01 00:00:00");  // a comma at `at` of the last name
        add(p, q + ", R", "2010-03-05 00:00:00", "2011-03-05 00:00:00");  // and of the first name
    }
    for (size_t at = 0; at <= 23; ++at, ++groups) {
        add(std::string(at, 'X') + "\xC3\x9C", "ANN", "2010-03-01 00:00:00", "2011-03-01 00:00:00");
        add(std::string(at, 'x') + "\xC3\xBC", "ann", "2010-03-05 00:00:00", "2011-03-05 00:00:00");
    }
    CEngineDatabase(m_host.m_dbPath.c_str(), CEngineDatabase::Mode::Open)
        .ExecuteNative("INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, DESCRIPT, TESTDATE, DUEDATE) VALUES " + rows);
    EXPECT_EQ(m_mgr.AnalyzePastDueStatus(CTime(2011, 3, 1, 0, 0, 0), CTime(2011, 3, 31, 0, 0, 0)), groups);
    for (const TY_PASTDUE_ENTRY& entry : m_mgr.m_PastDueList) {
        // The first row of each group in the list's order: the shorter last name, the capital letter.
        const bool comma = entry.LASTNAME.str()[0] == 'P';
        EXPECT_EQ(entry.LASTNAME.Find(','), -1) << entry.LASTNAME;
        EXPECT_EQ(entry.DUEDATE.str(), comma ? "03/05/2011" : "03/01/2011") << entry.LASTNAME;
    }
    EXPECT_TRUE(TakeBoxes().empty());
}

namespace {

// The analysis's list, its count and its rows as one line each.
std::vector<std::string> PastDueListed(CFitTestDataManager& manager, const CTime& from, const CTime& to)
{
    std::vector<std::string> lines{std::to_string(manager.AnalyzePastDueStatus(from, to))};
    for (const TY_PASTDUE_ENTRY& e : manager.m_PastDueList)
        lines.push_back((e.LASTNAME + "|" + e.FIRSTNAME + "|" + e.IDNUMBER + "|" + e.DESCRIPT + "|" + e.DUEDATE + "|" +
                         e.TESTTIME + "|" + e.COMPANY).str());
    lines.push_back(std::to_string(manager.CountPastDueStatus(from, to)));
    for (const long row : manager.GetPastDueRows()) lines.push_back(std::to_string(row));
    return lines;
}

// The name list's index, as a site's file has it.
void IndexNameList(CEngineDatabase& file)
{
    file.ExecuteNative("CREATE INDEX FittestByNameList ON Fittest (LASTNAME, FIRSTNAME, IDNUMBER, DESCRIPT, "
                       "TESTDATE DESC, DUEDATE DESC)");
}

// Counts the walks of a range of last names while it lives; the ranges are made small.
struct RangedWalks {
    RangedWalks()
    {
        CEngineRangeRead::SetLeastRowsPerRange(40);
        CEngineDatabase::ObserveStatements([this](const CEngineStatementRun& run) {
            if (run.sql.find("WHERE \"LASTNAME\" >= ") != std::string::npos) ++runs;
        });
    }
    ~RangedWalks()
    {
        CEngineDatabase::ObserveStatements(nullptr);
        CEngineRangeRead::SetLeastRowsPerRange(20000);
    }
    std::atomic<int> runs{0};
};

}  // namespace

// A table walked in ranges of last names at once gives the list, the count and the rows of one walk:
// random tables whose groups lie across the ranges' borders, keys that differ in case or read alike
// once joined (a comma, letters outside ASCII), NULLs, ties of test and due dates, due dates that are
// no dates.
TEST_F(FitTestTest, PastDueWalkedInRangesIsTheListOfOneWalk)
{
    CEngineDatabase file(m_host.m_dbPath.c_str(), CEngineDatabase::Mode::Open);
    IndexNameList(file);
    // People and respirators: last name, first name, ID and description. Some read alike with others once
    // joined (a comma, letters outside ASCII, no last name and an empty one), so that their groups lie
    // across two last names.
    const std::vector<std::string> keys{
        "'A', 'B, C', '1', 'HALF'", "'a', 'b, c', '1', 'half'", "'A, B', 'C', '1', 'HALF'", "'a, b', 'c', '1', 'HALF'",
        "'M\xC3\x9CLLER', 'ANN', '7', 'HALF'", "'m\xC3\xBCller', 'ann', '7', 'half'", "'AB', 'ANN', '7', NULL",
        "'ab', 'ann', '7', NULL", "'Ab', NULL, NULL, NULL", "NULL, 'ANN', '7', 'HALF'", "'', 'ANN', '7', 'HALF'", "NULL, NULL, NULL, NULL",
        "'Z', 'ANN', '01', 'HALF'", "'z', 'ANN', '1', 'HALF'", "'N', 'ANN', '7', 'HALF'"};
    const std::vector<std::string> tested{"'2010-03-01 00:00:00'", "'2010-03-05 00:00:00'", "'2010-02-01 00:00:00'"};
    const std::vector<std::string> due{"'2011-03-01 00:00:00'", "'2011-03-05 00:00:00'", "'2011-05-01 00:00:00'",
                                       "'2011-03-01'", "'3/3/2011'", "'junk'", "NULL"};
    RangedWalks ranged;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::mt19937 random(seed);
        const auto pick = [&](const std::vector<std::string>& values) { return values[random() % values.size()]; };
        // Written by the sqlite3 tool, as another tool would, so that due dates that are no dates are kept.
        std::string rows = "DELETE FROM Fittest; BEGIN;";
        for (int i = 0; i < 3000; ++i) {
            std::string key = pick(keys);
            if (key[1] == 'N') key.insert(2, std::to_string(random() % 30));
            rows += "INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, DESCRIPT, TESTDATE, DUEDATE, TESTTIME, COMPANY) "
                    "VALUES (" + key + ", " + pick(tested) + ", " + pick(due) + ", '" + std::to_string(random() % 3) +
                    "', '" + std::to_string(i) + "');";
        }
        const std::string script = m_folder.File("rows.sql");
        std::FILE* out = std::fopen(script.c_str(), "w");
        ASSERT_TRUE(out);
        std::fputs((rows + "COMMIT;").c_str(), out);
        std::fclose(out);
        tav::test::Shell("sqlite3 " + tav::test::ShellWord(m_host.m_dbPath) + " " + tav::test::ShellWord(".read " + script));
        for (const auto& [from, to] : {std::pair{CTime(2011, 3, 1, 0, 0, 0), CTime(2011, 3, 31, 0, 0, 0)},
                                       std::pair{CTime(2011, 3, 2, 0, 0, 0), CTime(2011, 6, 1, 0, 0, 0)}}) {
            CEngineRangeRead::SetLeastRowsPerRange(1LL << 40);
            CFitTestDataManager whole;
            const std::vector<std::string> expected = PastDueListed(whole, from, to);
            CEngineRangeRead::SetLeastRowsPerRange(40);
            CFitTestDataManager inRanges;
            EXPECT_EQ(PastDueListed(inRanges, from, to), expected) << seed;
            EXPECT_GT(expected.size(), 10u);
        }
    }
    EXPECT_GT(ranged.runs, 0);
    EXPECT_TRUE(TakeBoxes().empty());
}

// Another program moves a due date into the range from one group to another, their last names far
// apart, one commit each time, while the list is walked in ranges: every list holds one of the two.
TEST_F(FitTestTest, PastDueWalkedInRangesWhileAnotherProgramWritesShowsOneStateOfTheFile)
{
    CEngineDatabase file(m_host.m_dbPath.c_str(), CEngineDatabase::Mode::Open);
    IndexNameList(file);
    file.ExecuteNative("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 19999) "
                       "INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, DESCRIPT, TESTDATE, DUEDATE) "
                       "SELECT printf('N%05d', i), 'ANN', '7', 'HALF', '2010-03-01 00:00:00', '2011-09-01 00:00:00' FROM n");
    file.ExecuteNative("INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, DESCRIPT, TESTDATE, DUEDATE) VALUES "
                       "('AAA', 'ANN', '7', 'HALF', '2010-03-01 00:00:00', '2011-03-01 00:00:00'), "
                       "('ZZZ', 'ANN', '7', 'HALF', '2010-03-01 00:00:00', '2011-09-01 00:00:00')");
    RangedWalks ranged;
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        CEngineDatabase other(m_host.m_dbPath.c_str(), CEngineDatabase::Mode::Open);
        for (int i = 1; i <= 100; ++i)
            other.ExecuteNative("UPDATE Fittest SET DUEDATE = CASE WHEN (LASTNAME = 'AAA') = (? = '0') "
                                "THEN '2011-03-01 00:00:00' ELSE '2011-09-01 00:00:00' END WHERE LASTNAME IN ('AAA', 'ZZZ')",
                                {std::to_string(i % 2)});
        _exit(0);
    }
    int status = 0;
    const auto writing = [&] { return waitpid(writer, &status, WNOHANG) == 0; };
    const CTime from(2011, 3, 1, 0, 0, 0), to(2011, 3, 31, 0, 0, 0);
    const auto listed = [&] {
        const int count = m_mgr.AnalyzePastDueStatus(from, to);
        return count == 1 ? m_mgr.m_PastDueList.front().LASTNAME : CString(std::to_string(count));
    };
    for (int round = 0; writing(); ++round) {
        const CString name = listed();
        EXPECT_TRUE(name == "AAA" || name == "ZZZ") << name << " " << round;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(listed(), "AAA");
    EXPECT_GT(ranged.runs, 0);
    EXPECT_TRUE(TakeBoxes().empty());
}

// Due dates that another tool stored (rows written by the sqlite3 tool): an ISO date is a date; a text
// that is no date, an impossible date included, is listed as it stands rather than left out.
TEST_F(FitTestTest, PastDueListsDueDatesThatAreNoDatesAsTheyStand)
{
    Store(FitTest("LAST", 2010, 3, 10, "HALF", "1"));  // due 2011-03-10
    tav::test::Shell("sqlite3 " + tav::test::ShellWord(m_host.m_dbPath) + " " +
                     tav::test::ShellWord("INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, DESCRIPT, TESTDATE, DUEDATE) "
                                          "VALUES ('RAW', 'A', '1', 'HALF', '2026-03-03', '3/3/2027'), "
                                          "('FEB', 'B', '2', 'HALF', '2026-02-01', '2026-02-30 00:00:00'), "
                                          "('ISO', 'C', '3', 'HALF', '2010-03-02', '2011-03-02'), "
                                          "('LATER', 'D', '4', 'HALF', '2012-03-02', '2013-03-02T08:00')"));
    EXPECT_EQ(m_mgr.AnalyzePastDueStatus(CTime(2011, 3, 1, 0, 0, 0), CTime(2011, 3, 31, 0, 0, 0)), 4);
    std::vector<std::string> listed;
    for (const TY_PASTDUE_ENTRY& entry : m_mgr.m_PastDueList) listed.push_back((entry.LASTNAME + " " + entry.DUEDATE).str());
    EXPECT_EQ(listed, (std::vector<std::string>{"FEB 2026-02-30 00:00:00", "ISO 03/02/2011", "LAST 03/10/2011", "RAW 3/3/2027"}));
    ExpectCountedAlike(CTime(2011, 3, 1, 0, 0, 0), CTime(2011, 3, 31, 0, 0, 0));
    EXPECT_TRUE(TakeBoxes().empty());
}

// The process's time zone for a while; the tests' own (UTC) again afterwards.
class ZoneForTest {
public:
    explicit ZoneForTest(const char* zone) { Set(zone); }
    ~ZoneForTest() { Set("UTC"); }

private:
    static void Set(const char* zone)
    {
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
};

// The distinct test dates (the Merge dialog's list) are written from the calendar day the file holds.
// For every local time that happened, that is the text a date member of it gives (what the lists showed
// before, and what the other lists show), in each display format and in zones whose clocks jump:
// at midnight (Havana), before midnight (Nuuk), by half an hour (Lord Howe), over a whole day (Apia).
// A stored time that never happened there shows the day it names, not the day the clock went on to.
TEST_F(FitTestTest, DistinctDatesShowTheStoredDayAsADateOfThatTimeDoes)
{
    // Every day from 1965 to 2045 at the midnight the program stores and at 23:30, and the ends of
    // what a file may hold beside them.
    tav::test::Shell("sqlite3 " + tav::test::ShellWord(m_host.m_dbPath) + " " +
                     tav::test::ShellWord("WITH RECURSIVE d(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM d WHERE n < 29584) "
                                          "INSERT INTO Fittest (LASTNAME, TESTDATE) SELECT 'D', date('1965-01-01', '+' || n || "
                                          "' days') || t FROM d, (SELECT ' 00:00:00' AS t UNION ALL SELECT ' 23:30:00'); "
                                          "INSERT INTO Fittest (LASTNAME, TESTDATE) VALUES ('E', '0100-01-01 00:00:00'), "
                                          "('E', '1601-03-01'), ('E', '1904-02-29 12:00:00'), ('E', '1969-12-31 23:59:59'), "
                                          "('E', '2038-01-19 03:14:08'), ('E', '2100-02-28T08:00'), ('E', '9999-12-31 23:59:59'), "
                                          "('E', NULL), ('E', '2026-02-30 00:00:00'), ('E', 'no date')"));
    const CString query = "SELECT DISTINCT TESTDATE FROM Fittest ORDER BY TESTDATE ASC";
    std::vector<CString> stored;
    {
        CDatabase db;
        db.OpenEx(("DBQ=" + m_host.m_dbPath).c_str());
        CRecordset set(&db);
        set.Open(CRecordset::snapshot, query);
        for (CString text; !set.IsEOF(); set.MoveNext()) {
            set.GetFieldValue(short(0), text);
            stored.push_back(text);
        }
    }
    ASSERT_EQ(stored.size(), 2u * 29585 + 10);
    m_host.m_pOptions = std::make_unique<CFitTestOptions>(nullptr);
    CFitTestOptions& options = *m_host.m_pOptions;
    struct Zone {
        const char* name;
        long offsetInJuly2020;  // seconds east of UTC: the zone's data is there
        int neverHappened;      // stored times in the list that the zone's clocks skipped onto another day
    };
    for (const Zone zone : {Zone{"UTC", 0, 0}, Zone{"America/New_York", -4 * 3600, 0}, Zone{"America/Havana", -4 * 3600, 0},
                            Zone{"America/Nuuk", -2 * 3600, 22}, Zone{"Australia/Lord_Howe", 10 * 3600 + 1800, 0},
                            Zone{"Pacific/Apia", 13 * 3600, 2}}) {
        SCOPED_TRACE(zone.name);
        ZoneForTest inZone(zone.name);
        ASSERT_EQ(CTime(2020, 7, 1, 12, 0, 0).GetTime(), 1593604800 - zone.offsetInJuly2020);
        for (int format : {0, 1, 2}) {
            options.m_options.nDateFormat = format;
            const std::vector<CString> listed = m_mgr.DistinctColumnValues("TESTDATE");
            ASSERT_EQ(listed.size(), stored.size());
            int neverHappened = 0;
            for (size_t i = 0; i < stored.size(); ++i) {
                const std::optional<TIMESTAMP_STRUCT> d = ReadDbDate(stored[i].str());
                const CTime time = d ? CTime(d->year, d->month, d->day, d->hour, d->minute, d->second) : CTime();
                CString expected = d ? options.FormatDate(time) : stored[i];
                struct tm local {};
                time.GetLocalTm(&local);
                if (d && local.tm_mday != d->day) {  // a local time that happened gives back its own fields
                    ++neverHappened;
                    expected = options.FormatCalendarDate(d->year, d->month, d->day);
                }
                EXPECT_EQ(listed[i], expected) << stored[i].str() << " in format " << format;
            }
            EXPECT_EQ(neverHappened, zone.neverHappened) << format;
        }
    }
    EXPECT_TRUE(TakeBoxes().empty());
}

// The lists of every test's date (split by date, report criteria) and of the daily checks' dates show a
// date as the Merge list does: Samoa skipped 30 December 2011, and a test stored on that day is listed
// on it. No date (NULL) shows empty and a text that is no date as it stands, never as the epoch (which
// was 31 December 1969 there).
TEST_F(FitTestTest, EveryListOfTestDatesShowsTheStoredDay)
{
    tav::test::Shell("sqlite3 " + tav::test::ShellWord(m_host.m_dbPath) + " " +
                     tav::test::ShellWord("INSERT INTO Fittest (LASTNAME, TESTDATE) VALUES ('A', '2011-12-29 00:00:00'), "
                                          "('B', '2011-12-30 00:00:00'), ('C', '2011-12-31'), ('D', NULL), ('E', 'no date'); "
                                          "INSERT INTO Daily (SERIALNO, DATE) VALUES ('1', '2011-12-30 00:00:00')"));
    ZoneForTest samoa("Pacific/Apia");
    const std::vector<CString> expected{"", "12/29/2011", "12/30/2011", "12/31/2011", "no date"};
    EXPECT_EQ(m_mgr.GetDataForColumn("TESTDATE"), expected);
    EXPECT_EQ(m_mgr.DistinctColumnValues("TESTDATE"), expected);
    EXPECT_EQ(CDailyCheckDb().GetDataForColumn("DATE"), (std::vector<CString>{"12/30/2011"}));
    EXPECT_TRUE(TakeBoxes().empty());
}

// The name list is read when first asked for, not when the table is opened, whole or a part at a time.
// It holds what the working set gives, row by row in its order (newest test first), and every entry
// loads one of the rows it was listed from, on the 3,000 tests of ListedTestsSql (NULL and '', which the
// list shows alike, in every key column).
TEST_F(FitTestTest, NameListReadWhenAskedHoldsTheWorkingSetsEntriesAndRows)
{
    tav::test::Shell("sqlite3 " + tav::test::ShellWord(m_host.m_dbPath) + " " + tav::test::ShellWord(tav::test::ListedTestsSql()));
    // The old way: one entry per row of the manager's working set, in its order.
    std::vector<CString> expected;
    std::map<CString, std::set<CString>> rowsOfEntry;  // the OPERATOR of every row an entry stands for
    CString firstRow;
    {
        CDatabase db;
        db.OpenEx(("DBQ=" + m_host.m_dbPath).c_str());
        CFitTestDbSet set(&db);
        set.m_strSort = "TESTDATE DESC,LASTNAME DESC,FIRSTNAME DESC,IDNUMBER DESC";
        set.Open(CRecordset::snapshot, "SELECT * FROM Fittest");
        for (CString stored; !set.IsEOF(); set.MoveNext()) {
            set.GetFieldValue("TESTDATE", stored);
            const BOOL noDate = set.m_TESTDATE.GetTime() == 0;
            expected.push_back(CFitTestDataManager::FormatNameListEntry(
                set.m_LASTNAME, set.m_FIRSTNAME, set.m_IDNUMBER, noDate ? stored : m_host.FormatDate(set.m_TESTDATE),
                set.m_DESCRIPT, set.m_TESTTIME));
            if (firstRow.IsEmpty()) firstRow = set.m_OPERATOR;
            rowsOfEntry[expected.back()].insert(set.m_OPERATOR);
        }
    }
    ASSERT_EQ(expected.size(), 3000u);
    ASSERT_LT(rowsOfEntry.size(), expected.size()) << "entries that several rows share";

    m_mgr.InitializeDatabase();
    EXPECT_TRUE(m_mgr.RowsPresent());
    EXPECT_EQ(m_host.m_fitTest.OPERATOR, firstRow) << "the newest test is the current one";
    // Read a part at a time, as a list box shows them: the same entries in the same places.
    EXPECT_EQ(m_mgr.GetNameListSize(), 3000);
    for (const int part : {97, 4096}) {
        std::vector<CString> parts;
        for (int first = 0; first < 3000; first += part) {
            const std::vector<CString> read = m_mgr.GetNameListEntries(first, part);
            EXPECT_EQ(read.size(), static_cast<size_t>(std::min(part, 3000 - first))) << first;
            parts.insert(parts.end(), read.begin(), read.end());
        }
        EXPECT_EQ(parts, expected) << "in parts of " << part;
    }
    EXPECT_TRUE(m_mgr.GetNameListEntries(3000, 10).empty());
    // Each look-up reads the table: every entry with an empty part, and every eighth of the others, each
    // from its first place in the list and from its last.
    size_t n = 0;
    for (const auto& [entry, rows] : rowsOfEntry) {
        const BOOL emptyPart = entry.Left(2) == ", " || entry.Find(", , ") >= 0 || entry.Right(2) == ", ";
        if (n++ % 8 && !emptyPart) continue;
        const auto firstPlace = std::find(expected.begin(), expected.end(), entry) - expected.begin();
        const auto lastPlace = expected.rend() - std::find(expected.rbegin(), expected.rend(), entry) - 1;
        for (const auto place : std::set<long>{firstPlace, lastPlace}) {
            CString storedDate;
            ASSERT_NE(m_mgr.GetFitTestForListEntry(static_cast<int>(place), entry, storedDate), nullptr) << entry.str();
            EXPECT_TRUE(rows.count(m_host.m_fitTest.OPERATOR)) << entry.str() << " loaded " << m_host.m_fitTest.OPERATOR.str();
        }
    }
    EXPECT_EQ(m_mgr.GetNameList(), expected);

    // The list stays as it was read until the table is initialized again.
    Execute("INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, TESTDATE) VALUES ('NEW', 'A', '1', #01/01/2030#)");
    EXPECT_EQ(m_mgr.GetNameList(), expected);
    m_mgr.InitializeDatabase();
    std::vector<CString> again = m_mgr.GetNameList();
    const auto added = std::find(again.begin(), again.end(), CString("NEW, A, 1, 01/01/2030, , "));
    ASSERT_NE(added, again.end());
    again.erase(added);
    EXPECT_EQ(again, expected);
    EXPECT_TRUE(TakeBoxes().empty());
}

// An entry searched by its text is found by its key at its first place in the list, the oldest as the
// newest, on the 3,000 tests of ListedTestsSql (ties, one day in several stored forms, NULL and ''); an
// entry with an empty key part or date is left to the list's own search, and a text no row gives is
// found nowhere, without a box for a date that is none. No entry is found at another place.
TEST_F(FitTestTest, AnEntrySearchedByItsTextIsFoundByItsKeyAtItsFirstPlace)
{
    tav::test::Shell("sqlite3 " + tav::test::ShellWord(m_host.m_dbPath) + " " + tav::test::ShellWord(tav::test::ListedTestsSql()));
    m_mgr.InitializeDatabase();
    const std::vector<CString> listed = m_mgr.GetNameList();
    ASSERT_EQ(listed.size(), 3000u);
    std::map<CString, int> firstPlace;
    for (int place = 0; place < static_cast<int>(listed.size()); ++place) firstPlace.emplace(listed[place], place);
    CFitTestDataManager searching;  // a manager that has not read the list: the box's searches come first
    searching.InitializeDatabase();
    for (const auto& [entry, place] : firstPlace) {
        const int found = searching.FindNameListEntry(entry);
        EXPECT_TRUE(found == place || found == -1) << entry.str() << " at " << place << ", found at " << found;
        TY_FITTEST key;  // as the list read it: a date listed as its stored text is no date
        CString storedDate;
        m_mgr.ParseNameListEntry(entry, &key, &storedDate);
        const bool wholeKey = !key.Person.LASTNAME.IsEmpty() && !key.Person.FIRSTNAME.IsEmpty() &&
                              !key.Person.IDNUMBER.IsEmpty() && key.TESTDATE.GetTime() != 0;
        if (wholeKey) {
            EXPECT_EQ(found, place) << entry.str();
        }
    }
    EXPECT_EQ(searching.FindNameListEntry(listed.back() + "X"), -1);
    EXPECT_EQ(searching.FindNameListEntry("NOBODY, A, 1, 01/01/2001, , "), -1);
    EXPECT_EQ(searching.FindNameListEntry("LAST1, F1, 1, 20/6/2, , "), -1) << "a date that is none, and no box";
    EXPECT_TRUE(TakeBoxes().empty());
}

// Parts of the list read near an entry searched by its text (as a list box reads the rows around the
// entry it shows), before it, across it and after it, and on to the rows without a date at the end,
// hold the entries of the whole list at their places, ties and every stored form of a date included.
TEST_F(FitTestTest, PartsReadNearASearchedEntryHoldTheListsEntriesAtTheirPlaces)
{
    tav::test::Shell("sqlite3 " + tav::test::ShellWord(m_host.m_dbPath) + " " + tav::test::ShellWord(tav::test::ListedTestsSql()));
    m_mgr.InitializeDatabase();
    const std::vector<CString> listed = m_mgr.GetNameList();
    const int size = static_cast<int>(listed.size());
    ASSERT_EQ(size, 3000);
    const auto firstPlaceFrom = [&](int from) {
        // The first entry from there on that its key finds (a whole key), at its first place.
        for (int place = from; place < size; ++place) {
            TY_FITTEST key;
            m_mgr.ParseNameListEntry(listed[place], &key);
            const bool first = std::find(listed.begin(), listed.end(), listed[place]) - listed.begin() == place;
            if (first && !key.Person.LASTNAME.IsEmpty() && !key.Person.FIRSTNAME.IsEmpty() && !key.Person.IDNUMBER.IsEmpty() &&
                key.TESTDATE.GetTime() != 0)
                return place;
        }
        return -1;
    };
    for (const int from : {3, 700, 1500, 2600}) {
        const int place = firstPlaceFrom(from);
        ASSERT_NE(place, -1) << from;
        CFitTestDataManager reading;
        reading.InitializeDatabase();
        ASSERT_EQ(reading.FindNameListEntry(listed[place]), place) << listed[place].str();
        const std::pair<int, int> parts[] = {{place - 600, 100}, {place - 300, 400}, {place - place % 256, 256},
                                             {place, 1},         {place + 37, 97},   {place - 1, 3},
                                             {size - 150, 256},  {place + 1, 256}};
        for (const auto& [at, count] : parts) {
            const int first = std::max(at, 0);
            const int last = std::min(first + count, size);
            EXPECT_EQ(reading.GetNameListEntries(first, count), std::vector<CString>(listed.begin() + first, listed.begin() + last))
                << "entry at " << place << ", rows " << first << " to " << last;
        }
    }
    EXPECT_TRUE(TakeBoxes().empty());
}

// Parts far from every place known (thousands of rows on) are read from their own date's first row
// once every date's start has been counted, or from the list's last row backwards when the manager
// was asked for the list's size (as the box asks) and that row is nearer: on 9,000 tests (those of
// ListedTestsSql three times, rows without a date at the end), each part read by a manager that has
// read nothing before, with and without the size asked, and by one that goes on reading, holds the
// entries of the whole list at their places.
TEST_F(FitTestTest, PartsFarDownTheListHoldTheListsEntriesAtTheirPlaces)
{
    for (int copy = 0; copy < 3; ++copy)
        tav::test::Shell("sqlite3 " + tav::test::ShellWord(m_host.m_dbPath) + " " + tav::test::ShellWord(tav::test::ListedTestsSql()));
    m_mgr.InitializeDatabase();
    const std::vector<CString> listed = m_mgr.GetNameList();
    const int size = static_cast<int>(listed.size());
    ASSERT_EQ(size, 9000);
    ASSERT_TRUE(listed.back().Find(", , ") >= 0) << "rows without a date end the list";
    CFitTestDataManager goingOn;
    goingOn.InitializeDatabase();
    ASSERT_EQ(goingOn.GetNameListSize(), size);
    // The last four end at the list's end: its last rows, a part across dates and the rows without
    // a date, a part of more rows than any date holds.
    const std::pair<int, int> parts[] = {{4200, 1},   {5000, 97},  {8999, 1},  {6500, 256},  {4097, 300},
                                         {8800, 256}, {100, 50},   {7000, 2000}, {4500, 10}, {8744, 256},
                                         {8990, 10},  {5100, 3900}, {4200, 4800}};
    for (const auto& [first, count] : parts) {
        const std::vector<CString> expected(listed.begin() + first, listed.begin() + std::min(first + count, size));
        for (const bool sizeAsked : {false, true}) {
            CFitTestDataManager fresh;
            fresh.InitializeDatabase();
            if (sizeAsked) {
                ASSERT_EQ(fresh.GetNameListSize(), size);
            }
            EXPECT_EQ(fresh.GetNameListEntries(first, count), expected) << "rows from " << first << ", size asked " << sizeAsked;
        }
        EXPECT_EQ(goingOn.GetNameListEntries(first, count), expected) << "rows from " << first << ", going on";
    }
    EXPECT_TRUE(TakeBoxes().empty());
}

// The list box reads its entries a part at a time; an entry chosen there, first, in the middle or the
// oldest, loads the test listed at its place, also after another program added a newer test (the entry
// still names its own test), and after the list was read again (the entry now listed there).
TEST_F(FitTestTest, AnEntryChosenInTheListLoadsTheTestListedAtItsPlace)
{
    const auto sqlite = [this](const std::string& sql) {
        tav::test::Shell("sqlite3 " + tav::test::ShellWord(m_host.m_dbPath) + " " + tav::test::ShellWord(sql));
    };
    // Test n (0 the oldest) of person Ln, on day n, by operator OPn: the list shows test 599 - place.
    sqlite("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 599) "
           "INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, TESTDATE, DESCRIPT, TESTTIME, OPERATOR) "
           "SELECT 'L' || i, 'F', i, date('2000-01-01', '+' || i || ' days') || ' 00:00:00', 'HALF', '10:00', 'OP' || i FROM n");
    const auto readAsTheBox = [this] {
        m_mgr.InitializeDatabase();
        std::vector<CString> list;
        for (int first = 0, size = m_mgr.GetNameListSize(); first < size; first += 256) {
            const std::vector<CString> part = m_mgr.GetNameListEntries(first, 256);
            list.insert(list.end(), part.begin(), part.end());
        }
        return list;
    };
    const auto choose = [this](const std::vector<CString>& list, size_t place) {
        CString storedDate;
        const TY_FITTEST* loaded = m_mgr.GetFitTestForListEntry(static_cast<int>(place), list[place], storedDate);
        return loaded ? loaded->OPERATOR : CString("<none>");
    };
    std::vector<CString> list = readAsTheBox();
    ASSERT_EQ(list.size(), 600u);
    for (const size_t place : {0, 300, 599}) {
        SCOPED_TRACE(place);
        EXPECT_EQ(choose(list, place), CString("OP") + std::to_string(599 - place).c_str());
        EXPECT_EQ(m_host.m_fitTest.Person.LASTNAME, CString("L") + std::to_string(599 - place).c_str());
    }

    sqlite("INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, TESTDATE, DESCRIPT, TESTTIME, OPERATOR) "
           "VALUES ('NEWEST', 'F', '1', '2030-01-01 00:00:00', 'HALF', '10:00', 'OPNEW')");
    EXPECT_EQ(choose(list, 599), "OP0");
    EXPECT_EQ(choose(list, 0), "OP599");
    list = readAsTheBox();
    ASSERT_EQ(list.size(), 601u);
    EXPECT_EQ(choose(list, 0), "OPNEW");
    EXPECT_EQ(choose(list, 599), "OP1");
    EXPECT_EQ(choose(list, 600), "OP0");
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(FitTestTest, EmptyTableAndClearCurrentEntry)
{
    EXPECT_EQ(m_mgr.AnalyzePastDueStatus(CTime(0), CTime(2100, 1, 1, 0, 0, 0)), 0);
    m_mgr.InitializeDatabase();
    EXPECT_FALSE(m_mgr.RowsPresent());
    EXPECT_TRUE(m_mgr.GetNameList().empty());
    EXPECT_TRUE(m_mgr.GetDataForColumn("TESTDATE").empty());
    m_host.m_fitTest = FitTest("X", 2010, 1, 1, "D", "T");
    m_host.m_fitTest.Exercise[12].EXERCISE = "KEEP";
    m_host.m_fitTest.Exercise[0].FITFACT = 3.0f;
    m_mgr.ClearCurrentEntry();
    EXPECT_EQ(m_host.m_fitTest.Person.LASTNAME, "");
    EXPECT_EQ(m_host.m_fitTest.TESTDATE, CTime(0));
    EXPECT_EQ(m_host.m_fitTest.Exercise[0].FITFACT, 0.0f);
    EXPECT_EQ(m_host.m_fitTest.Exercise[12].EXERCISE, "KEEP");
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(FitTestTest, AFailedWriteNamesItsOperationAndStoresNothing)
{
    Store(FitTest("LAST", 2010, 3, 5, "HALF", "09:10"));
    Store(FitTest("LAST", 2010, 3, 5, "HALF", "09:10"));  // identical copies: the rewrite runs in a transaction
    m_host.m_fitTest.AMBPURGE = 1234567;                  // AMBPURGE holds 6 characters
    EXPECT_FALSE(m_mgr.AddNewEntry());
    EXPECT_FALSE(m_mgr.UpdateCurrentEntry(&m_host.m_fitTest, ""));
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[0].Find("Add new fittest record failed\r\n"), 0) << m_boxes[0];
    EXPECT_EQ(m_boxes[1].Find("BOOL CFitTestDataManager::UpdateCurrentEntry(TY_FITTEST *p) failed\r\n"), 0) << m_boxes[1];
    EXPECT_EQ(Count("SELECT * FROM Fittest WHERE AMBPURGE = '0'"), 2);
    EXPECT_EQ(Count("SELECT * FROM Fittest"), 2);
}
