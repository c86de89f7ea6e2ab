/*
 * Checks the fit test options in two ways: as an object that formats and parses dates and fit
 * factors and reads its settings from an INI file, and as a dialog worked through its controls.
 * The first fixture answers each message box with OK and records its text, so the tests can
 * compare exact messages. The dialog fixture gives the application an INI path of its own; a test
 * then opens the dialog directly or runs it modally with scripted steps, and reads the file back.
 * The application object carries that path, so it must be set before the options are read.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/base/Profile.h"

#include "app/FitTestApp.h"
#include "core/FitTestOptions.h"
#include "platform/testing/UiDriver.h"
#include "tests/support/Files.h"

using tav::test::ReadFile;

namespace {
class FitTestOptionsTest : public ::testing::Test {
protected:
    // The hook holds a pointer to this fixture, so TearDown must take it out before the fixture is
    // gone. The texts are kept in the order of the boxes.
    void SetUp() override
    {
        tav::ui::SetMessageBoxHook([this](const tav::ui::MessageBoxRequest& box) {
            m_messages.push_back(box.text.str());
            return IDOK;
        });
    }
    void TearDown() override { tav::ui::SetMessageBoxHook(nullptr); }

    // FormatFitFactor takes the value by pointer and lowers it in place when a cap applies; after,
    // when given, receives what is left in it.
    std::string Format(float value, BOOL n95, float* after = nullptr)
    {
        char text[32];
        m_options.FormatFitFactor(text, &value, n95);
        if (after)
            *after = value;
        return text;
    }
    std::string FormatPlain(float value)
    {
        char text[32];
        m_options.FormatFitFactorPlain(text, &value);
        return text;
    }

    // Declared before the options object, so it is built first and destroyed last: the options
    // take the INI path and the N95 limit from the application.
    CFitTestApp m_app;
    CFitTestOptions m_options;
    std::vector<std::string> m_messages;
};
}  // namespace

TEST_F(FitTestOptionsTest, FormatsDatesInTheChosenOrder)
{
    // Day and month are both at most 12 and differ, so a swapped order shows in the text. The last
    // format tried, 3, lies outside the known values 0 to 2 and falls back to month first.
    const CTime date(2010, 3, 5, 14, 30, 0);
    const char* expected[] = {"03/05/2010", "05/03/2010", "2010-03-05", "03/05/2010"};
    const char* patterns[] = {"mm/dd/yyyy", "dd/mm/yyyy", "yyyy-mm-dd", "mm/dd/yyyy"};
    for (int format = 0; format < 4; ++format) {
        m_options.m_options.nDateFormat = format;
        EXPECT_EQ(m_options.FormatDate(date), expected[format]) << format;
        EXPECT_EQ(m_options.GetDateFormatText(), patterns[format]) << format;
        EXPECT_EQ(FormatDateMDY(date), "03/05/2010") << format;
    }
}

TEST_F(FitTestOptionsTest, ParsesDatesAtFixedPositionsWithinLimits)
{
    // Each part is read from a fixed column, whatever the separators. In "1/5/2010" the month
    // column holds "1/", the day column "/2" and the year column "10", which gives m=1 d=0 y=10.
    // The year is checked first, so "00/00/2051" names only the year. A day up to 31 passes in any
    // month and rolls over: 30 February 2011 becomes 2 March. A refused text gives CTime(0), and
    // an unknown format such as 7 reads month first.
    struct Case {
        int format;
        const char* text;
        CTime expected;
        const char* message;  // nullptr: none
    } cases[] = {
        {0, "03/05/2010", CTime(2010, 3, 5, 0, 0, 0), nullptr},
        {0, "1/5/2010", CTime(0), "Year value should be between 1970 and 2050!\r\nm=1 d=0 y=10"},
        {0, "13/01/2010", CTime(0), "month value has to be between 1 and 12!"},
        {1, "13/01/2010", CTime(2010, 1, 13, 0, 0, 0), nullptr},
        {0, "12/31/1969", CTime(0), "Year value should be between 1970 and 2050!\r\nm=12 d=31 y=1969"},
        {0, "12/31/1970", CTime(1970, 12, 31, 0, 0, 0), nullptr},
        {0, "02/30/2011", CTime(2011, 3, 2, 0, 0, 0), nullptr},
        {0, "04/31/2011", CTime(2011, 5, 1, 0, 0, 0), nullptr},
        {0, "01/32/2011", CTime(0), "day value has to be between 1 and 31!"},
        {0, "00/00/2051", CTime(0), "Year value should be between 1970 and 2050!\r\nm=0 d=0 y=2051"},
        {2, "2010/03/05", CTime(2010, 3, 5, 0, 0, 0), nullptr},
        {2, "2010-03-05", CTime(2010, 3, 5, 0, 0, 0), nullptr},
        {2, "2050-12-31", CTime(2050, 12, 31, 0, 0, 0), nullptr},
        {7, "03/05/2010", CTime(2010, 3, 5, 0, 0, 0), nullptr},
    };
    for (const Case& c : cases) {
        m_messages.clear();
        m_options.m_options.nDateFormat = c.format;
        EXPECT_EQ(m_options.ParseDate(c.text), c.expected) << c.format << " " << c.text;
        if (c.message)
            EXPECT_EQ(m_messages, std::vector<std::string>{c.message}) << c.text;
        else
            EXPECT_TRUE(m_messages.empty()) << c.text;
    }
}

namespace {
// The process's time zone for the scope, put back after (also when the test fails).
class InTimeZone {
public:
    // The old value is copied into a string, because the pointer from getenv may not outlive the
    // setenv that follows. tzset then makes the C library take up the new zone.
    explicit InTimeZone(const char* zone)
    {
        if (const char* before = std::getenv("TZ"))
            m_before = before;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // An unset TZ is not the same as an empty one, so a variable that was missing before is
    // removed again.
    ~InTimeZone()
    {
        if (m_before)
            ::setenv("TZ", m_before->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    InTimeZone(const InTimeZone&) = delete;
    InTimeZone& operator=(const InTimeZone&) = delete;

private:
    std::optional<std::string> m_before;
};
}  // namespace

// A typed date is that day's local midnight also where summer time is kept: in Berlin in July a date
// read without the zone's rule would be 01:00, and a test of that day would sort and print a day off.
TEST_F(FitTestOptionsTest, ATypedDateIsLocalMidnightInAZoneWithSummerTime)
{
    {
        InTimeZone berlin("Europe/Berlin");
        // 1720994400 is 22:00 UTC on 14 July, which is midnight at UTC+2. Without the zone's data
        // the C library would fall back to UTC, and the cases below would fail for a reason that
        // has nothing to do with parsing.
        ASSERT_EQ(CTime(1720994400).Format("%H:%M %Z"), "00:00 CEST") << "the zone's data (tzdata) is needed";
        // Midnight in January is 23:00 UTC of the day before, in July 22:00. On both nights of
        // change the clocks move only after midnight, so 31 March still begins at UTC+1 and 27
        // October still at UTC+2.
        struct Case {
            int format;
            const char* text;
            std::int64_t midnight;  // seconds since 1970 UTC
        } cases[] = {
            {0, "07/15/2024", 1720994400},  // summer time
            {1, "15/07/2024", 1720994400},
            {2, "2024-07-15", 1720994400},
            {0, "01/15/2024", 1705273200},  // standard time
            {0, "03/31/2024", 1711839600},  // the night the clocks go forward, after midnight
            {0, "10/27/2024", 1729980000},  // the night they go back
        };
        for (const Case& c : cases) {
            m_options.m_options.nDateFormat = c.format;
            const CTime date = m_options.ParseDate(c.text);
            EXPECT_EQ(date.GetTime(), c.midnight) << c.text;
            EXPECT_EQ(date.Format("%H:%M:%S"), "00:00:00") << c.text;
            EXPECT_EQ(m_options.FormatDate(date), c.text);
        }
        EXPECT_EQ(m_options.ParseDateMDY("07/15/2024").GetTime(), 1720994400);
        EXPECT_TRUE(m_messages.empty());
    }
    // Holds only where the test process itself runs in UTC.
    EXPECT_EQ(CTime(0).Format("%H:%M %Z"), "00:00 UTC") << "the zone of the other tests is back";
}

TEST_F(FitTestOptionsTest, ParseDateMdyIgnoresTheOptionAndNamesSqlInItsMessage)
{
    // Day first is chosen here, and yet 03/05 must be read as 5 March, not 3 May.
    m_options.m_options.nDateFormat = 1;
    EXPECT_EQ(m_options.ParseDateMDY("03/05/2010"), CTime(2010, 3, 5, 0, 0, 0));
    EXPECT_EQ(m_options.ParseDateMDY("03/05/1960"), CTime(0));
    EXPECT_EQ(m_messages, std::vector<std::string>{"Year value should be between 1970 and 2050!\r\nSQL m=3 d=5 y=1960"});
}

TEST_F(FitTestOptionsTest, FormatsFitFactorsWithThreeSignificantDigitsAndCaps)
{
    // Below 10 the text has one rounded decimal; from 10 on, the digits after the third are cut,
    // not rounded: 9.96 gives "10.0", 199.9 gives "199" and 12345.6 gives "12300". The cap is 200
    // with n95 set and 999999 without. A value above it is written back as the cap, and only the
    // N95 form adds a plus. Exactly 200 is not above the cap, so it gets none.
    struct Case {
        float value;
        BOOL n95;
        const char* text;
        float after;
    } cases[] = {
        {9.87f, FALSE, "9.9", 9.87f},          {9.96f, FALSE, "10.0", 9.96f},
        {-1.0f, FALSE, "-1.0", -1.0f},         {10.0f, FALSE, "10", 10.0f},
        {199.9f, TRUE, "199", 199.9f},         {200.5f, TRUE, "200+", 200.0f},
        {200.0f, TRUE, "200", 200.0f},         {12345.6f, FALSE, "12300", 12345.6f},
        {1234.5f, FALSE, "1230", 1234.5f},     {5000000.0f, FALSE, "999000", 999999.0f},
        {999999.0f, FALSE, "999000", 999999.0f}, {9.5f, TRUE, "9.5", 9.5f},
    };
    for (const Case& c : cases) {
        float after = 0;
        EXPECT_EQ(Format(c.value, c.n95, &after), c.text) << c.value;
        EXPECT_EQ(after, c.after) << c.value;
    }
}

TEST_F(FitTestOptionsTest, RaisedN95LimitShowsThreeDigitsAndPlus)
{
    // The N95 cap is the application's setting, not a fixed 200. 123456 is lowered to 99999, which
    // three digits turn into 99900, and the plus marks the cap.
    m_app.m_fMaxN95FitFactor = 99999.0f;
    float after = 0;
    EXPECT_EQ(Format(123456.0f, TRUE, &after), "99900+");
    EXPECT_EQ(after, 99999.0f);
    EXPECT_EQ(Format(5432.1f, TRUE), "5430");
}

TEST_F(FitTestOptionsTest, PlainFitFactorHasNoCap)
{
    EXPECT_EQ(FormatPlain(4321.9f), "4320");
    EXPECT_EQ(FormatPlain(9.9f), "9.9");
    // The capped form would show 999000 for this value.
    EXPECT_EQ(FormatPlain(5000000.0f), "5000000");
}

TEST_F(FitTestOptionsTest, RemovesCommasWarningOnlyWhenAsked)
{
    CString name("LASTA, JR");
    m_options.RemoveCommas(name, 0);
    EXPECT_EQ(name, "LASTA JR");
    EXPECT_TRUE(m_messages.empty());
    name = "A,B,,C";
    m_options.RemoveCommas(name, 1);
    EXPECT_EQ(name, "ABC");
    // One box for the whole text, although three commas were removed.
    EXPECT_EQ(m_messages, std::vector<std::string>{"Comma(,) is not allowed in this field."});
    name = "NONE";
    m_options.RemoveCommas(name, 1);
    EXPECT_EQ(m_messages.size(), 1u);
}

TEST_F(FitTestOptionsTest, ReadsTheOptionsFromTheMainIniWithDefaults)
{
    // No such file exists yet, so the first read must give the defaults. The process id keeps
    // parallel runs apart.
    const std::string ini = testing::TempDir() + "/tav_options_" + std::to_string(::getpid()) + ".ini";
    m_app.m_strIniPath = ini.c_str();
    m_options.ReadIniOptions();
    const TY_FTOPTIONS& o = m_options.m_options;
    EXPECT_EQ(o.nSignatureLines, 1);
    EXPECT_EQ(o.nEndOnFailedOverall, 0);
    EXPECT_EQ(o.nFitFactorWarning, 0);
    EXPECT_EQ(o.nFitFactorWarningLevel, 100000);
    EXPECT_EQ(o.nSaveOption, 1);
    EXPECT_EQ(o.nPrintOption, 2);
    EXPECT_EQ(o.nReportCopies, 1);
    EXPECT_EQ(o.nDateFormat, 0);
    EXPECT_EQ(o.nCardPrinting, 1);
    EXPECT_EQ(m_options.GetCustom1Name(), "CUSTOM1");
    EXPECT_EQ(m_options.GetCustom4Name(), "CUSTOM4");

    WritePrivateProfileString("FitTestOptions", "TY_DATE_FORMAT", "2", ini.c_str());
    // Labels are limited to ten characters: BADGE_NO_1 just fits, while DEPARTMENT_X loses its
    // last two.
    WritePrivateProfileString("FitTestOptions", "CUSTOM2LABEL", "BADGE_NO_1", ini.c_str());
    WritePrivateProfileString("FitTestOptions", "CUSTOM3LABEL", "DEPARTMENT_X", ini.c_str());
    m_options.ReadIniOptions();
    EXPECT_EQ(m_options.FormatDate(CTime(2010, 3, 5, 0, 0, 0)), "2010-03-05");
    EXPECT_EQ(m_options.GetCustom2Name(), "BADGE_NO_1");
    EXPECT_EQ(m_options.GetCustom3Name(), "DEPARTMENT");
    // Labels count characters, not the bytes of their UTF-8 form.
    WritePrivateProfileString("FitTestOptions", "CUSTOM4LABEL", "\xC3\x84RZTEKAMMER\xC3\x84", ini.c_str());
    WritePrivateProfileString("FitTestOptions", "CUSTOM1LABEL", "\xC3\x84\xC3\x96\xC3\x9C", ini.c_str());
    m_options.ReadIniOptions();
    EXPECT_EQ(m_options.GetCustom4Name(), "\xC3\x84RZTEKAMME");
    EXPECT_EQ(m_options.GetCustom1Name(), "\xC3\x84\xC3\x96\xC3\x9C");

    // A count of copies outside what the dialog offers is brought to its nearest bound.
    for (auto [copies, read] : {std::pair{"-1", 1}, std::pair{"0", 1}, std::pair{"4", 4}, std::pair{"9", 9},
                                std::pair{"2147483647", 9}}) {
        // The bounds are 1 and 9, so even the largest int comes back as 9.
        WritePrivateProfileString("FitTestOptions", "FTO_APRINT_COPIES", copies, ini.c_str());
        m_options.ReadIniOptions();
        EXPECT_EQ(m_options.m_options.nReportCopies, read) << copies;
    }
    std::remove(ini.c_str());
}

// --- Dialog 41 ----------------------------------------------------------------------------------------

namespace {
enum : UINT {
    kDialog = 41, kSavePassed = 597, kSaveNone = 598, kPrintAll = 599, kPrintPassed = 600, kPrintNone = 601,
    kCopies = 105, kDateMdy = 603, kDateDmy = 604, kFailedOverall = 607, kSignatureLines = 594, kWarn = 595,
    kLevel = 608, kLabel1 = 649, kLabel2 = 114, kLabel3 = 120, kLabel4 = 126, kCardOptions = 481, kSave = 1122,
    kExit = 1123,
};

class OptionsDialogTest : public ::testing::Test {
protected:
    // An options object reads the INI when it is built, so the path must be set before a test
    // makes one. No message hook is set here: the tests that expect boxes answer them through a
    // UiDriver.
    void SetUp() override
    {
        m_ini = testing::TempDir() + "/tav_options_dialog_" + std::to_string(::getpid()) + ".ini";
        std::remove(m_ini.c_str());
        m_app.m_strIniPath = m_ini.c_str();
    }
    void TearDown() override { std::remove(m_ini.c_str()); }

    std::string Ini() const { return ReadFile(m_ini); }
    // The default "(none)" tells a key that is missing from one stored as empty.
    std::string Key(const char* key) const
    {
        char text[64] = {};
        GetPrivateProfileString("FitTestOptions", key, "(none)", text, sizeof text, m_ini.c_str());
        return text;
    }
    // Runs the dialog modally with the steps that the test adds to the expectation.
    template <typename Steps>
    void RunDialog(CFitTestOptions& options, Steps steps, tav::testing::UiDriver& driver)
    {
        // DoModal returns only when the dialog has closed, so all the steps have to be given
        // before it.
        steps(driver.OnDialog(kDialog));
        options.DoModal();
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list. Anything scripted but left unused fails the test as well.
        EXPECT_TRUE(driver.Failures().empty()) << driver.Failures().front();
        EXPECT_TRUE(driver.Unused().empty()) << driver.Unused().front();
    }
    bool Checked(CFitTestOptions& dialog, UINT id) { return dialog.IsDlgButtonChecked(static_cast<int>(id)) != 0; }
    bool Enabled(CFitTestOptions& dialog, UINT id) { return dialog.GetDlgItem(static_cast<int>(id))->IsWindowEnabled(); }
    void Click(CFitTestOptions& dialog, UINT id)
    {
        // The cast is unchecked, so the id must be that of a button. Qt's click toggles the
        // control and sends its signals, as a click by the operator does.
        static_cast<QAbstractButton*>(dialog.GetDlgItem(static_cast<int>(id))->m_hWnd)->click();
    }

    CFitTestApp m_app;
    std::string m_ini;
};
}  // namespace

TEST_F(OptionsDialogTest, OpensWithTheDefaultsOfAnEmptyIniAndFollowsTheOperatorsChoices)
{
    CFitTestOptions options;
    // Create opens the dialog without a modal loop, so the test can look at its controls between
    // one action and the next, and has to destroy the window itself at the end.
    ASSERT_TRUE(options.Create(CFitTestOptions::IDD));
    const UINT ticked[] = {kSavePassed, kPrintNone, kDateMdy, kSignatureLines};
    const UINT cleared[] = {596, kSaveNone, kPrintAll, kPrintPassed, kDateDmy, 605, kFailedOverall, kWarn};
    for (UINT id : ticked)
        EXPECT_TRUE(Checked(options, id)) << id;
    for (UINT id : cleared)
        EXPECT_FALSE(Checked(options, id)) << id;
    const std::pair<UINT, const char*> texts[] = {{kCopies, "1"},       {kLevel, "100000"},   {kLabel1, "CUSTOM1"},
                                                  {kLabel2, "CUSTOM2"}, {kLabel3, "CUSTOM3"}, {kLabel4, "CUSTOM4"}};
    for (auto [id, text] : texts) {
        CString shown;
        options.GetDlgItemText(static_cast<int>(id), shown);
        EXPECT_EQ(shown, text) << id;
    }
    EXPECT_FALSE(Enabled(options, kCopies)) << "never printed: no copies";
    EXPECT_FALSE(Enabled(options, kLevel)) << "no warning: no level";
    EXPECT_FALSE(Enabled(options, kSave));
    EXPECT_EQ(Ini(), "") << "nothing is written before Save";

    Click(options, kPrintPassed);
    EXPECT_TRUE(Enabled(options, kCopies));
    EXPECT_TRUE(Enabled(options, kSave));
    // Save leaves the dialog open and turns its own button off until the next change.
    options.SendMessage(WM_COMMAND, kSave);
    EXPECT_FALSE(Enabled(options, kSave));
    // A step of the spin counts as a change too.
    options.GetDlgItem(602)->m_hWnd->findChildren<QAbstractButton*>().front()->click();
    CString copies;
    options.GetDlgItemText(kCopies, copies);
    EXPECT_EQ(copies, "2");
    EXPECT_TRUE(Enabled(options, kSave));
    Click(options, kPrintNone);
    EXPECT_FALSE(Enabled(options, kCopies));
    Click(options, kWarn);
    EXPECT_TRUE(Enabled(options, kLevel));
    Click(options, kWarn);
    EXPECT_FALSE(Enabled(options, kLevel));
    options.DestroyWindow();
}

TEST_F(OptionsDialogTest, SaveWritesEveryKeyInOrderAndCapsTheLevel)
{
    // A level of two million left in the INI (by hand or by another program) is shown as it is; the
    // level edit is never left, so Save takes it and stores 100000.
    WritePrivateProfileString("FitTestOptions", "FTO_SUSPECT_FFLVL", "2000000", m_ini.c_str());
    tav::testing::UiDriver driver;
    CFitTestOptions options;
    // Each choice differs from its default, so the values in the file below can be traced to a
    // step: printing all is stored as 0, saving none as 2 and day first as 1.
    RunDialog(options, [](tav::testing::DialogExpectation& d) {
        d.Check(kPrintAll, 1).Set(kCopies, "3").Check(kDateDmy, 1).Check(kSaveNone, 1).Check(kFailedOverall, 1)
            .Check(kSignatureLines, 0).Set(kLabel1, "ABCDEFGHIJ").Check(kWarn, 1).Expect(kLevel, "2000000")
            .Click(kSave).Click(kExit);
    }, driver);
    EXPECT_TRUE(driver.Messages().empty()) << "no question after Save";
    // The record was written as it is: key order and forms (the level's key was there first), the
    // level above the range as 100000.
    EXPECT_EQ(Ini(), "[FitTestOptions]\r\nFTO_SUSPECT_FFLVL=100000\r\nFTO_APRINT_COPIES=3\r\nFTO_SIGN_LINES=0\r\n"
                     "FTO_ATERM_FAILOVRL=1\r\nFTO_SUSPECT_FF=1\r\nTY_PRINT_OPTIONS=0\r\nTY_SAVE_OPTIONS=2\r\n"
                     "TY_DATE_FORMAT=1\r\nCUSTOM1LABEL=ABCDEFGHIJ\r\nCUSTOM2LABEL=CUSTOM2\r\nCUSTOM3LABEL=CUSTOM3\r\n"
                     "CUSTOM4LABEL=CUSTOM4\r\nFTO_CARD_PP=1\r\n");

    // A new options object reads the same back. A level typed out of range is refused each time the
    // edit is left: the box takes the click on Save, the focus goes back to the level and the text
    // stays as typed; nothing is saved until the level is mended, and Exit then asks.
    CFitTestOptions again;
    EXPECT_EQ(again.GetCustom1Name(), "ABCDEFGHIJ");
    EXPECT_EQ(again.FormatDate(CTime(2010, 3, 5, 0, 0, 0)), "05/03/2010");
    tav::testing::UiDriver second;
    // Two clicks on Save bring two boxes; the third comes from Exit, because 20000 is a change not
    // yet saved.
    second.OnMessage("Valid Range is 10000 to 1000000", IDOK);
    second.OnMessage("Valid Range is 10000 to 1000000", IDOK);
    second.OnMessage("Discard Changes?", IDYES);
    RunDialog(again, [](tav::testing::DialogExpectation& d) {
        d.Expect(kCopies, "3").Expect(kLabel1, "ABCDEFGHIJ").Set(kLevel, "5000").Click(kSave).Expect(kLevel, "5000")
            .Click(kSave).Set(kLevel, "20000").Click(kExit);
    }, second);
    // Yes to the question drops the 20000, so the file keeps what the first Save stored.
    EXPECT_EQ(Key("FTO_SUSPECT_FFLVL"), "100000");
}

TEST_F(OptionsDialogTest, ExitAsksBeforeDiscardingAndNoSaves)
{
    for (int answer : {IDYES, IDNO}) {
        std::remove(m_ini.c_str());
        tav::testing::UiDriver driver;
        driver.OnMessage("Discard Changes?", answer);
        CFitTestOptions options;
        RunDialog(options, [](tav::testing::DialogExpectation& d) { d.Check(kDateDmy, 1).Set(kLabel2, "BADGE").Click(kExit); },
                  driver);
        ASSERT_EQ(driver.Messages().size(), 1u);
        EXPECT_EQ(driver.Messages()[0].caption, "Global Fit Test Options");
        EXPECT_EQ(driver.Messages()[0].type, static_cast<UINT>(MB_ICONWARNING | MB_YESNO));
        // No to discarding means save: the choices stay in the object and go into the file. Yes
        // puts the object back to the values it had and writes nothing for the changed date
        // format.
        const bool kept = answer == IDNO;
        EXPECT_EQ(options.FormatDate(CTime(2010, 3, 5, 0, 0, 0)), kept ? "05/03/2010" : "03/05/2010") << answer;
        EXPECT_EQ(options.GetCustom2Name(), kept ? "BADGE" : "CUSTOM2") << answer;
        EXPECT_EQ(Key("TY_DATE_FORMAT"), kept ? "1" : "(none)") << answer;
    }
}

// Typing into any field, the copies too, and leaving through Esc or the close box asks as Exit does.
TEST_F(OptionsDialogTest, EveryWayOutAsksWhenSomethingWasTyped)
{
    for (UINT field : {kCopies, kLevel, kLabel4}) {
        tav::testing::UiDriver driver;
        driver.OnMessage("Discard Changes?", IDNO);
        CFitTestOptions options;
        ASSERT_TRUE(options.Create(CFitTestOptions::IDD));
        // The level and the copies are disabled until their option is chosen, so that choice is
        // made before the text is set. 20000 lies within the level's range, so no range box comes
        // in between.
        if (field == kLevel)
            Click(options, kWarn);
        if (field == kCopies)
            Click(options, kPrintAll);
        options.SetDlgItemText(static_cast<int>(field), "20000");
        options.SendMessage(WM_CLOSE);
        EXPECT_EQ(driver.Messages().size(), 1u) << field;
        EXPECT_NE(Ini().find("=20000\r\n"), std::string::npos) << field;
        options.DestroyWindow();
        // Otherwise the next field would open with the choices saved for this one.
        std::remove(m_ini.c_str());
    }
}

TEST_F(OptionsDialogTest, CardOptionsSavesAndAsksToComeBackHere)
{
    tav::testing::UiDriver driver;
    CFitTestOptions options;
    // Neither a Save nor an answer to a question is scripted: the button stores the changes and
    // closes the dialog by itself.
    RunDialog(options, [](tav::testing::DialogExpectation& d) { d.Check(kPrintPassed, 1).Click(kCardOptions); }, driver);
    EXPECT_EQ(Key("TY_PRINT_OPTIONS"), "1");
    EXPECT_EQ(GetPrivateProfileInt("CardOptions", "Return Dialog", 0, m_ini.c_str()), 370u);

    // This setting is stored at once, with the dialog closed and without Save.
    options.SetCardAutoPrint(0);
    EXPECT_EQ(options.m_options.nCardPrinting, 0);
    EXPECT_EQ(Key("FTO_CARD_PP"), "0");
}
