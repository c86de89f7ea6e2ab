/*
 * Copies the rows of a protocol table and a mask table from two Access files into one destination
 * database. Two constant Source records drive the two rows of the dialog, and FileOf, FlagOf and
 * TableOf lead from a record to its members. Add Data validates each checked row, then looks up
 * which of the tables the destination has, then runs one copy statement per checked row. The two
 * table flags are shared by these steps: they describe a source file during validation and the
 * destination afterwards, so the order of the steps decides what AddSource does.
 */
#include "tools/migrex/AddProtocolMaskDlg.h"

#include "core/Constants.h"
#include "platform/base/Files.h"
#include "platform/base/Profile.h"
#include "tools/migrex/MigrexApp.h"

namespace {

enum {
    IDC_ADD_DATA = 1016,
    IDC_MASK_FILE = 1026,
    IDC_BROWSE_MASK = 1027,
    IDC_BROWSE_DESTINATION = 1032,
    IDC_CHECK_MASK = 1035,
    IDC_CHECK_PROTOCOL = 1037,
    IDC_DESTINATION = 1038,
    IDC_EXIT = 1040,
    IDC_PROTOCOL_FILE = 1042,
    IDC_BROWSE_PROTOCOL = 1043,
};

constexpr char kCopySection[] = "Copy";
constexpr char kInstallFolder[] = "C:\\Tavolen3\\";
constexpr char kMdbFilter[] = "Microsoft Access Files (*.mdb)|*.mdb|All Files (*.*)|*.*||";
constexpr char kErrorCaption[] = "Database Copy Error";

// The initializer runs for its side effect: it registers the template under IDD, the same number
// the constructor passes to CMigrexDlg.
const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CAddProtocolMaskDlg::IDD,
    "Add Protocol and/or Mask Data",
    354,
    206,
    DialogFont{},
    {
        {DlgCtl::CText, IDC_STATIC, "Add Military Protocol and/or Mask Data to Tavolen v3.X Database", {7, 8, 340, 10}},
        {DlgCtl::GroupBox, IDC_STATIC, "Source Database", {7, 24, 340, 88}},
        {DlgCtl::CheckBox, IDC_CHECK_PROTOCOL, "", {16, 51, 12, 12}, WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Select PROTOCOL Table File ", {32, 38, 240, 10}},
        {DlgCtl::EditText, IDC_PROTOCOL_FILE, "", {32, 50, 246, 14}, ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_BROWSE_PROTOCOL, "B&rowse...", {284, 50, 56, 14}, WS_TABSTOP},
        {DlgCtl::CheckBox, IDC_CHECK_MASK, "", {16, 87, 12, 12}, WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Select MASK Table File ", {32, 74, 240, 10}},
        {DlgCtl::EditText, IDC_MASK_FILE, "", {32, 86, 246, 14}, ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_BROWSE_MASK, "Br&owse...", {284, 86, 56, 14}, WS_TABSTOP},
        {DlgCtl::GroupBox, IDC_STATIC, "Destination Database", {7, 118, 340, 50}},
        {DlgCtl::LText, IDC_STATIC, "Select File Name", {32, 132, 120, 10}},
        {DlgCtl::EditText, IDC_DESTINATION, "", {32, 144, 246, 14}, ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_BROWSE_DESTINATION, "Brow&se...", {284, 144, 56, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_ADD_DATA, "&Add Data", {88, 180, 80, 16}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_EXIT, "E&xit", {186, 180, 80, 16}, WS_TABSTOP},
    },
    CMigrexDlg::kFrameStyle,
});

}  // namespace

// Holds what differs between the two rows: the control ids, the ini key of the path, the table to
// look for, and the texts for an unnamed file and for a file without that table.
struct CAddProtocolMaskDlg::Source {
    int check, edit;
    const char* key;
    const char* table;
    const char* selectText;
    const char* missingTable;
};

const CAddProtocolMaskDlg::Source CAddProtocolMaskDlg::kMask = {
    IDC_CHECK_MASK, IDC_MASK_FILE, "CopyrespiratFileName", RESPIRATOR_TABLE, "Select MASK file.",
    "Selected Mask Database does not have a Respirat table"};
const CAddProtocolMaskDlg::Source CAddProtocolMaskDlg::kProtocol = {
    IDC_CHECK_PROTOCOL, IDC_PROTOCOL_FILE, "CopyprotocolFileName", PROTOCOL_TABLE, "Select protocol file.",
    "Selected Protocol Database does not have a Protocol table"};

BEGIN_MESSAGE_MAP(CAddProtocolMaskDlg, CMigrexDlg)
    ON_BN_CLICKED(IDC_ADD_DATA, OnAddData)
    ON_BN_CLICKED(IDC_BROWSE_PROTOCOL, OnBrowseProtocol)
    ON_BN_CLICKED(IDC_BROWSE_MASK, OnBrowseMask)
    ON_BN_CLICKED(IDC_BROWSE_DESTINATION, OnBrowseDestination)
    ON_EN_CHANGE(IDC_DESTINATION, OnChangeFileEdit)
    ON_EN_CHANGE(IDC_PROTOCOL_FILE, OnChangeFileEdit)
    ON_EN_CHANGE(IDC_MASK_FILE, OnChangeFileEdit)
    ON_BN_CLICKED(IDC_CHECK_PROTOCOL, OnCheckProtocol)
    ON_BN_CLICKED(IDC_CHECK_MASK, OnCheckMask)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
END_MESSAGE_MAP()

CAddProtocolMaskDlg::CAddProtocolMaskDlg(CWnd* pParent) : CMigrexDlg(IDD, pParent) { (void)g_registered; }

// A record is recognised by its address, so pass kMask or kProtocol themselves: a copy of kMask
// would select the protocol members. The result is a reference because callers also write through
// it.
CString& CAddProtocolMaskDlg::FileOf(const Source& source) { return &source == &kMask ? m_strMaskFile : m_strProtocolFile; }
BOOL& CAddProtocolMaskDlg::FlagOf(const Source& source) { return &source == &kMask ? m_bRespirat : m_bProtocol; }
CString& CAddProtocolMaskDlg::TableOf(const Source& source)
{
    return &source == &kMask ? m_strMaskTable : m_strProtocolTable;
}

void CAddProtocolMaskDlg::DoDataExchange(CDataExchange* pDX)
{
    CMigrexDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DESTINATION, m_strDestFile);
    DDX_Text(pDX, IDC_PROTOCOL_FILE, m_strProtocolFile);
    DDX_Text(pDX, IDC_MASK_FILE, m_strMaskFile);
}

// The file beside the program, else the one of the installation folder (which may not exist either).
CString CAddProtocolMaskDlg::FindDefaultFile(LPCTSTR name) const
{
    // The name is appended without a separator, so m_strAppDir has to end in one, as
    // kInstallFolder does.
    const CString beside = App().m_strAppDir + name;
    return PathFileExists(beside) ? beside : CString(kInstallFolder) + name;
}

BOOL CAddProtocolMaskDlg::OnInitDialog()
{
    CMigrexDlg::OnInitDialog();
    CWaitCursor wait;
    m_bRespirat = m_bProtocol = FALSE;
    CMigrexApp& app = App();
    // The + 1 skips the first character of the constant before the rest is appended to the folder.
    app.m_strDefaultDb = app.m_strAppDir + (DEFAULT_DATABASE_FILE_NAME + 1);
    m_strMaskFile = ReadIniPath(kCopySection, kMask.key);
    m_strProtocolFile = ReadIniPath(kCopySection, kProtocol.key);
    // The default file is used only when the ini file gave no path. Whether the file exists is not
    // asked until Add Data validates the row.
    if (m_strMaskFile.IsEmpty()) m_strMaskFile = FindDefaultFile("USMIL_GasMask.mdb");
    if (m_strProtocolFile.IsEmpty()) m_strProtocolFile = FindDefaultFile("USMIL_Protocol.mdb");
    // The destination starts as the active database, not as the CopyMDBfileName entry that this
    // dialog writes.
    m_strDestFile = ActiveDatabase();
    if (m_strDestFile.IsEmpty()) m_strDestFile = app.m_strDefaultDb;
    for (int id : {IDC_DESTINATION, IDC_PROTOCOL_FILE, IDC_MASK_FILE, IDC_ADD_DATA}) GetDlgItem(id)->EnableWindow(FALSE);
    CheckDlgButton(IDC_CHECK_MASK, BST_CHECKED);
    CheckDlgButton(IDC_CHECK_PROTOCOL, BST_CHECKED);
    ShowMembers();
    GetDlgItem(IDC_ADD_DATA)->EnableWindow(TRUE);
    GetDlgItem(IDC_EXIT)->EnableWindow(TRUE);
    return TRUE;
}

void CAddProtocolMaskDlg::OnBrowseSource(const Source& source)
{
    if (!BrowseRow(FileOf(source), ".mdb", kMdbFilter, kCopySection, source.key)) return;
    // CheckDlgButton sends no click notification, so the handler that follows a click is called
    // directly on the next line.
    CheckDlgButton(source.check, BST_CHECKED);
    OnCheckSource(source);
}

void CAddProtocolMaskDlg::OnBrowseProtocol() { OnBrowseSource(kProtocol); }
void CAddProtocolMaskDlg::OnBrowseMask() { OnBrowseSource(kMask); }

void CAddProtocolMaskDlg::OnBrowseDestination()
{
    const CString chosen = ChooseFile(".mdb", kMdbFilter);
    if (chosen.IsEmpty()) return;
    // The edits are read before the choice is stored, because UpdateData(TRUE) also fills
    // m_strDestFile; in the other order the old text would overwrite the new path.
    UpdateData(TRUE);
    m_strDestFile = chosen;
    WriteIniText(kCopySection, "CopyMDBfileName", m_strDestFile);
    ShowMembers();
}


void CAddProtocolMaskDlg::OnCheckSource(const Source& source)
{
    OnCheckRow(source.check, source.edit, {IDC_CHECK_MASK, IDC_CHECK_PROTOCOL}, IDC_DESTINATION, IDC_ADD_DATA);
}

void CAddProtocolMaskDlg::OnCheckProtocol() { OnCheckSource(kProtocol); }
void CAddProtocolMaskDlg::OnCheckMask() { OnCheckSource(kMask); }

// Reads the list left by the last GetTableInfo, so the flags describe whichever file was listed
// last. Call GetTableInfo for the wanted file first.
void CAddProtocolMaskDlg::RefreshTableFlags()
{
    m_bRespirat = IsListed(RESPIRATOR_TABLE);
    m_bProtocol = IsListed(PROTOCOL_TABLE);
}

// Checks in turn that a file is named, that it exists and that it holds the table, and stops with
// a message at the first failure. A source that passes has its path remembered and its table name
// set for AddSource.
BOOL CAddProtocolMaskDlg::ValidateSource(const Source& source)
{
    CString& file = FileOf(source);
    if (file.IsEmpty()) {
        AfxMessageBox(source.selectText, MB_OK);
        return FALSE;
    }
    if (!PathFileExists(file)) {
        AfxMessageBox(file + "\r\nFile does not exist", MB_OK);
        return FALSE;
    }
    GetTableInfo(file);
    RefreshTableFlags();
    if (!FlagOf(source)) {
        ::MessageBox(nullptr, source.missingTable, kErrorCaption, MB_OK);
        return FALSE;
    }
    WriteIniText(kCopySection, source.key, file);
    TableOf(source) = source.table;
    return TRUE;
}

BOOL CAddProtocolMaskDlg::ValidateInputs()
{
    CWaitCursor wait;
    UpdateData(TRUE);
    // An unchecked row is not looked at, so its path may be empty or wrong. The first refused row
    // ends the validation.
    if (IsDlgButtonChecked(IDC_CHECK_MASK) && !ValidateSource(kMask)) return FALSE;
    if (IsDlgButtonChecked(IDC_CHECK_PROTOCOL) && !ValidateSource(kProtocol)) return FALSE;
    // Up to here the flags told what the source files hold. They are set again from the
    // destination, since AddSource uses them to choose between appending and making a table: if it
    // holds Protocol but no mask table, protocol rows are appended and the mask table is made.
    m_bRespirat = m_bProtocol = FALSE;
    if (!PathFileExists(m_strDestFile)) {
        AfxMessageBox(m_strDestFile + "\r\nFile does not exist", MB_OK);
        return FALSE;
    }
    WriteIniText(kCopySection, "CopyMDBfileName", m_strDestFile);
    GetTableInfo(m_strDestFile);
    RefreshTableFlags();
    return TRUE;
}

// Appends the source table's rows to the destination's table, or makes that table from them.
void CAddProtocolMaskDlg::AddSource(const Source& source)
{
    // The connection is opened on the source file and the statement names the destination, so the
    // rows go straight from one file to the other.
    RunStatement(JetConnection(FileOf(source)), CopyStatement(source.table, m_strDestFile, TableOf(source), FlagOf(source)));
    FlagOf(source) = TRUE;
    // The row is unchecked as soon as its copy is done. If the masks then fail, a second Add Data
    // copies the masks alone and does not add the protocols twice.
    CheckDlgButton(source.check, BST_UNCHECKED);
    OnCheckSource(source);
}

void CAddProtocolMaskDlg::OnAddData()
{
    CWaitCursor wait;
    UpdateData(TRUE);
    const BOOL protocol = IsDlgButtonChecked(IDC_CHECK_PROTOCOL), mask = IsDlgButtonChecked(IDC_CHECK_MASK);
    if (!protocol && !mask) {
        AfxMessageBox("Select Check Box to Add a Database", MB_OK);
        return;
    }
    if (!ValidateInputs()) return;
    std::vector<CString> added;  // the protocols stay in the destination when the masks fail
    // No transaction spans the two copies. When the protocols fail the list is still empty; when
    // the masks fail it names the protocol file, and the report says that its rows were kept.
    try {
        if (protocol) {
            AddSource(kProtocol);
            added.push_back(m_strProtocolFile);
        }
        if (mask) AddSource(kMask);
    } catch (const _com_error& e) {
        GetDlgItem(IDC_ADD_DATA)->EnableWindow(TRUE);
        GetDlgItem(IDC_EXIT)->EnableWindow(TRUE);
        ShowComError(e, kErrorCaption);
        TellKeptBeforeFailure("Added to", m_strDestFile, added, CString(), "Add Protocol and/or Mask Data");
        return;
    }
    // After a success the Browse button of the destination is switched off, and nothing in this
    // class switches it on again.
    GetDlgItem(IDC_BROWSE_DESTINATION)->EnableWindow(FALSE);
    CheckDlgButton(IDC_CHECK_MASK, BST_UNCHECKED);
    CheckDlgButton(IDC_CHECK_PROTOCOL, BST_UNCHECKED);
    AfxMessageBox("Add Data Function was Successful.", MB_OK);
}

void CAddProtocolMaskDlg::SaveSettings()
{
    // The paths are stored as they stand in the edits, without a check. An empty source path makes
    // the next OnInitDialog fall back to the default file.
    UpdateData(TRUE);
    WriteIniText(kCopySection, kMask.key, m_strMaskFile);
    WriteIniText(kCopySection, kProtocol.key, m_strProtocolFile);
    WriteIniText(kCopySection, "CopyMDBfileName", m_strDestFile);
}

void CAddProtocolMaskDlg::OnExit()
{
    SaveSettings();
    EndDialog(IDOK);
}
