/*
 * Runs the report picker: a list of built-in and user-defined reports, whose definitions are kept
 * in numbered sections of the report INI, and the buttons that act on the chosen one. A definition
 * is spread over this dialog's members and the shared query manager, so loading overwrites both
 * and saving writes out what both hold at that moment. Modify loads, runs the editing steps,
 * builds the statement, counts its records and saves. One report index ties it together: the
 * position in the name and table lists, the section number and the data of the list line.
 */
#include "reports/ReportDlg.h"

#include <algorithm>

#include "core/AppHost.h"
#include "core/Constants.h"
#include "core/FitTestOptions.h"
#include "core/FrameHost.h"
#include "core/IniFile.h"
#include "core/IniFunctions.h"
#include "database/DatabaseHost.h"
#include "platform/base/Profile.h"
#include "platform/ui/DocTemplate.h"
#include "reports/PrinterSelection.h"
#include "reports/PrinterSelectionHost.h"
#include "reports/QueryManager.h"
#include "reports/ReportDirectPrint.h"
#include "reports/ReportGrid.h"
#include "reports/ReportHost.h"
#include "reports/ReportColumnOrderDlg.h"
#include "reports/ReportTitleDlg.h"
#include "reports/SelectCriteriaDlg.h"
#include "reports/SelectLanguageDlg.h"

namespace {

// A built-in report: its name and table, and what Modify does before the criteria step: all columns
// or the listed ones, and the default columns when the loaded definition has other than nColumns
// (always when 0); without defaults the column order and titles are emptied.
struct BuiltInReport {
    const char* name;
    const char* table;
    BOOL bAllColumns;
    size_t nColumns;
    void (CReportDlg::*setDefaults)();
};

// The position of an entry is its EReportIndex, so the order must follow that enum:
// PAST_DUE_REPORT is 4 and picks the fifth entry. OnModifyReport indexes the table with
// m_nReportIndex.
const BuiltInReport kBuiltInReports[NUM_BUILT_IN_REPORTS] = {
    {"People Report [1 Record/Line]", "People", FALSE, 5, &CReportDlg::SetPeopleDefaults},
    {"Respirator Report[1 Record/Line]", "Respirat", FALSE, 6, &CReportDlg::SetRespiratorDefaults},
    {"Protocol Report[1 Record/Page]", "Protocol", TRUE, 0, nullptr},
    {"Next Due Report[1 Record/Line]", "Fittest", FALSE, 6, &CReportDlg::SetNextDueDefaults},
    {"Past Due Report[1 Record/Line]", "Fittest", FALSE, 6, &CReportDlg::SetPastDueDefaults},
    {"Daily Checks Report[1 Record/Line]", "Daily", TRUE, 0, &CReportDlg::SetDailyDefaults},
    {"Fit Test Report[1 Record/Page]", "Fittest", TRUE, 0, nullptr},
};

const char kGeneratorSection[] = "ReportGenerator";
const char kUserDefinedTitle[] = "User Defined Report";
// A statement may run longer than the 255 characters of the other texts.
constexpr DWORD kSqlBufferSize = 8192;
// Counts read from the file are held to these; the column-order step offers at most 99 entries.
constexpr int kMaxCount = 99;
// Bounds NUM_REPORTS, so a damaged entry cannot size the name and table lists beyond 999.
constexpr int kMaxReports = 999;

// Initialising this constant registers the dialog template under IDD as a side effect. Its value
// is not needed; the constructor mentions it only to use it.
const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CReportDlg::IDD,
    "Report",
    330,
    214,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC, "Reports", {10, 6, 200, 10}},
        {DlgCtl::ListBox, CReportDlg::IDC_REPORT_LIST, "", {10, 18, 200, 128},
         LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Details", {10, 150, 200, 10}},
        {DlgCtl::ListBox, CReportDlg::IDC_DETAILS, "", {10, 162, 310, 42}, WS_VSCROLL | WS_BORDER},
        {DlgCtl::PushButton, CReportDlg::IDC_SELECT_DATABASE, "&Select Database", {218, 18, 102, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, CReportDlg::IDC_MODIFY, "&Modify Report", {218, 34, 102, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, CReportDlg::IDC_VIEW, "&View Report", {218, 50, 102, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, CReportDlg::IDC_PRINT, "&Print Report", {218, 66, 102, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, CReportDlg::IDC_SELECT_PRINTER, "S&elect Printer", {218, 82, 102, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, CReportDlg::IDC_CREATE, "&Create New Report", {218, 98, 102, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, CReportDlg::IDC_DELETE, "&Delete Report", {218, 114, 102, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, CReportDlg::IDC_RESET_WIDTHS, "&Reset Report Column Widths", {218, 130, 102, 14},
         WS_TABSTOP},
        {DlgCtl::DefPushButton, CReportDlg::IDC_EXIT, "&Exit", {268, 146, 52, 14}, WS_TABSTOP},
    },
});

// Index 7 gives "REPORT7", the first user-defined report; the built-in ones take 0 to 6.
CString Section(int index)
{
    CString section;
    section.Format("REPORT%d", index);
    return section;
}

// An indexed key: the name, the index and one blank.
CString Key(const char* name, int i)
{
    CString key;
    key.Format("%s%d ", name, i);
    return key;
}

CString ReadReportText(const CString& section, const CString& key, const CString& fallback, DWORD size = 256)
{
    return GetProfileText(section, key, fallback, size, CReportDlg::GetReportIniPath());
}

int ReadInt(const CString& section, const CString& key, int fallback)
{
    return GetPrivateProfileInt(section, key, fallback, CReportDlg::GetReportIniPath());
}

// A stored -3 reads as 0 and 250 as 99, so the loops that use the result stay within bounds.
int ReadCount(const CString& section, const CString& key)
{
    return std::clamp(ReadInt(section, key, 0), 0, kMaxCount);
}

void WriteText(const CString& section, const CString& key, const CString& value)
{
    WriteProfileText(section, key, value, CReportDlg::GetReportIniPath());
}

void WriteInt(const CString& section, const CString& key, int value)
{
    WriteProfileInt(section, key, value, CReportDlg::GetReportIniPath());
}

// Callers may ask past the end: with three columns, index 5 or -1 gives an empty text instead of
// reading outside the vector.
CString ColumnAt(const std::vector<CString>& columns, int i)
{
    return i >= 0 && i < static_cast<int>(columns.size()) ? columns[static_cast<size_t>(i)] : CString();
}

// COUNT keys of a list: name0, name1, ... read with the table's columns as defaults.
std::vector<CString> ReadList(const CString& section, const char* name, int count,
                              const std::vector<CString>& defaults)
{
    // With a count of 3 and the second key missing, the second entry becomes the table's second
    // column. The result has exactly count entries, some of them empty when the table has fewer
    // columns.
    std::vector<CString> list;
    for (int i = 0; i < count; ++i)
        list.push_back(ReadReportText(section, Key(name, i), ColumnAt(defaults, i)));
    return list;
}

// Keys of an earlier, longer list stay in the section. The length goes into a separate count key
// that the caller writes, and loading reads only that many.
void WriteList(const CString& section, const char* name, const std::vector<CString>& list)
{
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
        WriteText(section, Key(name, i), list[i]);
}

}  // namespace

// OnOK and OnCancel are empty in the class, so Escape does not close the dialog; leaving it goes
// through handlers such as OnExit, which store the state first.
BEGIN_MESSAGE_MAP(CReportDlg, CDialog)
    ON_BN_CLICKED(CReportDlg::IDC_SELECT_DATABASE, OnSelectDatabase)
    ON_BN_CLICKED(CReportDlg::IDC_MODIFY, OnModifyReport)
    ON_BN_CLICKED(CReportDlg::IDC_VIEW, OnViewReport)
    ON_BN_CLICKED(CReportDlg::IDC_PRINT, OnPrintReport)
    ON_BN_CLICKED(CReportDlg::IDC_SELECT_PRINTER, OnSelectPrinter)
    ON_BN_CLICKED(CReportDlg::IDC_CREATE, OnCreateNewReport)
    ON_BN_CLICKED(CReportDlg::IDC_DELETE, OnDeleteReport)
    ON_BN_CLICKED(CReportDlg::IDC_RESET_WIDTHS, OnResetColumnWidths)
    ON_BN_CLICKED(CReportDlg::IDC_EXIT, OnExit)
    ON_LBN_SELCHANGE(CReportDlg::IDC_REPORT_LIST, OnSelchangeReportList)
END_MESSAGE_MAP()

CReportDlg::CReportDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    (void)g_registered;
    // These defaults must be in place before OnInitDialog, which uses them as the fallback for a
    // section that lacks the name or table key.
    for (const BuiltInReport& report : kBuiltInReports) {
        m_astrReportNames.push_back(report.name);
        m_astrReportTables.push_back(report.table);
    }
    // Labels hold these defaults until LoadLanguageLabels replaces them, so a caller that asks
    // earlier still gets a text.
    for (int i = 0; i < NUM_LANGUAGE_LABELS; ++i)
        m_strLabels[i] = LANGUAGE_LABELS[i].szReportDefault;
    // The printers are counted here, at construction; with none, OnSelchangeReportList keeps Print
    // disabled.
    CPrinterSelection printers;
    m_bNoPrinter = printers.m_nPrinterCount == 0;
}

CReportDlg::~CReportDlg() = default;

CString CReportDlg::GetReportIniPath() { return CAppHost::Get().GetStartDir() + REPORT_INI_FILE_NAME; }

CQueryManager& CReportDlg::Query() { return *CReportHost::Get().GetQueryManager(); }

void CReportDlg::EnableButton(UINT nID, BOOL bEnable) { GetDlgItem(static_cast<int>(nID))->EnableWindow(bEnable); }

// --- Opening and the report list --------------------------------------------------------------------

BOOL CReportDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    EnableButton(IDC_DELETE, FALSE);
    EnableButton(IDC_VIEW, FALSE);
    EnableButton(IDC_PRINT, FALSE);
    m_pCountGrid = std::make_unique<CReportGrid>();
    CString caption;
    caption.Format("Report Database: %s", CDatabaseHost::Get().GetActiveDbPath().c_str());
    SetWindowText(caption);

    // Without a stored NUM_REPORTS the count is the seven built-in reports. A stored 9 grows both
    // lists by two empty entries, which the loop then fills from REPORT7 and REPORT8.
    const int count = std::clamp(ReadInt(kGeneratorSection, "NUM_REPORTS", NUM_BUILT_IN_REPORTS), 0, kMaxReports);
    m_astrReportNames.resize(static_cast<size_t>(count));
    m_astrReportTables.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        m_astrReportNames[i] = ReadReportText(Section(i), "REPORT_NAME", m_astrReportNames[i]);
        m_astrReportTables[i] = ReadReportText(Section(i), "DB_TABLE", m_astrReportTables[i]);
    }
    FillReportList();

    const int selectIndex = ReadInt(kGeneratorSection, "SELECT_INDEX", 0);
    m_bViewOpened = FALSE;
    // SELECT_INDEX is a report index, not a line number. If that report has no line, an index at
    // or past the count selects the last line and a smaller one the first: with nine reports, 12
    // gives the last line.
    int line = LineOf(selectIndex);
    if (line == LB_ERR)
        line = selectIndex >= count ? ReportList()->GetCount() - 1 : 0;
    ReportList()->SetCurSel(line);
    // Setting the selection from code sends no LBN_SELCHANGE, so the handler has to be called
    // directly, here and in SelectReport.
    OnSelchangeReportList();
    Query().Initialize();
    return TRUE;
}

void CReportDlg::FillReportList()
{
    CListBox* list = ReportList();
    list->ResetContent();
    for (int i = 0; i < static_cast<int>(m_astrReportNames.size()); ++i) {
        if (m_astrReportNames[i].IsEmpty())
            continue;
        const int line = list->AddString(m_astrReportNames[i]);
        list->SetItemData(line, static_cast<DWORD_PTR>(i));
    }
}

int CReportDlg::LineOf(int index) const
{
    const CListBox* list = ReportList();
    for (int line = 0; line < list->GetCount(); ++line)
        if (static_cast<int>(list->GetItemData(line)) == index)
            return line;
    return LB_ERR;
}

int CReportDlg::SelectedIndex() const
{
    const int line = ReportList()->GetCurSel();
    return line == LB_ERR ? -1 : static_cast<int>(ReportList()->GetItemData(line));
}

void CReportDlg::SelectReport(int index)
{
    // For a report without a line LineOf gives LB_ERR, which is -1 and clears the selection; the
    // handler then sees report -1 and disables the buttons that need a report.
    ReportList()->SetCurSel(LineOf(index));
    OnSelchangeReportList();
}

void CReportDlg::OnSelchangeReportList()
{
    m_nReportIndex = SelectedIndex();
    Details()->ResetContent();
    // The index is tested first because ShowReportDetails builds a section name from it and must
    // not run for -1.
    const BOOL bRecords = m_nReportIndex >= 0 && ShowReportDetails();
    EnableButton(IDC_VIEW, bRecords);
    EnableButton(IDC_PRINT, bRecords && !m_bNoPrinter);
    EnableButton(IDC_DELETE, m_nReportIndex >= NUM_BUILT_IN_REPORTS);
    // The past-due report can be viewed and printed even with no stored statement or no records
    // found, because OnViewReport runs PreparePastDueReport first.
    if (m_nReportIndex == PAST_DUE_REPORT) {
        EnableButton(IDC_MODIFY, FALSE);
        EnableButton(IDC_VIEW, TRUE);
        EnableButton(IDC_PRINT, !m_bNoPrinter);
    } else {
        EnableButton(IDC_MODIFY, m_nReportIndex >= 0);
    }
}

BOOL CReportDlg::ShowReportDetails()
{
    // Reset before the early return below, or a report without a statement would keep the count of
    // the one selected before.
    m_nNumRecords = 0;
    m_strActiveDbPath = CDatabaseHost::Get().GetActiveDbPath();
    m_strSQL = ReadReportText(Section(m_nReportIndex), "SQL", "", kSqlBufferSize);
    if (m_strSQL.IsEmpty())
        return FALSE;
    // Counted afresh with the stored statement; the NUM_RECORDS key of the section is not used for
    // the details.
    m_nNumRecords = CountRecords(m_strSQL);
    m_strDetails.Format("DataBase Path: %s", m_strActiveDbPath.c_str());
    Details()->AddString(m_strDetails);
    if (m_nReportIndex != PAST_DUE_REPORT) {
        CString count;
        count.Format("Number of Records: %ld", m_nNumRecords);
        Details()->AddString(count);
    }
    return m_nNumRecords != 0;
}

long CReportDlg::CountRecords(const CString& sql)
{
    // A View whose window did not open leaves the dialog open without its grid.
    if (!m_pCountGrid)
        m_pCountGrid = std::make_unique<CReportGrid>();
    return m_pCountGrid->GetNumRecords(sql);
}

// --- Definitions ----------------------------------------------------------------------------------

void CReportDlg::LoadReportDefinition(const CString& name, int index)
{
    const CString section = Section(index);
    CQueryManager& query = Query();
    // The index names the list entry the definition belongs to; one that names none is its own.
    m_nReportIndex = ReadInt(section, "REPORT_INDEX", index);
    if (m_nReportIndex < 0 || m_nReportIndex >= static_cast<int>(m_astrReportNames.size()))
        m_nReportIndex = index;
    ReadReportText(section, "DB_PATH", "");
    m_strActiveDbPath = CDatabaseHost::Get().GetActiveDbPath();
    // The table must be set before its column names are asked for, since those names are the
    // fallbacks for the column, sort and order lists below.
    query.SetSelTable(ReadReportText(section, "DB_TABLE", ColumnAt(m_astrReportTables, index)));
    const std::vector<CString> columns = query.GetColumnNames();

    m_bSelAllCols = ReadInt(section, "SEL_ALL_COLS", 0);
    if (!m_bSelAllCols) {
        m_nNumColumns = ReadCount(section, "NUM_COLUMNS");
        query.m_astrSelColumns = ReadList(section, "COLUMN", m_nNumColumns, columns);
    }

    // There are two filter slots, so a stored count of 5 is cut to 2.
    m_nNumFilters = std::min(ReadCount(section, "NUM_FILTERS"), 2);
    // Both slots are emptied first because the query manager is shared and would otherwise keep
    // the filters of the report loaded before.
    for (int i = 0; i < 2; ++i)
        query.m_astrFilterColumn[i] = query.m_astrCondition[i] = query.m_astrValue[i] = "";
    query.m_nUnion = 0;
    if (m_nNumFilters != 0) {
        for (int i = 0; i < m_nNumFilters; ++i) {
            query.m_astrFilterColumn[i] = ReadReportText(section, Key("FILTER_COL", i), "");
            query.m_astrCondition[i] = ReadReportText(section, Key("CONDITION", i), "");
            query.m_astrValue[i] = ReadReportText(section, Key("VALUE", i), "");
        }
        // A stored number other than 1 or 2 counts as 0, the value a report without filters has.
        const int unionValue = ReadInt(section, "UNION", 0);
        query.m_nUnion = unionValue == 1 || unionValue == 2 ? unionValue : 0;
    }

    m_nNumSorts = ReadCount(section, "NUM_SORTS");
    query.m_astrSortColumns = ReadList(section, "SORTCOL", m_nNumSorts, columns);

    const int orderSize = ReadCount(section, "COL_ORD_SIZE");
    m_astrColOrder.clear();
    m_astrColString.clear();
    for (int i = 0; i < orderSize; ++i) {
        m_astrColOrder.push_back(ReadReportText(section, Key("COL_ORDER", i), ColumnAt(columns, i)));
        // A column without a stored title takes its column name as the title.
        m_astrColString.push_back(ReadReportText(section, Key("COL_STRING", i), m_astrColOrder.back()));
    }

    m_strSQL = ReadReportText(section, "SQL", "", kSqlBufferSize);
    query.KeepCriterionDates(m_strSQL);
    m_nNumRecords = ReadInt(section, "NUM_RECORDS", 0);
    m_bReportLoaded = TRUE;
    (void)name;
    // GetReportTitle takes this report's title from the labels, so they have to be current once it
    // is loaded.
    if (index == FIT_TEST_REPORT)
        LoadLanguageLabels();
}

void CReportDlg::SaveReportDefinition(const CString& name, int index)
{
    // Writes whatever the dialog and the query manager hold now under the given name and index, so
    // the right definition must have been loaded or edited just before. OnDeleteReport relies on
    // this to move a report to another section.
    const CString section = Section(index);
    const CQueryManager& query = Query();
    WriteText(section, "REPORT_NAME", name);
    WriteInt(section, "REPORT_INDEX", index);
    WriteText(section, "DB_PATH", CDatabaseHost::Get().GetActiveDbPath());
    WriteText(section, "DB_TABLE", query.GetSelTable());
    WriteInt(section, "SEL_ALL_COLS", m_bSelAllCols ? 1 : 0);
    if (!m_bSelAllCols) {
        // The list lengths are taken from the vectors themselves, because m_nNumColumns and
        // m_nNumSorts are set by LoadReportDefinition and do not follow the edits made in
        // OnModifyReport.
        WriteInt(section, "NUM_COLUMNS", static_cast<int>(query.m_astrSelColumns.size()));
        WriteList(section, "COLUMN", query.m_astrSelColumns);
    }
    // This is also the loop bound into the two filter slots, so it must not exceed 2;
    // OnModifyReport recounts it before saving.
    WriteInt(section, "NUM_FILTERS", m_nNumFilters);
    for (int i = 0; i < m_nNumFilters; ++i) {
        WriteText(section, Key("FILTER_COL", i), query.m_astrFilterColumn[i]);
        WriteText(section, Key("CONDITION", i), query.m_astrCondition[i]);
        WriteInt(section, "UNION", query.m_nUnion);
        WriteText(section, Key("VALUE", i), query.m_astrValue[i]);
    }
    WriteInt(section, "NUM_SORTS", static_cast<int>(query.m_astrSortColumns.size()));
    WriteList(section, "SORTCOL", query.m_astrSortColumns);
    WriteInt(section, "COL_ORD_SIZE", static_cast<int>(m_astrColOrder.size()));
    WriteList(section, "COL_ORDER", m_astrColOrder);
    WriteList(section, "COL_STRING", m_astrColString);
    WriteText(section, "SQL", m_strSQL);
    WriteInt(section, "NUM_RECORDS", static_cast<int>(m_nNumRecords));
}

std::vector<int> CReportDlg::ReadColumnWidths(const CString& section) const
{
    // Stored widths 80, 100, 0, 90 give just 80 and 100. A missing key reads as 0 too, which is
    // what ends the loop.
    std::vector<int> widths;
    for (int n = 0;; ++n) {
        CString key;
        key.Format("COLWDTH%d", n);
        const int width = ReadInt(section, key, 0);
        if (width == 0)
            break;
        widths.push_back(width);
    }
    return widths;
}

void CReportDlg::WriteColumnWidths(const CString& section, const std::vector<int>& widths) const
{
    // Widths stored beyond the list are not removed: writing two over a section with four leaves
    // COLWDTH2 and COLWDTH3, and ReadColumnWidths would still return four. OnDeleteReport deletes
    // the target section before it writes there.
    for (int n = 0; n < static_cast<int>(widths.size()); ++n) {
        CString key;
        key.Format("COLWDTH%d", n);
        WriteInt(section, key, widths[n]);
    }
}

std::vector<CString> CReportDlg::GetColumnTitles() const
{
    // AskColumnOrder empties the titles of a user-defined report, so its column names serve as the
    // headings.
    return m_nReportIndex >= NUM_BUILT_IN_REPORTS ? m_astrColOrder : m_astrColString;
}

CString CReportDlg::GetReportTitle() const
{
    if (m_nReportIndex == FIT_TEST_REPORT)
        return GetReportTitleLabel();
    // An index with no entry in the name list, such as FIT_TEST_CARD (99) in a list of ten, gives
    // an empty title.
    return ColumnAt(m_astrReportNames, m_nReportIndex);
}

void CReportDlg::LoadLanguageLabels()
{
    const CString file = CReportHost::Get().GetLanguageFileName();
    for (int i = 0; i < NUM_LANGUAGE_LABELS; ++i) {
        // A text is held to 255 characters and the terminator; a key missing from the language
        // file leaves the default of that label.
        char text[256] = {};
        GetPrivateProfileString(LANGUAGE_SECTION, LANGUAGE_LABELS[i].szKey, LANGUAGE_LABELS[i].szReportDefault, text,
                                sizeof text, file);
        m_strLabels[i] = text;
    }
}

// --- Modify and Create ----------------------------------------------------------------------------

void CReportDlg::OnModifyReport()
{
    // Shared by the Modify button and OnCreateNewReport. A cancelled step is reported through the
    // query manager's m_bCancelled, which OnCreateNewReport checks after this call to decide
    // whether to take the new entry back.
    const int selected = SelectedIndex();
    if (selected < 0)
        return;
    CString name = m_astrReportNames[selected];
    m_nReportIndex = selected;
    // A new report has no section to load; OnCreateNewReport has emptied its sort and column lists
    // instead.
    if (!m_bCreateNew)
        LoadReportDefinition(name, selected);

    CQueryManager& query = Query();
    if (m_nReportIndex == PAST_DUE_REPORT)
        return;  // its Modify is disabled
    if (m_nReportIndex < NUM_BUILT_IN_REPORTS) {
        ModifyBuiltInReport(kBuiltInReports[m_nReportIndex]);
    } else {
        m_bSelAllCols = FALSE;
        if (m_bCreateNew) {
            query.m_astrSelColumns.clear();
        } else {
            CReportTitleDlg title;
            title.m_strTitle = name;
            // Backing out here leaves the INI untouched, as nothing is written before
            // SaveReportDefinition below.
            if (title.DoModal() != IDOK)
                return;
            name = title.m_strTitle;
            m_astrReportNames[selected] = name;
            // The new name has to show in the list, and refilling it drops the selection, which is
            // then set again by report index.
            FillReportList();
            ReportList()->SetCurSel(LineOf(selected));
        }
        query.SelectTable();
        if (!query.m_bCancelled)
            m_astrReportTables[selected] = query.GetSelTable();
    }

    if (!query.m_bCancelled) {
        m_strSQL = query.BuildSQL(m_bSelAllCols);
        // Built-in reports take their column order from their defaults, so only user-defined ones
        // ask for it.
        if (m_nReportIndex >= NUM_BUILT_IN_REPORTS)
            AskColumnOrder();
        m_nNumRecords = CountRecords(m_strSQL);
        // Recounted from the slots, since the criteria may have changed after loading: a first
        // filter alone gives 1, and only that slot is saved.
        m_nNumFilters = static_cast<int>(!query.m_astrFilterColumn[0].IsEmpty()) +
                        static_cast<int>(!query.m_astrFilterColumn[1].IsEmpty());
        SaveReportDefinition(name, m_nReportIndex);
    }
    // Runs after a cancelled edit too: selecting the line reads the statement back from the INI,
    // so the details and buttons match what is stored.
    SelectReport(selected);
}

// BuiltInReport is in this file's unnamed namespace, where the header cannot name it, so the type
// comes in as a template parameter.
template <class TBuiltIn>
void CReportDlg::ModifyBuiltInReport(const TBuiltIn& report)
{
    CQueryManager& query = Query();
    query.SetSelTable(report.table);
    m_bSelAllCols = report.bAllColumns;
    // A loaded definition with the expected number of columns keeps its stored order: for People,
    // five selected columns leave it alone and four bring back the defaults. The daily report
    // expects 0 and gets its defaults each time.
    if (!report.setDefaults) {
        m_astrColOrder.clear();
        m_astrColString.clear();
    } else if (report.nColumns == 0 || query.m_astrSelColumns.size() != report.nColumns) {
        (this->*report.setDefaults)();
    }
    EditBuiltInCriteria();
}

void CReportDlg::EditBuiltInCriteria()
{
    CSelectCriteriaDlg criteria;
    criteria.DoModal();
    if (m_nReportIndex != FIT_TEST_REPORT || Query().m_bCancelled)
        return;
    // The fit-test report has one more step, the language. Leaving it without OK marks the whole
    // edit as cancelled, so OnModifyReport neither builds the statement nor saves.
    CSelectLanguageDlg language;
    if (language.DoModal() == IDOK)
        LoadLanguageLabels();
    else
        Query().m_bCancelled = TRUE;
}

void CReportDlg::AskColumnOrder()
{
    CReportColumnOrderDlg order;
    // The result needs no check because this dialog ends only by OK.
    order.DoModal();
    m_astrColOrder = order.m_astrColumns;
    m_astrColString.clear();
}

void CReportDlg::OnCreateNewReport()
{
    // While this is set, OnModifyReport skips loading and the title step. It must be cleared on
    // the way out, or the next Modify would treat an existing report as new.
    m_bCreateNew = TRUE;
    CReportTitleDlg title;
    title.m_strTitle = kUserDefinedTitle;
    if (title.DoModal() == IDOK) {
        // The new report takes the next index: after seven built-in and two user-defined reports
        // that is 9, to be saved as REPORT9.
        const int index = static_cast<int>(m_astrReportNames.size());
        m_astrReportNames.push_back(title.m_strTitle);
        // A provisional table; OnModifyReport replaces it once the table has been chosen.
        m_astrReportTables.push_back("People");
        FillReportList();
        ReportList()->SetCurSel(LineOf(index));
        // The query manager still holds the lists of the report loaded before, which must not
        // carry over.
        Query().m_astrSortColumns.clear();
        Query().m_astrSelColumns.clear();
        OnModifyReport();
        // The entry was added at the end and a cancelled edit saves no definition, so removing the
        // last name and table undoes the creation.
        if (Query().m_bCancelled) {
            m_astrReportNames.pop_back();
            m_astrReportTables.pop_back();
            FillReportList();
            ReportList()->SetCurSel(ReportList()->GetCount() - 1);
            OnSelchangeReportList();
        }
    }
    m_bCreateNew = FALSE;
}

// --- Delete, View, Print, Exit --------------------------------------------------------------------

void CReportDlg::OnDeleteReport()
{
    CIniFile ini(GetReportIniPath());
    const int d = SelectedIndex();
    if (d < 0) {
        AfxMessageBox("Select a report to delete.");
        return;
    }
    // The enum and kBuiltInReports tie indices 0 to 6 to fixed reports; deleting one would shift
    // the others onto wrong indices.
    if (d < NUM_BUILT_IN_REPORTS) {
        AfxMessageBox("Deletion of the selected report is not allowed.");
        return;
    }
    if (AfxMessageBox("Are you sure you want to delete the selected report", MB_YESNO) != IDYES)
        return;

    // Sections are numbered without gaps, so each later report moves down by one. With ten reports
    // and d = 8, REPORT8 is deleted, report 9 is loaded and saved as REPORT8, and REPORT9 is
    // deleted.
    ini.DeleteSection(Section(d));
    const int count = static_cast<int>(m_astrReportNames.size());
    // Reports before the deleted one keep their index; saving them again sets their DB_PATH to the
    // active database.
    for (int i = 0; i < d; ++i) {
        LoadReportDefinition(m_astrReportNames[i], i);
        SaveReportDefinition(m_astrReportNames[i], i);
    }
    for (int i = d + 1; i < count; ++i) {
        LoadReportDefinition(m_astrReportNames[i], i);
        // Loading and saving a definition leaves out the column widths, so they are carried over
        // separately and must be read before their section is deleted.
        const std::vector<int> widths = ReadColumnWidths(Section(i));
        SaveReportDefinition(m_astrReportNames[i], i - 1);
        WriteColumnWidths(Section(i - 1), widths);
        ini.DeleteSection(Section(i));
    }
    ini.Flush();
    // The lists shrink only now because the loops above still address the reports by their old
    // indices.
    m_astrReportNames.erase(m_astrReportNames.begin() + d);
    m_astrReportTables.erase(m_astrReportTables.begin() + d);
    FillReportList();
    int line = LineOf(d - 1);
    // A report without a name has no line, so the search goes on to lower indices. If none has a
    // line, LB_ERR clears the selection.
    for (int i = d - 1; line == LB_ERR && i >= 0; --i)
        line = LineOf(i);
    ReportList()->SetCurSel(line);
    OnSelchangeReportList();
}

BOOL CReportDlg::OpenReportView()
{
    CWinApp* app = AfxGetApp();
    // The first document template registered with the application is taken as the report template,
    // so the order of registration matters.
    CDocTemplate* reports = app && !app->GetDocTemplates().empty() ? app->GetDocTemplates().front() : nullptr;
    if (!reports || !reports->OpenDocumentFile(nullptr)) {
        AfxMessageBox("\r\nOpenDocumentFile failed.");
        return FALSE;
    }
    return TRUE;
}

void CReportDlg::OnViewReport()
{
    const int selected = SelectedIndex();
    if (selected < 0)
        return;
    // When PreparePastDueReport returns FALSE, View ends here and the dialog stays open.
    if (selected == PAST_DUE_REPORT && !PreparePastDueReport())
        return;
    LoadReportDefinition(m_astrReportNames[selected], selected);
    CReportHost::Get().SetReportCommand(1131);
    // The counting grid is released before the report window opens; if the window fails to open,
    // CountRecords makes a new grid when next needed.
    m_pCountGrid.reset();
    if (!OpenReportView())
        return;
    // Must be set before OnExit, which would otherwise restore the mode and toolbar and close the
    // report database while the view is open.
    m_bViewOpened = TRUE;
    OnExit();
}

void CReportDlg::OnPrintReport()
{
    // The fit-test report prints without a view and leaves the dialog open. The other reports go
    // through OnViewReport, which ends the dialog once the view is open.
    if (m_nReportIndex == FIT_TEST_REPORT) {
        CReportDirectPrint printer;
        printer.m_nCopies = static_cast<UINT>(CReportHost::Get().GetFitTestOptions()->m_options.nReportCopies);
        printer.PrintReport();
        printer.DestroyWindow();
        return;
    }
    OnViewReport();
    // No view is open when the past-due preparation returned FALSE or the window failed, and then
    // there is nothing to print.
    if (m_bViewOpened)
        PrintAndCloseViews();
}

void CReportDlg::OnSelectPrinter() { CPrinterSelection::RunPrintSetup(REPORT_PRINTER, this); }

void CReportDlg::OnExit()
{
    // OnInitDialog reads these two keys back to rebuild the list and the selection.
    WriteInt(kGeneratorSection, "NUM_REPORTS", static_cast<int>(m_astrReportNames.size()));
    WriteInt(kGeneratorSection, "SELECT_INDEX", m_nReportIndex);
    CReportHost& host = CReportHost::Get();
    // Leaving without a view returns to the database named by FileName1; the data objects are
    // created again only if another one was active.
    if (!m_bViewOpened) {
        char firstFile[256] = {};
        GetPrivateProfileString("StartDbSel", "FileName1", "", firstFile, sizeof firstFile, CAppHost::Get().GetIniPath());
        if (CDatabaseHost::Get().GetActiveDbPath() != firstFile) {
            CDatabaseHost::Get().SetActiveDatabase(firstFile);
            CFrameHost::Get().CreateDataObjects();
        }
        host.SetMode(1);
        host.RestoreToolbar();
        host.CloseReportDatabase();
    }
    EndDialog(IDOK);
}

void CReportDlg::OnSelectDatabase()
{
    CWaitCursor wait;
    CFileDialog dialog(TRUE, ".mdb", nullptr, OFN_HIDEREADONLY, "Access Files (*.mdb)|*.mdb|All Files (*.*)|*.*||",
                       this);
    const CString startDir = CAppHost::Get().GetStartDir();
    // The dialog structure keeps only a pointer to this text, so startDir must live until DoModal
    // returns.
    dialog.m_ofn.lpstrInitialDir = startDir;
    if (dialog.DoModal() != IDOK)
        return;
    const CString path = dialog.GetPathName();
    // Choosing the database already active, whatever the letter case of its path, changes nothing
    // and leaves the dialog open.
    if (path.CompareNoCase(CDatabaseHost::Get().GetActiveDbPath()) == 0)
        return;
    CReportHost::Get().CloseReportDatabase();
    EndDialog(IDOK);
    CDatabaseHost::Get().SetActiveDatabase(path);
    CFrameHost::Get().InitFrameObjects();
    CFrameHost::Get().CreateDataObjects();
    // Posted rather than sent, so the command waits in the queue until this handler has returned.
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, 1131);
}
