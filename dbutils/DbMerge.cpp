/*
 * Copies rows of one table from the active database into the same-named table of another file, and
 * for the Fittest table can then delete the copied rows from the source. The table picked in the
 * source list governs the rest: it decides whether the record filter and the move option can be
 * used, and what the value lists hold. On Merge the paths are settled first, then the destination
 * is made if it is missing, both files are checked for damage, the settings are saved, and only
 * then is the filter turned into a WHERE clause and the SQL run. Each step that refuses shows its
 * own message and ends the merge there.
 */
#include "dbutils/DbMerge.h"

#include "core/AppHost.h"
#include "core/Constants.h"
#include "core/FitTestOptions.h"
#include "core/IniFunctions.h"
#include "database/FitTestDataManager.h"
#include "database/ODBCtableManager.h"
#include "database/PeopleDataManager.h"
#include "database/ProtocolDataManager.h"
#include "database/RespDataManager.h"
#include "database/SqlText.h"
#include "dbutils/CopyDatabaseDlg.h"
#include "dbutils/DatabaseUtilities.h"
#include "database/DataManagerHost.h"
#include "platform/base/Files.h"
#include "platform/base/Profile.h"
#include "platform/data/Afxdao.h"
#include "platform/ui/MessageBox.h"

namespace {

// The radio buttons of a group need consecutive numbers, because CheckRadioButton clears a whole
// range: 1099 to 1100 for the record choice, 1107 to 1109 for NONE, AND and OR.
enum {
    IDC_SOURCE = 899,
    IDC_BROWSE_SOURCE = 909,
    IDC_TABLE = 901,
    IDC_DESTINATION = 911,
    IDC_BROWSE_DESTINATION = 912,
    IDC_DEST_TABLE = 913,
    IDC_MOVE_RECORDS = 1110,
    IDC_ALL_RECORDS = 1100,
    IDC_SELECT_RECORDS = 1099,
    IDC_NAME1 = 1101,
    IDC_COMPARISON1 = 1102,
    IDC_VALUE1 = 1103,
    IDC_NONE = 1107,
    IDC_AND = 1108,
    IDC_OR = 1109,
    IDC_NAME2 = 1104,
    IDC_COMPARISON2 = 1105,
    IDC_VALUE2 = 1106,
    IDC_MERGE = 1126,
    IDC_EXIT = 1123,
};

// The section of the ini file that keeps the paths and the move choice between runs.
const char kSection[] = "DbMerge";
// The only column that the record filter offers.
const char kFilterColumn[] = "TESTDATE";

// The name is what the user picks, the symbol is what goes into the SQL.
struct TY_COMPARISON {
    const char* name;
    const char* symbol;
};
// The position in this table is also the position in the comparison lists, which are filled in
// this order and have no CBS_SORT. Picking "LESS THAN" gives index 3 and so "<"; sorting those
// lists would pair names with the wrong symbols.
constexpr TY_COMPARISON kComparisons[] = {
    {"EQUAL TO", "="},           {"GREATER THAN", ">"},
    {"GREATER THAN OR EQUAL TO", ">="}, {"LESS THAN", "<"},
    {"LESS THAN OR EQUAL TO", "<="},
};

// Registered during static initialization, before a dialog can ask for the template by its IDD.
// Both path fields are read-only, so a path comes from the active database, the ini file or the
// file chooser, not from typing.
const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CDbMerge::IDD,
    "Merge Database",
    330,
    258,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC, "Move/Copy records from Source to Destination Database.", {10, 8, 310, 10}},
        {DlgCtl::LText, IDC_STATIC, "Source Database", {10, 24, 200, 10}},
        {DlgCtl::EditText, IDC_SOURCE, "", {10, 35, 250, 13}, ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_BROWSE_SOURCE, "Browse...", {268, 34, 52, 14}, WS_TABSTOP, true},
        {DlgCtl::LText, IDC_STATIC, "Table Name", {10, 52, 100, 10}},
        {DlgCtl::ComboBox, IDC_TABLE, "", {10, 63, 120, 80}, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Destination Database", {10, 84, 200, 10}},
        {DlgCtl::EditText, IDC_DESTINATION, "", {10, 95, 250, 13}, ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_BROWSE_DESTINATION, "Browse...", {268, 94, 52, 14}, WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Table Name", {10, 112, 100, 10}},
        {DlgCtl::EditText, IDC_DEST_TABLE, "", {10, 123, 120, 13}, ES_AUTOHSCROLL | ES_READONLY},
        {DlgCtl::CheckBox, IDC_MOVE_RECORDS, "Delete records in Source Database after copy", {140, 125, 180, 10},
         WS_TABSTOP},
        {DlgCtl::GroupBox, IDC_STATIC, "Fit Test Record Filter", {10, 142, 310, 86}},
        {DlgCtl::RadioButton, IDC_ALL_RECORDS, "All Records", {20, 155, 70, 10}, WS_GROUP | WS_TABSTOP},
        {DlgCtl::RadioButton, IDC_SELECT_RECORDS, "Select Records", {100, 155, 80, 10}},
        {DlgCtl::LText, IDC_STATIC, "Name", {20, 169, 80, 9}, WS_GROUP},
        {DlgCtl::LText, IDC_STATIC, "Comparison", {110, 169, 110, 9}},
        {DlgCtl::LText, IDC_STATIC, "Value", {228, 169, 80, 9}},
        {DlgCtl::ComboBox, IDC_NAME1, "", {20, 179, 84, 80}, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
        {DlgCtl::ComboBox, IDC_COMPARISON1, "", {110, 179, 112, 80}, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {DlgCtl::ComboBox, IDC_VALUE1, "", {228, 179, 84, 120}, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
        {DlgCtl::RadioButton, IDC_NONE, "NONE", {20, 196, 50, 10}, WS_GROUP | WS_TABSTOP},
        {DlgCtl::RadioButton, IDC_AND, "AND", {76, 196, 50, 10}},
        {DlgCtl::RadioButton, IDC_OR, "OR", {132, 196, 50, 10}},
        {DlgCtl::ComboBox, IDC_NAME2, "", {20, 209, 84, 80},
         CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP | WS_GROUP},
        {DlgCtl::ComboBox, IDC_COMPARISON2, "", {110, 209, 112, 80}, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {DlgCtl::ComboBox, IDC_VALUE2, "", {228, 209, 84, 120}, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_MERGE, "&Merge", {210, 238, 52, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_EXIT, "&Exit", {268, 238, 52, 14}, WS_TABSTOP},
    },
});


// The cast is unchecked: the id must be that of a combo box of this dialog.
CComboBox* Combo(CWnd* dialog, UINT id) { return static_cast<CComboBox*>(dialog->GetDlgItem(id)); }

// The selected text of a combo box; empty when nothing is selected.
CString Selected(CWnd* dialog, UINT id)
{
    CComboBox* combo = Combo(dialog, id);
    CString text;
    if (combo->GetCurSel() != CB_ERR) combo->GetLBText(combo->GetCurSel(), text);
    return text;
}

// The values of a column of a table from its data manager, each once; none while the manager is not
// made.
template <class TManager>
std::vector<CString> ValuesOf(TManager* manager, const CString& column)
{
    return manager ? manager->DistinctColumnValues(column) : std::vector<CString>();
}

// The values of a column of one of the four tables, each once.
std::vector<CString> ColumnValues(const CString& table, const CString& column)
{
    CDataManagerHost& host = CDataManagerHost::Get();
    if (table == PEOPLE_TABLE) return ValuesOf(host.GetPeopleManager(), column);
    if (table == PROTOCOL_TABLE) return ValuesOf(host.GetProtocolManager(), column);
    if (table == RESPIRATOR_TABLE) return ValuesOf(host.GetRespManager(), column);
    // Every other name ends here, an empty one included, so a further table would need its own
    // line above.
    return ValuesOf(host.GetFitTestManager(), column);
}

// A row of the record filter: its three lists and the texts of its messages.
struct TY_FILTER_ROW {
    UINT name, comparison, value;
    const char* noName;
    const char* noComparison;
    const char* noValue;
};
// The index is the nRow of the filter methods: 0 for the first condition, 1 for the one joined by
// AND or OR.
constexpr TY_FILTER_ROW kRows[] = {
    {IDC_NAME1, IDC_COMPARISON1, IDC_VALUE1, "Selection Criteria Field1 is Empty.",
     "Select 'Comparison' for '#1 Select Records'", "Select 'Value' for '#1 Select Records'"},
    {IDC_NAME2, IDC_COMPARISON2, IDC_VALUE2, "Select 'Name' for '#2 Select Records' or Select 'NONE'",
     "Select 'Comparison' for '#2 Select Records'", "Select 'Value' for '#2 Select Records'"},
};

}  // namespace

// The three connector buttons share one handler, which reads the state of NONE instead of being
// told which button was clicked.
BEGIN_MESSAGE_MAP(CDbMerge, CDialog)
    ON_CBN_SELCHANGE(IDC_TABLE, OnSelchangeTable)
    ON_BN_CLICKED(IDC_BROWSE_DESTINATION, OnBrowseDestination)
    ON_CBN_SELCHANGE(IDC_NAME1, OnSelchangeName1)
    ON_CBN_SELCHANGE(IDC_NAME2, OnSelchangeName2)
    ON_BN_CLICKED(IDC_ALL_RECORDS, OnAllRecords)
    ON_BN_CLICKED(IDC_SELECT_RECORDS, OnSelectRecords)
    ON_BN_CLICKED(IDC_NONE, OnConnector)
    ON_BN_CLICKED(IDC_AND, OnConnector)
    ON_BN_CLICKED(IDC_OR, OnConnector)
    ON_BN_CLICKED(IDC_MERGE, OnMerge)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
END_MESSAGE_MAP()

CDbMerge::CDbMerge(CWnd* pParent) : CDialog(IDD, pParent) { (void)g_registered; }

// Decides whether the filter and the move apply; the other tables are copied whole and their rows
// are not deleted.
BOOL CDbMerge::IsFittest() const { return m_strTable == FITTEST_TABLE; }

// The table list is filled first, since the destination table, the enabled controls and the filter
// lists all follow from the table selected there.
BOOL CDbMerge::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWaitCursor wait;
    m_strSource = CDatabaseHost::Get().GetActiveDbPath();
    // Without an active database the table list stays empty, and so does m_strTable.
    if (!m_strSource.IsEmpty()) {
        CODBCtableManager catalog(CDatabaseHost::Get().GetDatabase());
        for (const CString& table : catalog.GetTableNames())
            if (table == PEOPLE_TABLE || table == PROTOCOL_TABLE || table == RESPIRATOR_TABLE || table == FITTEST_TABLE)
                Combo(this, IDC_TABLE)->AddString(table);
        CDatabaseHost::Get().CloseDatabase();
        // Selecting by code sends no CBN_SELCHANGE, so m_strTable is set here by hand. The list is
        // sorted, so entry 0 is the alphabetically first of the tables found; an empty list gives
        // CB_ERR.
        if (Combo(this, IDC_TABLE)->SetCurSel(0) != CB_ERR) m_strTable = Selected(this, IDC_TABLE);
    }
    SetDlgItemText(IDC_SOURCE, m_strSource);
    char destination[256] = {};
    GetPrivateProfileString(kSection, "DstDbFileName", "", destination, 255, CAppHost::Get().GetIniPath());
    m_strDestination = destination;
    // With no saved destination one is proposed beside the source: C:\Data\Fit.mdb gives
    // C:\Data\Fit_MERGE.mdb.
    if (m_strDestination.IsEmpty()) m_strDestination = CDatabaseUtilities::InsertBeforeExtension(m_strSource, "_MERGE");
    SetDlgItemText(IDC_DESTINATION, m_strDestination);
    m_bMoveRecords = GetPrivateProfileInt(kSection, "MoveFlag", 0, CAppHost::Get().GetIniPath()) != 0;
    CheckDlgButton(IDC_MOVE_RECORDS, m_bMoveRecords ? BST_CHECKED : BST_UNCHECKED);
    m_strDestTable = m_strTable;
    SetDlgItemText(IDC_DEST_TABLE, m_strDestTable);
    GetDlgItem(IDC_MOVE_RECORDS)->EnableWindow(IsFittest());
    IsFittest() ? OnAllRecords() : OnSelectRecords();
    // Row 0 must come first, because row 1 copies its value list instead of reading the table a
    // second time.
    for (int row = 0; row < 2; ++row) {
        FillNameList(row, row == 1);
        CComboBox* comparisons = Combo(this, kRows[row].comparison);
        for (const TY_COMPARISON& comparison : kComparisons) comparisons->AddString(comparison.name);
        comparisons->SetCurSel(0);
    }
    return TRUE;
}

// Reads the column names anew for the current table, then rebuilds the row's name list and, from
// the selected name, its value list.
void CDbMerge::FillNameList(int nRow, BOOL bCopyFirstRow)
{
    if (!m_strTable.IsEmpty()) {
        CODBCtableManager catalog(CDatabaseHost::Get().GetDatabase());
        catalog.FetchColumnInfo(m_strTable);
        m_columnNames = catalog.GetColumnNames();
        CDatabaseHost::Get().CloseDatabase();
    }
    CComboBox* names = Combo(this, kRows[nRow].name);
    names->ResetContent();
    // A table without the filter column leaves the list empty; the selection below then fails,
    // Selected gives an empty text and the value list stays empty too.
    for (const CString& column : m_columnNames)
        if (column == kFilterColumn) names->AddString(column);
    names->SetCurSel(0);
    if (bCopyFirstRow && Selected(this, kRows[0].name) == Selected(this, kRows[nRow].name))
        CopyValueList(0, nRow);
    else
        FillValueList(nRow);
}

// Replaces the row's values with those of the column selected in its name list; with no column
// selected the list ends up empty.
void CDbMerge::FillValueList(int nRow)
{
    CWaitCursor wait;
    CComboBox* values = Combo(this, kRows[nRow].value);
    values->ResetContent();
    const CString column = Selected(this, kRows[nRow].name);
    // The list box sorts these as text, so dates stand in text order, not by time, and the entry
    // selected below is the first in that order.
    if (!column.IsEmpty())
        for (const CString& value : CDatabaseUtilities::DistinctNoCase(ColumnValues(m_strTable, column)))
            values->AddString(value);
    values->SetCurSel(0);
}

// The values are already distinct in the first list, so they are taken over as they are.
void CDbMerge::CopyValueList(int nFrom, int nTo)
{
    CComboBox* from = Combo(this, kRows[nFrom].value);
    CComboBox* to = Combo(this, kRows[nTo].value);
    to->ResetContent();
    CString value;
    for (int i = 0; i < from->GetCount(); ++i) {
        from->GetLBText(i, value);
        to->AddString(value);
    }
    to->SetCurSel(0);
}

// A new name refills only its own row; the other row keeps its values and selection.
void CDbMerge::OnSelchangeName1() { FillValueList(0); }
void CDbMerge::OnSelchangeName2() { FillValueList(1); }

void CDbMerge::OnSelchangeTable()
{
    CWaitCursor wait;
    m_strTable = Selected(this, IDC_TABLE);
    m_strDestTable = m_strTable;
    SetDlgItemText(IDC_DEST_TABLE, m_strDestTable);
    // Other tables are merged whole, so the filter is switched to all records and locked together
    // with the move box, and the value lists are not read.
    if (!IsFittest()) {
        OnAllRecords();
        GetDlgItem(IDC_ALL_RECORDS)->EnableWindow(FALSE);
        GetDlgItem(IDC_SELECT_RECORDS)->EnableWindow(FALSE);
        GetDlgItem(IDC_MOVE_RECORDS)->EnableWindow(FALSE);
        return;
    }
    FillNameList(0);
    GetDlgItem(IDC_ALL_RECORDS)->EnableWindow(TRUE);
    GetDlgItem(IDC_SELECT_RECORDS)->EnableWindow(TRUE);
    // Comes after the lists are filled and puts the filter back to its starting state: Select
    // Records with NONE, the second row disabled.
    OnSelectRecords();
    GetDlgItem(IDC_MOVE_RECORDS)->EnableWindow(TRUE);
}

// Disabling leaves the contents and selections of the lists alone, so they are still there when
// the row is enabled again.
void CDbMerge::EnableFilterRow(int nRow, BOOL bEnable)
{
    for (UINT id : {kRows[nRow].name, kRows[nRow].comparison, kRows[nRow].value}) GetDlgItem(id)->EnableWindow(bEnable);
}

void CDbMerge::OnAllRecords()
{
    // Set by code because this also runs without a click, from OnInitDialog and OnSelchangeTable.
    CheckRadioButton(IDC_SELECT_RECORDS, IDC_ALL_RECORDS, IDC_ALL_RECORDS);
    EnableFilterRow(0, FALSE);
    EnableFilterRow(1, FALSE);
    for (UINT id : {IDC_NONE, IDC_AND, IDC_OR}) GetDlgItem(id)->EnableWindow(FALSE);
}

void CDbMerge::OnSelectRecords()
{
    CheckRadioButton(IDC_SELECT_RECORDS, IDC_ALL_RECORDS, IDC_SELECT_RECORDS);
    EnableFilterRow(0, TRUE);
    for (UINT id : {IDC_NONE, IDC_AND, IDC_OR}) GetDlgItem(id)->EnableWindow(TRUE);
    // The connector returns to NONE each time, and the second row is disabled to match, the same
    // state that OnConnector gives for NONE.
    CheckRadioButton(IDC_NONE, IDC_OR, IDC_NONE);
    EnableFilterRow(1, FALSE);
}

// NONE leaves the second row out; AND and OR take it in.
void CDbMerge::OnConnector() { EnableFilterRow(1, IsDlgButtonChecked(IDC_NONE) != BST_CHECKED); }

void CDbMerge::OnBrowseDestination()
{
    // The chooser works on a copy, so a cancelled dialog or a file that does not open leaves
    // m_strDestination as it was.
    CString chosen = m_strDestination;
    const BOOL accepted = CDatabaseUtilities::ChooseOtherFile(this, m_strSource, chosen);
    // The chooser empties the path when the source itself was picked; the field is then cleared,
    // so that the old destination does not look like the accepted choice.
    if (chosen.IsEmpty()) {
        m_strDestination.Empty();
        SetDlgItemText(IDC_DESTINATION, m_strDestination);
    }
    if (!accepted) return;
    try {
        CDaoDatabase destination;
        // A trial open, shared and writable, proves that the engine accepts the file before it
        // becomes the destination.
        destination.Open(chosen, FALSE, FALSE, "");
        destination.Close();
    } catch (CDaoException* e) {
        AfxMessageBox(CDatabaseUtilities::TakeErrorText(e), MB_OK | MB_ICONSTOP);
        return;
    }
    m_strDestination = chosen;
    SetDlgItemText(IDC_DESTINATION, m_strDestination);
}

// Works from the selections in the row's three lists; condition is set only when all three are
// there.
BOOL CDbMerge::BuildCondition(int nRow, CString& condition)
{
    const TY_FILTER_ROW& row = kRows[nRow];
    const CString column = Selected(this, row.name);
    const int comparison = Combo(this, row.comparison)->GetCurSel();
    const CString value = Selected(this, row.value);
    // Only the first missing part is reported, in the order name, comparison, value.
    const char* missing = column.IsEmpty() ? row.noName
                          : comparison == CB_ERR ? row.noComparison
                          : value.IsEmpty()      ? row.noValue
                                                 : nullptr;
    if (missing) {
        AfxMessageBox(missing);
        return FALSE;
    }
    // The engine reads a #...# literal month first whatever the regional settings, so the list's
    // text is parsed and written anew. With GREATER THAN and a date text of 3/5/2020 the result is
    // (TESTDATE > #3/5/2020#), meaning March 5.
    CString date = FormatDateMDY(CDataManagerHost::Get().ParseDate(value));
    EscapeQuotes(date);
    condition.Format("(%s %s #%s#)", column.c_str(), kComparisons[comparison].symbol, date.c_str());
    return TRUE;
}

BOOL CDbMerge::BuildWhereClause()
{
    // Emptied first, so that All Records leaves no clause from an earlier merge; an empty clause
    // takes every row.
    m_strWhere.Empty();
    if (IsDlgButtonChecked(IDC_SELECT_RECORDS) != BST_CHECKED) return TRUE;
    CString first, second;
    if (!BuildCondition(0, first)) return FALSE;
    // With NONE the second row is not looked at, so it may be incomplete.
    if (IsDlgButtonChecked(IDC_NONE) == BST_CHECKED) {
        m_strWhere = "WHERE " + first;
        return TRUE;
    }
    if (!BuildCondition(1, second)) return FALSE;
    // Each condition brings its own parentheses. A span of time takes AND: WHERE (TESTDATE >=
    // #1/1/2020#) AND (TESTDATE <= #1/31/2020#).
    m_strWhere = "WHERE " + first + (IsDlgButtonChecked(IDC_AND) == BST_CHECKED ? " AND " : " OR ") + second;
    return TRUE;
}

// INSERT INTO appends to a table that must already exist, so a missing file is made from the
// source, which gives it the same tables.
BOOL CDbMerge::MakeDestination()
{
    // An existing file is taken as it is; the rows are added to what it holds.
    if (PathFileExists(m_strDestination)) return TRUE;
    if (tav::ui::ShowMessageBox(this, "Destination Database does not exist!  Create a NEW database?",
                                "Destination Database", MB_YESNO) != IDYES) {
        tav::ui::ShowMessageBox(this, "Select an Existing Database", "Destination Database", MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    if (CCopyDatabaseDlg().CopyDatabase(m_strSource, m_strDestination)) return TRUE;
    CString text;
    text.Format("Error in Creating NEW database:\r\n%s", m_strDestination.c_str());
    tav::ui::ShowMessageBox(this, text, "Error in Merge Database Operation", MB_OK);
    return FALSE;
}

BOOL CDbMerge::RunStatements()
{
    // The escaped path is only for the quoted text in the SQL; m_strDestination stays the real
    // path for opening the file and for messages.
    CString destination = m_strDestination;
    EscapeQuotes(destination);
    // Plain brackets are enough, since the table list offers only the four known names.
    const CString table = "[" + m_strTable + "]";
    CString where = IsFittest() ? m_strWhere : CString();
    // A move deletes exactly the rows it copied: a fit test added meanwhile stays in the source.
    if (m_bMoveRecords && !CDatabaseUtilities::SelectRowsNow(m_strSource, table, where, "Merged")) return FALSE;
    CString insert;
    // For example INSERT INTO [T] IN 'D:\B.mdb' SELECT * FROM [T] WHERE ...; and with an empty
    // clause the whole table is copied. SELECT * matches columns by name, so the destination table
    // needs the source's columns.
    insert.Format("INSERT INTO %s IN '%s' SELECT * FROM %s %s;", table.c_str(), destination.c_str(), table.c_str(),
                  where.c_str());
    // A failed copy ends here, before the delete, so no row leaves the source without having been
    // copied.
    if (!CDatabaseUtilities::ExecuteOnSource(m_strSource, m_strDestination, {insert}, "Merged")) return FALSE;
    if (!IsFittest() || !m_bMoveRecords) return TRUE;
    // The delete runs as a second call, after the copy has succeeded, and uses the same clause.
    if (CDatabaseUtilities::ExecuteOnSource(m_strSource, m_strDestination, {"DELETE * FROM " + table + " " + where + ";"},
                                            "Merged"))
        return TRUE;
    // The copy stands: where the records now are is said.
    AfxMessageBox("The records were merged into " + m_strDestination + " but not deleted from " + m_strSource + ".");
    return FALSE;
}

void CDbMerge::OnMerge()
{
    CWaitCursor wait;
    GetDlgItemText(IDC_SOURCE, m_strSource);
    GetDlgItemText(IDC_DESTINATION, m_strDestination);
    // The box may stay checked while it is disabled for another table, so the table is asked as
    // well; RunStatements relies on this when it pins down the rows to move.
    m_bMoveRecords = IsFittest() && IsDlgButtonChecked(IDC_MOVE_RECORDS) == BST_CHECKED;
    const BOOL accepted = CDatabaseUtilities::CheckPaths(m_strSource, m_strDestination, "Specify a destination file");
    // CheckPaths may have changed the extension, D:\Out.bak becoming D:\Out.mdb, or emptied the
    // path, so the field is updated before a refusal returns.
    SetDlgItemText(IDC_DESTINATION, m_strDestination);
    if (!accepted) return;
    if (!IsFittest() &&
        tav::ui::ShowMessageBox(this,
                                "Records Merged may have Duplicates if they Previously Exist in New Database.\r\n"
                                "Please Edit New Database to Delete Duplicate Records.",
                                "Merge Database", MB_OKCANCEL | MB_ICONWARNING) != IDOK)
        return;
    // Comes before the damage check, which needs an existing file.
    if (!MakeDestination()) return;
    // Rows go into the destination, and a move deletes them from the source.
    for (const CString& path : {m_strDestination, m_strSource})
        if (CDatabaseUtilities().RefuseDamaged(this, path)) return;
    WriteProfileText(kSection, "SrcDbFileName", m_strSource, CAppHost::Get().GetIniPath());
    WriteProfileText(kSection, "DstDbFileName", m_strDestination, CAppHost::Get().GetIniPath());
    // Saves the box itself and not m_bMoveRecords, which is FALSE for other tables: merging one of
    // those keeps the user's choice for Fittest. The settings are saved even when the filter is
    // then found incomplete.
    WriteProfileInt(kSection, "MoveFlag", IsDlgButtonChecked(IDC_MOVE_RECORDS) == BST_CHECKED, CAppHost::Get().GetIniPath());
    if (!BuildWhereClause()) return;
    // No message on failure here, because RunStatements has already shown what went wrong.
    if (RunStatements()) AfxMessageBox("Merge Operation was Successful");
}

// Ends the dialog directly, since the overridden OnCancel does nothing.
void CDbMerge::OnExit() { EndDialog(IDCANCEL); }
