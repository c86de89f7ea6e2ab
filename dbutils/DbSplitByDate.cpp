/*
 * Shows a dialog that takes a source, a destination and a date, and copies the fit tests from that
 * date on into a new database. The source starts as the active database, and its path gives the
 * proposed destination name. The date comes from the picker or from a list of stored test dates,
 * and m_bUseDbValues tells which of them counts. OnSplit gathers the fields, turns the date into
 * month-first text and hands over to SplitInto, which works on a copy and calls RunSplit to fill
 * it. Browsing for a source switches the active database, so OnExit has to switch back before the
 * dialog ends.
 */
#include "dbutils/DbSplitByDate.h"

#include "core/AppHost.h"
#include "core/Constants.h"
#include "core/FitTestOptions.h"
#include "core/IniFunctions.h"
#include "database/FitTestDataManager.h"
#include "database/SqlText.h"
#include "dbutils/DatabaseUtilities.h"
#include "database/DataManagerHost.h"
#include "platform/base/Files.h"
#include "platform/base/Profile.h"
#include "platform/data/Afxdao.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/MessageBox.h"

namespace {

// IDC_DATABASE_VALUES and IDC_CALENDAR must stay neighbours in this order, because ApplyMode
// passes them to CheckRadioButton as the two ends of a range.
enum {
    IDC_SOURCE = 828,
    IDC_BROWSE_SOURCE = 496,
    IDC_SOURCE_TABLE = 103,
    IDC_DESTINATION = 835,
    IDC_BROWSE_DESTINATION = 518,
    IDC_DEST_TABLE = 109,
    IDC_CALENDAR = 831,
    IDC_DATABASE_VALUES = 830,
    IDC_PICKER = 829,
    IDC_DATE_TEXT = 834,
    IDC_DATE_LIST = 833,
    IDC_DATE_FORMAT = 832,
    IDC_SPLIT = 1127,
    IDC_EXIT = 1123,
};

const char kSection[] = "DbSplitByDate";

// Initialised at program start, so the template is registered under IDD before a dialog is
// constructed.
const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CDbSplitByDate::IDD,
    "Split Database by Date",
    330,
    252,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC,
         "All FitTest Table records created on or after the selected date will be copied to the Destination "
         "Database.\r\nThe Source Database will not be altered.\r\nIf the Destination Database does not exist it "
         "will be created.\r\n.",
         {10, 8, 310, 36}},
        {DlgCtl::LText, IDC_STATIC, "Source Database", {10, 48, 200, 10}},
        {DlgCtl::EditText, IDC_SOURCE, "", {10, 59, 250, 13}, ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_BROWSE_SOURCE, "Browse...", {268, 58, 52, 14}, WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Table Name", {10, 76, 100, 10}},
        {DlgCtl::EditText, IDC_SOURCE_TABLE, "", {10, 87, 120, 13}, ES_AUTOHSCROLL | ES_READONLY},
        {DlgCtl::LText, IDC_STATIC, "Destination Database", {10, 106, 200, 10}},
        {DlgCtl::EditText, IDC_DESTINATION, "", {10, 117, 250, 13}, ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_BROWSE_DESTINATION, "Browse...", {268, 116, 52, 14}, WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Table Name", {10, 134, 100, 10}},
        {DlgCtl::EditText, IDC_DEST_TABLE, "", {10, 145, 120, 13}, ES_AUTOHSCROLL | ES_READONLY},
        {DlgCtl::GroupBox, IDC_STATIC, "Split Date", {10, 164, 310, 62}},
        {DlgCtl::RadioButton, IDC_CALENDAR, "Calendar", {20, 178, 70, 10}, WS_GROUP | WS_TABSTOP},
        {DlgCtl::RadioButton, IDC_DATABASE_VALUES, "Database Values", {20, 204, 70, 10}},
        {DlgCtl::DateTimePicker, IDC_PICKER, "", {96, 176, 100, 13}, WS_GROUP | WS_TABSTOP},
        {DlgCtl::EditText, IDC_DATE_TEXT, "", {204, 176, 80, 13}, ES_AUTOHSCROLL | ES_READONLY},
        {DlgCtl::ComboBox, IDC_DATE_LIST, "", {96, 202, 100, 120}, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
        {DlgCtl::LText, IDC_DATE_FORMAT, "Date Format:", {204, 204, 110, 10}},
        {DlgCtl::PushButton, IDC_SPLIT, "&Split", {210, 232, 52, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_EXIT, "&Exit", {268, 232, 52, 14}, WS_TABSTOP},
    },
});


// The host must already hold its options when the dialog opens, since the pointer is dereferenced
// at once.
CFitTestOptions& Options() { return *CDataManagerHost::Get().GetFitTestOptions(); }

}  // namespace

// Both picker notifications lead to OnDatePicked, so a date counts whether it is typed or chosen
// in the drop-down calendar.
BEGIN_MESSAGE_MAP(CDbSplitByDate, CDialog)
    ON_BN_CLICKED(IDC_CALENDAR, OnCalendar)
    ON_BN_CLICKED(IDC_DATABASE_VALUES, OnDatabaseValues)
    ON_NOTIFY(DTN_CLOSEUP, IDC_PICKER, OnDatePicked)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_PICKER, OnDatePicked)
    ON_BN_CLICKED(IDC_BROWSE_SOURCE, OnBrowseSource)
    ON_BN_CLICKED(IDC_BROWSE_DESTINATION, OnBrowseDestination)
    ON_BN_CLICKED(IDC_SPLIT, OnSplit)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
END_MESSAGE_MAP()

CDbSplitByDate::CDbSplitByDate(CWnd* pParent) : CDialog(IDD, pParent) { (void)g_registered; }

BOOL CDbSplitByDate::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWaitCursor wait;
    m_strSourceTable = m_strDestTable = FITTEST_TABLE;
    m_strSource = m_strOriginalDb = CDatabaseHost::Get().GetActiveDbPath();
    SetDlgItemText(IDC_SOURCE, m_strSource);
    SetDlgItemText(IDC_SOURCE_TABLE, m_strSourceTable);
    SetDlgItemText(IDC_DEST_TABLE, m_strDestTable);
    static_cast<CDateTimeCtrl*>(GetDlgItem(IDC_PICKER))->SetFormat(Options().GetDatePickerFormat());
    LRESULT ignored = 0;
    // Called by hand because the picker has sent no notification yet; it gives m_timePicked and
    // the date text their first values. The result variable only satisfies the handler's
    // signature.
    OnDatePicked(nullptr, &ignored);
    // Despite its name, the "Calendar" entry holds m_bUseDbValues: 0 selects the calendar and 1
    // the database values. OnSplit writes it the same way, so both places must change together.
    m_bUseDbValues = static_cast<int>(GetPrivateProfileInt(kSection, "Calendar", 0, CAppHost::Get().GetIniPath()));
    ApplyMode();
    if (!m_strSource.IsEmpty()) FillDateList();
    m_strDestination = CDatabaseUtilities::InsertBeforeExtension(m_strSource, "_SPLIT");
    SetDlgItemText(IDC_DESTINATION, m_strDestination);
    m_strDateFormat = Options().GetDateFormatText();
    SetDlgItemText(IDC_DATE_FORMAT, "Date Format: " + m_strDateFormat);
    return TRUE;
}

// Brings the radio buttons and the enabled controls in line with m_bUseDbValues. It must be called
// after each change of that flag, as OnSplit reads the flag and not the buttons.
void CDbSplitByDate::ApplyMode()
{
    CheckRadioButton(IDC_DATABASE_VALUES, IDC_CALENDAR, m_bUseDbValues ? IDC_DATABASE_VALUES : IDC_CALENDAR);
    GetDlgItem(IDC_DATE_LIST)->EnableWindow(m_bUseDbValues != 0);
    GetDlgItem(IDC_PICKER)->EnableWindow(m_bUseDbValues == 0);
    GetDlgItem(IDC_DATE_TEXT)->EnableWindow(m_bUseDbValues == 0);
}

void CDbSplitByDate::OnCalendar()
{
    m_bUseDbValues = 0;
    ApplyMode();
}

void CDbSplitByDate::OnDatabaseValues()
{
    m_bUseDbValues = 1;
    ApplyMode();
}

// Keeps the picked date twice: m_timePicked goes into the split statement, m_strDateText is the
// same date in the operator's format for display and for the closing message.
void CDbSplitByDate::OnDatePicked(NMHDR*, LRESULT* pResult)
{
    static_cast<CDateTimeCtrl*>(GetDlgItem(IDC_PICKER))->GetTime(m_timePicked);
    m_strDateText = Options().FormatDate(m_timePicked);
    SetDlgItemText(IDC_DATE_TEXT, m_strDateText);
    *pResult = 0;
}

// The comparison is exact, case included. A file whose tables cannot be read gives the same empty
// result as one without the table, and the exception is deleted here because it goes no further.
CString CDbSplitByDate::FittestTableOf(const CString& path)
{
    try {
        for (const CString& table : CDatabaseUtilities().GetTableNames(path))
            if (table == FITTEST_TABLE) return table;
    } catch (CDaoException* e) {
        e->Delete();
    }
    return "";
}

// Only appends to the drop-down list, so a caller that fills it again must empty it first, as
// OnBrowseSource does. The dates come from the active database, not from m_strSource, so the two
// must name the same file by then.
void CDbSplitByDate::FillDateList()
{
    CWaitCursor wait;
    if (FittestTableOf(m_strSource) == FITTEST_TABLE) {
        m_strSourceTable = FITTEST_TABLE;
        SetDlgItemText(IDC_SOURCE_TABLE, m_strSourceTable);
    }
    CFitTestDataManager* fitTests = CDataManagerHost::Get().GetFitTestManager();
    if (fitTests) m_testDates = fitTests->DistinctColumnValues("TESTDATE");
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_DATE_LIST));
    // A test without a date gives no date to split at.
    for (const CString& date : CDatabaseUtilities::DistinctNoCase(m_testDates))
        if (!date.IsEmpty()) list->AddString(date);
    // With no dates in the list this leaves nothing selected, a case OnSplit tests for with
    // CB_ERR.
    list->SetCurSel(0);
}

BOOL CDbSplitByDate::ChooseInto(UINT nField, const CString& other, CString& path)
{
    const BOOL accepted = CDatabaseUtilities::ChooseOtherFile(this, other, path);
    // Written whether or not a file was accepted, so that the field and the caller's path agree.
    SetDlgItemText(nField, path);
    return accepted;
}

// The chosen file becomes the active database, so that its test dates can be listed.
void CDbSplitByDate::OnBrowseSource()
{
    // Set before the chooser opens, so even a cancelled choice makes OnExit activate the original
    // database again, which does no harm.
    m_bSourceChanged = TRUE;
    // The destination may have been typed by hand; it is read afresh so that the chooser compares
    // against what the field shows now.
    GetDlgItemText(IDC_DESTINATION, m_strDestination);
    if (!ChooseInto(IDC_SOURCE, m_strDestination, m_strSource)) return;
    CWaitCursor wait;
    // Everything that belonged to the former source is cleared before the switch. If the switch
    // fails, the dialog shows no dates or table name of the old file beside the new path.
    m_testDates.clear();
    static_cast<CComboBox*>(GetDlgItem(IDC_DATE_LIST))->ResetContent();
    m_strDateText.Empty();
    SetDlgItemText(IDC_DATE_TEXT, m_strDateText);
    m_strSourceTable.Empty();
    SetDlgItemText(IDC_SOURCE_TABLE, m_strSourceTable);
    if (!CDatabaseHost::Get().SetActiveDatabase(m_strSource)) return;
    if (CFitTestDataManager* fitTests = CDataManagerHost::Get().GetFitTestManager()) fitTests->InitializeDatabase();
    FillDateList();
    // Must follow FillDateList, which still reads the dates through the fit test manager.
    CDatabaseHost::Get().CloseDatabase();
    m_strDestination = CDatabaseUtilities::InsertBeforeExtension(m_strSource, "_SPLIT");
    SetDlgItemText(IDC_DESTINATION, m_strDestination);
}

void CDbSplitByDate::OnBrowseDestination()
{
    GetDlgItemText(IDC_SOURCE, m_strSource);
    if (!ChooseInto(IDC_DESTINATION, m_strSource, m_strDestination)) return;
    // Empty when the chosen file has no such table or cannot be read. The name is for display
    // only: the split writes to FITTEST_TABLE whatever stands here.
    m_strDestTable = FittestTableOf(m_strDestination);
    SetDlgItemText(IDC_DEST_TABLE, m_strDestTable);
}

BOOL CDbSplitByDate::RunSplit(const CString& source, const CString& destination, const CString& splitDate)
{
    // The path stands between single quotes in the statement, so an apostrophe in a folder name
    // would end it early if it were not escaped. The copy is needed because the parameter is
    // const.
    CString quoted = destination;
    EscapeQuotes(quoted);
    CString statement;
    // For 03/15/2024 the condition reads TESTDATE >= #03/15/2024#. The engine takes such a literal
    // month first and as midnight, so tests at any hour of that day are included. SELECT * relies
    // on both tables having the same columns, which holds because the target is a copy of the
    // source.
    statement.Format("INSERT INTO [%s] IN '%s' SELECT * FROM [%s] WHERE TESTDATE >= #%s#;", FITTEST_TABLE,
                     quoted.c_str(), FITTEST_TABLE, splitDate.c_str());
    return CDatabaseUtilities::ExecuteOnSource(source, destination, {statement}, "split");
}

BOOL CDbSplitByDate::SplitInto(const CString& source, const CString& destination, const CString& splitDate)
{
    return CDatabaseUtilities::CopyIntoPlace(
        source, destination, "\r\nError in Copy Database Operation src to dest",
        "Database Utilities Error in Copy Database Operation", [&](const CString& work) {
            try {
                // The copy arrives with all the source's fit tests. They must go before RunSplit
                // inserts the chosen ones, or the older tests would stay and the later ones would
                // be inserted a second time.
                if (!CDatabaseUtilities().DeleteTableRecords(work, FITTEST_TABLE)) return FALSE;
            } catch (CDaoException* e) {
                AfxMessageBox(CDatabaseUtilities::TakeErrorText(e) + "\r\nFile " + source + " cannot be split\r\n");
                return FALSE;
            }
            // Reads from the untouched source and writes to the working copy, not to the final
            // destination path.
            return RunSplit(source, work, splitDate);
        });
}

void CDbSplitByDate::OnSplit()
{
    CWaitCursor wait;
    GetDlgItemText(IDC_SOURCE, m_strSource);
    GetDlgItemText(IDC_DESTINATION, m_strDestination);
    const BOOL accepted = CDatabaseUtilities::CheckPaths(m_strSource, m_strDestination, "Specify a destination database");
    // Written back before the answer is looked at, so the field shows the path as the check left
    // it even when it is refused.
    SetDlgItemText(IDC_DESTINATION, m_strDestination);
    if (!accepted) return;
    if (PathFileExists(m_strDestination) &&
        tav::ui::ShowMessageBox(this, "Destination Database Already Exists. Overwrite it.",
                                "WARNING FOR DESTINATION DATABASE", MB_YESNO) != IDYES)
        return;
    // Two forms of one date: shownDate, in the operator's format, for the closing message, and
    // splitDate, month first, for the engine. With day-first options, a list entry 15/03/2024
    // becomes 03/15/2024.
    CString shownDate = m_strDateText, splitDate;
    if (m_bUseDbValues) {
        auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_DATE_LIST));
        shownDate.Empty();
        if (list->GetCurSel() != CB_ERR) {
            list->GetLBText(list->GetCurSel(), shownDate);
            splitDate = FormatDateMDY(Options().ParseDate(shownDate));
        }
    } else {
        splitDate = FormatDateMDY(m_timePicked);
    }
    // Saved before the split runs, so the choices are kept even when it fails.
    WriteProfileText(kSection, "DbFileName", m_strSource, CAppHost::Get().GetIniPath());
    WriteProfileInt(kSection, "Calendar", m_bUseDbValues, CAppHost::Get().GetIniPath());
    // No message is needed here, because SplitInto has already shown its failure.
    if (!SplitInto(m_strSource, m_strDestination, splitDate)) return;
    CString text;
    text.Format("Records from %s Table in %s \r\nwere Copied to %s Table in %s\r\nWhere TESTDATE is Equal to or "
                "Greater than %s;",
                FITTEST_TABLE, m_strSource.c_str(), FITTEST_TABLE, m_strDestination.c_str(), shownDate.c_str());
    AfxMessageBox(text);
}

void CDbSplitByDate::OnExit()
{
    // If the original database cannot be activated, the dialog stays open and Exit can be tried
    // again. Without a Browse for the source there is nothing to switch back.
    if (m_bSourceChanged && !CDatabaseHost::Get().SetActiveDatabase(m_strOriginalDb)) {
        CString text;
        text.Format("unable to switch from current database: %s\r\n to active database: %s", m_strSource.c_str(),
                    m_strOriginalDb.c_str());
        AfxMessageBox(text);
        return;
    }
    EndDialog(IDCANCEL);
}
