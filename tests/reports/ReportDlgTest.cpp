#include <algorithm>

#include "platform/gdi/PrintPreview.h"
#include "platform/gdi/PrinterSystem.h"
#include "platform/gdi/RecordingBackend.h"
#include "platform/testing/UserHands.h"
#include "reports/PrinterSelection.h"
#include "reports/PrinterSelectionHost.h"
#include "tests/reports/ReportFixture.h"
#include "tests/support/Files.h"

// The Report dialog with its lists read back.
class ReportDialog : public ReportTest {
protected:
    BOOL Enabled(UINT id) { return m_report->GetDlgItem(static_cast<int>(id))->IsWindowEnabled(); }
    CListBox* List(UINT id) { return static_cast<CListBox*>(m_report->GetDlgItem(static_cast<int>(id))); }
    std::vector<CString> Texts(UINT id)
    {
        std::vector<CString> texts;
        for (int i = 0; i < List(id)->GetCount(); ++i) {
            CString text;
            List(id)->GetText(i, text);
            texts.push_back(text);
        }
        return texts;
    }
    // A user-defined report section with a statement and column widths.
    static std::string UserSection(int index, const std::string& name, const std::string& widths)
    {
        return "[REPORT" + std::to_string(index) + "]\r\nREPORT_NAME=" + name + "\r\nREPORT_INDEX=" +
               std::to_string(index) +
               "\r\nDB_TABLE=People\r\nSEL_ALL_COLS=0\r\nNUM_COLUMNS=1\r\nCOLUMN0 =LASTNAME\r\nSQL=SELECT LASTNAME FROM "
               "People\r\n" + widths;
    }
    // COLWDTH0 .. of a section: n keys with the values first, first + 1, ...
    static std::string Widths(int n, int first)
    {
        std::string text;
        for (int i = 0; i < n; ++i) text += "COLWDTH" + std::to_string(i) + "=" + std::to_string(first + i) + "\r\n";
        return text;
    }
    // The section's text without the blank lines after it.
    std::string Trimmed(const std::string& name) const
    {
        std::string text = Section(name);
        while (text.size() >= 4 && text.compare(text.size() - 4, 4, "\r\n\r\n") == 0) text.resize(text.size() - 2);
        return text;
    }
};

// A report INI without sections: the seven built-in reports; Modify of the People report writes its
// definition in the file's key order, and then it can be viewed.
TEST_F(ReportDialog, FreshIniListsTheBuiltInReportsAndModifyWritesTheDefinition)
{
    AddPerson("SMITH", "ANN", "1", "ACME");
    AddPerson("O'NEIL", "SEAN", "2", "BETA");
    Open();
    EXPECT_EQ(Texts(CReportDlg::IDC_REPORT_LIST),
              (std::vector<CString>{"People Report [1 Record/Line]", "Respirator Report[1 Record/Line]",
                                    "Protocol Report[1 Record/Page]", "Next Due Report[1 Record/Line]",
                                    "Past Due Report[1 Record/Line]", "Daily Checks Report[1 Record/Line]",
                                    "Fit Test Report[1 Record/Page]"}));
    EXPECT_EQ(List(CReportDlg::IDC_REPORT_LIST)->GetCurSel(), 0);
    for (int line = 0; line < 7; ++line) {
        Choose(line);
        EXPECT_EQ(Enabled(CReportDlg::IDC_VIEW), line == PAST_DUE_REPORT) << line;
        EXPECT_EQ(Enabled(CReportDlg::IDC_MODIFY), line != PAST_DUE_REPORT) << line;
        EXPECT_FALSE(Enabled(CReportDlg::IDC_DELETE)) << line;
    }

    Choose(PEOPLE_REPORT);
    {
        tav::testing::UiDriver driver;
        driver.OnDialog(51).Click(1122);
        driver.OnDialog(52).Click(1122);
        Click(CReportDlg::IDC_MODIFY);
    }
    EXPECT_EQ(Trimmed("REPORT0"),
              Lines({"[REPORT0]", "REPORT_NAME=People Report [1 Record/Line]", "REPORT_INDEX=0",
                     "DB_PATH=" + m_dbPath, "DB_TABLE=People", "SEL_ALL_COLS=0", "NUM_COLUMNS=5",
                     "COLUMN0=FIRSTNAME", "COLUMN1=LASTNAME", "COLUMN2=IDNUMBER", "COLUMN3=COMPANY",
                     "COLUMN4=LOCATION", "NUM_FILTERS=0", "NUM_SORTS=0", "COL_ORD_SIZE=5", "COL_ORDER0=LASTNAME",
                     "COL_ORDER1=FIRSTNAME", "COL_ORDER2=IDNUMBER", "COL_ORDER3=COMPANY", "COL_ORDER4=LOCATION",
                     "COL_STRING0=LAST NAME", "COL_STRING1=FIRST NAME", "COL_STRING2=ID NUMBER",
                     "COL_STRING3=COMPANY", "COL_STRING4=LOCATION",
                     "SQL=SELECT FIRSTNAME, LASTNAME, IDNUMBER, COMPANY, LOCATION FROM People", "NUM_RECORDS=2"}));
    EXPECT_TRUE(Enabled(CReportDlg::IDC_VIEW));
    EXPECT_EQ(Texts(CReportDlg::IDC_DETAILS),
              (std::vector<CString>{CString("DataBase Path: ") + m_dbPath.c_str(), "Number of Records: 2"}));

    // Modify again with criteria and sorts: the keys already there are rewritten in place, the new ones
    // follow them.
    {
        tav::testing::UiDriver driver;
        driver.OnDialog(51).Check(674, 1).Select(686, "LASTNAME").Select(675, "EQUAL TO").Select(676, "O'NEIL").Click(1122);
        driver.OnDialog(52).Select(683, "COMPANY").Click(506).Click(1122);
        Click(CReportDlg::IDC_MODIFY);
    }
    const std::string section = Trimmed("REPORT0");
    EXPECT_NE(section.find("COLUMN4=LOCATION\r\nNUM_FILTERS=1\r\nNUM_SORTS=1\r\nCOL_ORD_SIZE=5\r\n"), std::string::npos)
        << section;
    EXPECT_NE(section.find("SQL=SELECT FIRSTNAME, LASTNAME, IDNUMBER, COMPANY, LOCATION FROM People WHERE "
                           "(LASTNAME = 'O''NEIL') ORDER BY COMPANY ASC\r\nNUM_RECORDS=1\r\nFILTER_COL0=LASTNAME\r\n"
                           "CONDITION0==\r\nUNION=0\r\nVALUE0=O'NEIL\r\nSORTCOL0=COMPANY\r\n"),
              std::string::npos)
        << section;

    // Modify shows each stored comparison again by its name.
    for (const TY_COMPARISON& entry : COMPARISON_TABLE) {
        WritePrivateProfileString("REPORT0", "CONDITION0", entry.szOperator, m_folder.File("TavolenReport.ini").c_str());
        tav::testing::UiDriver driver;
        driver.OnDialog(51).Expect(675, entry.szName).Click(1123);
        Click(CReportDlg::IDC_MODIFY);
    }

    Click(CReportDlg::IDC_EXIT);
    EXPECT_EQ(Trimmed("ReportGenerator"), Lines({"[ReportGenerator]", "NUM_REPORTS=7", "SELECT_INDEX=0"}));
    EXPECT_EQ(m_nMode, 1);
    EXPECT_EQ(Calls("RestoreToolbar"), 1);
    EXPECT_EQ(Activations(), 0) << "the active database is [StartDbSel] FileName1";
}

// A section whose name reads empty is not listed, but keeps its place: the reports behind it are still
// found and deleted by their own section, and NUM_REPORTS keeps counting it.
TEST_F(ReportDialog, AnUnnamedReportKeepsTheSectionsOfTheOthers)
{
    WriteReportIni("[ReportGenerator]\r\nNUM_REPORTS=9\r\nSELECT_INDEX=8\r\n" + UserSection(7, "", "") +
                   UserSection(8, "MINE", "COLWDTH0=50\r\n"));
    Open();
    ASSERT_EQ(List(CReportDlg::IDC_REPORT_LIST)->GetCount(), 8);
    EXPECT_EQ(Texts(CReportDlg::IDC_REPORT_LIST).back(), "MINE");
    EXPECT_EQ(List(CReportDlg::IDC_REPORT_LIST)->GetCurSel(), 7);
    EXPECT_EQ(m_report->m_nReportIndex, 8);
    EXPECT_TRUE(Enabled(CReportDlg::IDC_DELETE));
    {
        tav::testing::UiDriver driver;
        driver.OnMessage("Are you sure you want to delete the selected report", IDYES);
        Click(CReportDlg::IDC_DELETE);
    }
    EXPECT_EQ(Section("REPORT8"), "");
    EXPECT_NE(Section("REPORT7").find("SQL=SELECT LASTNAME FROM People"), std::string::npos) << "the unnamed one stays";
    Click(CReportDlg::IDC_EXIT);
    EXPECT_NE(Section("ReportGenerator").find("NUM_REPORTS=8\r\n"), std::string::npos);
}

// Deleting report d of n moves the sections behind it down by one with their widths and leaves no
// section n-1; deleting nothing or a built-in report is refused.
TEST_F(ReportDialog, DeleteRenumbersTheSectionsBehind)
{
    WriteReportIni("[ReportGenerator]\r\nNUM_REPORTS=10\r\n" + UserSection(7, "FIRST", "COLWDTH0=11\r\n") +
                   UserSection(8, "SECOND", Widths(13, 20)) +
                   UserSection(9, "THIRD", "COLWDTH0=31\r\n"));
    Open();
    struct Refusal {
        int line;
        const char* message;
    } refusals[] = {{-1, "Select a report to delete."}, {3, "Deletion of the selected report is not allowed."}};
    // No click reaches Delete there (it is disabled): its command is sent as a program sends it.
    for (const Refusal& refusal : refusals) {
        if (refusal.line >= 0) Choose(refusal.line);
        List(CReportDlg::IDC_REPORT_LIST)->SetCurSel(refusal.line);
        EXPECT_FALSE(Enabled(CReportDlg::IDC_DELETE)) << refusal.line;
        tav::testing::UiDriver driver;
        driver.OnMessage(refusal.message, IDOK);
        m_report->SendMessage(WM_COMMAND, MAKEWPARAM(CReportDlg::IDC_DELETE, BN_CLICKED));
    }
    Choose(7);
    {
        tav::testing::UiDriver driver;
        driver.OnMessage("Are you sure you want to delete the selected report", IDNO);
        Click(CReportDlg::IDC_DELETE);
    }
    EXPECT_EQ(List(CReportDlg::IDC_REPORT_LIST)->GetCount(), 10);
    {
        tav::testing::UiDriver driver;
        driver.OnMessage("Are you sure you want to delete the selected report", IDYES);
        Click(CReportDlg::IDC_DELETE);
    }
    EXPECT_EQ(Texts(CReportDlg::IDC_REPORT_LIST).back(), "THIRD");
    EXPECT_EQ(List(CReportDlg::IDC_REPORT_LIST)->GetCount(), 9);
    EXPECT_EQ(List(CReportDlg::IDC_REPORT_LIST)->GetCurSel(), 6) << "the report before the deleted one";
    const std::string second = Section("REPORT7");
    for (const char* line : {"REPORT_NAME=SECOND\r\n", "REPORT_INDEX=7\r\n", "COLWDTH0=20\r\n", "COLWDTH11=31\r\n",
                             "COLWDTH12=32\r\n", "SQL=SELECT LASTNAME FROM People\r\n"})
        EXPECT_NE(second.find(line), std::string::npos) << line << " in " << second;
    EXPECT_NE(Section("REPORT8").find("REPORT_NAME=THIRD\r\n"), std::string::npos);
    EXPECT_NE(Section("REPORT8").find("COLWDTH0=31\r\n"), std::string::npos);
    EXPECT_EQ(Section("REPORT9"), "");
    Click(CReportDlg::IDC_EXIT);
    EXPECT_NE(Section("ReportGenerator").find("NUM_REPORTS=9\r\n"), std::string::npos);
}

TEST_F(ReportDialog, ReportCountAndSelectionFromTheFile)
{
    struct Case {
        const char* generator;
        int lines;
        int selected;
    } cases[] = {
        {"NUM_REPORTS=4\r\nSELECT_INDEX=2\r\n", 4, 2},
        {"NUM_REPORTS=7\r\nSELECT_INDEX=40\r\n", 7, 6},
        {"NUM_REPORTS=7\r\nSELECT_INDEX=-1\r\n", 7, 0},
        {"NUM_REPORTS=-5\r\n", 0, -1},
        {"NUM_REPORTS=2000000000\r\n", 7, 0},
    };
    for (const Case& c : cases) {
        WriteReportIni(std::string("[ReportGenerator]\r\n") + c.generator);
        m_report = std::make_unique<CReportDlg>();
        Open();
        EXPECT_EQ(List(CReportDlg::IDC_REPORT_LIST)->GetCount(), c.lines) << c.generator;
        EXPECT_EQ(List(CReportDlg::IDC_REPORT_LIST)->GetCurSel(), c.selected) << c.generator;
        m_report->DestroyWindow();
    }
}

// Selecting a report counts its records as the report window does: one count on the report grid's own
// source (the database counts; the records are not read), also again after a View whose window did not
// open.
TEST_F(ReportDialog, SelectingAReportCountsItOnTheReportSource)
{
    for (const char* last : {"ADAMS", "BAKER", "CLARK"}) AddPerson(last, "ANN", "1", "ACME");
    WriteReportIni("[ReportGenerator]\r\nNUM_REPORTS=8\r\n" + UserSection(7, "MINE", ""));
    Open();
    for (int view = 0; view < 2; ++view) {
        Choose(view);
        m_calls.clear();
        Choose(7);
        EXPECT_EQ(Calls("GetReportDatabase"), 1) << view;
        EXPECT_EQ(Texts(CReportDlg::IDC_DETAILS).back(), "Number of Records: 3") << view;
        EXPECT_TRUE(Enabled(CReportDlg::IDC_VIEW)) << view;
        tav::testing::UiDriver driver;
        driver.OnMessage("OpenDocumentFile failed.", IDOK);  // no report template in this test
        Click(CReportDlg::IDC_VIEW);
    }
}

// A definition whose REPORT_INDEX names no report of the list (edited, or damaged) is viewed as the
// report whose section it is, with that report's title.
TEST_F(ReportDialog, AReportIndexOutsideTheListIsTheSectionsOwn)
{
    AddPerson("ADAMS", "ANN", "1", "ACME");  // a report without records cannot be viewed
    for (const char* index : {"-100000", "-5", "8", "2147483647"}) {
        std::string section = UserSection(7, "MINE", "");
        section.replace(section.find("REPORT_INDEX=7"), 14, std::string("REPORT_INDEX=") + index);
        WriteReportIni("[ReportGenerator]\r\nNUM_REPORTS=8\r\n" + section);
        m_report = std::make_unique<CReportDlg>();
        Open();
        Choose(7);
        {
            tav::testing::UiDriver driver;
            driver.OnMessage("OpenDocumentFile failed.", IDOK);  // no report template in this test
            Click(CReportDlg::IDC_VIEW);
        }
        EXPECT_EQ(m_report->m_nReportIndex, 7) << index;
        EXPECT_EQ(m_report->GetReportTitle(), "MINE") << index;
        m_report->DestroyWindow();
    }
}

// Reset Report Column Widths writes the built-in widths into the selected report's own section.
TEST_F(ReportDialog, ResetColumnWidthsOfAUserReport)
{
    WriteReportIni("[ReportGenerator]\r\nNUM_REPORTS=8\r\n" + UserSection(7, "MINE", "COLWDTH0=5\r\n"));
    Open();
    Choose(7);
    Click(CReportDlg::IDC_RESET_WIDTHS);
    std::vector<int> widths;
    for (int n = 0; n <= 13; ++n)
        widths.push_back(GetPrivateProfileInt("REPORT7", ("COLWDTH" + std::to_string(n)).c_str(), 0,
                                              m_folder.File("TavolenReport.ini").c_str()));
    EXPECT_EQ(widths, (std::vector<int>{90, 8, 90, 8, 90, 8, 90, 8, 90, 8, 90, 8, 90, 0}));
    Choose(1);
    Click(CReportDlg::IDC_RESET_WIDTHS);
    EXPECT_NE(Section("REPORT1").find("COLWDTH0=280\r\nCOLWDTH1=8\r\nCOLWDTH2=107\r\n"), std::string::npos);
    EXPECT_NE(Section("REPORT1").find("COLWDTH10=79\r\n"), std::string::npos);
}

// The past-due window: months back from today, the day kept (rolled over past the month's end).
TEST_F(ReportDialog, PastDueWindow)
{
    struct Case {
        int year, month, day;
        const char* months;
        const char* message;
    } cases[] = {
        {2026, 3, 15, "12", "No Person is Past Due between 03/15/2025 and 03/15/2026"},
        {2026, 3, 15, "3", "No Person is Past Due between 12/15/2025 and 03/15/2026"},
        {2026, 12, 31, "2", "No Person is Past Due between 10/31/2026 and 12/31/2026"},
        {2026, 3, 31, "1", "No Person is Past Due between 03/03/2026 and 03/31/2026"},
        {2026, 5, 10, "26", "No Person is Past Due between 03/10/2024 and 05/10/2026"},
    };
    Open();
    for (const Case& c : cases) {
        const std::int64_t now = CTime(c.year, c.month, c.day, 12, 0, 0).GetTime();
        CTime::SetClock([now] { return now; });
        Choose(PAST_DUE_REPORT);
        tav::testing::UiDriver driver;
        driver.OnDialog(40).Set(100, c.months).Click(IDOK);
        driver.OnMessage(c.message, IDOK);
        Click(CReportDlg::IDC_VIEW);
    }
    EXPECT_EQ(Section("REPORT4").find("StartDate"), std::string::npos) << "nothing written without a person past due";
}

// With somebody past due, View stores the window and, without a definition in the file, the past-due
// defaults; the report window itself is not part of this build.
TEST_F(ReportDialog, PastDueViewSeedsItsDefinition)
{
    Execute("INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, DESCRIPT, TESTDATE, DUEDATE) VALUES ('LATE', 'LOU', "
            "'9', 'MASK', #01/10/2025#, #02/10/2026#)");
    const std::int64_t now = CTime(2026, 3, 15, 12, 0, 0).GetTime();
    CTime::SetClock([now] { return now; });
    Open();
    Choose(PAST_DUE_REPORT);
    {
        tav::testing::UiDriver driver;
        driver.OnDialog(40).Set(100, "3").Click(IDOK);
        driver.OnMessage("OpenDocumentFile failed.", IDOK);  // no report template in this test
        Click(CReportDlg::IDC_VIEW);
    }
    const std::string section = Section("REPORT4");
    for (const char* line : {"DB_TABLE=Fittest\r\n", "COL_ORDER4=DESCRIPT\r\n", "COL_STRING4=RESPIRATOR\r\n",
                             "SQL=SELECT DUEDATE, FIRSTNAME, LASTNAME, IDNUMBER, COMPANY, DESCRIPT FROM Fittest\r\n",
                             "StartDate=12/15/2025\r\n", "EndDate=03/15/2026\r\n"})
        EXPECT_NE(section.find(line), std::string::npos) << line << " in " << section;
    EXPECT_EQ(m_report->GetColumnOrder().size(), 6u);
    EXPECT_EQ(m_nReportCommand, 1131u);
    EXPECT_EQ(m_nMode, 2) << "no view opened: the dialog stays";
}

// The window's first and last days are in it whatever the time of day: a due date on either day (the
// last one written with a time by another tool) is past due, as the window's dates say.
TEST_F(ReportDialog, PastDueWindowHoldsItsFirstAndLastDays)
{
    const char* const dueDates[] = {"#12/15/2025#", "#03/15/2026 18:30:00#"};
    const std::int64_t now = CTime(2026, 3, 15, 12, 0, 0).GetTime();
    CTime::SetClock([now] { return now; });
    Open();
    for (const char* due : dueDates) {
        SCOPED_TRACE(due);
        Execute("DELETE * FROM Fittest");
        Execute(CString("INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, DESCRIPT, TESTDATE, DUEDATE) VALUES ('EDGE', "
                        "'ED', '1', 'MASK', #01/10/2025#, ") + due + ")");
        Choose(PAST_DUE_REPORT);
        tav::testing::UiDriver driver;
        driver.OnDialog(40).Set(100, "3").Click(IDOK);
        driver.OnMessage("OpenDocumentFile failed.", IDOK);  // found: the report window would open
        Click(CReportDlg::IDC_VIEW);
        driver.CheckAllUsed();
    }
}

// The one-test statement doubles the quotes of every text and finds exactly that test.
TEST_F(ReportTest, SingleFitTestStatementIsEscaped)
{
    Execute("INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, DESCRIPT, TESTDATE, TESTTIME) VALUES ('O''NEIL', "
            "'D''ARCY', 'I''D', 'MASK ''A''', #03/01/2026#, '10''30')");
    m_report->SetSingleFitTestQuery("O'NEIL", "D'ARCY", "I'D", "03/01/2026", "MASK 'A'", "10'30");
    EXPECT_EQ(m_report->m_nReportIndex, FIT_TEST_REPORT);
    EXPECT_EQ(m_report->GetReportSQL(),
              "SELECT * FROM Fittest WHERE LASTNAME = 'O''NEIL' AND FIRSTNAME = 'D''ARCY' AND IDNUMBER = 'I''D' AND "
              "TESTDATE = #03/01/2026# AND DESCRIPT = 'MASK ''A''' AND TESTTIME = '10''30'");
    CRecordset set(GetDatabase());
    set.Open(CRecordset::snapshot, m_report->GetReportSQL());
    EXPECT_FALSE(set.IsEOF());
    set.Close();
    CloseDatabase();
}

namespace {
class SingleFitTest : public ReportTest {
protected:
    // Prints the one test of ADAMS, ANN, 7 as Fit Test Data asks for it: the OVERALLFF of every row its
    // statement finds.
    std::vector<std::string> Print(const char* storedDate, const char* description, const char* testTime,
                                   const char* storedResults = "")
    {
        tav::testing::UiDriver driver;
        driver.OnMessage("OpenDocumentFile failed.", IDOK);  // no report view in these tests
        m_report->PrintSingleFitTest("ADAMS", "ANN", "7", storedDate, description, testTime, storedResults);
        EXPECT_EQ(driver.Messages().size(), 1u) << storedDate;
        CRecordset set(GetDatabase());
        set.Open(CRecordset::snapshot, m_report->GetReportSQL());
        std::vector<std::string> found;
        for (; !set.IsEOF(); set.MoveNext()) {
            CString overall;
            set.GetFieldValue("OVERALLFF", overall);
            found.push_back(overall.str());
        }
        set.Close();
        CloseDatabase();
        std::sort(found.begin(), found.end());
        return found;
    }
    // Rows of ADAMS, ANN, 7 as another tool writes them: (TESTDATE, DESCRIPT, TESTTIME, OVERALLFF), each
    // a SQL value.
    void Store(const std::vector<std::string>& rows)
    {
        std::string sql = "INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, TESTDATE, DESCRIPT, TESTTIME, OVERALLFF) VALUES ";
        for (size_t i = 0; i < rows.size(); ++i) sql += std::string(i ? "," : "") + "('ADAMS', 'ANN', '7', " + rows[i] + ")";
        tav::test::Shell("sqlite3 " + tav::test::ShellWord(m_dbPath) + " " + tav::test::ShellWord(sql));
    }
};
}  // namespace

// A test is printed by its TESTDATE as stored, whatever its form, and the report finds exactly that
// test: beside the program's own test of a day, one whose date another tool wrote as a text that reads
// the same, tests stored in ISO forms, and a text that is no date. No question about the year comes up.
TEST_F(SingleFitTest, SingleFitTestIsFoundByItsDateAsStored)
{
    const char* const stored[] = {"2026-12-15 00:00:00", "12/15/2026", "2026-03-05", "2026-03-05T10:00:00",
                                  "2026-03-05T10:00", "2026-03-05 10:00:00", "2026-03-05T00:00:00", "3/3/2026"};
    std::vector<std::string> rows;
    for (size_t i = 0; i < std::size(stored); ++i)
        rows.push_back(std::string("'") + stored[i] + "', 'MASK', '09:00', '" + std::to_string(100 + i) + "'");
    Store(rows);
    for (size_t i = 0; i < std::size(stored); ++i) {
        EXPECT_EQ(Print(stored[i], "MASK", "09:00"), std::vector<std::string>{std::to_string(100 + i)}) << stored[i];
        EXPECT_EQ(m_report->GetReportSQL(),
                  std::string("SELECT * FROM Fittest WHERE LASTNAME = 'ADAMS' AND FIRSTNAME = 'ANN' AND IDNUMBER = '7' "
                              "AND TESTDATE = '") + stored[i] + "' AND DESCRIPT = 'MASK' AND TESTTIME = '09:00'");
    }
}

// Of two tests of one key, the further condition asks for one: on a result, or on the row's identity
// when they are alike.
TEST_F(SingleFitTest, TheStoredResultsTellTestsOfOneKeyApart)
{
    Store({"'2026-03-05', 'MASK', '09:00', '147'", "'2026-03-05', 'MASK', '09:00', '50'",
           "'2026-03-05', 'MASK', '09:00', '50'"});
    EXPECT_EQ(Print("2026-03-05", "MASK", "09:00", "OVERALLFF = '147'"), std::vector<std::string>{"147"});
    EXPECT_EQ(Print("2026-03-05", "MASK", "09:00"), (std::vector<std::string>{"147", "50", "50"}));
    const CString identity = CString(ROW_IDENTITY_COLUMN) + " = 3";
    EXPECT_EQ(Print("2026-03-05", "MASK", "09:00", identity.c_str()), std::vector<std::string>{"50"});
}

// A test without a test date, a description or a test time (stored as NULL, or as '' by another tool;
// Fit Test Data shows both alike) is printed: an empty text asks for either, and for nothing else.
TEST_F(SingleFitTest, AnEmptyPartOfTheOneTestFindsItsNullOrEmptyColumn)
{
    Store({"NULL, NULL, NULL, '1'", "'', '', '', '2'", "'2026-03-05', NULL, '09:00', '3'",
           "'2026-03-05', 'MASK', '09:00', '4'", "NULL, 'MASK', NULL, '5'", "'2026-03-05', '', '', '6'"});
    struct Case { const char* date; const char* description; const char* time; std::vector<std::string> found; };
    const Case cases[] = {
        {"", "", "", {"1", "2"}},
        {"2026-03-05", "", "09:00", {"3"}},
        {"", "MASK", "", {"5"}},
        {"2026-03-05", "MASK", "09:00", {"4"}},
        {"2026-03-05", "", "", {"6"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Print(c.date, c.description, c.time), c.found) << c.date << "|" << c.description << "|" << c.time;
    EXPECT_EQ(m_report->GetReportSQL(), "SELECT * FROM Fittest WHERE LASTNAME = 'ADAMS' AND FIRSTNAME = 'ANN' AND "
                                        "IDNUMBER = '7' AND TESTDATE = '2026-03-05' AND (DESCRIPT IS NULL OR "
                                        "DESCRIPT = '') AND (TESTTIME IS NULL OR TESTTIME = '')");
}

// The report INI shipped with the program: the seven built-in definitions run on the schema, the
// Respirator and Daily Checks reports show the efficiency and accessory columns by name, and the
// past-due report has its statement and columns before it is viewed.
TEST_F(ReportDialog, ShippedReportIniHoldsTheBuiltInDefinitions)
{
    UseShippedReportIni();
    AddPerson("SMITH", "ANN", "1", "ACME");
    Open();
    EXPECT_EQ(List(CReportDlg::IDC_REPORT_LIST)->GetCount(), 7);
    for (int line = 0; line < 7; ++line) {
        Choose(line);  // every statement runs without a message
        EXPECT_EQ(Enabled(CReportDlg::IDC_VIEW), line == PEOPLE_REPORT || line == PAST_DUE_REPORT) << line;
    }
    EXPECT_EQ(Texts(CReportDlg::IDC_DETAILS).back(), "Number of Records: 0");
    m_report->LoadReportDefinition("Respirator Report[1 Record/Line]", RESPIRATOR_REPORT);
    EXPECT_EQ(m_report->GetColumnOrder().back(), "CLASS");
    EXPECT_EQ(m_query->GetSelColumns().back(), "CLASS");
    m_report->LoadReportDefinition("Daily Checks Report[1 Record/Line]", DAILY_REPORT);
    EXPECT_EQ(m_report->GetColumnOrder().back(), "N95VANT");
    EXPECT_EQ(m_report->GetColumnTitles().back(), "N95-VANT");
    m_report->LoadReportDefinition("Past Due Report[1 Record/Line]", PAST_DUE_REPORT);
    EXPECT_EQ(m_report->GetColumnOrder().size(), 6u);
    EXPECT_EQ(m_report->GetReportSQL(), "SELECT DUEDATE, FIRSTNAME, LASTNAME, IDNUMBER, COMPANY, DESCRIPT FROM Fittest");
    EXPECT_NE(Section("FITTEST_CARD").find("COLUMN0=46\r\n"), std::string::npos);
}

namespace {
// One installed printer, as the print system lists it.
class OnePrinter : public tav::gdi::PrinterSystem {
public:
    std::vector<tav::gdi::PrinterInfo> Printers() override
    {
        tav::gdi::PrinterInfo office{"Office Laser", "ipp://laser", "CUPS", true, {DMPAPER_A4}, {}};
        office.defaults.dmDeviceName = "Office Laser";
        return {office};
    }
    std::unique_ptr<tav::gdi::DCBackend> CreateBackend(const tav::gdi::PrinterInfo&, const DEVMODE&) override
    {
        return std::make_unique<tav::gdi::RecordingBackend>(false);
    }
};

class ReportPrinters : public CPrinterSelectionHost {
public:
    ReportPrinters() { CPrinterSelectionHost::Set(this); }
    ~ReportPrinters() override { CPrinterSelectionHost::Set(nullptr); }
    TY_PRINTER_CONFIG* GetPrinterConfig(int nWhich) override { return nWhich == CARD_PRINTER ? &card : &report; }
    TY_PRINTER_CONFIG card, report;
};
}  // namespace

// With a printer installed Print is offered; Select Printer stores the chosen printer and orientation
// as the report printer.
TEST_F(ReportDialog, SelectPrinterStoresTheReportPrinter)
{
    CWinApp app("Tavolen");  // the holder of the current printer
    tav::gdi::SetPrinterSystem(std::make_unique<OnePrinter>());
    tav::gdi::InstallPrintHooks();
    ReportPrinters printers;
    AddPerson("SMITH", "ANN", "1", "ACME");
    WriteReportIni("[REPORT0]\r\nSQL=SELECT LASTNAME FROM People\r\n");
    m_report = std::make_unique<CReportDlg>();
    Open();
    EXPECT_TRUE(Enabled(CReportDlg::IDC_PRINT));
    {
        tav::testing::UiDriver driver;
        driver.OnDialog(1539).Select(1139, "Office Laser").Check(1057, 1).Click(IDOK);
        Click(CReportDlg::IDC_SELECT_PRINTER);
    }
    EXPECT_EQ(printers.report.strDevice, "Office Laser");
    EXPECT_EQ(printers.report.nOrientation, 2);
    char name[256] = {};
    GetPrivateProfileString("PrinterConfig", "PrinterName", "", name, sizeof name, GetIniPath());
    EXPECT_STREQ(name, "Office Laser");
    EXPECT_EQ(GetPrivateProfileInt("PrinterConfig", "Landscape", 0, GetIniPath()), 2u);
    m_report->DestroyWindow();
    m_report.reset();
    tav::gdi::SetPrinterSystem(nullptr);
}

// A report clicked with the mouse is the report the dialog acts on: its details show, and View, Modify
// and Print are enabled for a statement that finds records.
TEST_F(ReportDialog, AReportClickedWithTheMouseCanBeViewedModifiedAndPrinted)
{
    tav::gdi::SetPrinterSystem(std::make_unique<OnePrinter>());
    for (const char* last : {"ADAMS", "BAKER"}) AddPerson(last, "ANN", "1", "ACME");
    WriteReportIni("[ReportGenerator]\r\nNUM_REPORTS=7\r\nSELECT_INDEX=1\r\n[REPORT0]\r\nSQL=SELECT LASTNAME FROM People\r\n");
    m_report = std::make_unique<CReportDlg>();
    Open();
    m_report->ShowWindow(SW_SHOW);
    ASSERT_FALSE(Enabled(CReportDlg::IDC_VIEW)) << "the respirator report has no statement";
    ASSERT_EQ(tav::testing::ClickEntry(List(CReportDlg::IDC_REPORT_LIST)->m_hWnd, PEOPLE_REPORT), "");
    EXPECT_EQ(List(CReportDlg::IDC_REPORT_LIST)->GetCurSel(), PEOPLE_REPORT);
    EXPECT_TRUE(Enabled(CReportDlg::IDC_VIEW));
    EXPECT_TRUE(Enabled(CReportDlg::IDC_MODIFY));
    EXPECT_TRUE(Enabled(CReportDlg::IDC_PRINT));
    EXPECT_EQ(Texts(CReportDlg::IDC_DETAILS),
              (std::vector<CString>{("DataBase Path: " + m_dbPath).c_str(), "Number of Records: 2"}));
    m_report->DestroyWindow();
    m_report.reset();
    tav::gdi::SetPrinterSystem(nullptr);
}

// Exit without a report window makes [StartDbSel] FileName1 active again when another file was chosen;
// Select Database with the active file does nothing, with another file ends the dialog and switches.
TEST_F(ReportDialog, DatabaseChoiceAndTheWayBack)
{
    Open();
    {
        tav::testing::UiDriver driver;
        driver.OnFileDialog(m_dbPath.c_str());
        Click(CReportDlg::IDC_SELECT_DATABASE);
    }
    EXPECT_EQ(Activations(), 0);
    const std::string other = m_folder.File("Other.mdb");
    CreateSchemaFile(other);
    {
        tav::testing::UiDriver driver;
        driver.OnFileDialog(other.c_str());
        Click(CReportDlg::IDC_SELECT_DATABASE);
    }
    EXPECT_EQ(m_activePath, other.c_str());
    EXPECT_EQ(Activations(), 1);
    EXPECT_EQ(m_nMode, 2) << "the Exit steps are not run";
    m_report = std::make_unique<CReportDlg>();
    Open();
    Click(CReportDlg::IDC_EXIT);
    EXPECT_EQ(m_activePath, m_dbPath.c_str());
    EXPECT_EQ(Activations(), 2);
    EXPECT_EQ(m_nMode, 1);
}
