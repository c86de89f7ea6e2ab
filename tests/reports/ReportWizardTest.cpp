#include "tests/reports/ReportFixture.h"
#include "reports/SelectCriteriaDlg.h"
#include "tests/support/IniTexts.h"
#include "platform/data/EngineDatabase.h"
#include "platform/data/EngineRangeRead.h"
#include "platform/testing/Keys.h"
#include "platform/ui/ListFill.h"
#include "tests/support/ListFillHeld.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <set>

namespace {
constexpr UINT kNext = 1122;
constexpr UINT kExit = 1123;

std::vector<CString> Texts(const tav::testing::UiDriver& driver)
{
    std::vector<CString> texts;
    for (const auto& box : driver.Messages()) texts.push_back(box.text);
    return texts;
}
}  // namespace

class ReportWizard : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        AddPerson("SMITH", "ANN", "1", "ACME");
        AddPerson("O'NEIL", "SEAN", "2", "BETA");
        AddPerson("JONES", "TOM", "3", "ZETA");
    }
    CListBox* ReportList() { return static_cast<CListBox*>(m_report->GetDlgItem(CReportDlg::IDC_REPORT_LIST)); }
    // The first criterion's value box, and what it lists.
    static CComboBox* ValueBox()
    {
        return static_cast<CComboBox*>(tav::testing::FindWindowById(tav::testing::FindTopWindow("Criteria to Select Records"),
                                                                    CSelectCriteriaDlg::IDC_VALUE1));
    }
    static std::vector<CString> Entries(CComboBox* box)
    {
        std::vector<CString> entries(static_cast<size_t>(box->GetCount()));
        for (int i = 0; i < box->GetCount(); ++i) box->GetLBText(i, entries[static_cast<size_t>(i)]);
        return entries;
    }

    // Create New: a People report of LASTNAME titled `title` that selects COMPANY = ACME and, joined by
    // the union's radio button, LASTNAME = `lastName`.
    void CreateCompanyAndNameReport(const char* title, UINT unionRadio, const char* lastName)
    {
        tav::testing::UiDriver driver;
        driver.OnDialog(1031).Set(1040, title).Click(kNext);
        driver.OnDialog(49).Select(684, "People").Click(kNext);
        driver.OnDialog(50).Select(671, "LASTNAME").Click(505).Click(kNext);
        driver.OnDialog(51)
            .Check(674, 1)
            .Select(686, "COMPANY")
            .Select(675, "EQUAL TO")
            .Select(676, "ACME")
            .Check(unionRadio, 1)
            .Select(677, "LASTNAME")
            .Select(678, "EQUAL TO")
            .Select(679, lastName)
            .Click(kNext);
        driver.OnDialog(52).Click(kNext);
        driver.OnDialog(5).Click(kNext);
        Click(CReportDlg::IDC_CREATE);
        driver.CheckAllUsed();
    }

    // Modify with every step passed as it stands: the first criterion shows `column` and `shown`.
    void ModifyUntouched(tav::testing::UiDriver& driver, const char* column, const CString& shown)
    {
        driver.OnDialog(1031).Click(kNext);
        driver.OnDialog(49).Click(kNext);
        driver.OnDialog(50).Click(kNext);
        driver.OnDialog(51).Expect(686, column).Expect(676, shown).Click(kNext);
        driver.OnDialog(52).Click(kNext);
        driver.OnDialog(5).Click(kNext);
        Click(CReportDlg::IDC_MODIFY);
        driver.CheckAllUsed();
    }
};

// Create New through the six steps, with every check of the steps on the way.
TEST_F(ReportWizard, CreateRunsTheSixStepsWithTheirChecks)
{
    Open();
    tav::testing::UiDriver driver;
    driver.OnDialog(1031)
        .Expect(1040, "User Defined Report")
        .Set(1040, "People Report [1 Record/Line]")
        .Click(kNext)
        .Set(1040, "Companies")
        .Click(kNext);
    driver.OnMessage("Duplicate report titles are not permitted", IDOK);
    driver.OnDialog(49).Click(kNext).Select(684, "People").Click(kNext);
    driver.OnMessage("Select a valid table name to proceed.", IDOK);
    auto& fields = driver.OnDialog(50);
    fields.Click(kNext);
    driver.OnMessage("At least one column must be selected.", IDOK);
    for (const char* column : {"COMPANY", "LASTNAME", "FIRSTNAME", "IDNUMBER", "LOCATION", "PEOPNOTE", "CUSTOM1DATA"})
        fields.Select(671, column).Click(505);
    driver.OnMessage("Selection of more than six columns is not permitted", IDOK);
    fields.Click(kNext);
    driver.OnDialog(51)
        .Check(674, 1)
        .Check(681, 1)
        .Select(686, "LASTNAME")
        .Select(675, "EQUAL TO")
        .Select(676, "O'NEIL")
        .Click(kNext)
        .Select(677, "COMPANY")
        .Click(kNext)
        .Select(678, "GREATER THAN")
        .Select(679, "ACME")
        .Click(kNext);
    driver.OnMessage("Select 'Name' for '#2 Select Records' or Select 'NONE'", IDOK);
    driver.OnMessage("Select 'Comparison' for '#2 Select Records'", IDOK);
    auto& sorts = driver.OnDialog(52);
    for (const char* column : {"LASTNAME", "FIRSTNAME", "IDNUMBER", "COMPANY", "LOCATION"})
        sorts.Select(683, column).Click(506);
    sorts.Select(688, "COMPANY").Click(524).Click(kNext);
    driver.OnMessage("Selection of more than 4 fields is not permitted", IDOK);
    driver.OnDialog(5).Select(62, "COMPANY").Click(kNext).Select(62, "LASTNAME").Select(63, "NONE").Click(kNext);
    driver.OnMessage("Duplicate selections of columns are not permitted", IDOK);
    Click(CReportDlg::IDC_CREATE);
    driver.CheckAllUsed();

    EXPECT_EQ(ReportList()->GetCount(), 8);
    EXPECT_EQ(ReportList()->GetCurSel(), 7);
    EXPECT_EQ(m_report->m_nReportIndex, 7);
    const std::string section = Section("REPORT7");
    for (const char* line :
         {"REPORT_NAME=Companies\r\nREPORT_INDEX=7\r\n", "DB_TABLE=People\r\nSEL_ALL_COLS=0\r\nNUM_COLUMNS=6\r\n",
          "COLUMN0=COMPANY\r\nCOLUMN1=LASTNAME\r\nCOLUMN2=FIRSTNAME\r\nCOLUMN3=IDNUMBER\r\nCOLUMN4=LOCATION\r\n"
          "COLUMN5=PEOPNOTE\r\nNUM_FILTERS=2\r\n",
          "FILTER_COL0=LASTNAME\r\nCONDITION0==\r\nUNION=1\r\nVALUE0=O'NEIL\r\nFILTER_COL1=COMPANY\r\n"
          "CONDITION1=>\r\nVALUE1=ACME\r\n",
          "NUM_SORTS=3\r\nSORTCOL0=LASTNAME\r\nSORTCOL1=FIRSTNAME\r\nSORTCOL2=IDNUMBER\r\n",
          "COL_ORD_SIZE=2\r\nCOL_ORDER0=COMPANY\r\nCOL_ORDER1=LASTNAME\r\nSQL=",
          "SQL=SELECT COMPANY, LASTNAME, FIRSTNAME, IDNUMBER, LOCATION, PEOPNOTE FROM People WHERE (LASTNAME = "
          "'O''NEIL') AND (COMPANY > 'ACME') ORDER BY LASTNAME ASC, FIRSTNAME ASC, IDNUMBER ASC\r\nNUM_RECORDS=1\r\n"})
        EXPECT_NE(section.find(line), std::string::npos) << line << "\nin\n" << section;
    Click(CReportDlg::IDC_EXIT);
    EXPECT_NE(Section("ReportGenerator").find("NUM_REPORTS=8\r\nSELECT_INDEX=7\r\n"), std::string::npos);
}

// Leaving the wizard by Exit at any step removes the new report again and writes nothing.
TEST_F(ReportWizard, CreateLeftByExitWritesNothing)
{
    const UINT exitAt[] = {49, 50, 51, 52};
    Open();
    for (UINT step : exitAt) {
        tav::testing::UiDriver driver;
        driver.OnDialog(1031).Set(1040, "Left").Click(kNext);
        if (step > 49) driver.OnDialog(49).Select(684, "People").Click(kNext);
        if (step > 50) driver.OnDialog(50).Select(671, "LASTNAME").Click(505).Click(kNext);
        if (step > 51) driver.OnDialog(51).Click(kNext);
        driver.OnDialog(step).Click(kExit);
        Click(CReportDlg::IDC_CREATE);
        EXPECT_EQ(ReportList()->GetCount(), 7) << step;
        EXPECT_EQ(ReportList()->GetCurSel(), 6) << step;
        EXPECT_EQ(Section("REPORT7"), "") << step;
    }
}

// Back goes to the step before and Next again; another table empties the chosen columns, the same keeps them.
TEST_F(ReportWizard, BackAndTheTableChoice)
{
    Open();
    tav::testing::UiDriver driver;
    driver.OnDialog(1031).Click(kNext);
    driver.OnDialog(49).Select(684, "People").Click(kNext);
    driver.OnDialog(50).Select(671, "LASTNAME").Click(505).Click(685);
    driver.OnDialog(49).Select(684, "People").Click(kNext);
    driver.OnDialog(50).Click(685);
    driver.OnDialog(49).Select(684, "People").Click(kNext);
    driver.OnDialog(50).Select(671, "IDNUMBER").Click(505).Click(kNext);
    driver.OnDialog(51).Click(507);
    driver.OnDialog(50).Click(685);
    driver.OnDialog(49).Select(684, "Respirat").Click(kNext);
    driver.OnDialog(50).Select(671, "MODEL").Click(505).Click(kNext);
    driver.OnDialog(51).Click(kNext);
    driver.OnDialog(52).Click(kNext);
    driver.OnDialog(5).Click(kNext);
    Click(CReportDlg::IDC_CREATE);
    driver.CheckAllUsed();
    EXPECT_NE(Section("REPORT7").find("DB_TABLE=Respirat\r\nSEL_ALL_COLS=0\r\nNUM_COLUMNS=1\r\nCOLUMN0=MODEL\r\n"),
              std::string::npos)
        << Section("REPORT7");
}

// A table without rows has no values to choose from: the criteria step cancels the wizard.
TEST_F(ReportWizard, CriteriaOnATableWithoutValuesCancels)
{
    Open();
    tav::testing::UiDriver driver;
    driver.OnDialog(1031).Set(1040, "Labels").Click(kNext);
    driver.OnDialog(49).Select(684, "Daily").Click(kNext);
    driver.OnDialog(50).Select(671, "SERIALNO").Click(505).Click(kNext);
    driver.OnDialog(51).Check(674, 1);
    driver.OnMessage("No reports can be generated for an EMPTY database.", IDOK);
    Click(CReportDlg::IDC_CREATE);
    EXPECT_EQ(ReportList()->GetCount(), 7);
    EXPECT_EQ(Section("REPORT7"), "");
}

// The criteria's value list holds each value of the column once, in capitals, dates in the display
// format: the values of every row with their repeats removed (a value in other letters' case, one
// another letter's case away outside ASCII, empty, a date at two times of one day).
TEST_F(ReportWizard, CriteriaValuesAreTheColumnsValuesEachOnce)
{
    AddPerson("acme", "X", "4", "acme");
    AddPerson("\xC3\xBCNTER", "Y", "5", "Acme");  // u with diaeresis, lower case
    AddPerson("\xC3\x9CNTER", "Z", "6", "");     // the same in capitals
    Execute("INSERT INTO Fittest (LASTNAME, TESTDATE) VALUES ('A', '2010-03-05 09:00:00'), ('B', '2010-03-05 10:00:00'),"
            " ('C', '2009-12-24 00:00:00'), ('D', NULL)");
    struct Case {
        const char* table;
        const char* column;
        std::vector<CString> values;
    };
    const Case cases[] = {
        {"People", "COMPANY", {"", "ACME", "BETA", "ZETA"}},
        {"People", "LASTNAME", {"ACME", "JONES", "O'NEIL", "SMITH", "\xC3\x9CNTER"}},
        {"Fittest", "TESTDATE", {"", "03/05/2010", "12/24/2009"}},
    };
    Open();
    for (const Case& c : cases) {
        std::vector<CString> listed;
        tav::testing::UiDriver driver;
        driver.OnDialog(1031).Set(1040, "Values").Click(kNext);
        driver.OnDialog(49).Select(684, c.table).Click(kNext);
        driver.OnDialog(50).Select(671, c.column).Click(505).Click(kNext);
        driver.OnDialog(51).Check(674, 1).Select(686, c.column).WaitUntil(1000, [&] {
            listed = Entries(ValueBox());
            return true;
        }).Click(kExit);
        Click(CReportDlg::IDC_CREATE);
        driver.CheckAllUsed();
        EXPECT_EQ(listed, c.values) << c.column;
        const std::vector<CString> rows = CString(c.table) == "People" ? m_pPeopleMgr->GetDataForColumn(c.column)
                                                                        : m_pFitTestMgr->GetDataForColumn(c.column);
        const std::set<CString> distinct(rows.begin(), rows.end());
        EXPECT_EQ(listed, std::vector<CString>(distinct.begin(), distinct.end())) << c.column;
    }
}

// The value list of a column chosen again is the column's values as the file holds them now: the same
// while nothing was written, with a value that another connection wrote in between, and without one it
// deleted.
TEST_F(ReportWizard, CriteriaValuesFollowWritesOfAnotherConnection)
{
    Open();
    auto listed = [&] {
        std::vector<CString> values;
        tav::testing::UiDriver driver;
        driver.OnDialog(1031).Set(1040, "Values").Click(kNext);
        driver.OnDialog(49).Select(684, "People").Click(kNext);
        driver.OnDialog(50).Select(671, "COMPANY").Click(505).Click(kNext);
        driver.OnDialog(51).Check(674, 1).Select(686, "LASTNAME").Select(686, "COMPANY").WaitUntil(1000, [&] {
            values = Entries(ValueBox());
            return true;
        }).Click(kExit);
        Click(CReportDlg::IDC_CREATE);
        driver.CheckAllUsed();
        return values;
    };
    const std::vector<CString> before = {"ACME", "BETA", "ZETA"};
    EXPECT_EQ(listed(), before);
    EXPECT_EQ(listed(), before);
    AddPerson("ADAMS", "EVE", "7", "acme corp");
    EXPECT_EQ(listed(), (std::vector<CString>{"ACME", "ACME CORP", "BETA", "ZETA"}));
    Execute("DELETE FROM People WHERE COMPANY = 'BETA'");
    EXPECT_EQ(listed(), (std::vector<CString>{"ACME", "ACME CORP", "ZETA"}));
}

// Modify of a user report: keeping its own title is accepted; the column order offers the previous order first.
TEST_F(ReportWizard, ModifyKeepsTheTitleAndThePreviousOrder)
{
    Open();
    {
        tav::testing::UiDriver driver;
        driver.OnDialog(1031).Set(1040, "Mine").Click(kNext);
        driver.OnDialog(49).Select(684, "People").Click(kNext);
        driver.OnDialog(50).Select(671, "LASTNAME").Click(505).Select(671, "COMPANY").Click(505).Click(kNext);
        driver.OnDialog(51).Click(kNext);
        driver.OnDialog(52).Click(kNext);
        driver.OnDialog(5).Expect(61, "LASTNAME").Expect(62, "COMPANY").Expect(63, "NONE").Select(61, "COMPANY")
            .Select(62, "LASTNAME").Click(kNext);
        Click(CReportDlg::IDC_CREATE);
    }
    {
        tav::testing::UiDriver driver;
        driver.OnDialog(1031).Expect(1040, "Mine").Click(kNext);
        driver.OnDialog(49).Click(kNext);
        driver.OnDialog(50).Click(kNext);
        driver.OnDialog(51).Click(kNext);
        driver.OnDialog(52).Click(kNext);
        driver.OnDialog(5).Expect(61, "COMPANY").Expect(62, "LASTNAME").Click(kNext);
        Click(CReportDlg::IDC_MODIFY);
        driver.CheckAllUsed();
        EXPECT_TRUE(driver.Messages().empty()) << Texts(driver).front();
    }
    EXPECT_NE(Section("REPORT7").find("COL_ORDER0=COMPANY\r\nCOL_ORDER1=LASTNAME\r\n"), std::string::npos);
}

// A saved report with two criteria shows both of them and their AND when it is modified, and going on
// without touching them saves them unchanged.
TEST_F(ReportWizard, ModifyShowsAndKeepsBothCriteria)
{
    AddPerson("ZED", "AL", "4", "ACME");
    Open();
    const std::string criteria = "FILTER_COL0=COMPANY\r\nCONDITION0==\r\nUNION=1\r\nVALUE0=ACME\r\n"
                                 "FILTER_COL1=LASTNAME\r\nCONDITION1==\r\nVALUE1=ZED\r\n";
    const std::string where = "FROM People WHERE (COMPANY = 'ACME') AND (LASTNAME = 'ZED')";
    CreateCompanyAndNameReport("Acme Zed", 681, "ZED");
    ASSERT_NE(Section("REPORT7").find(criteria), std::string::npos) << Section("REPORT7");
    // The connector and the second criterion can be changed as the first can.
    auto enabled = [] {
        CWnd* dialog = tav::testing::FindTopWindow("Criteria to Select Records");
        for (int id : {680, 681, 682, 677, 678, 679})
            if (!dialog || !dialog->GetDlgItem(id)->IsWindowEnabled())
                return false;
        return true;
    };
    {
        tav::testing::UiDriver driver;
        driver.OnDialog(1031).Click(kNext);
        driver.OnDialog(49).Click(kNext);
        driver.OnDialog(50).Click(kNext);
        driver.OnDialog(51)
            .Snapshot(TAVOLEN_BINARY_DIR "/criteria-modify.png")
            .Expect(686, "COMPANY")
            .Expect(675, "EQUAL TO")
            .Expect(676, "ACME")
            .Expect(677, "LASTNAME")
            .Expect(678, "EQUAL TO")
            .Expect(679, "ZED")
            .WaitUntil(1000, enabled)
            .Check(681, 1)
            .Click(kNext);
        driver.OnDialog(52).Click(kNext);
        driver.OnDialog(5).Click(kNext);
        Click(CReportDlg::IDC_MODIFY);
        driver.CheckAllUsed();
        EXPECT_TRUE(driver.Messages().empty()) << Texts(driver).front();
    }
    const std::string section = Section("REPORT7");
    EXPECT_NE(section.find(criteria), std::string::npos) << section;
    EXPECT_NE(section.find(where), std::string::npos) << section;
}

// A date criterion selects the same day whatever date format is chosen after it was saved, also in a
// definition written before (its value in the format of that time, its statement month first).
TEST_F(ReportWizard, ADateCriterionKeepsItsDayWhenTheDateFormatChanges)
{
    Execute("INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, TESTDATE) VALUES ('MARCH', 'A', '1', "
            "'2009-03-05 00:00:00'), ('MAY', 'B', '2', '2009-05-03 00:00:00')");
    const std::string where = "WHERE (TESTDATE = #03/05/2009#)";
    Open();
    {
        tav::testing::UiDriver driver;
        driver.OnDialog(1031).Set(1040, "Fifth of March").Click(kNext);
        driver.OnDialog(49).Select(684, "Fittest").Click(kNext);
        driver.OnDialog(50).Select(671, "LASTNAME").Click(505).Click(kNext);
        driver.OnDialog(51).Check(674, 1).Select(686, "TESTDATE").Select(675, "EQUAL TO").Select(676, "03/05/2009").Click(kNext);
        driver.OnDialog(52).Click(kNext);
        driver.OnDialog(5).Click(kNext);
        Click(CReportDlg::IDC_CREATE);
        driver.CheckAllUsed();
    }
    ASSERT_NE(Section("REPORT7").find(where), std::string::npos) << Section("REPORT7");
    EXPECT_NE(Section("REPORT7").find("VALUE0=2009-03-05\r\n"), std::string::npos) << "kept year first";
    auto modifyUntouched = [&](const char* shown) {
        tav::testing::UiDriver driver;
        ModifyUntouched(driver, "TESTDATE", shown);
        EXPECT_TRUE(driver.Messages().empty()) << Texts(driver).front();
        EXPECT_NE(Section("REPORT7").find(where), std::string::npos) << shown << "\n" << Section("REPORT7");
        EXPECT_NE(Section("REPORT7").find("NUM_RECORDS=1\r\n"), std::string::npos) << shown;
    };
    {
        tav::testing::UiDriver driver;
        driver.OnDialog(CFitTestOptions::IDD).Check(604, 1).Click(1122).Click(1123);
        m_pOptions->DoModal();
        driver.CheckAllUsed();
    }
    ASSERT_EQ(m_pOptions->m_options.nDateFormat, 1);
    modifyUntouched("05/03/2009");

    // As the program wrote the definition before, while the dates were shown day first; now month first.
    std::string ini = ReportIni();
    const size_t value = ini.find("VALUE0=");
    ASSERT_NE(value, std::string::npos);
    ini.replace(value, ini.find("\r\n", value) - value, "VALUE0=05/03/2009");
    WriteReportIni(ini);
    {
        tav::testing::UiDriver driver;
        driver.OnDialog(CFitTestOptions::IDD).Check(603, 1).Click(1122).Click(1123);
        m_pOptions->DoModal();
    }
    ASSERT_EQ(m_pOptions->m_options.nDateFormat, 0);
    modifyUntouched("03/05/2009");
}

// A criterion's value and a report's title read back from the report INI exactly as they were chosen
// and typed (quotes at both ends, blanks around them, the INI's own marks, letters outside ASCII):
// the report opened again shows them, Modify with every step passed as it stands keeps the statement,
// and the report selects the one person whose location it names, not one whose location reads the same
// without its quotes or blanks.
TEST_F(ReportWizard, ACriterionAndATitleReadBackAsChosen)
{
    const std::vector<std::string>& texts = tav::test::TextsThroughIni();
    for (size_t i = 0; i < texts.size(); ++i) {
        CString location = texts[i].c_str();
        EscapeQuotes(location);
        Execute("INSERT INTO People (LASTNAME, LOCATION) VALUES ('P" + CString(std::to_string(i).c_str()) + "', '" + location + "')");
    }
    for (const char* stripped : {"QUOTED", "LEAD", "Q"}) Execute(CString("INSERT INTO People (LASTNAME, LOCATION) VALUES ('S', '") + stripped + "')");
    Open();
    for (const std::string& text : texts) {
        tav::testing::UiDriver driver;
        driver.OnDialog(1031).Set(1040, text.c_str()).Click(kNext);
        driver.OnDialog(49).Select(684, "People").Click(kNext);
        driver.OnDialog(50).Select(671, "LASTNAME").Click(505).Click(kNext);
        driver.OnDialog(51).Check(674, 1).Select(686, "LOCATION").Select(675, "EQUAL TO").Select(676, text.c_str()).Click(kNext);
        driver.OnDialog(52).Click(kNext);
        driver.OnDialog(5).Click(kNext);
        Click(CReportDlg::IDC_CREATE);
        driver.CheckAllUsed();
        EXPECT_TRUE(driver.Messages().empty()) << text << ": " << Texts(driver).front();
    }
    Click(CReportDlg::IDC_EXIT);
    m_report = std::make_unique<CReportDlg>();
    m_pReportDlg = m_report.get();
    Open();
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string& text = texts[i];
        const int line = ReportList()->FindStringExact(-1, text.c_str());
        ASSERT_GE(line, 0) << "the list has no report titled [" << text << "]";
        Choose(line);
        tav::testing::UiDriver driver;
        driver.OnDialog(1031).Expect(1040, text.c_str()).Click(kNext);
        driver.OnDialog(49).Click(kNext);
        driver.OnDialog(50).Click(kNext);
        driver.OnDialog(51).Expect(686, "LOCATION").Expect(676, text.c_str()).Click(kNext);
        driver.OnDialog(52).Click(kNext);
        driver.OnDialog(5).Click(kNext);
        Click(CReportDlg::IDC_MODIFY);
        driver.CheckAllUsed();
        EXPECT_TRUE(driver.Messages().empty()) << text << ": " << Texts(driver).front();
        const std::string section = "REPORT" + std::to_string(NUM_BUILT_IN_REPORTS + i);
        char value[512] = {};
        for (const char* key : {"REPORT_NAME", "VALUE0"}) {
            GetPrivateProfileString(section.c_str(), key, "", value, sizeof value, m_folder.File("TavolenReport.ini").c_str());
            EXPECT_EQ(std::string(value), text) << key;
        }
        CString quoted = text.c_str();
        EscapeQuotes(quoted);
        EXPECT_NE(Section(section).find("SQL=SELECT LASTNAME FROM People WHERE (LOCATION = '" + quoted.str() + "')\r\nNUM_RECORDS=1\r\n"),
                  std::string::npos)
            << Section(section);
    }
}

// A saved report with two criteria shows the union it was saved with when it is modified, AND as AND
// and OR as OR, with the second criterion's boxes enabled, and Next through every step without a change
// saves that same union.
TEST_F(ReportWizard, ModifyShowsAndKeepsTheSavedUnion)
{
    Open();
    const struct {
        UINT radio;
        const char* word;
        const char* number;
        const char* rows;
    } unions[] = {{682, "OR", "2", "2"}, {681, "AND", "1", "0"}};
    for (const auto& u : unions) {
        CreateCompanyAndNameReport(u.word, u.radio, "JONES");
        const std::string where = std::string("FROM People WHERE (COMPANY = 'ACME') ") + u.word + " (LASTNAME = 'JONES')\r\nNUM_RECORDS=" + u.rows;
        const std::string section = "REPORT" + std::to_string(m_report->m_nReportIndex);
        ASSERT_NE(Section(section).find(std::string("UNION=") + u.number + "\r\n"), std::string::npos) << Section(section);
        for (int modify = 0; modify < 2; ++modify) {
            tav::testing::UiDriver driver;
            driver.OnDialog(1031).Click(kNext);
            driver.OnDialog(49).Click(kNext);
            driver.OnDialog(50).Click(kNext);
            auto& criteria = driver.OnDialog(51);
            for (UINT radio : {680u, 681u, 682u}) criteria.ExpectState(radio, radio == u.radio ? "checked" : "unchecked");
            // The second criterion stays open to changes under either union.
            for (UINT box : {677u, 678u, 679u}) criteria.ExpectState(box, "enabled");
            criteria.Expect(677, "LASTNAME").Expect(679, "JONES").Click(kNext);
            driver.OnDialog(52).Click(kNext);
            driver.OnDialog(5).Click(kNext);
            Click(CReportDlg::IDC_MODIFY);
            driver.CheckAllUsed();
            EXPECT_TRUE(driver.Messages().empty()) << u.word << ": " << Texts(driver).front();
            EXPECT_NE(Section(section).find(std::string("UNION=") + u.number + "\r\n"), std::string::npos) << u.word << "\n" << Section(section);
            EXPECT_NE(Section(section).find(where), std::string::npos) << u.word << "\n" << Section(section);
        }
    }
}

// A definition written before the criteria's dates were kept year first, with two criteria on one
// date column (each value in the display format of its time, the statement month first): the criteria
// step shows each criterion's own date, and Next through every step keeps the statement.
TEST_F(ReportWizard, TwoOldDateCriteriaOnOneColumnShowTheirOwnDates)
{
    Execute("INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, TESTDATE) VALUES ('MARCH', 'A', '1', "
            "'2009-03-05 00:00:00'), ('MAY', 'B', '2', '2009-05-03 00:00:00'), ('JUNE', 'C', '3', '2009-06-01 00:00:00')");
    const std::string where = "WHERE (TESTDATE = #03/05/2009#) OR (TESTDATE = #05/03/2009#)";
    WriteReportIni(Lines({"[ReportGenerator]", "NUM_REPORTS=8", "[REPORT7]", "REPORT_NAME=Old dates", "REPORT_INDEX=7",
                          "DB_TABLE=Fittest", "SEL_ALL_COLS=0", "NUM_COLUMNS=1", "COLUMN0=LASTNAME", "NUM_FILTERS=2",
                          "FILTER_COL0=TESTDATE", "CONDITION0==", "UNION=2", "VALUE0=05/03/2009", "FILTER_COL1=TESTDATE",
                          "CONDITION1==", "VALUE1=03/05/2009", "NUM_SORTS=0", "COL_ORD_SIZE=1", "COL_ORDER0=LASTNAME",
                          "SQL=SELECT LASTNAME FROM Fittest " + where, "NUM_RECORDS=2"}));
    Open();
    const int line = ReportList()->FindStringExact(-1, "Old dates");
    ASSERT_GE(line, 0);
    Choose(line);
    tav::testing::UiDriver driver;
    driver.OnDialog(1031).Click(kNext);
    driver.OnDialog(49).Click(kNext);
    driver.OnDialog(50).Click(kNext);
    driver.OnDialog(51).Expect(686, "TESTDATE").Expect(676, "03/05/2009").Expect(677, "TESTDATE").Expect(679, "05/03/2009").Click(kNext);
    driver.OnDialog(52).Click(kNext);
    driver.OnDialog(5).Click(kNext);
    Click(CReportDlg::IDC_MODIFY);
    driver.CheckAllUsed();
    EXPECT_TRUE(driver.Messages().empty()) << Texts(driver).front();
    EXPECT_NE(Section("REPORT7").find(where), std::string::npos) << Section("REPORT7");
    EXPECT_NE(Section("REPORT7").find("VALUE0=2009-03-05\r\n"), std::string::npos) << Section("REPORT7");
    EXPECT_NE(Section("REPORT7").find("VALUE1=2009-05-03\r\n"), std::string::npos) << Section("REPORT7");
    EXPECT_NE(Section("REPORT7").find("NUM_RECORDS=2\r\n"), std::string::npos) << Section("REPORT7");
}

// The criteria's value box filled while its values are read: tables with more values than the first
// batch, the read held after each batch (as a slow read stands) until the whole list is wanted or the
// step is closed.
class ReportWizardFill : public ReportWizard {
protected:
    ListFillHeld m_held;
    void SetUp() override
    {
        ReportWizard::SetUp();
        // Small tables are read in ranges too.
        CEngineRangeRead::SetLeastRowsPerRange(37);
        // Two indexes of the file the program makes: they order LASTNAME and TESTDATE.
        CEngineDatabase db(m_dbPath.c_str(), CEngineDatabase::Mode::Open);
        db.ExecuteNative("CREATE INDEX PeopleByName ON People (LASTNAME, FIRSTNAME, IDNUMBER)");
        db.ExecuteNative("CREATE INDEX FittestByDate ON Fittest (TESTDATE, LASTNAME, FIRSTNAME, IDNUMBER)");
    }
    void TearDown() override
    {
        CEngineRangeRead::SetLeastRowsPerRange(20000);
        ReportWizard::TearDown();
    }
    // People of random values of the column (LASTNAME by default) from the letters given (a letter in both
    // cases, so that values differ only in case), each stored as given, in one transaction of another
    // connection; `others` besides them (none: NULL); the fixture's three stay. Gives the values stored,
    // NULL as an empty text.
    std::vector<CString> AddRandomPeople(unsigned seed, const std::vector<std::string>& letters, int count,
                                         const std::vector<std::optional<std::string>>& others = {},
                                         const std::string& column = "LASTNAME")
    {
        std::mt19937 random(seed);
        std::vector<CString> names;
        CEngineDatabase db(m_dbPath.c_str(), CEngineDatabase::Mode::Open);
        const std::string insert = "INSERT INTO People (" + column + ", FIRSTNAME, IDNUMBER) VALUES (?, ?, ?)";
        db.BeginTrans();
        for (int i = 0; i < count; ++i) {
            std::string name;
            for (size_t n = 1 + random() % 6; n > 0; --n) name += letters[random() % letters.size()];
            db.ExecuteNative(insert, {name, "X", std::to_string(100 + i)});
            names.emplace_back(name.c_str());
        }
        for (const std::optional<std::string>& name : others) {
            db.ExecuteNative(insert, {name ? CEngineValue(*name) : CEngineValue(), "Y", "0"});
            names.emplace_back(name.value_or("").c_str());
        }
        db.CommitTrans();
        return names;
    }
    // The box's list of the stored names: each in capitals, once, in the order of a text compared
    // without regard to case (equal ones by their bytes).
    static std::vector<CString> Listed(std::vector<CString> names)
    {
        for (CString& name : names) name.MakeUpper();
        std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) {
            const int noCase = a.CompareNoCase(b);
            return noCase != 0 ? noCase < 0 : a < b;
        });
        names.erase(std::unique(names.begin(), names.end()), names.end());
        return names;
    }
    // The wizard up to the criteria step of a report of the table (People by default), Selected Records,
    // the column (LASTNAME by default) chosen in the first criterion; `criteria` works the step and
    // leaves it.
    void OnCriteria(const std::function<void(tav::testing::DialogExpectation&)>& criteria, const char* column = "LASTNAME",
                    const char* table = "People")
    {
        tav::testing::UiDriver driver;
        driver.OnDialog(1031).Set(1040, "Values").Click(kNext);
        driver.OnDialog(49).Select(684, table).Click(kNext);
        driver.OnDialog(50).Select(671, "LASTNAME").Click(505).Click(kNext);
        criteria(driver.OnDialog(51).Check(674, 1).Select(686, column));
        Click(CReportDlg::IDC_CREATE);
        driver.CheckAllUsed();
    }
};

// The values shown first are the first of the whole list, and stay where they are; a letter typed that
// no value read so far begins with waits for the rest and selects the first value that begins with it;
// then the box holds the list read whole. Values differ in case, hold signs that order between the
// capitals and the small letters, and letters outside ASCII (é, ü: ordered after ASCII as the engine
// orders them; ı: its capital is ASCII, so its values belong among those shown, and the box shows the
// list anew, keeping its choice). A column no index orders (COMPANY; also NULL and empty) is read in
// ranges of its rows and shown whole at once.
TEST_F(ReportWizardFill, TheValuesShownWhileReadAreTheValuesReadWhole)
{
    const struct {
        unsigned seed;
        std::vector<std::string> letters;
        std::vector<std::optional<std::string>> others;  // values besides the random ones
        bool stays;                                      // the values shown first stay where they are
        const char* column;
    } cases[] = {
        {1, {"a", "A", "m", "M", "z", "Z", "_", "'", "["}, {}, true, "LASTNAME"},
        {2, {"b", "B", "q", "Q", "z", "Z", " ", "\xC3\xA9", "\xC3\x89", "\xC3\xBC"}, {"\xC3\x89T\xC3\xA9"}, true, "LASTNAME"},
        {3, {"a", "A", "i", "I", "z", "Z"}, {"\xC4\xB1" "AAAAAA"}, false, "LASTNAME"},
        {6, {"b", "B", "q", "Q", "z", "Z", " ", "'", "\xC3\xA9", "\xC3\x89", "\xC3\xBC", "\xC4\xB1"},
         {std::nullopt, "", "\xC3\x89T\xC3\xA9", std::nullopt}, true, "COMPANY"},
    };
    Open();
    for (const auto& c : cases) {
        Execute("DELETE FROM People");
        const std::vector<CString> whole = Listed(AddRandomPeople(c.seed, c.letters, 1500, c.others, c.column));
        const bool readAhead = std::string(c.column) == "LASTNAME";
        const auto firstZ = std::find_if(whole.begin(), whole.end(), [](const CString& v) { return v.Left(1) == "Z"; });
        ASSERT_NE(firstZ, whole.end());
        std::vector<CString> first, last;
        CString chosen;
        OnCriteria([&](tav::testing::DialogExpectation& step) {
            step.Do([&] {
                    first = Entries(ValueBox());
                    std::string error;
                    EXPECT_EQ(tav::testing::ClickControl(ValueBox()->m_hWnd), "");
                    EXPECT_TRUE(tav::testing::TypeKeys("Z{Enter}", error)) << error;
                    ValueBox()->GetLBText(ValueBox()->GetCurSel(), chosen);
                    last = Entries(ValueBox());
                })
                .Click(kExit);
        }, c.column);
        if (readAhead) {
            ASSERT_LT(first.size(), static_cast<size_t>(firstZ - whole.begin())) << "seed " << c.seed;
        } else {
            EXPECT_EQ(first.size(), whole.size()) << "seed " << c.seed;
        }
        ASSERT_FALSE(first.empty());
        if (c.stays) {
            EXPECT_TRUE(std::equal(first.begin(), first.end(), whole.begin())) << "seed " << c.seed;
        }
        EXPECT_EQ(chosen, *firstZ) << "seed " << c.seed;
        EXPECT_EQ(last, whole) << "seed " << c.seed;
    }
}

// Columns of the fit tests that no index orders (a date, numbers, texts differing in case or with letters
// outside ASCII; NULL and empty among them) are read in ranges of their rows: the
// box lists what one statement's distinct values give, in the box's order. So does TESTDATE, which an
// index orders.
TEST_F(ReportWizardFill, AColumnNoIndexOrdersListsTheValuesOfOneStatement)
{
    {
        std::mt19937 random(8);
        const auto pick = [&](unsigned n) { return random() % n; };
        const auto date = [&]() -> CEngineValue {
            if (pick(14) == 0) return CEngineValue();
            char text[32];
            std::snprintf(text, sizeof text, "%04lu-%02lu-%02lu 00:00:00", 1995 + pick(40), 1 + pick(12), 1 + pick(28));
            return std::string(text);
        };
        const char* companies[] = {"acme", "ACME", "Acme", "b\xC3\xA9ta", "B\xC3\x89TA", "", "zeta", "\xC4\xB1z"};
        CEngineDatabase db(m_dbPath.c_str(), CEngineDatabase::Mode::Open);
        db.BeginTrans();
        for (int i = 0; i < 1200; ++i) {
            const unsigned number = pick(400);
            const CEngineValue overall = number < 20    ? CEngineValue()
                                           : number < 200 ? CEngineValue(std::to_string(number))
                                                          : CEngineValue(std::to_string(number / 10) + "." + std::to_string(number % 10));
            const CEngineValue company = pick(9) == 0 ? CEngineValue() : CEngineValue(companies[pick(std::size(companies))] + std::to_string(pick(40)));
            db.ExecuteNative("INSERT INTO Fittest (TESTDATE, DUEDATE, LASTNAME, FIRSTNAME, IDNUMBER, COMPANY, OVERALLFF) "
                             "VALUES (?, ?, 'L', 'F', ?, ?, ?)",
                             {date(), date(), std::to_string(i), company, overall});
        }
        db.CommitTrans();
    }
    Open();
    for (const char* column : {"DUEDATE", "OVERALLFF", "COMPANY", "TESTDATE"}) {
        std::vector<CString> whole = m_pFitTestMgr->DistinctColumnValues(column);
        PutInListOrder(whole);
        std::vector<CString> shown;
        OnCriteria([&](tav::testing::DialogExpectation& step) {
            step.Do([&] { shown = Entries(ValueBox()); }).Click(kExit);
        }, column, "Fittest");
        EXPECT_GT(whole.size(), 100u) << column;
        EXPECT_EQ(shown, whole) << column;
    }
}

// Modify of a report whose criterion holds a value past those read first shows that value, once the
// rest is read.
TEST_F(ReportWizardFill, ModifyShowsAStoredValuePastThoseReadFirst)
{
    const CString stored = Listed(AddRandomPeople(4, {"c", "C", "k", "K", "y", "Y"}, 1500)).back();
    Open();
    {
        tav::testing::UiDriver driver;
        driver.OnDialog(1031).Set(1040, "Past").Click(kNext);
        driver.OnDialog(49).Select(684, "People").Click(kNext);
        driver.OnDialog(50).Select(671, "LASTNAME").Click(505).Click(kNext);
        driver.OnDialog(51).Check(674, 1).Select(686, "LASTNAME").Select(675, "EQUAL TO").Select(676, stored).Click(kNext);
        driver.OnDialog(52).Click(kNext);
        driver.OnDialog(5).Click(kNext);
        Click(CReportDlg::IDC_CREATE);
        driver.CheckAllUsed();
    }
    tav::testing::UiDriver driver;
    ModifyUntouched(driver, "LASTNAME", stored);
    EXPECT_NE(Section("REPORT7").find("VALUE0=" + stored.str() + "\r\n"), std::string::npos) << Section("REPORT7");
}

// The step closed while its values are read ends the read: no connection of it holds the file after
// the step, the part read is not kept as the column's list (the next choice reads it again, from its
// first batch), and a write another program made meanwhile shows there.
TEST_F(ReportWizardFill, ClosingTheStepMidReadEndsTheReadAndAWriteMeanwhileShowsNext)
{
    std::vector<CString> all = AddRandomPeople(5, {"d", "D", "n", "N", "w", "W"}, 1500);
    for (const char* name : {"SMITH", "O'NEIL", "JONES"}) all.emplace_back(name);
    Open();
    std::optional<CEngineDatabase> other;
    other.emplace(m_dbPath.c_str(), CEngineDatabase::Mode::Open);
    size_t shown = 0;
    OnCriteria([&](tav::testing::DialogExpectation& step) {
        step.Do([&] {
                shown = static_cast<size_t>(ValueBox()->GetCount());
                // Another program's write, begun while the value box is read and ended after it.
                other->BeginTrans();
                other->ExecuteNative("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) VALUES ('aaa', 'NEW', '99')");
            })
            .Click(kExit);
    });
    EXPECT_GT(shown, 0u);
    EXPECT_LT(shown, Listed(all).size());
    other->CommitTrans();
    other.reset();
    EXPECT_FALSE(CEngineDatabase::IsFileOpen(m_dbPath.c_str())) << "the read's connection is still open";
    all.emplace_back("aaa");
    std::vector<CString> listed;
    OnCriteria([&](tav::testing::DialogExpectation& step) {
        step.Do([&] {
                EXPECT_EQ(static_cast<size_t>(ValueBox()->GetCount()), shown);
                ValueBox()->FindStringExact(-1, "no such name");
                listed = Entries(ValueBox());
            })
            .Click(kExit);
    });
    EXPECT_EQ(listed, Listed(all));
}
