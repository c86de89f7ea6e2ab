// The built-in reports of CReportDlg: their default columns, the past-due window, the reset of column
// widths and the statements of the single fit-test report and the fit-test card.
#include <utility>

#include "core/AppHost.h"
#include "core/FitTestOptions.h"
#include "core/IniFunctions.h"
#include "core/NotAvailable.h"
#include "database/FitTestDataManager.h"
#include "database/ProtocolDataManager.h"
#include "database/SqlText.h"
#include "platform/base/Profile.h"
#include "platform/ui/DocTemplate.h"
#include "reports/FtCard.h"
#include "reports/PastDueMonthsDlg.h"
#include "reports/QueryManager.h"
#include "reports/ReportDlg.h"
#include "reports/ReportHost.h"

namespace {

using ColumnTitles = std::vector<std::pair<CString, CString>>;

// Pairs of table column and heading, in grid order. LOCATION has to stay last, because
// WithoutLocation drops whatever stands at the end.
const ColumnTitles kPersonTitles = {
    {"LASTNAME", "LAST NAME"}, {"FIRSTNAME", "FIRST NAME"}, {"IDNUMBER", "ID NUMBER"},
    {"COMPANY", "COMPANY"},    {"LOCATION", "LOCATION"},
};

// The first list is taken by value, so appending to it leaves kPersonTitles unchanged.
ColumnTitles Join(ColumnTitles first, const ColumnTitles& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Copies LASTNAME to COMPANY; the past-due report then puts the respirator where the location
// would stand.
ColumnTitles WithoutLocation() { return {kPersonTitles.begin(), kPersonTitles.end() - 1}; }

// The data-column widths of each report's grid; a spacer column of width 8 stands between two.
struct TY_WIDTH_RESET {
    int nReport;
    std::vector<int> dataWidths;
};

// The widths follow the order of the report's default columns. In entry 4, for example, 193
// belongs to DESCRIPT, the fifth column of SetPastDueDefaults.
const TY_WIDTH_RESET kWidthResets[] = {
    {0, {115, 120, 120, 160, 90}},
    {1, {280, 107, 112, 110, 88, 79}},
    {2, {185, 250, 170, 90}},
    {3, {90, 90, 90, 154, 90, 90}},
    {4, {76, 73, 66, 120, 193, 80}},
    {5, {90, 90, 90, 90, 90, 90, 90}},
    {6, {157, 154, 142, 149}},
    {7, {90, 90, 90, 90, 90, 90, 90}},
};
constexpr int kSpacerWidth = 8;
constexpr int kUserReportWidths = 7;

// Gives REPORT4 for index 4. CReportGrid builds the same name in WidthSection, so the two must
// change together.
CString SectionOf(int index)
{
    CString section;
    section.Format("REPORT%d", index);
    return section;
}

// The host must already hold its options when this is called, since the pointer is dereferenced at
// once.
CFitTestOptions& Options() { return *CReportHost::Get().GetFitTestOptions(); }

}  // namespace

// --- Default columns ------------------------------------------------------------------------------

void CReportDlg::SetDefaultColumns(const std::vector<std::pair<CString, CString>>& order,
                                   const std::vector<CString>& columns)
{
    // Entry i of m_astrColString is the heading of entry i of m_astrColOrder, so both lists are
    // emptied and filled together.
    m_astrColOrder.clear();
    m_astrColString.clear();
    for (const auto& [column, title] : order) {
        m_astrColOrder.push_back(column);
        m_astrColString.push_back(title);
    }
    // The query may select in another order than the grid shows: the people report shows LASTNAME
    // first but selects FIRSTNAME first. An empty list selects the grid columns in grid order.
    Query().m_astrSelColumns = columns.empty() ? m_astrColOrder : columns;
}

void CReportDlg::SetPeopleDefaults()
{
    SetDefaultColumns(kPersonTitles, {"FIRSTNAME", "LASTNAME", "IDNUMBER", "COMPANY", "LOCATION"});
}

// The efficiency flag is the column CLASS.
void CReportDlg::SetRespiratorDefaults()
{
    // The empty list at the end makes the query select these six columns in the order shown.
    SetDefaultColumns({{"MANUFACTUR", "MANUFACTURER"},
                       {"MODEL", "MODEL"},
                       {"MASKSTYLE", "STYLE"},
                       {"APPROVAL", "APPROVAL"},
                       {"FFPASSLEV", "PASS LEVEL"},
                       {"CLASS", "EFF. < 99%"}},
                      {});
}

void CReportDlg::SetNextDueDefaults()
{
    SetDefaultColumns(Join(kPersonTitles, {{"DUEDATE", "DUE DATE"}}),
                      {"DUEDATE", "FIRSTNAME", "LASTNAME", "IDNUMBER", "COMPANY", "LOCATION"});
}

void CReportDlg::SetPastDueDefaults()
{
    SetDefaultColumns(Join(WithoutLocation(), {{"DESCRIPT", "RESPIRATOR"}, {"DUEDATE", "DUE DATE"}}),
                      {"DUEDATE", "FIRSTNAME", "LASTNAME", "IDNUMBER", "COMPANY", "DESCRIPT"});
}

// All columns are read; the accessory flag is the column N95VANT.
void CReportDlg::SetDailyDefaults()
{
    SetDefaultColumns({{"SERIALNO", "SERIAL NUMBER"},
                       {"DATE", "DATE"},
                       {"PARTICLE", "PARTICLE"},
                       {"ZERO", "ZERO"},
                       {"MAXFF", "MAX FF"},
                       {"MINFF", "VALVE"},
                       {"N95VANT", "N95-VANT"}},
                      Query().GetColumnNames());
}

// --- Past due -------------------------------------------------------------------------------------

int CReportDlg::AskPastDueMonths()
{
    char protocol[256] = {};
    GetPrivateProfileString("FitTestProtocol", "PROTO_NAME", "", protocol, sizeof protocol,
                            CAppHost::Get().GetIniPath());
    CPastDueMonthsDlg months;
    // The retest period of the protocol named in the INI is offered as the starting value. Without
    // a protocol manager the dialog keeps its own.
    if (CProtocolDataManager* protocols = CReportHost::Get().GetProtocolManager()) {
        protocols->GetProtocolData(protocol);
        months.m_nMonths = protocols->GetRetestPeriod();
    }
    months.m_strPrompt = "Enter the number of months past due";
    // A cancelled dialog gives -1, on which PreparePastDueReport stops before it changes the
    // report index, table or columns.
    if (months.DoModal() != IDOK)
        return -1;
    return static_cast<int>(months.m_nMonths);
}

// Turns the entered months into a window that ends now and counts the past-due records in it. TRUE
// means the report is ready to be shown; FALSE covers both a cancel and an empty window.
BOOL CReportDlg::PreparePastDueReport()
{
    const int months = AskPastDueMonths();
    if (months == -1)
        return FALSE;
    const CTime now = CTime::GetCurrentTime();
    const int years = months / 12;
    const int remainder = months % 12;
    const int month = now.GetMonth();
    int startMonth = 0;
    int startYear = 0;
    // In March 2024, 14 months are 1 year and 2 months: 3 > 2, so the window starts in January
    // 2023. With 15 months the remainder is 3, and 3 - 3 would be month 0, so the comparison is
    // strict: the other branch gives 12 - (3 - 3) = 12 and goes back one more year, to December
    // 2022.
    if (month > remainder) {
        startMonth = month - remainder;
        startYear = now.GetYear() - years;
    } else {
        startMonth = 12 - (remainder - month);
        startYear = now.GetYear() - years - 1;
    }
    const CTime start(startYear, startMonth, now.GetDay(), now.GetHour(), now.GetMinute(), now.GetSecond());
    const CString startText = Options().FormatDate(start);
    const CString endText = Options().FormatDate(now);

    m_nReportIndex = PAST_DUE_REPORT;
    Query().SetSelTable("Fittest");
    SetPastDueDefaults();
    // Has to follow the choice of table and columns, because the statement it may build is made
    // from them.
    SeedPastDueDefinition();
    m_nNumRecords = CReportHost::Get().GetFitTestManager()->CountPastDueStatus(start, now);
    // The report index, table and columns are already those of the past-due report here and stay
    // so when nothing is found; only the window dates remain unwritten.
    if (m_nNumRecords < 1) {
        CString message;
        message.Format("No Person is Past Due between %s and %s", startText.c_str(), endText.c_str());
        AfxMessageBox(message);
        return FALSE;
    }
    const CString section = SectionOf(PAST_DUE_REPORT);
    WritePrivateProfileString(section, "StartDate", startText, GetReportIniPath());
    WritePrivateProfileString(section, "EndDate", endText, GetReportIniPath());
    Details()->ResetContent();
    ShowReportDetails();
    return TRUE;
}

// The program never stores a past-due definition of its own: without one in the report INI, the
// defaults are stored, so that the report has columns and a statement.
void CReportDlg::SeedPastDueDefinition()
{
    // Only the first character is looked at, so a statement cut off by the small buffer still
    // counts as present.
    char sql[16] = {};
    GetPrivateProfileString(SectionOf(PAST_DUE_REPORT), "SQL", "", sql, sizeof sql, GetReportIniPath());
    if (sql[0] != '\0')
        return;
    CQueryManager& query = Query();
    // The same query object serves the other reports too, so filters, union and sorting left by an
    // earlier one are cleared before BuildSQL.
    for (int i = 0; i < 2; ++i)
        query.m_astrFilterColumn[i] = query.m_astrCondition[i] = query.m_astrValue[i] = "";
    query.m_nUnion = 0;
    query.m_astrSortColumns.clear();
    m_bSelAllCols = FALSE;
    m_nNumFilters = 0;
    m_strSQL = query.BuildSQL(FALSE);
    SaveReportDefinition(m_astrReportNames[PAST_DUE_REPORT], PAST_DUE_REPORT);
}

// --- Column widths --------------------------------------------------------------------------------

void CReportDlg::OnResetColumnWidths()
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    // User reports share one set of widths, but each gets them written to the section of its own
    // index.
    const int report = index < NUM_BUILT_IN_REPORTS ? index : kUserReportWidths;
    for (const TY_WIDTH_RESET& reset : kWidthResets) {
        if (reset.nReport != report)
            continue;
        // Between n data columns stand n - 1 spacers. The four widths of entry 2 give 7 columns:
        // 185, 8, 250, 8, 170, 8, 90. Stored widths of columns beyond these are not touched.
        const int columns = static_cast<int>(reset.dataWidths.size()) * 2 - 1;
        for (int column = 0; column < columns; ++column) {
            CString key;
            // The space at the end is part of the key: CReportGrid reads and writes the widths
            // under the same text, built by WidthKey.
            key.Format("COLWDTH%d ", column);
            WriteProfileInt(SectionOf(index), key, column % 2 == 0 ? reset.dataWidths[column / 2] : kSpacerWidth,
                            GetReportIniPath());
        }
    }
}

// --- Single fit test and card ---------------------------------------------------------------------

void CReportDlg::SetSingleFitTestQuery(CString lastName, CString firstName, CString idNumber, const CString& testDate,
                                       CString description, CString testTime)
{
    // The date goes in as read back, so nothing but a date stands between the "#".
    SetSingleFitTestWhere(lastName, firstName, idNumber,
                          "TESTDATE = #" + FormatDateMDY(Options().ParseDateMDY(testDate)) + "#", description, testTime);
}

void CReportDlg::SetSingleFitTestWhere(const CString& lastName, const CString& firstName, const CString& idNumber,
                                       const CString& dateCondition, const CString& description,
                                       const CString& testTime)
{
    // The date condition goes in as it is, so it must be a complete comparison. One caller passes
    // a date between "#", the other a text comparison with the stored date; the other values are
    // turned into conditions by SqlTextEquals.
    SetSingleFitTestSql("SELECT * FROM Fittest WHERE " + SqlTextEquals("LASTNAME", lastName) + " AND " +
                        SqlTextEquals("FIRSTNAME", firstName) + " AND " + SqlTextEquals("IDNUMBER", idNumber) + " AND " +
                        dateCondition + " AND " + SqlTextEquals("DESCRIPT", description) + " AND " +
                        SqlTextEquals("TESTTIME", testTime));
}

void CReportDlg::SetSingleFitTestSql(const CString& sql)
{
    m_nReportIndex = FIT_TEST_REPORT;
    Query().Initialize();
    LoadReportDefinition(m_astrReportNames[FIT_TEST_REPORT], FIT_TEST_REPORT);
    // Assigned last, so that this statement stands whatever the loaded definition brought with it.
    m_strSQL = sql;
}

void CReportDlg::PrintSingleFitTest(const CString& lastName, const CString& firstName, const CString& idNumber,
                                    const CString& storedTestDate, const CString& description, const CString& testTime,
                                    const CString& storedResults)
{
    SetSingleFitTestWhere(lastName, firstName, idNumber, SqlTextEquals("TESTDATE", storedTestDate), description,
                          testTime);
    // The extra condition comes without a leading AND and must follow the call above, which
    // replaces m_strSQL. AND binds tighter than OR, so a condition containing OR needs its own
    // parentheses.
    if (!storedResults.IsEmpty())
        m_strSQL += " AND " + storedResults;
    PrintThroughView();
}

void CReportDlg::PrintFitTestCard()
{
    // The grid picks its layout from this index during setup, so it is set before the view opens.
    m_nReportIndex = FIT_TEST_CARD;
    m_bReportLoaded = TRUE;
    const TY_FTCARD* card = CReportHost::Get().GetCard();
    // Without a card the normal path is taken and the view is printed and closed.
    if (card && card->bViewOnly) {
        OpenReportView();  // left open for layout work
        return;
    }
    PrintThroughView();
}

void CReportDlg::PrintThroughView()
{
    OpenReportView();
    m_bViewOpened = TRUE;
    PrintAndCloseViews();
}

void CReportDlg::PrintAndCloseViews()
{
    // SendMessage returns only when the print command has been handled. A posted message would let
    // the documents below close before they were printed.
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    CWinApp* app = AfxGetApp();
    // Closes every document of the first template, including report windows that were open before
    // this print.
    if (app && !app->GetDocTemplates().empty())
        app->GetDocTemplates().front()->CloseAllDocuments(FALSE);
}
