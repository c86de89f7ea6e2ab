// Manual entry: the checks of the typed fit factors, the overall fit factor and its storing.
#include "fittest/ManualEntryDlg.h"
#include "tests/fittest/FitTestFixture.h"

#include <algorithm>

namespace {
// Drives the manual entry dialog with scripted typing, clicks and message box answers, then checks
// the texts it shows, the step it returns, the shared record in m_host.m_fitTest and the rows of
// the Fittest table. A test fills in the record, queues its script on a UiDriver, and then calls
// Run, which opens the dialog and plays the script. The script has to be complete before Run,
// because the modal loop returns only when the dialog closes. Expected overall values are harmonic
// means of the typed fit factors with the decimals cut off. Record and table outlive a dialog, so
// tests that open several reset what the next one would otherwise inherit.
enum {
    kDialog = 44, kHeading = 703, kPassLevel = 306, kOverallFF = 302, kOverallPass = 310,
    kAccept = 1122, kNewTest = 486, kViewRecord = 512, kExit = 1123,
};
// The ids are not evenly spaced, so a field is looked up by its exercise's zero-based index:
// kFitFactors[3] is the fourth exercise, which THREE excludes.
constexpr UINT kFitFactors[12] = {106, 112, 118, 124, 130, 135, 139, 144, 153, 156, 163, 170};

// Starts each test with a pass level of 100 and three exercises to type, so a test needs to set
// only what differs.
class ManualEntryTest : public FitTestFixture {
protected:
    void SetUp() override
    {
        FitTestFixture::SetUp();
        AddProtocol("THREE", 4, 3);  // the fourth exercise excluded
        TY_FITTEST& test = m_host.m_fitTest;
        test.PROTOCOL = "THREE";
        test.FFPASSLEV = 100;
        test.TESTDATE = CTime(2026, 3, 4, 0, 0, 0);
        test.TESTTIME = "09:30";
        test.DESCRIPT = "M1 R2 HALF [100]";
        // The apostrophe would end a quoted SQL text early, so storing this name and reading it
        // back also checks how the row is written.
        test.Person.LASTNAME = "O'NEIL";
        test.Person.FIRSTNAME = "SEAN";
        test.Person.IDNUMBER = "A1";
        // A slot that an earlier, longer protocol left in the record.
        test.Exercise[6].EXERCISE = "OLD";
        m_host.m_nMode = 0;
    }
    // Each call builds a new dialog, so whatever carries over between two calls does so through
    // m_host or the database.
    EWizardStep Run()
    {
        CManualEntryDlg dialog;
        dialog.DoModal();
        return dialog.GetNextStep();
    }
    // Gives one string per row with no filter, so the vector's size is also the row count:
    // comparing with a single value proves that exactly one row exists, and an empty vector that
    // nothing was stored.
    std::vector<std::string> Stored(const char* column) { return Column(std::string("SELECT ") + column + " FROM Fittest"); }
};
}  // namespace

TEST_F(ManualEntryTest, OneHundredTwoHundredAndFourHundredGiveOneSeventyOneAndPass)
{
    tav::testing::UiDriver driver;
    // 3 / (1/100 + 1/200 + 1/400) = 3 / 0.0175 = 171.4, shown as 171 and above the level of 100.
    // An arithmetic mean would give 233. The excluded fourth exercise counts neither in the sum
    // nor in the divisor.
    driver.OnDialog(kDialog)
        .Expect(kFitFactors[3], "Excl.")
        .Set(kFitFactors[0], "100")
        .Set(kFitFactors[1], "200")
        .Set(kFitFactors[2], "400")
        .Click(kAccept)
        .Expect(kOverallFF, "171")
        .Expect(kOverallPass, "YES")
        .Expect(kPassLevel, "100")
        .Snapshot(Shot("manual.png"))
        .Click(kExit);
    EXPECT_EQ(Run(), EWizardStep::End);
    ExpectDone(driver);
    EXPECT_EQ(Stored("OVERALLFF"), std::vector<std::string>{"171"});
    EXPECT_EQ(Stored("OVERALLPAS"), std::vector<std::string>{"Y"});
    EXPECT_EQ(Stored("LASTNAME"), std::vector<std::string>{"O'NEIL"});
    EXPECT_EQ(Stored("EXERCISE7"), std::vector<std::string>{""}) << "a slot the protocol leaves empty";
    EXPECT_EQ(Stored("PASS1"), std::vector<std::string>{"Y"});
    EXPECT_EQ(m_host.m_fitTest.AMBPURGE, 4);
    EXPECT_EQ(m_host.m_fitTest.Exercise[0].MASKSAMP, 40);
}

TEST_F(ManualEntryTest, OutOfRangeValuesAreRefusedWithTheExercisesMessage)
{
    struct Case {
        const char* first;
        BOOL bN95;
        float limit;
        const char* message;  // empty: accepted
    };
    // The empty text and 0.5 fall below the minimum of 1. "nan" compares false with both limits,
    // and a C number parser would read "0x80" as 128, so both could slip through a plain range
    // test. 201 is refused only when CLASS is set and the limit is 200; the same value passes with
    // a limit of 99999.
    for (const Case& c : {Case{"", FALSE, 200.0f, "Invalid value for Exercise 1 Fit Factor.\r\nFit Factor must be between 1 and 999999"},
                          Case{"0.5", FALSE, 200.0f, "Invalid value for Exercise 1 Fit Factor.\r\nFit Factor must be between 1 and 999999"},
                          Case{"201", TRUE, 200.0f, "Invalid value for Exercise 1 Fit Factor.\r\nFit Factor must be between 1 and 200"},
                          Case{"nan", FALSE, 200.0f, "Invalid value for Exercise 1 Fit Factor.\r\nFit Factor must be between 1 and 999999"},
                          Case{"0x80", FALSE, 200.0f, "Invalid value for Exercise 1 Fit Factor.\r\nFit Factor must be between 1 and 999999"},
                          Case{"201", TRUE, 99999.0f, ""}, Case{"150.7", FALSE, 200.0f, ""}}) {
        m_host.m_fitTest.CLASS = c.bN95;
        m_host.m_fMaxN95 = c.limit;
        tav::testing::UiDriver driver;
        auto& steps = driver.OnDialog(kDialog);
        // The heading has to announce the same upper limit that the refusal message names, so it
        // depends on both the class and the limit.
        steps.Expect(kHeading, c.bN95 && c.limit == 200.0f ? "Fit Factor\r\n(1 - 200)" : "Fit Factor\r\n(1 - 999999)")
            .Set(kFitFactors[0], c.first).Set(kFitFactors[1], "100").Set(kFitFactors[2], "100").Click(kAccept);
        if (*c.message)
            driver.OnMessage("Invalid value", IDOK);
        else
            steps.Expect(kAccept, "&Accept");
        // Exit after a refused value asks; keeping the values tries Accept again, which refuses again and
        // the dialog stays, so Yes drops them.
        if (*c.message) {
            driver.OnMessage("Discard Changes?", IDNO);
            driver.OnMessage("Invalid value", IDOK);
            driver.OnMessage("Discard Changes?", IDYES);
            steps.Click(kExit).Click(kExit);
        } else {
            steps.Click(kExit);
        }
        Run();
        ExpectDone(driver);
        if (*c.message) {
            ASSERT_GE(driver.Messages().size(), 1u);
            // The first message is the one Accept brought; the later ones come from the two Exit
            // clicks.
            EXPECT_EQ(driver.Messages()[0].text.str(), c.message);
            EXPECT_EQ(driver.Messages()[0].caption.str(), "FitTest Manual Entry Error");
        }
        // A refused value must leave no row at all, not even one for the person.
        EXPECT_EQ(Stored("LASTNAME").size(), *c.message ? 0u : 1u) << c.first;
        // Without emptying the table, the next case's count of 0 or 1 would include this case's
        // row.
        m_host.GetDatabase()->ExecuteSQL("DELETE * FROM Fittest");
        m_host.CloseDatabase();
    }
    // Reads what the last case of the list left in the record, so a case added after 150.7 would
    // break this check.
    EXPECT_FLOAT_EQ(m_host.m_fitTest.Exercise[0].FITFACT, 150.7f) << "decimals kept in the record";
}

TEST_F(ManualEntryTest, ExitAfterTypingAnsweredYesStoresNothingAndALaterChangeUpdatesTheRow)
{
    {
        // The inner block ends this driver before the second script gets its own.
        tav::testing::UiDriver driver;
        driver.OnMessage("Discard Changes?", IDYES);
        driver.OnDialog(kDialog).Set(kFitFactors[0], "100").Click(kExit);
        Run();
        ExpectDone(driver);
        EXPECT_TRUE(Stored("LASTNAME").empty());
    }
    tav::testing::UiDriver driver;
    driver.OnMessage("Discard Changes?", IDNO);
    // Accept first stores 100 for three equal values. The 50 then makes it 3 / (0.01 + 0.01 +
    // 0.02) = 75, below the level of 100, and No at Exit saves it. One value in the result shows
    // that the stored row was changed and no second one added.
    driver.OnDialog(kDialog)
        .Set(kFitFactors[0], "100").Set(kFitFactors[1], "100").Set(kFitFactors[2], "100").Click(kAccept)
        .Set(kFitFactors[2], "50").Click(kExit);
    Run();
    ExpectDone(driver);
    EXPECT_EQ(Stored("OVERALLFF"), std::vector<std::string>{"75"});
    EXPECT_EQ(Stored("OVERALLPAS"), std::vector<std::string>{"N"});
}

TEST_F(ManualEntryTest, EnterEscapeAndTheCloseBoxDoNothing)
{
    tav::testing::UiDriver driver;
    // Declared outside the script because the wait below captures it by reference and runs during
    // Run.
    KeyPresser keys(kFitFactors[0], "100", {Qt::Key_Return, Qt::Key_Escape, 0});
    // The wait holds the script back until the keys are through. Had one of them closed the
    // dialog, the field check and the New Test click after it could not be carried out.
    driver.OnDialog(kDialog)
        .Set(kFitFactors[0], "100")
        .WaitUntil(tav::test::kStateLimitMs, [&keys] { return keys.Done(); })
        .Expect(kFitFactors[0], "100")
        .Click(kNewTest);
    driver.OnMessage("Discard Changes?", IDYES);
    EXPECT_EQ(Run(), EWizardStep::NewTest);
    ExpectDone(driver);
    EXPECT_TRUE(Stored("LASTNAME").empty());
}

TEST_F(ManualEntryTest, ViewRecordShowsTheStoredTestAndItsResults)
{
    tav::testing::UiDriver driver;
    // 3 / (1/150.7 + 1/9.9 + 1/400) = 27.2, shown as 27 and a fail. The single factors also lose
    // their decimals on display, 150.7 to 150 and 9.9 to 9, and are judged one by one: Y for the
    // first, N for the second.
    driver.OnDialog(kDialog)
        .Set(kFitFactors[0], "150.7").Set(kFitFactors[1], "9.9").Set(kFitFactors[2], "400").Click(kAccept).Click(kViewRecord)
        .Click(kExit);
    driver.OnDialog(45).Expect(107, "O'NEIL").Expect(164, "27").Expect(171, "N").Snapshot(Shot("data.png"))
        .Click(502).Click(1123);
    driver.OnDialog(183)
        .Expect(806, "NORMAL_BREATHING").Expect(794, "150").Expect(795, "9").Expect(797, "Excl.").Expect(781, "")
        .Expect(778, "Y").Expect(779, "N").Snapshot(Shot("results.png")).Click(1123);
    Run();
    ExpectDone(driver);
}

// A second test of the same person, respirator and minute, with another mask size: its corrections,
// made by Accept again, by New Test answered No or after View Record, go into its own row; the first
// test keeps its results.
TEST_F(ManualEntryTest, ACorrectionOfASecondTestOfOneKeyIsWrittenIntoItsOwnRow)
{
    enum Correction { kAcceptAgain, kNewTestAnsweredNo, kAfterViewRecord };
    // Copied before any run, since a run writes its typed factors and results into
    // m_host.m_fitTest; assigning it back keeps one test's values out of the next.
    const TY_FITTEST wizardTest = m_host.m_fitTest;
    for (const Correction correction : {kAcceptAgain, kNewTestAnsweredNo, kAfterViewRecord}) {
        // Each test comes from the wizard, which starts it empty of any stored row.
        for (const char* maskSize : {"S", "M"}) {
            m_host.m_fitTest = wizardTest;
            m_host.m_fitTest.MASKSIZE = maskSize;
            // Both tests get the same time on purpose: only the mask size tells their rows apart.
            m_host.m_fitTest.TESTTIME = "09:00";
            tav::testing::UiDriver driver;
            auto& steps = driver.OnDialog(kDialog);
            // Different values per mask size reveal a correction that lands in the wrong row. S
            // stays at 100 throughout; M starts at 200, and its third factor of 50 gives 3 /
            // (1/200 + 1/200 + 1/50) = 100.
            const char* value = *maskSize == 'S' ? "100" : "200";
            for (UINT id : {kFitFactors[0], kFitFactors[1], kFitFactors[2]}) steps.Set(id, value);
            steps.Click(kAccept);
            if (*maskSize == 'S') {
                steps.Click(kExit);
            } else if (correction == kAcceptAgain) {
                steps.Set(kFitFactors[2], "50").Click(kAccept).Click(kExit);
            } else if (correction == kNewTestAnsweredNo) {
                driver.OnMessage("Discard Changes?", IDNO);
                steps.Set(kFitFactors[2], "50").Click(kNewTest);
            } else {
                driver.OnDialog(45).Click(1123);  // the stored test viewed, then Exit
                steps.Click(kViewRecord).Set(kFitFactors[2], "50").Click(kAccept).Click(kExit);
            }
            Run();
            ExpectDone(driver);
        }
        // Joining the columns keeps each row's mask size and results together, which separate
        // column reads would not guarantee.
        std::vector<std::string> rows =
            Column("SELECT MASKSIZE & '|' & FITFACT1 & '|' & FITFACT3 & '|' & OVERALLFF FROM Fittest");
        // The query has no ORDER BY, so sorting fixes the order for the comparison: M before S.
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, (std::vector<std::string>{"M|200|50|100", "S|100|100|100"})) << correction;
        m_host.GetDatabase()->ExecuteSQL("DELETE * FROM Fittest");
        m_host.CloseDatabase();
    }
}

// Seven typed fit factors at the pass level give that level and pass (a float sum of 1/500 gave 499
// and NO); one below fails, one above passes; a mean that is mathematically whole is that number, and
// one just below a whole number stays below it.
TEST_F(ManualEntryTest, SevenFitFactorsAtThePassLevelGiveThatLevelAndPass)
{
    // The 11 lies past the seven exercises, so none is excluded and all seven typed values enter
    // the mean.
    AddProtocol("SEVEN", 7, 11);
    m_host.m_fitTest.PROTOCOL = "SEVEN";
    struct Case {
        int passLevel;
        std::vector<const char*> typed;
        const char* overall;
        bool passes;
    };
    // In the row with level 4 the reciprocals add up to 3/2.4 + 3/12 + 1/4 = 1.75, and 7 / 1.75 is
    // exactly 4. A sum slightly too large would be cut to 3 and fail.
    const Case cases[] = {
        {500, std::vector<const char*>(7, "500"), "500", true},
        {500, std::vector<const char*>(7, "499"), "499", false},
        {500, std::vector<const char*>(7, "501"), "501", true},
        {250, std::vector<const char*>(7, "250"), "250", true},
        {250, std::vector<const char*>(7, "249"), "249", false},
        {100, std::vector<const char*>(7, "100"), "100", true},
        {4, {"2.4", "12", "2.4", "12", "2.4", "12", "4"}, "4", true},
        // A mean a hair below the level (499.99999994) fails as the level's own figure would not.
        {500, {"500", "500", "500", "500", "500", "499.99", "500.01"}, "499", false},
    };
    // The table is not emptied between cases, so each must add exactly one row; back() below then
    // reads the newest, relying on rows coming back in the order they were added.
    size_t row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.passLevel << " " << c.typed[0]);
        m_host.m_fitTest.FFPASSLEV = c.passLevel;
        tav::testing::UiDriver driver;
        auto& steps = driver.OnDialog(kDialog);
        for (size_t i = 0; i < c.typed.size(); ++i)
            steps.Set(kFitFactors[i], c.typed[i]);
        steps.Click(kAccept).Expect(kOverallFF, c.overall).Expect(kOverallPass, c.passes ? "YES" : "NO").Click(kExit);
        Run();
        ExpectDone(driver);
        ASSERT_EQ(Stored("OVERALLFF").size(), ++row);
        EXPECT_EQ(Stored("OVERALLFF").back(), c.overall);
        EXPECT_EQ(Stored("OVERALLPAS").back(), c.passes ? "Y" : "N");
        // The first exercise is judged by its own value, which can differ from the overall result:
        // 2.4 fails at level 4 while the test passes, and 500 passes at level 500 while the 499
        // overall fails.
        EXPECT_EQ(Stored("PASS1").back(), std::atof(c.typed[0]) >= c.passLevel ? "Y" : "N");
    }
}
