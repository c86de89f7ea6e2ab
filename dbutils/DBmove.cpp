/*
 * Shows the Fittest records of two databases side by side and copies the selected record from the
 * source to the destination, deleting it from the source when asked. Both sides are TY_SIDE
 * objects handled by the same methods, with their differences held in constant tables. Choosing a
 * file leads through ProcessNewDatabase, which opens the data source, finds the table, opens a
 * snapshot and fills the list. The source has to come first, since its table name is what the
 * destination is searched for. List rows and snapshot records share their order, so a row's index
 * finds its record.
 */
#include "dbutils/DBmove.h"

#include <algorithm>

#include "core/AppHost.h"
#include "core/Constants.h"
#include "core/FitTestOptions.h"
#include "core/IniFunctions.h"
#include "database/AccessDataSource.h"
#include "database/DataManager.h"
#include "database/FitTestDbSet.h"
#include "database/TableInfoSet.h"
#include "dbutils/DatabaseUtilities.h"
#include "database/DataManagerHost.h"
#include "platform/base/Profile.h"
#include "platform/ui/MessageBox.h"

namespace {

enum {
    IDC_SOURCE = 149,
    IDC_BROWSE_SOURCE = 483,
    IDC_DESTINATION = 151,
    IDC_BROWSE_DESTINATION = 489,
    IDC_TABLE = 1114,
    IDC_DELETE_AFTER_MOVE = 1111,
    IDC_MOVE = 510,
    IDC_SOURCE_LIST = 1091,
    IDC_DEST_LIST = 1089,
    IDC_EXIT = 1122,
};

const char kSection[] = "DbMove";
// Used as the snapshot's ORDER BY, so both lists start with the latest test date.
const char kSort[] = "TESTDATE DESC,LASTNAME DESC,FIRSTNAME DESC,IDNUMBER DESC";
constexpr int kRememberedFiles = 10;
constexpr int kMaxPath = 254;
constexpr int kColumnWidth = 80;

const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CDBmove::IDD,
    "Move/Copy Data from One Database to Another",
    520,
    262,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC, "Source File Name", {10, 8, 200, 10}},
        {DlgCtl::ComboBox, IDC_SOURCE, "", {10, 19, 190, 100}, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_BROWSE_SOURCE, "&Browse...", {204, 18, 46, 14}, WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Destination File Name", {270, 8, 200, 10}},
        {DlgCtl::ComboBox, IDC_DESTINATION, "", {270, 19, 190, 100},
         CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_BROWSE_DESTINATION, "Bro&wse...", {464, 18, 46, 14}, WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Table", {10, 38, 40, 10}},
        {DlgCtl::EditText, IDC_TABLE, "", {10, 49, 80, 13}, ES_AUTOHSCROLL | ES_READONLY},
        {DlgCtl::CheckBox, IDC_DELETE_AFTER_MOVE, "Delete Data after Move", {100, 51, 110, 10}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_MOVE, "----- &Move Selected Data ---->", {214, 48, 130, 14}, WS_TABSTOP},
        {DlgCtl::ListView, IDC_SOURCE_LIST, "", {10, 70, 246, 162},
         LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP},
        {DlgCtl::ListView, IDC_DEST_LIST, "", {264, 70, 246, 162},
         LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP},
        {DlgCtl::DefPushButton, IDC_EXIT, "&Exit", {458, 240, 52, 14}, WS_TABSTOP},
    },
});


// Shows the text made from the format and the driver's text of the exception, which it deletes.
void ShowDbError(const char* format, CDBException* e)
{
    // The text is made first because e->Delete() frees the message it is built from. The format
    // needs exactly one %s.
    CString text;
    text.Format(format, e->m_strError.c_str());
    e->Delete();
    AfxMessageBox(text);
}

// The values of the row a set stands on, as stored.
std::vector<CString> RowTexts(CRecordset& set)
{
    std::vector<CString> texts(set.GetODBCFieldCount());
    for (short i = 0; i < set.GetODBCFieldCount(); ++i) set.GetFieldValue(i, texts[i]);
    return texts;
}

// The engine compares texts without regard to case, so a searched statement takes such rows together.
bool SameRow(const std::vector<CString>& first, const std::vector<CString>& second)
{
    if (first.size() != second.size()) return false;
    for (size_t i = 0; i < first.size(); ++i)
        if (first[i].CompareNoCase(second[i]) != 0) return false;
    return true;
}

// What differs between the two sides: their controls, data source and texts.
struct TY_SIDE_TEXTS {
    bool source;
    UINT combo;
    UINT list;
    const char* dsn;
    const char* description;
    const char* countKey;
    const char* fileKey;
    // A plain prefix, put before the driver's text; the messages below it are formats with one %s
    // each.
    const char* openFailed;
    const char* noTable;
    const char* infoFailed;
    const char* dataFailed;
    const char* processFailed;
    const char* fillFailed;
};
// The values are matched to the members by position, so a new member needs its value at the same
// place in both tables.
constexpr TY_SIDE_TEXTS kSourceSide{
    true, IDC_SOURCE, IDC_SOURCE_LIST, "DbMoveSrc", "Source Database", "SrcNumOfFiles", "SrcFileName",
    "Could not open database: ", "The Source Database does not contain %s table.",
    "BOOL CDBmove::GetSrcDbInfo() failed.\r\n%s", "void CDBmove::GetSrcData() failed.\r\n%s",
    "BOOL CDBmove::ProcessNewSourceDatabase() failed.\r\n%s", "void CDBmove::SRC_fillListWithFittestData() failed.\r\n%s"};
constexpr TY_SIDE_TEXTS kDestinationSide{
    false, IDC_DESTINATION, IDC_DEST_LIST, "DbMoveDst", "Destination Database", "DstNumOfFiles", "DstFileName",
    "Could not open destination database: ", "The Destination Database does not contain %s table.",
    "BOOL CDBmove::GetDstDbInfo() failed.\r\n%s", "void CDBmove::GetDstData() failed.\r\n%s",
    "BOOL CDBmove::ProcessNewDestDatabase() failed.\r\n%s", "BOOL CDBmove::ProcessNewSourceDatabase() failed.\r\n%s"};

}  // namespace

// One side: its texts and its state.
struct CDBmove::TY_SIDE : TY_SIDE_TEXTS {
    explicit TY_SIDE(const TY_SIDE_TEXTS& texts) : TY_SIDE_TEXTS(texts) {}

    CString path;
    // Declared before set, so that the record set, which works on this connection, is destroyed
    // first.
    CDatabase db;
    std::unique_ptr<CFitTestDbSet> set;
    CListCtrlEx listCtrl;

    CComboBox* Combo(CWnd* dialog) const { return static_cast<CComboBox*>(dialog->GetDlgItem(combo)); }
    // Goes by the record set: a side whose connection is open but whose query failed does not
    // count.
    BOOL IsOpen() const { return set && set->IsOpen(); }
};

namespace {
// "SrcFileName1" ... "DstFileName10".
CString FileKey(const CDBmove::TY_SIDE& side, int number)
{
    CString key;
    key.Format("%s%d", side.fileKey, number);
    return key;
}
}  // namespace

BEGIN_MESSAGE_MAP(CDBmove, CDialog)
    ON_BN_CLICKED(IDC_BROWSE_SOURCE, OnBrowseSource)
    ON_BN_CLICKED(IDC_BROWSE_DESTINATION, OnBrowseDestination)
    ON_CBN_SELCHANGE(IDC_SOURCE, OnSelchangeSource)
    ON_CBN_SELCHANGE(IDC_DESTINATION, OnSelchangeDestination)
    ON_BN_CLICKED(IDC_MOVE, OnDbmoveSrcmove)
    ON_BN_CLICKED(IDC_EXIT, OnOK)
END_MESSAGE_MAP()

CDBmove::CDBmove(CWnd* pParent)
    : CDialog(IDD, pParent), m_src(new TY_SIDE(kSourceSide)), m_dst(new TY_SIDE(kDestinationSide))
{
    (void)g_registered;
}

CDBmove::~CDBmove()
{
    CloseSide(*m_src);
    CloseSide(*m_dst);
}

CDBmove::TY_SIDE& CDBmove::Other(const TY_SIDE& side) { return side.source ? *m_dst : *m_src; }

BOOL CDBmove::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWaitCursor wait;
    GetDlgItem(IDC_MOVE)->EnableWindow(FALSE);
    // Fetched before a database is processed, because DateText formats through it.
    m_pOptions = CDataManagerHost::Get().GetFitTestOptions();
    for (TY_SIDE* side : {m_src.get(), m_dst.get()}) {
        side->listCtrl.SubclassDlgItem(side->list, this);
        side->listCtrl.SetFullRowSelection(TRUE);
        side->listCtrl.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        LoadFileList(*side);
    }
    // The destination waits for the source: GetDbInfo looks there for m_strTable, which the
    // source's own GetDbInfo sets.
    if (ProcessNewDatabase(*m_src) && !m_dst->path.IsEmpty()) ProcessNewDatabase(*m_dst);
    return TRUE;
}

void CDBmove::LoadFileList(TY_SIDE& side)
{
    CComboBox* combo = side.Combo(this);
    const int count = static_cast<int>(GetPrivateProfileInt(kSection, side.countKey, 0, CAppHost::Get().GetIniPath()));
    if (count == 0 && side.source) combo->AddString(CDatabaseHost::Get().GetActiveDbPath());
    for (int i = 1; i <= count; ++i) {
        char file[256] = {};
        GetPrivateProfileString(kSection, FileKey(side, i), "", file, kMaxPath, CAppHost::Get().GetIniPath());
        if (!*file) break;
        combo->AddString(file);
    }
    // The first entry is the latest used. On an empty list SetCurSel gives CB_ERR and side.path
    // keeps its value.
    if (combo->SetCurSel(0) != CB_ERR) combo->GetLBText(0, side.path);
}

void CDBmove::SaveFileList(TY_SIDE& side)
{
    CComboBox* combo = side.Combo(this);
    int written = 0;
    // With 12 files in the list, keys 1 to 10 are written and the count becomes 10. With 3, keys
    // left from a longer list stay in the ini file but are not read, since LoadFileList stops at
    // the count.
    for (; written < kRememberedFiles && written < combo->GetCount(); ++written) {
        CString file;
        combo->GetLBText(written, file);
        WriteProfileText(kSection, FileKey(side, written + 1), file, CAppHost::Get().GetIniPath());
    }
    WriteProfileInt(kSection, side.countKey, written, CAppHost::Get().GetIniPath());
}

void CDBmove::PutOnTop(TY_SIDE& side, const CString& path)
{
    CComboBox* combo = side.Combo(this);
    // Removing the old entry first keeps the path from standing twice: choosing C from A, B, C
    // gives C, A, B.
    const int found = combo->FindStringExact(-1, path);
    if (found != CB_ERR) combo->DeleteString(found);
    combo->InsertString(0, path);
    combo->SetCurSel(0);
    side.path = path;
}

void CDBmove::CloseSide(TY_SIDE& side)
{
    // The set goes before the connection it uses. The checks allow calls on a side that is closed
    // or was never opened.
    if (side.set && side.set->IsOpen()) side.set->Close();
    side.set.reset();
    if (side.db.IsOpen()) side.db.Close();
}

void CDBmove::ClearList(TY_SIDE& side)
{
    side.listCtrl.DeleteAllItems();
    while (side.listCtrl.GetColumnCount() > 0) side.listCtrl.DeleteColumn(0);
}

void CDBmove::OnBrowseSource() { BrowseSide(*m_src); }
void CDBmove::OnBrowseDestination() { BrowseSide(*m_dst); }
void CDBmove::OnSelchangeSource() { SelchangeSide(*m_src); }
void CDBmove::OnSelchangeDestination() { SelchangeSide(*m_dst); }

void CDBmove::BrowseSide(TY_SIDE& side)
{
    CloseSide(side);
    EnableMove();
    const CString chosen = CDatabaseUtilities::ChooseMdbFile(this);
    if (chosen.IsEmpty()) return;
    PutOnTop(side, chosen);
    side.listCtrl.DeleteAllItems();
    ProcessNewDatabase(side);
}

void CDBmove::SelchangeSide(TY_SIDE& side)
{
    CWaitCursor wait;
    CloseSide(side);
    EnableMove();
    CString chosen;
    // A copy of the item's text is needed, because PutOnTop deletes the item from the list.
    side.Combo(this)->GetLBText(side.Combo(this)->GetCurSel(), chosen);
    PutOnTop(side, chosen);
    ProcessNewDatabase(side);
}

BOOL CDBmove::ProcessNewDatabase(TY_SIDE& side)
{
    // Closed before OpenDataSource registers the same data source name for another file.
    CloseSide(side);
    const TY_SIDE& other = Other(side);
    // The refused path is emptied, so the other side is not compared with it later.
    if (!side.path.IsEmpty() && !other.path.IsEmpty() && CDatabaseUtilities::SameFile(side.path, other.path)) {
        AfxMessageBox("Source and Destination Database Files CANNOT be Same.");
        side.path.Empty();
        ClearList(side);
        side.Combo(this)->SetCurSel(-1);
        return FALSE;
    }
    // Saved before the file is opened, so a file that fails to open is remembered too, while the
    // refusal above returns without saving.
    SaveFileList(side);
    try {
        if (!OpenDataSource(side) || !GetDbInfo(side)) return FALSE;
        side.set = std::make_unique<CFitTestDbSet>(&side.db);
        // Has to be set before GetData opens the set, which is when the sort is applied.
        side.set->m_strSort = kSort;
        if (!GetData(side)) return FALSE;
        if (!side.path.IsEmpty()) AddColumns(side);
        FillList(side);
        // FillList does this only for the source, so opening the destination second needs it here.
        EnableMove();
        return TRUE;
    } catch (CDBException* e) {
        CloseSide(side);
        ShowDbError(side.processFailed, e);
        return FALSE;
    }
}

BOOL CDBmove::OpenDataSource(TY_SIDE& side)
{
    if (side.path.IsEmpty()) return FALSE;
    if (!CDatabaseUtilities().CanOpenDatabase(side.path)) {
        AfxMessageBox(side.path + "\r\nThe selected database could not be opened\r\n"
                                  "Check if database file is valid and\r\nThe filename should be a Microsoft Access "
                                  "database (*.mdb)");
        return FALSE;
    }
    if (CDatabaseUtilities().RefuseDamaged(this, side.path)) return FALSE;  // rows are written into either side
    // Each side has one fixed data source name; registering points it at the new file, and
    // GetDbInfo connects by that name.
    if (!RegisterAccessDataSource(side.dsn, side.path, side.description)) {
        if (side.source) {
            char text[256] = {};
            DWORD code = 0;
            WORD length = 0;
            SQLInstallerError(1, &code, text, 255, &length);
            AfxMessageBox(text);
        }
        return FALSE;
    }
    try {
        CDatabase test;
        // A trial connection, so that a file the driver rejects is reported with the side's own
        // text; the lasting one is opened in GetDbInfo.
        test.Open(side.dsn, FALSE, FALSE, "ODBC;", TRUE);
        test.Close();
    } catch (CDBException* e) {
        AfxMessageBox(side.openFailed + e->m_strError);
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

BOOL CDBmove::GetDbInfo(TY_SIDE& side)
{
    try {
        if (side.db.IsOpen()) side.db.Close();
        // The last argument loads the ODBC cursor library, which gives snapshots that can be
        // updated by searched statements. DeleteOneSourceRow deals with what follows from this.
        if (!side.db.Open(side.dsn, FALSE, FALSE, "ODBC;", TRUE)) {
            AfxMessageBox("error on open db");
            return FALSE;
        }
        // The source must have the Fittest table; the destination must have the table found in the
        // source, and matches nothing while that name is empty.
        const CString wanted = side.source ? CString(FITTEST_TABLE) : m_strTable;
        CTableInfoSet tables(&side.db);
        tables.Open(nullptr, nullptr, nullptr, "'TABLE'", CRecordset::snapshot);
        for (; !tables.IsEOF(); tables.MoveNext()) {
            const CString table = tables.m_strTableName;
            if (table != wanted || wanted.IsEmpty()) continue;
            if (side.source) {
                m_strTable = table;
                SetDlgItemText(IDC_TABLE, m_strTable);
            }
            return TRUE;
        }
        CString text;
        text.Format(side.noTable, wanted.c_str());
        AfxMessageBox(text);
    } catch (CDBException* e) {
        ShowDbError(side.infoFailed, e);
    }
    CloseSide(side);
    return FALSE;
}

BOOL CDBmove::GetData(TY_SIDE& side)
{
    try {
        // A snapshot keeps its records and their order until Requery, so list indexes stay valid
        // while other programs write. The set adds the ORDER BY from m_strSort to this text.
        side.set->Open(CRecordset::snapshot, "SELECT * FROM " + m_strTable);
        return TRUE;
    } catch (CDBException* e) {
        ShowDbError(side.dataFailed, e);
        tav::ui::ShowMessageBox(this, "Select a valid Database", "Error in Move/Copy Database Operation",
                                MB_OK | MB_ICONSTOP);
    }
    CloseSide(side);
    return FALSE;
}

void CDBmove::AddColumns(TY_SIDE& side)
{
    ClearList(side);
    CODBCFieldInfo info;
    // Columns take their number and order from the query's own fields, which FillList relies on
    // when it writes by index.
    for (short i = 0; i < side.set->GetODBCFieldCount(); ++i) {
        side.set->GetODBCFieldInfo(i, info);
        side.listCtrl.InsertColumn(i, info.m_strName, LVCFMT_LEFT, kColumnWidth);
    }
}

// A date as the options write it; none for an empty field.
CString CDBmove::DateText(CFitTestDbSet& set, CTime& date)
{
    // IsFieldNull recognizes a field by the address of its member, so date has to be a member of
    // set and not a copy.
    return set.IsFieldNull(&date) ? CString() : m_pOptions->FormatDate(date);
}

// One list row per record: the dates as the options write them, every other column as stored.
void CDBmove::FillList(TY_SIDE& side)
{
    side.listCtrl.DeleteAllItems();
    if (side.source) GetDlgItem(IDC_MOVE)->EnableWindow(FALSE);
    try {
        CFitTestDbSet& set = *side.set;
        // MoveFirst fails on a set without records, so an empty one is caught here and the list
        // stays empty.
        if (!(set.IsBOF() && set.IsEOF())) {
            int row = 0;
            for (set.MoveFirst(); !set.IsEOF(); set.MoveNext(), ++row) {
                const std::vector<CString> texts = RowTexts(set);
                // Column 0 is taken to be TESTDATE and column 2 DUEDATE, so the display depends on
                // the table's column order.
                side.listCtrl.InsertItem(row, DateText(set, set.m_TESTDATE));
                for (int column = 1; column < static_cast<int>(texts.size()); ++column)
                    side.listCtrl.SetItemText(row, column,
                                              column == 2 ? DateText(set, set.m_DUEDATE) : texts[column]);
            }
        }
    } catch (CDBException* e) {
        ShowDbError(side.fillFailed, e);
    }
    // Done after the rows are in, because EnableMove counts them. The set now stands past its last
    // record, so users of it have to position it again.
    if (side.source) EnableMove();
    if (!side.source && side.listCtrl.GetItemCount() > 0) {
        side.listCtrl.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
}

// Move works while both sides are open and the source has rows.
void CDBmove::EnableMove()
{
    GetDlgItem(IDC_MOVE)->EnableWindow(m_src->IsOpen() && m_dst->IsOpen() && m_src->listCtrl.GetItemCount() > 0);
}

// Deletes only the selected record even if the table holds identical ones. The cursor library
// deletes by comparing values, so equal rows go together; they are collected first and added again
// afterwards. The caller has placed the set on the selected record. With equal rows 0 and 2 and
// row 2 selected, others holds row 0, the delete takes two rows, and row 0 is written back.
void CDBmove::DeleteOneSourceRow()
{
    CFitTestDbSet& set = *m_src->set;
    // GetNextItem gives -1 when nothing is selected, which becomes row 0.
    const int index = std::max(m_src->listCtrl.GetNextItem(-1, LVNI_SELECTED), 0);
    const std::vector<CString> row = RowTexts(set);
    // The other rows that a searched delete of this one takes along, kept to be written back as stored.
    struct TY_OTHER {
        std::unique_ptr<CFitTestDbSet> values;
        std::vector<size_t> emptyTexts;
    };
    std::vector<TY_OTHER> others;
    int position = 0;
    for (set.MoveFirst(); !set.IsEOF(); set.MoveNext(), ++position) {
        if (position == index || !SameRow(RowTexts(set), row)) continue;
        others.push_back({std::make_unique<CFitTestDbSet>(nullptr), set.EmptyTextFields()});
        CopyBoundMembers(set, *others.back().values);
    }
    // The search left the set past the end; Delete needs it on the selected record again.
    set.MoveFirst();
    set.Move(index);
    // Delete and writing back belong to one transaction, since a stop between them would lose the
    // identical rows.
    RunInTransaction(m_src->db, [&] {
        try {
            set.Delete();
        } catch (CDBException* e) {
            // Only the report that several rows were hit is handled here; other errors go on to
            // the caller.
            if (!IsMultipleRowsError(e)) throw;
            e->Delete();
            // Identical rows that another program added since the list was read would go unseen.
            if (set.GetRowsAffected() != static_cast<int>(others.size()) + 1)
                throw new CDBException(SQL_ERROR, "Another program added a record identical to this one; "
                                                  "nothing was deleted.");
            for (const TY_OTHER& other : others) {
                set.AddNew();
                CopyBoundMembers(*other.values, set);
                set.KeepEmptyTexts(other.emptyTexts);
                set.Update();
            }
        }
    });
}

void CDBmove::OnDbmoveSrcmove()
{
    CWaitCursor wait;
    if (!m_src->IsOpen() || !m_dst->IsOpen()) return;
    CFitTestDbSet& source = *m_src->set;
    CFitTestDbSet& destination = *m_dst->set;
    const int index = std::max(m_src->listCtrl.GetNextItem(-1, LVNI_SELECTED), 0);
    try {
        if (source.IsBOF() && source.IsEOF()) return;
        // Move counts from the current record, so the set is put on the first one before it goes
        // index records on.
        source.MoveFirst();
        source.Move(index);
        if (!destination.CanUpdate())
            throw new CDBException(SQL_ERROR, "The destination database cannot be updated.");
        // AddNew comes before the copy because it clears the bound members.
        destination.AddNew();
        CopyBoundMembers(source, destination);
        destination.KeepEmptyTexts(source.EmptyTextFields());  // the row as the source stores it
        const BOOL added = destination.Update();
        if (!added) AfxMessageBox("Record could not be UPDATED");
        // The snapshot does not show the added record until it is queried again.
        destination.Requery();
        if (added && IsDlgButtonChecked(IDC_DELETE_AFTER_MOVE) == BST_CHECKED) {
            try {
                DeleteOneSourceRow();
            } catch (CDBException* e) {
                // The copy stands: where the record now is is said.
                FillList(*m_dst);
                ShowDbError("void CDBmove::OnDbmoveSrcmove() failed.\r\n%s", e);
                AfxMessageBox("The record was copied to the destination but not deleted from the source.");
                return;
            }
            source.Requery();
            FillList(*m_src);
        }
        FillList(*m_dst);
    } catch (CDBException* e) {
        ShowDbError("void CDBmove::OnDbmoveSrcmove() failed.\r\n%s", e);
    }
}
