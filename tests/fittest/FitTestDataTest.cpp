// The fit test data dialog as the editor of the Fittest table, and the default protocol question.
#include "fittest/DefaultProtocolDlg.h"
#include "fittest/FitTestDataDlg.h"
#include "tests/fittest/FitTestFixture.h"
#include "tests/support/Files.h"
#include "tests/support/ListedTests.h"

namespace {
enum {
    kDialog = 45, kList = 648, kIdNumber = 647, kLastName = 107, kFirstName = 113, kTestDate = 131, kOverallFF = 164, kDueDate = 140, kNote = 309, kOverallPass = 171, kViewResults = 502, kSearch = 520,
    kPrintCard = 480, kPrintReport = 635, kSave = 1122, kExit = 1123,
};

class FitTestDataTest : public FitTestFixture {
protected:
    void AddTest(const char* lastName, const char* time, unsigned overallFF = 150, BOOL pass = TRUE,
                 const char* maskSize = "")
    {
        TY_FITTEST& test = m_host.m_fitTest;
        m_host.m_pFitTestMgr->ClearCurrentEntry();
        test.Person.LASTNAME = lastName;
        test.Person.FIRSTNAME = "ANN";
        test.Person.IDNUMBER = "7";
        test.TESTDATE = CTime(2026, 5, 6, 0, 0, 0);
        test.DUEDATE = CTime(2027, 5, 6, 0, 0, 0);
        test.TESTTIME = time;
        test.DESCRIPT = "M1 R2 HALF [100]";
        test.PROTOCOL = "OSHA 29CFR1910.134";
        test.OVERALLFF = overallFF;
        test.FFPASSLEV = 100;
        test.OVERALLPAS = pass;
        test.MASKSIZE = maskSize;
        test.Exercise[0].EXERCISE = "NORMAL_BREATHING";
        test.Exercise[0].FITFACT = overallFF;
        ASSERT_TRUE(m_host.m_pFitTestMgr->AddNewEntry());
    }
    // Changes the table as another tool would, past the engine's checks.
    void Sql(const std::string& sql)
    {
        m_host.CloseDatabase();
        tav::test::Shell("sqlite3 " + tav::test::ShellWord(m_host.m_dbPath) + " " + tav::test::ShellWord(sql));
    }
    // Sets the TESTDATE and DUEDATE of the named person's tests as another tool writes them.
    void StoreDates(const std::string& lastName, const std::string& stored)
    {
        Sql("UPDATE Fittest SET TESTDATE = '" + stored + "', DUEDATE = '" + stored + "' WHERE LASTNAME = '" + lastName + "';");
    }
    static void Run()
    {
        CFitTestDataDlg dialog;
        dialog.DoModal();
    }
};
}  // namespace

TEST_F(FitTestDataTest, AnEmptyTableLeavesOnlyExit)
{
    tav::testing::UiDriver driver;
    driver.OnDialog(kDialog).Snapshot(Shot("data-empty.png")).Click(kExit);
    Run();
    ExpectDone(driver);
}

TEST_F(FitTestDataTest, ANoteIsSavedInPlaceAndANewNameMovesTheRecordInTheList)
{
    AddTest("ADAMS", "09:00");
    AddTest("MILLER", "10:00");
    tav::testing::UiDriver driver;
    driver.OnDialog(kDialog)
        .Select(kList, "MILLER, ANN, 7, 05/06/2026, M1 R2 HALF [100], 10:00")
        .Set(kNote, "RECHECK")
        .Click(kSave)
        .Expect(kList, "MILLER, ANN, 7, 05/06/2026, M1 R2 HALF [100], 10:00")
        .Set(kLastName, "ABBOT")
        .Click(kSave)
        .Expect(kList, "ABBOT, ANN, 7, 05/06/2026, M1 R2 HALF [100], 10:00")
        .Expect(kNote, "RECHECK")
        .Snapshot(Shot("data.png"))
        .Click(kExit);
    Run();
    ExpectDone(driver);
    EXPECT_EQ(Column("SELECT LASTNAME FROM Fittest ORDER BY LASTNAME"), (std::vector<std::string>{"ABBOT", "ADAMS"}));
    EXPECT_EQ(Column("SELECT PEOPNOTE FROM Fittest ORDER BY LASTNAME"), (std::vector<std::string>{"RECHECK", ""}));
}

// Two tests of one person, respirator and protocol in the same minute with other results are listed
// with the same text: each entry shows and saves its own test.
TEST_F(FitTestDataTest, EntriesOfTheSameTextEachShowAndSaveTheirOwnTest)
{
    AddTest("MILLER", "10:00", 147, TRUE);
    AddTest("MILLER", "10:00", 50, FALSE);
    const CString entry = "MILLER, ANN, 7, 05/06/2026, M1 R2 HALF [100], 10:00";
    tav::testing::UiDriver driver;
    driver.OnDialog(kDialog)
        .Select(kList, entry, 1)
        .Expect(kOverallFF, "50")
        .Expect(kOverallPass, "N")
        .Select(kList, entry, 0)
        .Expect(kOverallFF, "147")
        .Expect(kOverallPass, "Y")
        .Select(kList, entry, 1)
        .Set(kNote, "RECHECK")
        .Click(kSave)
        .Select(kList, entry, 0)
        .Expect(kNote, "")
        .Expect(kOverallFF, "147")
        .Select(kList, entry, 1)
        .Expect(kNote, "RECHECK")
        .Expect(kOverallFF, "50")
        .Click(kExit);
    Run();
    ExpectDone(driver);
    EXPECT_EQ(Column("SELECT OVERALLFF & '|' & OVERALLPAS & '|' & PEOPNOTE FROM Fittest ORDER BY OVERALLPAS"),
              (std::vector<std::string>{"50|N|RECHECK", "147|Y|"}));
}

// Print Report of either of two tests listed with the same text asks for that test alone: the rows
// its request selects are the chosen test's, also when the two differ only in the mask size.
TEST_F(FitTestDataTest, PrintReportAsksForTheChosenOfTwoTestsOfTheSameText)
{
    AddTest("MILLER", "10:00", 147, TRUE, "S");
    AddTest("MILLER", "10:00", 50, FALSE, "M");
    AddTest("ADAMS", "10:00", 147, TRUE, "S");
    AddTest("ADAMS", "10:00", 147, TRUE, "M");
    struct Case {
        const char* lastName;
        int place;
        const char* printed;  // OVERALLFF and MASKSIZE of the rows the request selects
    };
    for (const Case& c : {Case{"MILLER", 1, "50|M"}, Case{"MILLER", 0, "147|S"}, Case{"ADAMS", 0, "147|S"},
                          Case{"ADAMS", 1, "147|M"}}) {
        const CString entry = CString(c.lastName) + ", ANN, 7, 05/06/2026, M1 R2 HALF [100], 10:00";
        tav::testing::UiDriver driver;
        driver.OnDialog(kDialog).Select(kList, entry, c.place).Click(kPrintReport);
        Run();
        ExpectDone(driver);
        const CString results = m_host.m_strPrintedResults;
        EXPECT_EQ(Column(("SELECT OVERALLFF & '|' & MASKSIZE FROM Fittest WHERE LASTNAME = '" + CString(c.lastName) +
                          "'" + (results.IsEmpty() ? "" : " AND " + results)).str()),
                  std::vector<std::string>{c.printed})
            << c.lastName << " " << c.place;
    }
}

// Two tests of one key that differ only in the mask size: a correction saved on either is written into
// that test's row alone.
TEST_F(FitTestDataTest, ACorrectionOfEitherOfTwoTestsOfOneKeyIsWrittenIntoItsOwnRow)
{
    AddTest("MILLER", "10:00", 147, TRUE, "S");
    AddTest("MILLER", "10:00", 147, TRUE, "M");
    const CString entry = "MILLER, ANN, 7, 05/06/2026, M1 R2 HALF [100], 10:00";
    tav::testing::UiDriver driver;
    auto& steps = driver.OnDialog(kDialog);
    for (const int place : {1, 0})
        steps.Select(kList, entry, place).Set(kNote, place ? "SECOND" : "FIRST").Click(kSave);
    steps.Click(kExit);
    Run();
    ExpectDone(driver);
    std::vector<std::string> rows = Column("SELECT MASKSIZE & '|' & PEOPNOTE FROM Fittest");
    std::sort(rows.begin(), rows.end());
    const std::string first = rows[0] == "M|FIRST" ? "M|FIRST" : "M|SECOND";
    EXPECT_EQ(rows, (std::vector<std::string>{first, first == "M|FIRST" ? "S|SECOND" : "S|FIRST"}))
        << "each note in one row, each mask size kept";
}

// A new key is saved so that the test is found again: commas go, blanks around it go, and a key part
// left empty is refused.
TEST_F(FitTestDataTest, ASavedKeyFindsItsTestAgain)
{
    AddTest("MILLER", "10:00");
    tav::testing::UiDriver driver;
    driver.OnDialog(kDialog)
        .Set(kLastName, "")
        .Click(kSave)
        .Set(kLastName, " MILLER, JR ")
        .Click(kSave)
        .Expect(kLastName, "MILLER JR")
        .Expect(kList, "MILLER JR, ANN, 7, 05/06/2026, M1 R2 HALF [100], 10:00")
        .Set(kNote, "RECHECK")
        .Click(kSave)
        .Click(kExit);
    driver.OnMessage("LastName, First Name and ID Number are required fields", IDOK);
    Run();
    ExpectDone(driver);
    EXPECT_EQ(Column("SELECT LASTNAME & '|' & PEOPNOTE FROM Fittest"), std::vector<std::string>{"MILLER JR|RECHECK"});
}

// Key parts another tool stored with blanks around them stay as stored when another field is saved,
// and when another key part is: the test stays the test of the person of that key, and is found again.
TEST_F(FitTestDataTest, ASaveKeepsKeyPartsStoredWithBlanks)
{
    AddTest("MILLER", "10:00");
    Sql("UPDATE Fittest SET FIRSTNAME = ' ANN', IDNUMBER = '7 '");
    tav::testing::UiDriver driver;
    driver.OnDialog(kDialog)
        .Select(kList, "MILLER,  ANN, 7 , 05/06/2026, M1 R2 HALF [100], 10:00")
        .Expect(kFirstName, " ANN")
        .Set(kNote, "RECHECK")
        .Click(kSave)
        .Expect(kList, "MILLER,  ANN, 7 , 05/06/2026, M1 R2 HALF [100], 10:00")
        .Set(kLastName, "SMITH ")
        .Click(kSave)
        .Expect(kList, "SMITH,  ANN, 7 , 05/06/2026, M1 R2 HALF [100], 10:00")
        .Expect(kNote, "RECHECK")
        .Click(kExit);
    Run();
    ExpectDone(driver);
    EXPECT_EQ(Column("SELECT '[' & LASTNAME & '|' & FIRSTNAME & '|' & IDNUMBER & '|' & PEOPNOTE & ']' FROM Fittest"),
              std::vector<std::string>{"[SMITH| ANN|7 |RECHECK]"});
}

// A test date another tool stored that is no date is listed as it stands (commas and all); the test is
// found again, shown with its dates as they stand, edited (its stored dates kept) and printed like any
// other, and ordinary tests beside it too.
TEST_F(FitTestDataTest, ATestWhoseStoredDateIsNoDateIsListedAsItStandsAndFound)
{
    const struct {
        const char* lastName;
        const char* stored;
    } cases[] = {{"GARBAGE", "garbage"}, {"SLASHED", "3/3/2026"}, {"NUMBER", "46000"},
                 {"IMPOSSIBLE", "2026-02-30 00:00:00"}, {"COMMA", "March 3, 2026"}};
    AddTest("ADAMS", "09:00");
    for (const auto& c : cases)
        AddTest(c.lastName, "09:00");
    for (const auto& c : cases)
        StoreDates(c.lastName, c.stored);
    const auto entry = [](const std::string& lastName, const std::string& date) {
        return lastName + ", ANN, 7, " + date + ", M1 R2 HALF [100], 09:00";
    };
    tav::testing::UiDriver driver;
    auto& steps = driver.OnDialog(kDialog);
    for (const auto& c : cases) {
        steps.Select(kList, entry(c.lastName, c.stored).c_str())
            .Expect(kLastName, c.lastName)
            .Expect(kTestDate, c.stored)
            .Expect(kDueDate, c.stored)
            .Select(kList, entry("ADAMS", "05/06/2026").c_str())
            .Expect(kLastName, "ADAMS")
            .Expect(kTestDate, "05/06/2026")
            .Expect(kDueDate, "05/06/2027");
    }
    steps.Select(kList, entry("GARBAGE", "garbage").c_str())
        .Set(kNote, "RECHECK")
        .Click(kSave)
        .Set(kLastName, "GARBAGED")
        .Click(kSave)
        .Expect(kList, entry("GARBAGED", "garbage").c_str())
        .Expect(kNote, "RECHECK")
        .Snapshot(Shot("data-stored-date.png"))
        .Click(kPrintReport);
    Run();
    ExpectDone(driver);
    EXPECT_EQ(Column("SELECT LASTNAME & '|' & TESTDATE & '|' & DUEDATE & '|' & PEOPNOTE FROM Fittest WHERE "
                     "PEOPNOTE = 'RECHECK'"),
              std::vector<std::string>{"GARBAGED|garbage|garbage|RECHECK"});
    EXPECT_EQ(m_host.m_printed,
              std::vector<std::string>{"report of GARBAGED|ANN|7|garbage|M1 R2 HALF [100]|09:00"});
}

// Tests whose TESTDATE another tool wrote in another form sit beside the program's own: a text that
// reads as the shown date of the program's tests of that day, ISO forms with and without a time, and a
// description with a comma. Each entry loads exactly the row it was listed from, and Print Report asks
// for that row by its date as stored.
TEST_F(FitTestDataTest, EachEntryLoadsTheRowItWasListedFromWhateverFormItsDateIsStoredIn)
{
    AddTest("ADAMS", "09:00");
    AddTest("OTHER", "09:00");
    StoreDates("OTHER", "05/06/2026");
    Sql("UPDATE Fittest SET IDNUMBER = '9', OVERALLFF = '999' WHERE LASTNAME = 'OTHER'");
    const char* const iso[] = {"2026-03-05", "2026-03-05T10:00:00", "2026-03-05T10:00", "2026-03-05 10:00:00",
                               "2026-03-05T00:00:00"};
    for (const char* stored : iso) {
        const std::string name = std::string("ISO ") + stored;
        AddTest(name.c_str(), "09:00");
        StoreDates(name, stored);
    }
    AddTest("COMMA", "09:00");
    Sql("UPDATE Fittest SET DESCRIPT = 'M1, R2' WHERE LASTNAME = 'COMMA'");
    tav::testing::UiDriver driver;
    auto& steps = driver.OnDialog(kDialog);
    for (const char* stored : iso)
        steps.Select(kList, ("ISO " + std::string(stored) + ", ANN, 7, 03/05/2026, M1 R2 HALF [100], 09:00").c_str())
            .Expect(kLastName, ("ISO " + std::string(stored)).c_str())
            .Expect(kTestDate, "03/05/2026");
    steps.Select(kList, "COMMA, ANN, 7, 05/06/2026, M1, R2, 09:00")
        .Expect(kLastName, "COMMA")
        .Select(kList, "OTHER, ANN, 9, 05/06/2026, M1 R2 HALF [100], 09:00")
        .Expect(kIdNumber, "9")
        .Expect(kOverallFF, "999")
        .Select(kList, "ADAMS, ANN, 7, 05/06/2026, M1 R2 HALF [100], 09:00")
        .Expect(kLastName, "ADAMS")
        .Expect(kIdNumber, "7")
        .Expect(kOverallFF, "150")
        .Click(kPrintReport);
    Run();
    ExpectDone(driver);
    EXPECT_EQ(m_host.m_printed,
              std::vector<std::string>{"report of ADAMS|ANN|7|2026-05-06 00:00:00|M1 R2 HALF [100]|09:00"});
}

// A test stored without a test date, and one without a description but with a test time (an empty
// text is stored as NULL), are shown from their entries, saved in place with their empty parts kept,
// found again under a new name, and printed; the missing date is shown and printed empty, never as a
// made-up day.
TEST_F(FitTestDataTest, ATestWithEmptyKeyPartsIsShownSavedAndPrinted)
{
    AddTest("ADAMS", "09:00");
    AddTest("NODATE", "09:00");
    AddTest("NODESC", "10:00");
    Sql("UPDATE Fittest SET TESTDATE = NULL WHERE LASTNAME = 'NODATE'; "
        "UPDATE Fittest SET DESCRIPT = NULL WHERE LASTNAME = 'NODESC';");
    m_host.m_strCardPrinter = "CARDS";
    tav::testing::UiDriver driver;
    driver.OnDialog(kDialog)
        .Select(kList, "NODESC, ANN, 7, 05/06/2026, , 10:00")
        .Expect(kLastName, "NODESC")
        .Expect(kOverallFF, "150")
        .Set(kNote, "NO DESCRIPTION")
        .Click(kSave)
        .Select(kList, "NODATE, ANN, 7, , M1 R2 HALF [100], 09:00")
        .Expect(kLastName, "NODATE")
        .Expect(kTestDate, "")
        .Expect(kOverallFF, "150")
        .Set(kNote, "NO DATE")
        .Click(kSave)
        .Set(kLastName, "DATELESS")
        .Click(kSave)
        .Expect(kList, "DATELESS, ANN, 7, , M1 R2 HALF [100], 09:00")
        .Expect(kNote, "NO DATE")
        .Expect(kTestDate, "")
        .Snapshot(Shot("data-no-date.png"))
        .Click(kPrintReport);
    Run();
    ExpectDone(driver);
    EXPECT_EQ(Column("SELECT LASTNAME & '|' & PEOPNOTE FROM Fittest WHERE TESTDATE IS NULL"),
              std::vector<std::string>{"DATELESS|NO DATE"});
    EXPECT_EQ(Column("SELECT LASTNAME & '|' & PEOPNOTE FROM Fittest WHERE DESCRIPT IS NULL"),
              std::vector<std::string>{"NODESC|NO DESCRIPTION"});
    EXPECT_EQ(m_host.m_printed, std::vector<std::string>{"report of DATELESS|ANN|7||M1 R2 HALF [100]|09:00"});

    tav::testing::UiDriver card;
    card.OnDialog(kDialog).Select(kList, "DATELESS, ANN, 7, , M1 R2 HALF [100], 09:00").Click(kPrintCard);
    Run();
    ExpectDone(card);
    EXPECT_EQ(m_host.m_printed.back(), "card of ANN DATELESS 7  05/06/2027     150 100 YES  OSHA 29CFR1910.134");
}

// The search finds and opens every test the list shows, whatever form its test date is stored in: a
// date with or without a time, a text that is no date (shown as it stands, also in the search's value
// list), and none (shown empty).
TEST_F(FitTestDataTest, TheSearchOpensEveryListedTestWhateverItsStoredDate)
{
    const struct {
        const char* name;
        const char* stored;
        const char* shown;
    } tests[] = {
        {"DATED", "'2026-05-06 00:00:00'", "05/06/2026"},
        {"DAYONLY", "'2026-05-07'", "05/07/2026"},
        {"TEXTDATE", "'no date'", "no date"},
        {"NODATE", "NULL", ""},
    };
    for (const auto& t : tests) AddTest(t.name, "09:00");
    for (const auto& t : tests)
        Sql(std::string("UPDATE Fittest SET TESTDATE = ") + t.stored + " WHERE LASTNAME = '" + t.name + "';");
    tav::testing::UiDriver driver;
    auto& data = driver.OnDialog(kDialog);
    for (const auto& t : tests) {
        data.Click(kSearch).Expect(kLastName, t.name).Expect(kTestDate, t.shown);
        driver.OnDialog(47).Set(837, t.name).Click(1122);
    }
    data.Click(kSearch).Expect(kLastName, "TEXTDATE").Expect(kList, "TEXTDATE, ANN, 7, no date, M1 R2 HALF [100], 09:00");
    driver.OnDialog(47).Select(838, "TESTDATE").Select(656, "no date").Snapshot(Shot("search-no-date.png")).Click(1122);
    data.Click(kExit);
    Run();
    ExpectDone(driver);
}

// An entry whose test another program removed meanwhile: the message, the fields emptied (nothing of
// the test shown before stays under the entry) and locked, and printing refused with the same reason.
TEST_F(FitTestDataTest, AnEntryThatNoLongerLoadsEmptiesTheFormAndPrintsNothing)
{
    AddTest("ADAMS", "09:00");
    AddTest("MILLER", "10:00");
    tav::testing::UiDriver driver;
    const char kNotFound[] = "Fittest record not found in database";
    driver.OnMessage(kNotFound, IDOK);
    driver.OnMessage(kNotFound, IDOK);
    driver.OnMessage(kNotFound, IDOK);
    driver.OnDialog(kDialog)
        .Select(kList, "ADAMS, ANN, 7, 05/06/2026, M1 R2 HALF [100], 09:00")
        .Expect(kOverallFF, "150")
        .WaitUntil(tav::test::kStateLimitMs, [this] {
            Sql("DELETE FROM Fittest WHERE LASTNAME = 'MILLER'");
            return true;
        })
        .Select(kList, "MILLER, ANN, 7, 05/06/2026, M1 R2 HALF [100], 10:00")
        .Expect(kLastName, "")
        .Expect(kIdNumber, "")
        .Expect(kOverallFF, "")
        .Snapshot(Shot("data-not-found.png"))
        .Click(kPrintReport)
        .Click(kPrintCard)
        .Click(kExit);
    Run();
    ExpectDone(driver);
    EXPECT_TRUE(m_host.m_printed.empty());
    EXPECT_EQ(m_host.Calls("SendCardOptionsCommand"), 0);
}

// On the 3,000 tests of ListedTestsSql the list holds what the manager's whole name list holds, entry
// for entry in its order, though it reads only the parts it shows or searches; at opening it chooses the
// current test's entry as in that list (a test deep in the list, as the person step leaves it), and
// each entry picked, one with empty parts or a date that is no date among them, loads a row it was
// listed from.
TEST_F(FitTestDataTest, AListOfThousandsOfTestsHoldsTheWholeNameListAndLoadsTheRowsListed)
{
    Sql(tav::test::ListedTestsSql());
    CFitTestDataManager& manager = *m_host.m_pFitTestMgr;
    manager.InitializeDatabase();
    const std::vector<CString> expected = manager.GetNameList();
    ASSERT_EQ(expected.size(), 3000u);
    const auto placeOf = [&expected](const char* part, size_t from = 0) {
        size_t place = from;
        while (place < expected.size() && expected[place].Find(part) < 0) ++place;
        return place;
    };
    const size_t deep = placeOf("LAST", 2300);
    // A test with no date is listed with its date empty: the fourth part of the entry.
    const size_t noDate = std::find_if(expected.begin(), expected.end(), [](const CString& entry) {
                              std::string rest = entry.str();
                              for (int part = 0; part < 3; ++part) rest = rest.substr(rest.find(", ") + 2);
                              return rest.rfind(", ", 0) == 0;
                          }) - expected.begin();
    const size_t picks[] = {1, 1500, 2999, placeOf(", , "), placeOf("no date"), placeOf("3/3/2027"), noDate};
    for (const size_t pick : picks)
        ASSERT_LT(pick, expected.size());
    CString storedDate;
    ASSERT_NE(manager.GetFitTestForListEntry(static_cast<int>(deep), expected[deep], storedDate), nullptr);
    const TY_FITTEST& current = m_host.m_fitTest;
    const CString currentEntry = CFitTestDataManager::FormatNameListEntry(
        current.Person.LASTNAME, current.Person.FIRSTNAME, current.Person.IDNUMBER,
        m_host.m_pOptions->FormatDate(current.TESTDATE), current.DESCRIPT, current.TESTTIME);
    const auto chosen = std::find_if(expected.begin(), expected.end(),
                                     [&](const CString& entry) { return entry.CompareNoCase(currentEntry) == 0; });
    ASSERT_NE(chosen, expected.end());

    std::vector<CString> shown;
    int shownSelection = CB_ERR;
    std::vector<CString> loaded(std::size(picks));  // the list text of the test each pick loaded
    const auto listTextOfLoaded = [&] {
        const CString stored = manager.GetStoredTestDate();
        const CString date = current.TESTDATE.GetTime() == 0 ? stored : m_host.m_pOptions->FormatDate(current.TESTDATE);
        return CFitTestDataManager::FormatNameListEntry(current.Person.LASTNAME, current.Person.FIRSTNAME,
                                                        current.Person.IDNUMBER, date, current.DESCRIPT, current.TESTTIME);
    };
    tav::testing::UiDriver driver;
    auto& steps = driver.OnDialog(kDialog).WaitUntil(tav::test::kStateLimitMs, [&] {
        auto* combo = static_cast<CComboBox*>(
            CWnd::FromHandle(QApplication::activeModalWidget()->findChild<QWidget*>(QString::number(kList))));
        shownSelection = combo->GetCurSel();
        shown.resize(static_cast<size_t>(combo->GetCount()));
        for (int i = 0; i < combo->GetCount(); ++i)
            combo->GetLBText(i, shown[static_cast<size_t>(i)]);
        return true;
    });
    for (size_t i = 0; i < std::size(picks); ++i)
        steps.Select(kList, expected[picks[i]]).WaitUntil(tav::test::kStateLimitMs, [&, i] {
            loaded[i] = listTextOfLoaded();
            return true;
        });
    steps.Click(kExit);
    Run();
    ExpectDone(driver);
    EXPECT_TRUE(shown == expected) << "the entries shown are the name list's";
    EXPECT_EQ(shownSelection, static_cast<int>(deep)) << "of the entries listed with its text, the current test's own";
    for (size_t i = 0; i < loaded.size(); ++i)
        EXPECT_EQ(loaded[i], expected[picks[i]]) << "pick " << picks[i];
}

// Entries are read when shown: after another program deleted a test near the top of a long list, an
// entry shown before the deletion still loads its own test, though the rows after the deleted one have
// moved up a place.
TEST_F(FitTestDataTest, AnEntryShownBeforeAnotherProgramDeletedATestAboveItLoadsItsOwnTest)
{
    Sql(tav::test::ListedTestsSql());
    CFitTestDataManager& manager = *m_host.m_pFitTestMgr;
    manager.InitializeDatabase();
    const std::vector<CString> expected = manager.GetNameList();
    size_t pick = 2000;
    while (expected[pick].Find("LAST") != 0 || expected[pick].Find(", 01/") < 0) ++pick;
    tav::testing::UiDriver driver;
    driver.OnDialog(kDialog)
        .WaitUntil(tav::test::kStateLimitMs, [] {
            auto* combo = static_cast<CComboBox*>(
                CWnd::FromHandle(QApplication::activeModalWidget()->findChild<QWidget*>(QString::number(kList))));
            CString text;
            for (int i = 0; i < combo->GetCount(); ++i)
                combo->GetLBText(i, text);  // as a user scrolls through the list
            return true;
        })
        .WaitUntil(tav::test::kStateLimitMs, [this] {
            Sql("DELETE FROM Fittest WHERE OPERATOR = (SELECT OPERATOR FROM Fittest ORDER BY TESTDATE DESC LIMIT 1 OFFSET 100)");
            return true;
        })
        .Select(kList, expected[pick])
        .Expect(kLastName, expected[pick].Left(expected[pick].Find(",")))
        .Click(kExit);
    Run();
    ExpectDone(driver);
    const TY_FITTEST& current = m_host.m_fitTest;
    EXPECT_EQ(CFitTestDataManager::FormatNameListEntry(current.Person.LASTNAME, current.Person.FIRSTNAME,
                                                       current.Person.IDNUMBER, m_host.m_pOptions->FormatDate(current.TESTDATE),
                                                       current.DESCRIPT, current.TESTTIME),
              expected[pick]);
}

// Search opens the record picker on Fittest; the test chosen there is selected and shown. Cancel
// changes nothing.
TEST_F(FitTestDataTest, SearchSelectsTheTestOfThePicker)
{
    AddTest("ADAMS", "09:00");
    AddTest("MILLER", "10:00");
    AddTest("MILLS", "11:00");
    tav::testing::UiDriver driver;
    driver.OnDialog(kDialog)
        .Select(kList, "ADAMS, ANN, 7, 05/06/2026, M1 R2 HALF [100], 09:00")
        .Click(kSearch)
        .Expect(kList, "MILLER, ANN, 7, 05/06/2026, M1 R2 HALF [100], 10:00")
        .Expect(kLastName, "MILLER")
        .Click(kSearch)
        .Expect(kLastName, "MILLER")
        .Click(kExit);
    driver.OnDialog(47).Set(837, "MIL").Click(497).Click(1122);  // the latest first: MILLS, then MILLER
    driver.OnDialog(47).Set(837, "ADA").Click(1123);
    Run();
    ExpectDone(driver);
}

TEST_F(FitTestDataTest, ChangesAreKeptOrDroppedOnlyAfterTheQuestion)
{
    AddTest("ADAMS", "09:00");
    tav::testing::UiDriver driver;
    driver.OnMessage("Discard Changes?", IDNO);
    KeyPresser escape(kNote, "KEPT", {Qt::Key_Escape});
    driver.OnDialog(kDialog).Set(kNote, "KEPT").WaitUntilClosed(tav::test::kStateLimitMs);
    Run();
    ExpectDone(driver);
    EXPECT_EQ(Column("SELECT PEOPNOTE FROM Fittest"), std::vector<std::string>{"KEPT"});
    EXPECT_EQ(driver.Messages()[0].caption.str(), "Fit Test Data");
}

TEST_F(FitTestDataTest, PrintCardWithoutACardPrinterGoesToTheCardOptionsFirst)
{
    AddTest("ADAMS", "09:00");
    tav::testing::UiDriver driver;
    driver.OnMessage("Please Select Card Printing Settings.", IDOK);
    driver.OnDialog(kDialog).Click(kPrintCard);
    Run();
    ExpectDone(driver);
    EXPECT_EQ(Ini("CardOptions", "Return Dialog"), "367");
    EXPECT_EQ(m_host.Calls("SendCardOptionsCommand"), 1);
}

TEST_F(FitTestDataTest, TheDefaultProtocolQuestionWritesTheChosenName)
{
    struct Case {
        UINT radio;
        const char* name;
    };
    for (const Case& c : {Case{0, "OSHA 29CFR1910.134"}, Case{1161, "ANSI/AIHA  Z88.10-2001"}, Case{1163, "CSA Z94.4-2002"}}) {
        tav::testing::UiDriver driver;
        auto& steps = driver.OnDialog(CDefaultProtocolDlg::IDD);
        if (c.radio)
            steps.Check(c.radio, 1);
        steps.Snapshot(Shot("default-protocol.png")).Click(1159);
        CDefaultProtocolDlg dialog;
        EXPECT_EQ(dialog.DoModal(), IDOK);
        ExpectDone(driver);
        EXPECT_EQ(Ini("FitTestProtocol", "DEFAULT_PROTO_NAME"), c.name);
    }
    tav::testing::UiDriver driver;
    driver.OnDialog(CDefaultProtocolDlg::IDD).Click(1123);
    CDefaultProtocolDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ExpectDone(driver);
}
