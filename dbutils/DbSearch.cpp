#include "dbutils/DbSearch.h"

#include <algorithm>

#include "core/AppHost.h"
#include "core/Constants.h"
#include "database/DataManager.h"
#include "database/FitTestDataManager.h"
#include "database/FitTestDbSet.h"
#include "database/ODBCtableManager.h"
#include "database/PeopleDataManager.h"
#include "database/PeopleDbSet.h"
#include "database/ProtocolDataManager.h"
#include "database/ProtocolDbSet.h"
#include "database/RespDataManager.h"
#include "database/RespDbSet.h"
#include "dbutils/DatabaseUtilities.h"
#include "database/DataManagerHost.h"
#include "platform/base/Profile.h"
#include "platform/data/Afxdao.h"

namespace {

enum {
    IDC_OK = 1122,
    IDC_CANCEL = 1123,
    IDC_SEARCH_TEXT = 837,
    IDC_FIND_AGAIN = 497,
    IDC_COLUMN = 838,
    IDC_VALUES = 656,
    IDC_RECORDS = 653,
    IDC_DATABASE = 839,
    IDC_NO_DATA = 840,
};

const char kSection[] = "DbSearch";
const char kColumnNotFound[] = "the column name could not be found in database.";
constexpr int kMaxText = 254;
constexpr int kColumnWidth = 100;

struct TY_DEFAULT_COLUMN {
    const char* table;
    const char* column;
};
constexpr TY_DEFAULT_COLUMN kDefaultColumns[] = {
    {PEOPLE_TABLE, "LASTNAME"},
    {PROTOCOL_TABLE, "PROTOCOL"},
    {RESPIRATOR_TABLE, "DESCRIPT"},
    {FITTEST_TABLE, "LASTNAME"},
};

const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CDbSearch::IDD,
    "Search",
    440,
    236,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC, "Text to search for", {10, 8, 150, 10}},
        {DlgCtl::EditText, IDC_SEARCH_TEXT, "", {10, 19, 150, 13}, ES_UPPERCASE | ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_FIND_AGAIN, "&Find Again", {10, 36, 60, 14}, WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Fields to search in", {10, 58, 150, 10}},
        {DlgCtl::ComboBox, IDC_COLUMN, "", {10, 69, 150, 120},
         CBS_DROPDOWN | CBS_SORT | CBS_UPPERCASE | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Sorted List", {10, 90, 150, 10}},
        {DlgCtl::ListBox, IDC_VALUES, "", {10, 101, 150, 106}, WS_VSCROLL | WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Database", {172, 8, 100, 10}, 0, true},
        {DlgCtl::ComboBox, IDC_DATABASE, "", {172, 19, 150, 80}, CBS_DROPDOWNLIST | WS_DISABLED, true},
        {DlgCtl::ListView, IDC_RECORDS, "", {172, 8, 258, 199},
         LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP},
        {DlgCtl::CText, IDC_NO_DATA, "There is no data to display.", {172, 100, 258, 10}, 0, true},
        {DlgCtl::DefPushButton, IDC_OK, "&OK", {322, 214, 52, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_CANCEL, "&Cancel", {378, 214, 52, 14}, WS_TABSTOP},
    },
});


CString ValueOf(const std::vector<std::pair<CString, CString>>& texts, const CString& column)
{
    for (const auto& [name, text] : texts)
        if (name == column) return text;
    return "";
}

}  // namespace

BEGIN_MESSAGE_MAP(CDbSearch, CDialog)
    ON_BN_CLICKED(IDC_OK, OnOK)
    ON_BN_CLICKED(IDC_CANCEL, OnCancel)
    ON_BN_CLICKED(IDC_FIND_AGAIN, OnFindAgain)
    ON_CBN_SELCHANGE(IDC_COLUMN, OnSelchangeColumn)
    ON_LBN_SELCHANGE(IDC_VALUES, OnSelchangeValue)
    ON_EN_CHANGE(IDC_SEARCH_TEXT, OnChangeSearchText)
END_MESSAGE_MAP()

CDbSearch::CDbSearch(CWnd* pParent) : CDialog(IDD, pParent) { (void)g_registered; }

CDbSearch::~CDbSearch() = default;

void CDbSearch::SetSearchTable(const CString& table)
{
    m_strTable = table;
    for (const TY_DEFAULT_COLUMN& entry : kDefaultColumns) {
        if (table != entry.table) continue;
        char column[256] = {};
        GetPrivateProfileString(kSection, table, entry.column, column, kMaxText, CAppHost::Get().GetIniPath());
        m_strDefaultColumn = column;
    }
}

CString CDbSearch::GetKey() const
{
    if (m_strTable == PEOPLE_TABLE) return m_strPeopleKey;
    if (m_strTable == RESPIRATOR_TABLE) return m_strRespKey;
    if (m_strTable == PROTOCOL_TABLE) return m_strProtocolKey;
    return m_strFitTestKey;
}

BOOL CDbSearch::PickRecord(const CString& table, CString& key)
{
    CDbSearch search;
    search.SetSearchTable(table);
    if (search.DoModal() != IDOK) return FALSE;
    key = search.GetKey();
    return TRUE;
}

BOOL CDbSearch::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWaitCursor wait;
    m_list.SubclassDlgItem(IDC_RECORDS, this);
    m_list.SetFullRowSelection(TRUE);
    CDataManagerHost& host = CDataManagerHost::Get();
    m_pPeopleMgr = host.GetPeopleManager();
    m_pProtocolMgr = host.GetProtocolManager();
    m_pRespMgr = host.GetRespManager();
    m_pFitTestMgr = host.GetFitTestManager();
    try {
        m_tableNames = CDatabaseUtilities().GetTableNames(host.GetActiveDbPath());
    } catch (CDaoException* e) {
        const CString text = e->m_errorInfo.m_strDescription;
        e->Delete();
        AfxMessageBox(text, MB_OK | MB_ICONSTOP);
    }
    auto* tables = static_cast<CComboBox*>(GetDlgItem(IDC_DATABASE));
    for (const CString& name : m_tableNames)
        if (tables->FindStringExact(-1, name) == CB_ERR) tables->AddString(name);
    LoadTable();
    auto* columns = static_cast<CComboBox*>(GetDlgItem(IDC_COLUMN));
    columns->SetCurSel(0);
    if (!m_strDefaultColumn.IsEmpty()) {
        const int index = columns->FindStringExact(-1, m_strDefaultColumn);
        if (index != CB_ERR) columns->SetCurSel(index);
    }
    ChooseColumn();
    static_cast<CListBox*>(GetDlgItem(IDC_VALUES))->SetCurSel(-1);
    ValueStep();
    GetDlgItem(IDC_NO_DATA)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_FIND_AGAIN)->EnableWindow(FALSE);
    ShowMembers();
    return TRUE;
}

void CDbSearch::LoadTable()
{
    m_pTableManager = std::make_unique<CODBCtableManager>(CDatabaseHost::Get().GetDatabase());
    m_pTableManager->FetchColumnInfo(m_strTable);
    m_columnNames = m_pTableManager->GetColumnNames();
    CDatabaseHost::Get().CloseDatabase();

    m_list.DeleteAllItems();
    while (m_list.GetColumnCount() > 0) m_list.DeleteColumn(0);
    int column = 0;
    for (const CString& name : m_columnNames)
        if (!name.IsEmpty()) m_list.InsertColumn(column++, name, LVCFMT_LEFT, kColumnWidth);
    FetchRecords();
    if (m_list.GetItemCount() > 0) SelectRow(0);

    auto* columns = static_cast<CComboBox*>(GetDlgItem(IDC_COLUMN));
    columns->ResetContent();
    for (const CString& name : m_columnNames)
        if (!name.IsEmpty() && columns->FindStringExact(-1, name) == CB_ERR) columns->AddString(name);
    m_strSearchText.Empty();
    GetDlgItem(IDC_NO_DATA)->ShowWindow(m_list.GetItemCount() == 0 ? SW_SHOW : SW_HIDE);
}

// The records in the manager's order, one list row each.
void CDbSearch::FetchRecords()
{
    m_people.clear();
    m_fitTests.clear();
    m_fitTestDates.clear();
    m_protocols.clear();
    m_respirators.clear();
    int row = 0;
    if (m_strTable == PEOPLE_TABLE) {
        m_people = m_pPeopleMgr->GetAllRecords();
        for (TY_PERSON& person : m_people) {
            CPeopleDbSet set;
            ForEachPersonColumn(person, set, [](CString& from, CString& to) { to = from; });
            AddRow(row++, ColumnTexts(set));
        }
    } else if (m_strTable == FITTEST_TABLE) {
        m_fitTests = m_pFitTestMgr->GetAllRecords(&m_fitTestDates);
        for (size_t i = 0; i < m_fitTests.size(); ++i) AddRow(row++, ColumnTexts(*m_fitTests[i], m_fitTestDates[i]));
    } else if (m_strTable == PROTOCOL_TABLE) {
        m_protocols = m_pProtocolMgr->GetAllRecords();
        for (auto& set : m_protocols) AddRow(row++, ColumnTexts(*set));
    } else if (m_strTable == RESPIRATOR_TABLE) {
        m_respirators = m_pRespMgr->GetAllRecords();
        for (auto& set : m_respirators) AddRow(row++, ColumnTexts(*set));
    }
}

std::vector<std::pair<CString, CString>> CDbSearch::ColumnTexts(CRecordset& set,
                                                                 const CFitTestDataManager::TY_STORED_DATES& stored) const
{
    std::vector<std::pair<CString, CString>> texts;
    for (const CFieldExchange::Field& field : GetBoundFields(set)) {
        if (field.kind == CFieldExchange::Kind::Date)
            texts.emplace_back(field.name, CDatabaseHost::Get().FormatReadDate(
                                               *static_cast<CTime*>(field.member),
                                               field.name == "DUEDATE" ? stored.dueDate : stored.testDate));
        else
            texts.emplace_back(field.name, *static_cast<CString*>(field.member));
    }
    return texts;
}

void CDbSearch::AddRow(int nRow, const std::vector<std::pair<CString, CString>>& texts)
{
    int column = 0;
    for (const CString& name : m_columnNames) {
        if (name.IsEmpty()) continue;
        const CString text = ValueOf(texts, name);
        if (column == 0)
            m_list.InsertItem(nRow, text);
        else
            m_list.SetItemText(nRow, column, text);
        ++column;
    }
}

void CDbSearch::OnSelchangeColumn() { ChooseColumn(); }

void CDbSearch::ChooseColumn()
{
    CWaitCursor wait;
    m_strSearchText.Empty();
    auto* columns = static_cast<CComboBox*>(GetDlgItem(IDC_COLUMN));
    const int selected = columns->GetCurSel();
    m_strColumn.Empty();
    if (selected != CB_ERR) columns->GetLBText(selected, m_strColumn);
    m_values = ColumnValues(m_strColumn);
    auto* values = static_cast<CListBox*>(GetDlgItem(IDC_VALUES));
    values->ResetContent();
    for (const CString& value : CDatabaseUtilities::DistinctNoCase(m_values))
        if (!value.IsEmpty()) values->AddString(value);
    values->SetCurSel(0);
    ValueStep();
    m_strSearchText.Empty();
    ShowMembers();
}

// The column's values from the table's manager, in ascending order. The manager takes only a
// column of its table into the statement.
std::vector<CString> CDbSearch::ColumnValues(const CString& column) const
{
    if (m_strTable == PEOPLE_TABLE) return m_pPeopleMgr->GetDataForColumn(column);
    if (m_strTable == PROTOCOL_TABLE) return m_pProtocolMgr->GetDataForColumn(column);
    if (m_strTable == RESPIRATOR_TABLE) return m_pRespMgr->GetDataForColumn(column);
    if (m_strTable == FITTEST_TABLE) return m_pFitTestMgr->GetDataForColumn(column);
    return {};
}

void CDbSearch::OnSelchangeValue() { ValueStep(); }

void CDbSearch::ValueStep()
{
    CWaitCursor wait;
    auto* values = static_cast<CListBox*>(GetDlgItem(IDC_VALUES));
    m_strValue.Empty();
    if (values->GetCurSel() != LB_ERR) values->GetText(values->GetCurSel(), m_strValue);
    m_strSearchText = m_strValue;
    LVFINDINFO find;
    find.flags = LVFI_PARTIAL | LVFI_STRING;
    find.psz = m_strValue;
    const int first = m_list.FindItem(&find);
    if (first != -1) SelectRow(first);
    const int column = FindChosenColumn();
    if (column != -1) {
        m_nIndex = -1;
        for (int row = 0; row < m_list.GetItemCount(); ++row) {
            if (m_list.GetItemText(row, column).CompareNoCase(m_strValue) == 0) {
                SelectRow(row);
                m_nIndex = row;
                break;
            }
        }
    }
    GetDlgItem(IDC_FIND_AGAIN)->EnableWindow(TRUE);
    ShowMembers();
}

void CDbSearch::OnChangeSearchText()
{
    if (m_bShowing) return;
    GetDlgItemText(IDC_SEARCH_TEXT, m_strSearchText);
    m_strSearchText = m_strSearchText.LeftChars(kMaxText);
    const int column = FindChosenColumn();
    m_nIndex = -1;
    if (column != -1) {
        m_nIndex = FindPrefix(column, 0);
        if (m_nIndex != -1) SelectRow(m_nIndex);
    }
    auto* values = static_cast<CListBox*>(GetDlgItem(IDC_VALUES));
    if (!m_strSearchText.IsEmpty()) values->SelectString(-1, m_strSearchText);
    if (values->GetCurSel() != LB_ERR) GetDlgItem(IDC_FIND_AGAIN)->EnableWindow(TRUE);
    ShowMembers();
}

void CDbSearch::OnFindAgain()
{
    const int column = FindChosenColumn();
    m_nIndex = SelectedRow();
    if (column == -1) return;
    if (m_nIndex == -1) {
        AfxMessageBox(kColumnNotFound);
        return;
    }
    int found = FindPrefix(column, m_nIndex + 1);
    if (found == -1 &&
        MessageBox("You have searched up to the end.\r\nDo you want to continue from the beginning?", "Search",
                   MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK)
        found = FindPrefix(column, 0);
    if (found == -1) return;
    SelectRow(found);
    m_nIndex = found;
}

int CDbSearch::FindChosenColumn()
{
    int column = 0;
    for (const CString& name : m_columnNames) {
        if (name.IsEmpty()) continue;
        if (name == m_strColumn) return column;
        ++column;
    }
    AfxMessageBox(kColumnNotFound);
    return -1;
}

int CDbSearch::FindPrefix(int nColumn, int nFrom) const
{
    const int length = m_strSearchText.GetLength();
    for (int row = nFrom; row < m_list.GetItemCount(); ++row)
        if (m_list.GetItemText(row, nColumn).Left(length).CompareNoCase(m_strSearchText) == 0) return row;
    return -1;
}

// Selects, focuses and shows the row; the list holds one selected row at most.
void CDbSearch::SelectRow(int nRow)
{
    m_list.SetItemState(-1, 0, LVIS_SELECTED);
    m_list.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(nRow, FALSE);
}

int CDbSearch::SelectedRow() const { return m_list.GetNextItem(-1, LVNI_SELECTED); }

void CDbSearch::ShowMembers()
{
    m_bShowing = TRUE;
    SetDlgItemText(IDC_SEARCH_TEXT, m_strSearchText);
    m_bShowing = FALSE;
    auto* columns = static_cast<CComboBox*>(GetDlgItem(IDC_COLUMN));
    const int index = columns->FindStringExact(-1, m_strColumn);
    if (index != CB_ERR) columns->SetCurSel(index);
}

CString CDbSearch::ResultOf(int nRow) const
{
    const auto at = static_cast<size_t>(nRow);
    if (m_strTable == PEOPLE_TABLE && at < m_people.size()) {
        const TY_PERSON& p = m_people[at];
        return CPeopleDataManager::MakeNameListEntry(p.LASTNAME, p.FIRSTNAME, p.IDNUMBER);
    }
    if (m_strTable == RESPIRATOR_TABLE && at < m_respirators.size()) return m_respirators[at]->m_DESCRIPT;
    if (m_strTable == PROTOCOL_TABLE && at < m_protocols.size()) return m_protocols[at]->m_PROTOCOL;
    if (m_strTable == FITTEST_TABLE && at < m_fitTests.size()) {
        const CFitTestDbSet& t = *m_fitTests[at];
        return CFitTestDataManager::FormatNameListEntry(
            t.m_LASTNAME, t.m_FIRSTNAME, t.m_IDNUMBER,
            CDatabaseHost::Get().FormatReadDate(t.m_TESTDATE, m_fitTestDates[at].testDate), t.m_DESCRIPT, t.m_TESTTIME);
    }
    return "";
}

void CDbSearch::OnOK()
{
    CWaitCursor wait;
    if (SelectedRow() != -1) m_nIndex = SelectedRow();
    if (m_nIndex != -1) {
        const CString key = ResultOf(m_nIndex);
        if (m_strTable == PEOPLE_TABLE) m_strPeopleKey = key;
        else if (m_strTable == RESPIRATOR_TABLE) m_strRespKey = key;
        else if (m_strTable == PROTOCOL_TABLE) m_strProtocolKey = key;
        else m_strFitTestKey = key;
        WritePrivateProfileString(kSection, m_strTable, m_strColumn, CAppHost::Get().GetIniPath());
    }
    EndDialog(IDOK);
}

void CDbSearch::OnCancel() { EndDialog(IDCANCEL); }
