#include "dbutils/DbSearch.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <map>
#include <utility>
#include <optional>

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


// The bound field of that name; none when the set binds no such column.
std::optional<CFieldExchange::Field> FieldNamed(const std::vector<CFieldExchange::Field>& fields, const CString& name)
{
    for (const CFieldExchange::Field& field : fields)
        if (field.name == name) return field;
    return std::nullopt;
}

// The name of a list column: the columns are the non-empty names, in order.
CString ListColumnName(const std::vector<CString>& names, int nColumn)
{
    for (const CString& name : names)
        if (!name.IsEmpty() && nColumn-- == 0) return name;
    return "";
}

bool IsAscii(const CString& text)
{
    for (const char* c = text.c_str(); *c; ++c)
        if (static_cast<unsigned char>(*c) >= 0x80) return false;
    return true;
}

struct TY_NO_CASE_LESS {
    bool operator()(const CString& a, const CString& b) const { return a.CompareNoCase(b) < 0; }
};

// The value list last read, kept against the file's change stamp.
struct TY_KEPT_VALUES {
    CString path;  // a file of another folder may have the same stamp
    std::optional<CDbChangeStamp> stamp;
    CString table;
    CString column;
    CString dateForm;  // a date as the values show dates
    std::shared_ptr<const std::vector<CString>> values;
    bool wide = false;
};

CString DateForm() { return CDatabaseHost::Get().FormatStoredDate("2001-02-03 00:00:00"); }

TY_KEPT_VALUES& KeptValues()
{
    static TY_KEPT_VALUES kept;
    return kept;
}

// What `look` reads of the shared connection's file; nothing when the file cannot be opened.
template <class T, class Look>
T OfActiveFile(Look look)
{
    CDatabaseHost& host = CDatabaseHost::Get();
    T value{};
    try {
        value = look(*host.GetDatabase());
    } catch (CDBException* e) {
        e->Delete();
    }
    host.CloseDatabase();
    return value;
}

// The active file's change stamp now; none when it cannot be read.
std::optional<CDbChangeStamp> FileStamp()
{
    return OfActiveFile<std::optional<CDbChangeStamp>>([](CDatabase& db) { return db.GetChangeStamp(); });
}

// The file the shared connection opens.
CString FilePath()
{
    return OfActiveFile<CString>([](CDatabase& db) { return db.GetDatabaseName(); });
}

// The set binds the column as that kind (the name compared exactly).
template <class TSet>
bool BindsAs(const CString& column, CFieldExchange::Kind kind)
{
    TSet probe(nullptr);
    const std::optional<CFieldExchange::Field> field = FieldNamed(GetBoundFields(probe), column);
    return field && field->kind == kind;
}

// The record list of a table of up to this many rows is shown once counted; a longer one while counted.
constexpr long kRowsCountedAtOnce = 1000;

// A date column searched by its dates as shown: read by one look-up each while there are this many.
constexpr size_t kMostDates = 20000;

template <class TManager>
void ReadTableRows(TManager& manager, int nFirst, int nCount, const std::function<bool(CRecordset&)>& take,
                   const CString& onlyColumn)
{
    manager.ReadRows(nFirst, nCount, [&](CRecordset& set) { return take(set); }, onlyColumn);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDbSearch, CDialog)
    ON_BN_CLICKED(IDC_OK, OnOK)
    ON_BN_CLICKED(IDC_CANCEL, OnCancel)
    ON_BN_CLICKED(IDC_FIND_AGAIN, OnFindAgain)
    ON_CBN_SELCHANGE(IDC_COLUMN, OnSelchangeColumn)
    ON_LBN_SELCHANGE(IDC_VALUES, OnSelchangeValue)
    ON_LBN_SETFOCUS(IDC_VALUES, OnSetfocusValues)
    ON_EN_CHANGE(IDC_SEARCH_TEXT, OnChangeSearchText)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CDbSearch::CRecordList, CListCtrlEx)
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

void CDbSearch::CRecordList::OnSetFocus(CWnd* pOldWnd)
{
    CListCtrlEx::OnSetFocus(pOldWnd);
    if (m_onFocus) m_onFocus();
}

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
    m_list.m_onFocus = [this] { WaitForCount(); };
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
    Search([this] { ValueStep(); });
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
    ShowRecords();
    if (m_list.GetItemCount() > 0) SelectRow(0);

    auto* columns = static_cast<CComboBox*>(GetDlgItem(IDC_COLUMN));
    columns->ResetContent();
    for (const CString& name : m_columnNames)
        if (!name.IsEmpty() && columns->FindStringExact(-1, name) == CB_ERR) columns->AddString(name);
    m_strSearchText.Empty();
    GetDlgItem(IDC_NO_DATA)->ShowWindow(m_list.GetItemCount() == 0 ? SW_SHOW : SW_HIDE);
}

int CDbSearch::CountRows(std::optional<long> most) const
{
    if (m_strTable == PEOPLE_TABLE) return static_cast<int>(m_pPeopleMgr->CountTableRows(most));
    if (m_strTable == FITTEST_TABLE) return static_cast<int>(m_pFitTestMgr->CountTableRows(most));
    if (m_strTable == PROTOCOL_TABLE) return static_cast<int>(m_pProtocolMgr->CountTableRows(most));
    if (m_strTable == RESPIRATOR_TABLE) return static_cast<int>(m_pRespMgr->CountTableRows(most));
    return 0;
}

std::shared_ptr<CListFill> CDbSearch::CountRowsAside() const
{
    if (m_strTable == PEOPLE_TABLE) return m_pPeopleMgr->CountTableRowsAside();
    if (m_strTable == FITTEST_TABLE) return m_pFitTestMgr->CountTableRowsAside();
    if (m_strTable == PROTOCOL_TABLE) return m_pProtocolMgr->CountTableRowsAside();
    if (m_strTable == RESPIRATOR_TABLE) return m_pRespMgr->CountTableRowsAside();
    return nullptr;
}

void CDbSearch::ReadRows(int nFirst, int nCount, const std::function<bool(CRecordset&)>& take,
                         const CString& onlyColumn) const
{
    if (m_strTable == PEOPLE_TABLE) ReadTableRows(*m_pPeopleMgr, nFirst, nCount, take, onlyColumn);
    else if (m_strTable == FITTEST_TABLE) ReadTableRows(*m_pFitTestMgr, nFirst, nCount, take, onlyColumn);
    else if (m_strTable == PROTOCOL_TABLE) ReadTableRows(*m_pProtocolMgr, nFirst, nCount, take, onlyColumn);
    else if (m_strTable == RESPIRATOR_TABLE) ReadTableRows(*m_pRespMgr, nFirst, nCount, take, onlyColumn);
}

// The records in the manager's order, one list row each.
void CDbSearch::ShowRecords()
{
    m_listStamp = FileStamp();
    if (m_rowCount) m_rowCount->Stop();
    m_rowCount.reset();
    int count = CountRows(kRowsCountedAtOnce + 1);
    if (count > kRowsCountedAtOnce) {
        m_rowCount = CountRowsAside();
        if (m_rowCount) m_rowCount->SetEnded([this](const CListFill& counted) { RowsCounted(counted); });
        else count = CountRows();
    }
    m_list.SetOwnerData(count, [this](int nFirst, int nCount) { return ListRows(nFirst, nCount); });
}

void CDbSearch::RowsCounted(const CListFill& count)
{
    const std::vector<CString> number = count.Entries(0, 1);
    // A count that failed is taken again on the shared connection, which shows its error.
    m_list.SetOwnerDataCount(count.Error().IsEmpty() && !number.empty() ? std::atoi(number.front().c_str()) : CountRows());
}

void CDbSearch::WaitForCount()
{
    if (m_rowCount) m_rowCount->Wait();
}

bool CDbSearch::Counted() const { return !m_rowCount || m_rowCount->IsWhole(); }

int CDbSearch::RowsBound() const { return Counted() ? m_list.GetItemCount() : std::numeric_limits<int>::max(); }

// The rows are found in the file as it is now: after a write (by another program, say) the list shows
// the file anew, keeping the selected row's place, so that the row found is the row shown and taken.
void CDbSearch::FollowFile()
{
    if (FileStamp() == m_listStamp) return;
    const int selected = SelectedRow();
    ShowRecords();
    WaitForCount();
    if (selected != -1 && selected < m_list.GetItemCount()) SelectRow(selected);
}

std::vector<std::vector<CString>> CDbSearch::ListRows(int nFirst, int nCount) const
{
    std::vector<std::vector<CString>> rows;
    std::vector<std::optional<CFieldExchange::Field>> shown;  // the bound field of each list column
    ReadRows(nFirst, nCount, [&](CRecordset& set) {
        if (shown.empty()) {
            const std::vector<CFieldExchange::Field> fields = GetBoundFields(set);
            for (const CString& name : m_columnNames)
                if (!name.IsEmpty()) shown.push_back(FieldNamed(fields, name));
        }
        std::vector<CString>& texts = rows.emplace_back();
        texts.reserve(shown.size());
        for (const std::optional<CFieldExchange::Field>& field : shown)
            texts.push_back(field ? FieldText(set, *field) : CString());
        return true;
    });
    return rows;
}

CString CDbSearch::FieldText(CRecordset& set, const CFieldExchange::Field& field)
{
    if (field.kind != CFieldExchange::Kind::Date) return *static_cast<CString*>(field.member);
    CString stored;
    set.GetFieldValue(field.name, stored);
    return CDatabaseHost::Get().FormatReadDate(*static_cast<CTime*>(field.member), stored);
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
    StartValues();
    auto* values = static_cast<CListBox*>(GetDlgItem(IDC_VALUES));
    const std::shared_ptr<CListFill> fill = m_values;
    CListBox::OwnerDataWhole whole;
    if (!fill->IsWhole()) whole = [this] { WaitForValues(); };
    values->SetOwnerData(fill->Count(), [fill](int nFirst, int nCount) { return fill->Entries(nFirst, nCount); }, whole);
    fill->SetChanged([this](int count, bool bWhole, bool) { ValuesGrew(count, bWhole); });
    values->SetCurSel(0);
    Search([this] {
        ValueStep();
        m_strSearchText.Empty();
        ShowMembers();
    });
}

void CDbSearch::StartValues()
{
    if (m_values) m_values->Stop();
    m_searchesWhileRead.clear();
    m_waitingValues.clear();
    m_bEntriesAhead = false;
    m_bSortedValues = true;
    m_nSortedChecked = 0;
    m_valuesRead = std::make_shared<TY_VALUES_READ>();
    const std::optional<CDbChangeStamp> stamp = FileStamp();
    TY_KEPT_VALUES& kept = KeptValues();
    if (stamp && kept.path == FilePath() && kept.stamp == stamp && kept.table == m_strTable &&
        kept.column == m_strColumn && kept.dateForm == DateForm()) {
        m_values = std::make_shared<CListFill>(kept.values);
        m_valuesRead->wide = kept.wide;
        return;
    }
    m_values = FillValues([this, stamp](const CListFill& fill) { ValuesRead(fill, stamp); });
    if (m_values) {
        m_values->WaitForFirstBatch();
        return;
    }
    m_values = std::make_shared<CListFill>(std::make_shared<const std::vector<CString>>(ReadValuesWhole(*m_valuesRead)));
    ValuesRead(*m_values, stamp);
}

std::shared_ptr<CListFill> CDbSearch::FillValues(std::function<void(const CListFill&)> ended) const
{
    if (m_strTable == PEOPLE_TABLE) return m_pPeopleMgr->FillEachValueOnce(m_strColumn, m_valuesRead, std::move(ended));
    if (m_strTable == PROTOCOL_TABLE) return m_pProtocolMgr->FillEachValueOnce(m_strColumn, m_valuesRead, std::move(ended));
    if (m_strTable == RESPIRATOR_TABLE) return m_pRespMgr->FillEachValueOnce(m_strColumn, m_valuesRead, std::move(ended));
    if (m_strTable == FITTEST_TABLE) return m_pFitTestMgr->FillEachValueOnce(m_strColumn, m_valuesRead, std::move(ended));
    return nullptr;
}

// Kept only when no write came in meanwhile.
void CDbSearch::ValuesRead(const CListFill& fill, const std::optional<CDbChangeStamp>& stamp)
{
    TY_KEPT_VALUES& kept = KeptValues();
    kept = {};
    if (stamp && fill.Error().IsEmpty() && FileStamp() == stamp)
        kept = {FilePath(), stamp, m_strTable, m_strColumn, DateForm(), fill.WholeList(),
                m_valuesRead->wide};
}

void CDbSearch::ValuesGrew(int nCount, bool bWhole)
{
    static_cast<CListBox*>(GetDlgItem(IDC_VALUES))->GrowOwnerData(nCount, bWhole);
    SelectWaitingValues();
    SettleEntries();
}

void CDbSearch::WaitForValues()
{
    m_values->Wait();
    SettleEntries();
}

void CDbSearch::SettleEntries()
{
    if (m_bSearching || !m_values->IsWhole()) return;
    const std::vector<TY_ENTRY_SEARCH> searches = std::exchange(m_searchesWhileRead, {});
    // Entries selected by the part read, where the whole list turned out otherwise: the selections
    // made again in their order, as the list box's own search makes them. The rows found stay: the
    // engine compares an ASCII text as the list does.
    if (!std::exchange(m_bEntriesAhead, false) || !(m_valuesRead->wide || !ValuesSorted())) return;
    auto* values = static_cast<CListBox*>(GetDlgItem(IDC_VALUES));
    for (const TY_ENTRY_SEARCH& search : searches) {
        if (search.bValue) values->SetCurSel(search.nEntry);
        else if (!search.text.IsEmpty() && values->SelectString(-1, search.text) != LB_ERR)
            GetDlgItem(IDC_FIND_AGAIN)->EnableWindow(TRUE);
    }
}

void CDbSearch::Search(const std::function<void()>& step)
{
    // The step's searches and the rows it shows go first; the value list's read goes on after them.
    const std::shared_ptr<CListFill> values = m_values;
    values->Pause();
    m_bSearching = true;
    step();
    m_bSearching = false;
    values->ResumeWhenIdle();
    SettleEntries();
}

bool CDbSearch::ValuesAscii() const { return !m_valuesRead->wide; }

bool CDbSearch::ValuesSorted()
{
    m_values->Look([&](const std::vector<CString>& values, size_t count) {
        for (; m_bSortedValues && m_nSortedChecked + 1 < count; ++m_nSortedChecked)
            m_bSortedValues = !TY_NO_CASE_LESS()(values[m_nSortedChecked + 1], values[m_nSortedChecked]);
    });
    return m_bSortedValues;
}

void CDbSearch::ReadValues(long nFirst,
                           const std::function<bool(long row, const CString& stored, const CString& value)>& take) const
{
    if (m_strTable == PEOPLE_TABLE) m_pPeopleMgr->ReadDistinctValues(m_strColumn, nFirst, take);
    else if (m_strTable == PROTOCOL_TABLE) m_pProtocolMgr->ReadDistinctValues(m_strColumn, nFirst, take);
    else if (m_strTable == RESPIRATOR_TABLE) m_pRespMgr->ReadDistinctValues(m_strColumn, nFirst, take);
    else if (m_strTable == FITTEST_TABLE) m_pFitTestMgr->ReadDistinctValues(m_strColumn, nFirst, take);
}

bool CDbSearch::HoldsEmptyValue() const
{
    if (m_strTable == PEOPLE_TABLE) return m_pPeopleMgr->HoldsEmptyValue(m_strColumn);
    if (m_strTable == PROTOCOL_TABLE) return m_pProtocolMgr->HoldsEmptyValue(m_strColumn);
    if (m_strTable == RESPIRATOR_TABLE) return m_pRespMgr->HoldsEmptyValue(m_strColumn);
    if (m_strTable == FITTEST_TABLE) return m_pFitTestMgr->HoldsEmptyValue(m_strColumn);
    return false;
}

// The manager gives each stored value once as its case-blind collation compares them, which folds the
// ASCII letters only: equal values stand next to each other, except where a value was stored with
// other characters. Those are known after one pass; with any of them, a second pass finds the values
// that equal one further up.
std::vector<CString> CDbSearch::ReadValuesWhole(TY_VALUES_READ& read) const
{
    std::vector<CString> values;
    std::map<CString, long, TY_NO_CASE_LESS> wide;  // such a value, and the first row it stands on (-1: not yet)
    std::set<long> repeated;                         // rows whose value equals one further up, not that of the row before
    for (int pass = 0; pass < 2 && (pass == 0 || !wide.empty()); ++pass) {
        values.clear();
        repeated.clear();
        for (auto& value : wide) value.second = -1;
        CString before;
        ReadValues(0, [&](long row, const CString& stored, const CString& value) {
            if (!IsAscii(stored)) wide.emplace(value, -1);
            const auto found = value.IsEmpty() || value.CompareNoCase(before) == 0 ? wide.end() : wide.find(value);
            if (found != wide.end() && found->second != -1) repeated.insert(row);
            else if (found != wide.end()) found->second = row;
            if (!value.IsEmpty() && value.CompareNoCase(before) != 0 && repeated.count(row) == 0) values.push_back(value);
            before = value;
            return true;
        });
    }
    read.wide = !wide.empty();
    return values;
}

namespace {
// The first of the entries read (in order, ASCII) that is not before the text.
size_t FirstNotBefore(const std::vector<CString>& entries, size_t count, const CString& text)
{
    const auto end = entries.begin() + static_cast<std::ptrdiff_t>(count);
    return static_cast<size_t>(std::lower_bound(entries.begin(), end, text, TY_NO_CASE_LESS()) - entries.begin());
}
}  // namespace

void CDbSearch::SelectValueStartingWith(const CString& text)
{
    m_waitingValues.push_back(text);
    if (SelectWaitingValues() != ValueAnswer::NeedsWholeList) return;
    WaitForValues();
    SelectWaitingValues();
}

CDbSearch::ValueAnswer CDbSearch::SelectValueIfRead(const CString& text)
{
    auto* values = static_cast<CListBox*>(GetDlgItem(IDC_VALUES));
    // Entries in order and ASCII texts: the first entry that begins with the text is the first one not
    // before it, once an entry not before it is read.
    if (!ValuesSorted() || m_valuesRead->wide || !IsAscii(text)) {
        if (!m_values->IsWhole()) return ValueAnswer::NeedsWholeList;
        if (values->SelectString(-1, text) != LB_ERR) GetDlgItem(IDC_FIND_AGAIN)->EnableWindow(TRUE);
        return ValueAnswer::Told;
    }
    const int found = m_values->Look([&](const std::vector<CString>& entries, size_t count) {
        const size_t at = FirstNotBefore(entries, count, text);
        if (at == count) return -2;
        return entries[at].Left(text.GetLength()).CompareNoCase(text) == 0 ? static_cast<int>(at) : -1;
    });
    const bool whole = m_values->IsWhole();
    if (found == -2 && !whole) return ValueAnswer::NotReadYet;
    m_bEntriesAhead = m_bEntriesAhead || !whole;
    if (found >= 0) {
        values->SetCurSel(found);
        GetDlgItem(IDC_FIND_AGAIN)->EnableWindow(TRUE);
    }
    return ValueAnswer::Told;
}

CDbSearch::ValueAnswer CDbSearch::SelectWaitingValues()
{
    while (!m_waitingValues.empty()) {
        const ValueAnswer answer = SelectValueIfRead(m_waitingValues.front());
        if (answer != ValueAnswer::Told) return answer;
        m_waitingValues.erase(m_waitingValues.begin());
    }
    return ValueAnswer::Told;
}

void CDbSearch::WaitForWaitingValues()
{
    while (!m_waitingValues.empty()) {
        const CString text = m_waitingValues.front();
        m_values->WaitUntil([&](const std::vector<CString>& entries, size_t read) {
            return !IsAscii(text) || FirstNotBefore(entries, read, text) < read;
        });
        if (SelectWaitingValues() == ValueAnswer::Told) continue;
        WaitForValues();
        SelectWaitingValues();
    }
}

// Keys and clicks in the value list act from the entry the text typed before them selects.
void CDbSearch::OnSetfocusValues() { WaitForWaitingValues(); }

void CDbSearch::OnSelchangeValue()
{
    m_waitingValues.clear();
    Search([this] { ValueStep(); });
}

void CDbSearch::ValueStep()
{
    CWaitCursor wait;
    auto* values = static_cast<CListBox*>(GetDlgItem(IDC_VALUES));
    m_strValue.Empty();
    if (values->GetCurSel() != LB_ERR) values->GetText(values->GetCurSel(), m_strValue);
    m_strSearchText = m_strValue;
    FollowFile();
    FindRowsOfValue(m_strValue);
    GetDlgItem(IDC_FIND_AGAIN)->EnableWindow(TRUE);
    ShowMembers();
}

void CDbSearch::FindRowsOfValue(const CString& value)
{
    const int first = FindText(0, 0, value, true);
    if (first != -1) SelectRow(first);
    const int column = FindChosenColumn();
    if (column == -1) return;
    if (!m_values->IsWhole())
        m_searchesWhileRead.push_back({true, value, static_cast<CListBox*>(GetDlgItem(IDC_VALUES))->GetCurSel()});
    // Nothing chosen: rows that leave the column empty are sought only where there are any.
    const bool absent = value.IsEmpty() && !HoldsEmptyValue();
    m_nIndex = absent ? -1 : FindText(column, 0, value, false);
    if (m_nIndex != -1) SelectRow(m_nIndex);
}

void CDbSearch::OnChangeSearchText()
{
    if (m_bShowing) return;
    Search([this] { TextStep(); });
}

void CDbSearch::TextStep()
{
    GetDlgItemText(IDC_SEARCH_TEXT, m_strSearchText);
    m_strSearchText = m_strSearchText.LeftChars(kMaxText);
    FollowFile();
    FindRowsOfText(m_strSearchText);
    auto* values = static_cast<CListBox*>(GetDlgItem(IDC_VALUES));
    if (!m_strSearchText.IsEmpty()) SelectValueStartingWith(m_strSearchText);
    // A row found holds a value that the list has an entry for, selected when it is read.
    const bool entryToCome = !m_waitingValues.empty() && m_nIndex != -1;
    if (values->GetCurSel() != LB_ERR || entryToCome) GetDlgItem(IDC_FIND_AGAIN)->EnableWindow(TRUE);
    ShowMembers();
}

void CDbSearch::FindRowsOfText(const CString& text)
{
    const int column = FindChosenColumn();
    m_nIndex = -1;
    if (column == -1) return;
    if (!m_values->IsWhole()) m_searchesWhileRead.push_back({false, text, LB_ERR});
    m_nIndex = FindText(column, 0, text, true);
    if (m_nIndex != -1) SelectRow(m_nIndex);
}

void CDbSearch::OnFindAgain()
{
    WaitForValues();
    WaitForCount();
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

long CDbSearch::RowsBeforeDate(const CString& column, const CString& text,
                               const std::function<bool(const CString&)>& match) const
{
    if (!IsDateColumn(column)) return -2;
    // A date shows beginning with a digit (a space or a minus sign where the year is short), and a
    // stored text that is no date shows as stored: a text that begins otherwise can only begin a
    // stored value that begins with no digit, and those alone are read.
    const char first = text.IsEmpty() ? '0' : text[0];
    const bool noDate = !std::isdigit(static_cast<unsigned char>(first)) && first != ' ' && first != '-';
    std::optional<std::vector<CString>> stored;
    if (m_strTable == PEOPLE_TABLE) stored = m_pPeopleMgr->LeadingValues(column, kMostDates, noDate);
    else if (m_strTable == FITTEST_TABLE) stored = m_pFitTestMgr->LeadingValues(column, kMostDates, noDate);
    else if (m_strTable == PROTOCOL_TABLE) stored = m_pProtocolMgr->LeadingValues(column, kMostDates, noDate);
    else if (m_strTable == RESPIRATOR_TABLE) stored = m_pRespMgr->LeadingValues(column, kMostDates, noDate);
    if (!stored) return -2;
    // Each stored date as the list shows it; a row without one shows empty, which no text begins with.
    CDatabaseHost& host = CDatabaseHost::Get();
    std::string condition;
    std::vector<CEngineValue> params;
    for (const CString& value : *stored) {
        if (!match(host.FormatReadDate(AfxParseDbDate(value), value))) continue;
        condition += condition.empty() ? "[" + column.str() + "] IN (?" : ", ?";
        params.push_back(value.str());
    }
    if (params.empty()) return -1;
    condition += ")";
    return RowsBefore(condition, params);
}

long CDbSearch::RowsBefore(const std::string& condition, const std::vector<CEngineValue>& params) const
{
    if (m_strTable == PEOPLE_TABLE) return m_pPeopleMgr->RowsBeforeFirstWhere(condition, params);
    if (m_strTable == FITTEST_TABLE) return m_pFitTestMgr->RowsBeforeFirstWhere(condition, params);
    if (m_strTable == PROTOCOL_TABLE) return m_pProtocolMgr->RowsBeforeFirstWhere(condition, params);
    if (m_strTable == RESPIRATOR_TABLE) return m_pRespMgr->RowsBeforeFirstWhere(condition, params);
    return -2;
}

bool CDbSearch::IsSortColumn(const CString& column) const
{
    if (m_strTable == PEOPLE_TABLE) return m_pPeopleMgr->IsSortColumn(column);
    if (m_strTable == FITTEST_TABLE) return m_pFitTestMgr->IsSortColumn(column);
    if (m_strTable == PROTOCOL_TABLE) return m_pProtocolMgr->IsSortColumn(column);
    if (m_strTable == RESPIRATOR_TABLE) return m_pRespMgr->IsSortColumn(column);
    return false;
}

bool CDbSearch::IsTextColumn(const CString& column) const { return ColumnIs(column, CFieldExchange::Kind::Text); }

bool CDbSearch::IsDateColumn(const CString& column) const { return ColumnIs(column, CFieldExchange::Kind::Date); }

bool CDbSearch::ColumnIs(const CString& column, CFieldExchange::Kind kind) const
{
    if (m_strTable == PEOPLE_TABLE) return BindsAs<CPeopleDbSet>(column, kind);
    if (m_strTable == FITTEST_TABLE) return BindsAs<CFitTestDbSet>(column, kind);
    if (m_strTable == PROTOCOL_TABLE) return BindsAs<CProtocolDbSet>(column, kind);
    if (m_strTable == RESPIRATOR_TABLE) return BindsAs<CRespDbSet>(column, kind);
    return false;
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

int CDbSearch::FindRow(int nColumn, int nFrom, const std::function<bool(const CString& text)>& match) const
{
    const int bound = RowsBound();
    if (nColumn < 0 || nFrom >= bound) return -1;
    const CString name = ListColumnName(m_columnNames, nColumn);
    int found = -1, row = nFrom;
    auto look = [&](const CString& text) {
        if (row >= bound) return false;
        if (match(text)) {
            found = row;
            return false;
        }
        ++row;
        return true;
    };
    // The column alone, as the list shows it; a column of the table that the set does not bind shows
    // empty in every row.
    if (ReadShownColumn(name, nFrom, look) == 0)
        ReadRows(nFrom, bound - nFrom, [&](CRecordset&) { return look(CString()); }, name);
    return found;
}

int CDbSearch::ReadShownColumn(const CString& column, int nFirst, const std::function<bool(const CString&)>& take) const
{
    if (m_strTable == PEOPLE_TABLE) return m_pPeopleMgr->ReadShownColumn(column, nFirst, take);
    if (m_strTable == FITTEST_TABLE) return m_pFitTestMgr->ReadShownColumn(column, nFirst, take);
    if (m_strTable == PROTOCOL_TABLE) return m_pProtocolMgr->ReadShownColumn(column, nFirst, take);
    if (m_strTable == RESPIRATOR_TABLE) return m_pRespMgr->ReadShownColumn(column, nFirst, take);
    return -1;
}

int CDbSearch::FindPrefix(int nColumn, int nFrom) const { return FindText(nColumn, nFrom, m_strSearchText, true); }

int CDbSearch::FindText(int nColumn, int nFrom, const CString& text, bool bPrefix) const
{
    const int length = text.GetLength();
    auto match = [&](const CString& shown) {
        return (bPrefix ? shown.Left(length) : shown).CompareNoCase(text) == 0;
    };
    const CString name = ListColumnName(m_columnNames, nColumn);
    // An empty text is found in the first row, or needs the rows read.
    const bool seek = nColumn >= 0 && !text.IsEmpty() && IsAscii(text) && (name != m_strColumn || ValuesAscii());
    long before = seek ? RowsBeforeText(name, text, bPrefix) : -2;
    // A column that is no text (a date) is looked up by its values as shown.
    const bool shownValues = before == -2 && nColumn >= 0 && !text.IsEmpty();
    if (shownValues) before = RowsBeforeDate(name, text, match);
    if (before == -1 || before >= RowsBound()) return -1;
    // The rows before it hold none; the first such row stands among those of its sort key, and is the
    // first of them where the column is a sort key whose values the engine compares as the picker does.
    if (before >= nFrom && seek && !shownValues && name == m_strColumn && IsSortColumn(name)) return static_cast<int>(before);
    return FindRow(nColumn, before >= 0 ? std::max(nFrom, static_cast<int>(before)) : nFrom, match);
}

long CDbSearch::RowsBeforeText(const CString& column, const CString& text, bool bPrefix) const
{
    if (!IsTextColumn(column)) return -2;
    // The value as the engine compares it in the column's case-blind collation; a prefix is the range
    // from the text up to the text with its last letter one further.
    std::string low = text.str();
    for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string high = low;
    high.back() = static_cast<char>(high.back() + 1);
    const std::string name = "[" + column.str() + "]";
    const std::string condition = bPrefix ? name + " >= ? AND " + name + " < ?" : name + " = ?";
    std::vector<CEngineValue> params{low};
    if (bPrefix) params.push_back(high);
    return RowsBefore(condition, params);
}

// Selects, focuses and shows the row; the list holds one selected row at most.
void CDbSearch::SelectRow(int nRow)
{
    // A row found while the table is counted: the list holds it at least.
    if (nRow >= m_list.GetItemCount() && !Counted()) m_list.SetOwnerDataCount(nRow + 1);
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
    if (nRow < 0 || nRow >= m_list.GetItemCount()) return "";
    auto text = [&](const char* column) {
        int at = 0;
        for (const CString& name : m_columnNames) {
            if (name.IsEmpty()) continue;
            if (name == column) return m_list.GetItemText(nRow, at);
            ++at;
        }
        return CString();
    };
    if (m_strTable == PEOPLE_TABLE)
        return CPeopleDataManager::MakeNameListEntry(text("LASTNAME"), text("FIRSTNAME"), text("IDNUMBER"));
    if (m_strTable == RESPIRATOR_TABLE || m_strTable == PROTOCOL_TABLE)
        return text(m_strTable == RESPIRATOR_TABLE ? "DESCRIPT" : "PROTOCOL");
    if (m_strTable == FITTEST_TABLE)
        return CFitTestDataManager::FormatNameListEntry(text("LASTNAME"), text("FIRSTNAME"), text("IDNUMBER"),
                                                        text("TESTDATE"), text("DESCRIPT"), text("TESTTIME"));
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

void CDbSearch::OnDestroy()
{
    if (m_values) m_values->Stop();
    if (m_rowCount) m_rowCount->Stop();
    CDialog::OnDestroy();
}
