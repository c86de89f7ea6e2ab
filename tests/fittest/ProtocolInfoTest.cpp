// The protocol information step: the preselected protocol, the due date from its retest period, the
// data-input mode, and the checks of Next.
#include "database/DateCalc.h"
#include "fittest/ProtocolInfoDlg.h"
#include "tests/fittest/FitTestFixture.h"

namespace {
// The due date has two controls, kDueDate and kDuePicker, so a test of its format has to look at
// both.
enum {
    kDialog = 18, kMaskSize = 264, kOperator = 708, kProtocol = 258, kTestDate = 270, kTestTime = 274,
    kDueDate = 617, kDuePicker = 272, kPassLevel = 268, kInstrument = 230, kManual = 238, kBack = 261, kNext = 1122, kExit = 1123,
};

// Each test scripts a UiDriver first and calls Run() after, because the modal dialog does not
// return until the script has closed it; ExpectDone then checks the script, and the results are
// read from m_host and the INI file.
class ProtocolInfoTest : public FitTestFixture {
protected:
    void SetUp() override
    {
        FitTestFixture::SetUp();
        m_host.m_nMode = 0;
        m_host.m_bPersonChosen = TRUE;
        // Text here, but the finished test holds it as the number 100.
        m_host.m_respirator.FFPASSLEV = "100";
        m_host.m_strLastOperator = "LAST ONE";
        // The protocol current before the step opens has another retest period.
        m_host.m_protocol.PERIOD = 3;
        // This protocol's period is 12, so a due date only three months ahead would show that the
        // dialog had used the period of 3 set above.
        WritePrivateProfileString("FitTestProtocol", "PROTO_NAME", "CSA Z94.4-2002", m_host.m_iniPath);
    }
    static EWizardStep Run()
    {
        CProtocolInfoDlg dialog;
        dialog.DoModal();
        return dialog.GetNextStep();
    }
    CString Today() const { return m_host.m_pOptions->FormatDate(CTime::GetCurrentTime()); }
    // Formatted with the options at the moment of the call, so a test that changes the date format
    // must do so before calling this or Today().
    CString InOneYear() const { return m_host.m_pOptions->FormatDate(CDateCalc().AddMonths(CTime::GetCurrentTime(), 12)); }
};
}  // namespace

// The check is static, so it needs neither the fixture nor an open dialog.
TEST(TestTime, IsTwoDigitHoursAndMinutes)
{
    for (const char* good : {"00:00", "09:30", "23:59"})
        EXPECT_TRUE(CProtocolInfoDlg::IsValidTestTime(good)) << good;
    // Near misses: "24:00" and "12:60" are one past the last hour and minute, "9:30" lacks a
    // digit, and "12:30'" has one character too many.
    for (const char* bad : {"", "9:30", "24:00", "12:60", "12-30", "12:3x", "12:30'", "1230"})
        EXPECT_FALSE(CProtocolInfoDlg::IsValidTestTime(bad)) << bad;
}

TEST_F(ProtocolInfoTest, AFirstShowingPreselectsTheProtocolAndDatesTheNextTestByItsPeriod)
{
    tav::testing::UiDriver driver;
    driver.OnDialog(kDialog)
        .Expect(kProtocol, "CSA Z94.4-2002")
        .Expect(kOperator, "LAST ONE")
        .Expect(kPassLevel, "100")
        .Expect(kTestDate, Today())
        .Expect(kDueDate, InOneYear())
        .Snapshot(Shot("protocol-info.png"))
        .Set(kMaskSize, "MEDIUM")
        .Click(kNext);
    EXPECT_EQ(Run(), EWizardStep::TestRunner);
    ExpectDone(driver);
    // Next without touching kManual stores 1 and leads to TestRunner; with kManual checked it
    // stores 0 and leads to ManualEntry.
    EXPECT_EQ(Ini("FTProtocol", "Mode"), "1");
    const TY_FITTEST& test = m_host.m_fitTest;
    EXPECT_EQ(test.PROTOCOL.str(), "CSA Z94.4-2002");
    EXPECT_EQ(test.MASKSIZE.str(), "MEDIUM");
    EXPECT_EQ(test.OPERATOR.str(), "LAST ONE");
    EXPECT_EQ(test.FFPASSLEV, 100);
    EXPECT_EQ(test.PERIOD, 12);
    EXPECT_EQ(m_host.m_pOptions->FormatDate(test.DUEDATE), InOneYear());
    EXPECT_TRUE(m_host.m_protocol.bStepShown);
}

// The due-date picker reads as the fields beside it in every date format.
TEST_F(ProtocolInfoTest, TheDueDatePickerFollowsTheDateFormat)
{
    for (int format : {0, 1, 2}) {
        m_host.m_pOptions->m_options.nDateFormat = format;
        tav::testing::UiDriver driver;
        driver.OnDialog(kDialog).Expect(kDueDate, InOneYear()).Expect(kDuePicker, InOneYear()).Expect(kTestDate, Today()).Click(kExit);
        Run();
        ExpectDone(driver);
    }
}

TEST_F(ProtocolInfoTest, ManualInputTakesTypedDatesAndRefusesThoseThatDoNotRead)
{
    tav::testing::UiDriver driver;
    // One message for each refused Next, in order: the empty mask size, month 13, then hour 25.
    // The fourth Next passes.
    driver.OnMessage("Please enter Mask Size", IDOK);
    driver.OnMessage("month value has to be between 1 and 12!", IDOK);
    driver.OnMessage("Please enter the Test Time as hh:mm", IDOK);
    driver.OnDialog(kDialog)
        .Click(kNext)
        .Set(kMaskSize, "S")
        .Check(kManual, 1)
        .Set(kTestDate, "13/01/2025")
        .Click(kNext)
        .Set(kTestDate, "01/31/2025")
        .Set(kTestTime, "25:00")
        .Click(kNext)
        .Set(kTestTime, "08:15")
        .Set(kDueDate, "01/31/2026")
        .Click(kNext);
    EXPECT_EQ(Run(), EWizardStep::ManualEntry);
    ExpectDone(driver);
    EXPECT_EQ(Ini("FTProtocol", "Mode"), "0");
    EXPECT_EQ(m_host.m_pOptions->FormatDate(m_host.m_fitTest.TESTDATE).str(), "01/31/2025");
    EXPECT_EQ(m_host.m_pOptions->FormatDate(m_host.m_fitTest.DUEDATE).str(), "01/31/2026");
    EXPECT_EQ(m_host.m_fitTest.TESTTIME.str(), "08:15");
}

TEST_F(ProtocolInfoTest, ALaterShowingResumesFromTheTestAndBackKeepsTheValues)
{
    {
        tav::testing::UiDriver driver;
        driver.OnDialog(kDialog).Set(kMaskSize, "LARGE").Check(kManual, 1).Click(kBack);
        EXPECT_EQ(Run(), EWizardStep::Respirator);
        ExpectDone(driver);
    }
    tav::testing::UiDriver driver;
    // Clearing the operator makes Next refuse and keeps the dialog open, so Exit is needed to
    // close it and the step returned is End.
    driver.OnDialog(kDialog).Expect(kMaskSize, "LARGE").Expect(kProtocol, "CSA Z94.4-2002").Set(kOperator, "").Click(kNext)
        .Click(kExit);
    driver.OnMessage("Please enter Operator", IDOK);
    EXPECT_EQ(Run(), EWizardStep::End);
    ExpectDone(driver);
    // The second showing never clicks kManual, so this 0 comes from the box checked in the first.
    EXPECT_EQ(Ini("FTProtocol", "Mode"), "0") << "a later showing keeps the mode";
}
