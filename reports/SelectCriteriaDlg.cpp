/*
 * Lets the user limit a report to records that match one or two column comparisons, and keeps the
 * choice in the query manager. On opening, the boxes are reset and then a stored choice is put
 * back; picking a column starts a read of its values, which fills the value box. Next blanks the
 * stored criteria, writes the boxes back and goes on to the sort step. Criterion index 0 or 1
 * picks the same slot in the control table, the running reads and the query manager's arrays.
 */
#include "reports/SelectCriteriaDlg.h"

#include <algorithm>

#include "database/DailyCheckDb.h"
#include "database/FitTestDataManager.h"
#include "database/PeopleDataManager.h"
#include "database/ProtocolDataManager.h"
#include "database/RespDataManager.h"
#include "reports/QueryManager.h"
#include "reports/ReportDlg.h"
#include "reports/ReportHost.h"
#include "reports/SelectFieldsDlg.h"
#include "reports/SortFieldsDlg.h"

namespace {
// Criterion boxes start disabled, matching the All Records state that ResetCriteria sets up.
constexpr DWORD kComboStyle = CBS_DROPDOWNLIST | CBS_SORT | CBS_UPPERCASE | WS_VSCROLL | WS_TABSTOP | WS_DISABLED;

// Registered during static initialisation, so the template exists before a dialog is constructed
// at run time. WS_GROUP on the first button of each radio set, and on the name box after it,
// bounds the set for the arrow keys.
const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CSelectCriteriaDlg::IDD,
    "Criteria to Select Records",
    330,
    186,
    DialogFont{},
    {
        {DlgCtl::RadioButton, CSelectCriteriaDlg::IDC_ALL_RECORDS, "All Records", {14, 8, 80, 10}, WS_GROUP | WS_TABSTOP},
        {DlgCtl::RadioButton, CSelectCriteriaDlg::IDC_SELECTED_RECORDS, "Selected Records", {100, 8, 90, 10}},
        {DlgCtl::GroupBox, IDC_STATIC, "#1 Select Records", {8, 24, 314, 46}},
        {DlgCtl::LText, IDC_STATIC, "Name", {16, 36, 90, 9}},
        {DlgCtl::ComboBox, CSelectCriteriaDlg::IDC_NAME1, "", {16, 46, 96, 100}, kComboStyle | WS_GROUP},
        {DlgCtl::LText, IDC_STATIC, "Comparison", {118, 36, 90, 9}},
        {DlgCtl::ComboBox, CSelectCriteriaDlg::IDC_COMPARISON1, "", {118, 46, 96, 80}, kComboStyle},
        {DlgCtl::LText, IDC_STATIC, "Value", {220, 36, 90, 9}},
        {DlgCtl::ComboBox, CSelectCriteriaDlg::IDC_VALUE1, "", {220, 46, 96, 100}, kComboStyle},
        {DlgCtl::RadioButton, CSelectCriteriaDlg::IDC_NONE, "NONE", {16, 78, 40, 10}, WS_GROUP | WS_TABSTOP | WS_DISABLED},
        {DlgCtl::RadioButton, CSelectCriteriaDlg::IDC_AND, "AND", {66, 78, 40, 10}, WS_DISABLED},
        {DlgCtl::RadioButton, CSelectCriteriaDlg::IDC_OR, "OR", {116, 78, 40, 10}, WS_DISABLED},
        {DlgCtl::GroupBox, IDC_STATIC, "#2 Select Records", {8, 96, 314, 46}},
        {DlgCtl::LText, IDC_STATIC, "Name", {16, 108, 90, 9}},
        {DlgCtl::ComboBox, CSelectCriteriaDlg::IDC_NAME2, "", {16, 118, 96, 100}, kComboStyle | WS_GROUP},
        {DlgCtl::LText, IDC_STATIC, "Comparison", {118, 108, 90, 9}},
        {DlgCtl::ComboBox, CSelectCriteriaDlg::IDC_COMPARISON2, "", {118, 118, 96, 80}, kComboStyle},
        {DlgCtl::LText, IDC_STATIC, "Value", {220, 108, 90, 9}},
        {DlgCtl::ComboBox, CSelectCriteriaDlg::IDC_VALUE2, "", {220, 118, 96, 100}, kComboStyle},
        {DlgCtl::PushButton, CSelectCriteriaDlg::IDC_BACK, "<< &Back", {154, 164, 52, 14}, WS_GROUP | WS_TABSTOP},
        {DlgCtl::DefPushButton, CSelectCriteriaDlg::IDC_NEXT, "&Next >>", {210, 164, 52, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, CSelectCriteriaDlg::IDC_EXIT, "&Exit", {266, 164, 52, 14}, WS_TABSTOP},
    },
});

// Turns a stored operator into its table position, which is also used as the entry of the
// comparison box: an operator found in the third row gives 2. An unknown or empty one gives
// CB_ERR, which as a selection leaves the box without a choice.
int ComparisonOf(const CString& op)
{
    for (int i = 0; i < NUM_COMPARISONS; ++i)
        if (op == COMPARISON_TABLE[i].szOperator)
            return i;
    return CB_ERR;
}
}  // namespace

// Row i belongs to criterion i of the query manager, so the rows must keep this order.
const CSelectCriteriaDlg::Boxes CSelectCriteriaDlg::kBoxes[2] = {
    {IDC_NAME1, IDC_COMPARISON1, IDC_VALUE1},
    {IDC_NAME2, IDC_COMPARISON2, IDC_VALUE2},
};

// The range entry and the CheckRadioButton calls need the ids of NONE, AND and OR to stay
// consecutive, in that order.
BEGIN_MESSAGE_MAP(CSelectCriteriaDlg, CReportWizardDlg)
    ON_CBN_SELCHANGE(CSelectCriteriaDlg::IDC_NAME1, OnSelchangeName1)
    ON_CBN_SELCHANGE(CSelectCriteriaDlg::IDC_NAME2, OnSelchangeName2)
    ON_BN_CLICKED(CSelectCriteriaDlg::IDC_ALL_RECORDS, OnAllRecords)
    ON_BN_CLICKED(CSelectCriteriaDlg::IDC_SELECTED_RECORDS, OnSelectedRecords)
    ON_CONTROL_RANGE(BN_CLICKED, CSelectCriteriaDlg::IDC_NONE, CSelectCriteriaDlg::IDC_OR, OnUnionRadio)
    ON_BN_CLICKED(CSelectCriteriaDlg::IDC_BACK, OnBack)
    ON_BN_CLICKED(CSelectCriteriaDlg::IDC_NEXT, OnNext)
    ON_BN_CLICKED(CSelectCriteriaDlg::IDC_EXIT, OnExit)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CSelectCriteriaDlg::CSelectCriteriaDlg(CWnd* pParent) : CReportWizardDlg(IDD, pParent) { (void)g_registered; }

BOOL CSelectCriteriaDlg::OnInitDialog()
{
    CReportWizardDlg::OnInitDialog();
    GetDlgItem(IDC_BACK)->ShowWindow(Report().m_nReportIndex > 6 ? SW_SHOW : SW_HIDE);
    ResetCriteria();
    // An empty first column means no criterion is stored, so the reset state with All Records
    // stands.
    if (Query().m_astrFilterColumn[0].IsEmpty())
        return TRUE;
    CheckRadioButton(IDC_ALL_RECORDS, IDC_SELECTED_RECORDS, IDC_SELECTED_RECORDS);
    EnableCriterion(0, TRUE);
    // The stored column may belong to another table; then the whole step falls back to All
    // Records.
    if (!RestoreCriterion(0)) {
        ResetCriteria();
        return TRUE;
    }
    if (!IsModalRunning())
        return TRUE;  // the column had no values: the step is left
    EnableUnion(TRUE);
    // The stored union is 0 for NONE, 1 for AND and 2 for OR, the same coding StoreCriterion
    // writes.
    const int unionRadio = Query().m_nUnion == 1 ? IDC_AND : Query().m_nUnion == 2 ? IDC_OR : IDC_NONE;
    CheckRadioButton(IDC_NONE, IDC_OR, unionRadio);
    if (Query().m_nUnion != 0)
        EnableCriterion(1, TRUE);
    if (!Query().m_astrFilterColumn[1].IsEmpty())
        RestoreCriterion(1);
    return TRUE;
}

// Puts both criteria in the All Records state. The name and comparison lists are rebuilt from
// empty, so a second call within OnInitDialog adds no duplicates.
void CSelectCriteriaDlg::ResetCriteria()
{
    CheckRadioButton(IDC_ALL_RECORDS, IDC_SELECTED_RECORDS, IDC_ALL_RECORDS);
    CheckRadioButton(IDC_NONE, IDC_OR, IDC_NONE);
    EnableUnion(FALSE);
    for (int i = 0; i < 2; ++i) {
        CComboBox* name = Combo(kBoxes[i].name);
        name->ResetContent();
        for (const CString& column : Query().GetColumnNames())
            name->AddString(column);
        CComboBox* comparison = Combo(kBoxes[i].comparison);
        comparison->ResetContent();
        // StoreCriterion uses the selected position as an index into this table, so the box must
        // list the names in table order, even though its style sorts them.
        for (const TY_COMPARISON& entry : COMPARISON_TABLE)
            comparison->AddString(entry.szName);
        EnableCriterion(i, FALSE);
    }
}

void CSelectCriteriaDlg::EnableCriterion(int i, BOOL bEnable)
{
    for (UINT id : {kBoxes[i].name, kBoxes[i].comparison, kBoxes[i].value})
        GetDlgItem(static_cast<int>(id))->EnableWindow(bEnable);
}

void CSelectCriteriaDlg::EnableUnion(BOOL bEnable)
{
    for (UINT id : {IDC_NONE, IDC_AND, IDC_OR})
        GetDlgItem(static_cast<int>(id))->EnableWindow(bEnable);
}

// Picks the reader by the selected table. The four managers hand back a fill that may still be
// reading, while the daily checks are read completely and sorted here before being wrapped. An
// unknown table gives an empty fill, which FetchValues treats as a column without values.
std::shared_ptr<CListFill> CSelectCriteriaDlg::GetDataForColumn(const CString& column) const
{
    CReportHost& host = CReportHost::Get();
    const CString table = Query().GetSelTable();
    // The box lists each value once: the managers read each once rather than one per row.
    if (table == "People") return host.GetPeopleManager()->FillDistinctDataForColumn(column);
    if (table == "Protocol") return host.GetProtocolManager()->FillDistinctDataForColumn(column);
    if (table == "Respirat") return host.GetRespManager()->FillDistinctDataForColumn(column);
    if (table == "Fittest") return host.GetFitTestManager()->FillDistinctDataForColumn(column);
    std::vector<CString> values;
    if (table == "Daily") {
        values = CDailyCheckDb().GetDataForColumn(column);
        PutInListOrder(values);
    }
    return std::make_shared<CListFill>(std::make_shared<const std::vector<CString>>(std::move(values)));
}

BOOL CSelectCriteriaDlg::FetchValues(int i)
{
    CWaitCursor wait;
    // The earlier read is ended before its slot is reused, so it does not go on for a column that
    // is no longer chosen.
    if (m_fills[i]) m_fills[i]->Stop();
    m_fills[i].reset();
    const std::shared_ptr<CListFill> fill = GetDataForColumn(SelectedEntry(kBoxes[i].name));
    // The count is tested only after the first batch has arrived; before that, zero could just
    // mean nothing has been read yet.
    fill->WaitForFirstBatch();
    if (fill->Count() == 0) {
        AfxMessageBox("No reports can be generated for an EMPTY database.");
        OnExit();
        return FALSE;
    }
    m_fills[i] = fill;
    ShowListFill(*Combo(kBoxes[i].value), fill);
    Combo(kBoxes[i].value)->SetCurSel(0);
    return TRUE;
}

// A slot is null when its box was never filled or its column had no values.
void CSelectCriteriaDlg::OnDestroy()
{
    for (const std::shared_ptr<CListFill>& fill : m_fills)
        if (fill) fill->Stop();
    CReportWizardDlg::OnDestroy();
}

// TRUE means only that the column was found. It is also returned when FetchValues has already
// ended the step, so OnInitDialog checks IsModalRunning afterwards.
BOOL CSelectCriteriaDlg::RestoreCriterion(int i)
{
    if (Combo(kBoxes[i].name)->SelectString(-1, Query().m_astrFilterColumn[i]) == CB_ERR)
        return FALSE;
    if (!FetchValues(i))
        return TRUE;
    Combo(kBoxes[i].comparison)->SetCurSel(ComparisonOf(Query().m_astrCondition[i]));
    CComboBox* value = Combo(kBoxes[i].value);
    value->SetCurSel(value->FindStringExact(-1, Query().GetShownValue(i)));
    return TRUE;
}

void CSelectCriteriaDlg::OnSelchangeName1() { FetchValues(0); }

void CSelectCriteriaDlg::OnSelchangeName2() { FetchValues(1); }

// The boxes are only disabled and keep their selections; OnNext ignores them while All Records is
// checked.
void CSelectCriteriaDlg::OnAllRecords()
{
    CheckRadioButton(IDC_ALL_RECORDS, IDC_SELECTED_RECORDS, IDC_ALL_RECORDS);
    EnableCriterion(0, FALSE);
    EnableCriterion(1, FALSE);
    EnableUnion(FALSE);
}

void CSelectCriteriaDlg::OnSelectedRecords()
{
    CheckRadioButton(IDC_ALL_RECORDS, IDC_SELECTED_RECORDS, IDC_SELECTED_RECORDS);
    EnableCriterion(0, TRUE);
    EnableUnion(TRUE);
    CheckRadioButton(IDC_NONE, IDC_OR, IDC_NONE);
    EnableCriterion(1, FALSE);
    // Selecting an entry from code sends no CBN_SELCHANGE, so the values have to be fetched
    // explicitly.
    Combo(IDC_NAME1)->SetCurSel(0);
    FetchValues(0);
}

void CSelectCriteriaDlg::OnUnionRadio(UINT nID)
{
    // The union has no meaning while All Records is chosen.
    if (!IsDlgButtonChecked(IDC_SELECTED_RECORDS))
        return;
    CheckRadioButton(IDC_NONE, IDC_OR, static_cast<int>(nID));
    EnableCriterion(1, nID != IDC_NONE);
}

// Checks and stores in the order name, comparison, value. A FALSE return leaves the parts stored
// so far in place; the next press of Next blanks them before trying again.
BOOL CSelectCriteriaDlg::StoreCriterion(int i)
{
    // Rows are criteria; columns are the missing name, comparison and value.
    static const char* const kMessages[2][3] = {
        {"Selection Criteria Field1 is Empty.", "Select 'Comparison' for '#1 Select Records'",
         "Select 'Value' for '#1 Select Records'"},
        {"Select 'Name' for '#2 Select Records' or Select 'NONE'", "Select 'Comparison' for '#2 Select Records'",
         "Select 'Value' for '#2 Select Records'"},
    };
    CQueryManager& query = Query();
    const CString name = SelectedEntry(kBoxes[i].name);
    if (name.IsEmpty()) {
        AfxMessageBox(kMessages[i][0]);
        return FALSE;
    }
    query.m_astrFilterColumn[i] = name;
    const int comparison = Combo(kBoxes[i].comparison)->GetCurSel();
    if (comparison == CB_ERR) {
        AfxMessageBox(kMessages[i][1]);
        return FALSE;
    }
    query.m_astrCondition[i] = COMPARISON_TABLE[comparison].szOperator;
    // Stored with the first criterion because OnNext reads it right afterwards to decide whether
    // the second one is needed.
    if (i == 0)
        query.m_nUnion = IsDlgButtonChecked(IDC_AND) ? 1 : IsDlgButtonChecked(IDC_OR) ? 2 : 0;
    const CString value = SelectedEntry(kBoxes[i].value);
    if (value.IsEmpty()) {
        AfxMessageBox(kMessages[i][2]);
        return FALSE;
    }
    query.SetShownValue(i, value);
    return TRUE;
}

void CSelectCriteriaDlg::OnNext()
{
    CQueryManager& query = Query();
    // Blanked first, so that All Records leaves no filter and NONE leaves no second criterion from
    // an earlier pass.
    for (int i = 0; i < 2; ++i)
        query.m_astrFilterColumn[i] = query.m_astrCondition[i] = query.m_astrValue[i] = "";
    query.m_nUnion = 0;
    if (IsDlgButtonChecked(IDC_SELECTED_RECORDS)) {
        if (!StoreCriterion(0))
            return;
        // With AND checked, the first call has set the union to 1, so the second criterion must be
        // complete too. With NONE it is 0 and the second row of boxes is not read.
        if (query.m_nUnion != 0 && !StoreCriterion(1))
            return;
    }
    CSortFieldsDlg sort;
    GoOn(sort);
}

void CSelectCriteriaDlg::OnBack()
{
    CSelectFieldsDlg fields;
    GoBack(fields);
}
