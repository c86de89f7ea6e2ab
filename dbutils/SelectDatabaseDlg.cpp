/*
 * Lets the operator pick the active database from a list of recent ones, by typing, by browsing or
 * by creating one. The combo box is the working list, and its first entry is the current choice;
 * the handlers move a path there, and Accept makes it active and writes the list back to the INI
 * file. Nothing becomes active through the list alone: Accept has to succeed. At startup Accept
 * can also run straight from OnInitDialog, so that the dialog closes without a click.
 */
#include "dbutils/SelectDatabaseDlg.h"

#include "core/Constants.h"
#include "core/AppHost.h"
#include "core/IniFunctions.h"
#include "database/DatabaseHost.h"
#include "dbutils/CreateDatabaseDlg.h"
#include "platform/base/Files.h"
#include "platform/base/Profile.h"

// While this is non-zero, Accept activates the database even if its path is already the active
// one. A successful Accept sets it back to 0.
int g_bStartupDbSelection = 0;

namespace {

enum {
    IDC_DATABASE = 824,
    IDC_HIDE_DIALOG = 825,
    IDC_BROWSE = 493,
    IDC_CREATE_NEW = 478,
    IDC_SELECT_OK = 1129,
    IDC_EXIT = 487,
};

// Limits what WriteFileList keeps; the list on screen may be longer.
constexpr int kMaxFiles = 10;

// The combo box has no CBS_SORT style because the order of its entries carries meaning: the latest
// choice stands first.
const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CSelectDatabaseDlg::IDD,
    "Select Active Database",
    290,
    112,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC, "Select active database for saving new fit test results", {10, 8, 270, 10}},
        {DlgCtl::LText, IDC_STATIC, "Database Name and Location", {10, 24, 200, 10}},
        {DlgCtl::ComboBox, IDC_DATABASE, "", {10, 36, 210, 90}, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_BROWSE, "&Browse...", {228, 35, 52, 14}, WS_TABSTOP},
        {DlgCtl::CheckBox, IDC_HIDE_DIALOG,
         "The same database is always used.\r\nDo not show this dialog on startup.", {10, 56, 210, 20},
         BS_MULTILINE | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_CREATE_NEW, "&Create New", {10, 88, 60, 14}, WS_TABSTOP},
        {DlgCtl::DefPushButton, IDC_SELECT_OK, "&OK", {164, 88, 55, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_EXIT, "&Exit", {225, 88, 55, 14}, WS_TABSTOP},
    },
});

CDatabaseHost& Host() { return CDatabaseHost::Get(); }


CString FileKey(int number)
{
    CString key;
    key.Format("FileName%d", number);
    return key;
}

void ShowNotFound(const CString& path)
{
    CString text;
    text.Format("%s\r\nThe selected database could not be found.\r\n", path.c_str());
    AfxMessageBox(text + "Check if database file is valid and\r\nThe filename should be a Microsoft Access database (*.mdb)");
}

}  // namespace

BEGIN_MESSAGE_MAP(CSelectDatabaseDlg, CDialog)
    ON_BN_CLICKED(IDC_SELECT_OK, OnOK)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
    ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
    ON_BN_CLICKED(IDC_CREATE_NEW, OnCreateNew)
    ON_CBN_SELCHANGE(IDC_DATABASE, OnSelChangeDatabase)
    ON_CBN_KILLFOCUS(IDC_DATABASE, OnKillFocusDatabase)
    ON_CBN_EDITCHANGE(IDC_DATABASE, OnEditChangeDatabase)
END_MESSAGE_MAP()

CSelectDatabaseDlg::CSelectDatabaseDlg(CWnd* pParent) : CDialog(IDD, pParent) { (void)g_registered; }

void CSelectDatabaseDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DATABASE, m_cbDatabase);
    DDX_Check(pDX, IDC_HIDE_DIALOG, m_bHideDialog);
}

// An existing file keeps its name, whatever its extension. Otherwise a dot counts only within the
// file name: in /data.v2/fit the dot at 5 lies before the name at 9, so the extension is appended,
// while /data/fit.txt is cut after its dot and gets the new one.
CString CSelectDatabaseDlg::ForceMdbExtension(const CString& path)
{
    if (path.IsEmpty() || PathFileExists(path)) return path;
    int nameStart = path.ReverseFind('/') + 1;
    int dot = path.ReverseFind('.');
    if (dot < nameStart) return path + "." + MDB_EXTENSION;
    return path.Left(dot + 1) + MDB_EXTENSION;
}

void CSelectDatabaseDlg::EnableChoice(BOOL bEnable)
{
    GetDlgItem(IDC_SELECT_OK)->EnableWindow(bEnable);
    GetDlgItem(IDC_CREATE_NEW)->EnableWindow(bEnable);
}

BOOL CSelectDatabaseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    EnableChoice(FALSE);
    m_strActivePath = Host().GetActiveDbPath();

    char path[MAX_PATH] = {};
    m_nNumFiles = static_cast<int>(GetPrivateProfileInt(START_DB_SEL_SECTION, NUM_OF_FILES_KEY, 0, CAppHost::Get().GetIniPath()));
    for (int n = 1; n <= m_nNumFiles; ++n) {
        GetPrivateProfileString(START_DB_SEL_SECTION, FileKey(n), "", path, 255, CAppHost::Get().GetIniPath());
        // An empty entry ends the list early, even if the kept count is higher; files that are
        // gone are skipped.
        if (path[0] == '\0') break;
        if (PathFileExists(path)) m_cbDatabase.AddString(path);
    }
    // With no list kept, one starting entry is sought: the file named under CONV_MDB_FILE_KEY if
    // it exists, otherwise the default database in the start directory.
    if (m_nNumFiles == 0) {
        GetPrivateProfileString(DBUTILS_SECTION, CONV_MDB_FILE_KEY, "", path, sizeof path, CAppHost::Get().GetIniPath());
        CString startFile = CAppHost::Get().GetStartDir() + DEFAULT_DATABASE_FILE_NAME;
        if (path[0] != '\0' && PathFileExists(path))
            m_cbDatabase.AddString(path);
        else if (PathFileExists(startFile))
            m_cbDatabase.AddString(startFile);
    }
    if (m_cbDatabase.GetCount() > 0) {
        EnableChoice(TRUE);
        m_cbDatabase.SetCurSel(0);
        m_bHideDialog = GetPrivateProfileInt(START_DB_SEL_SECTION, "HideDialog", 0, CAppHost::Get().GetIniPath()) != 0;
        // The check box must show the kept setting before Accept runs, because Accept reads it
        // back and writes it to the INI file.
        UpdateData(FALSE);
    }
    // If this Accept fails, the dialog stays open for another choice. Opened from the menu, it
    // waits for the operator.
    if (m_bHideDialog && !m_bFromMenu) Accept();
    return TRUE;
}

// Puts an existing file first without listing it twice: A, B, C with C chosen becomes C, A, B. A
// missing file is reported and leaves the list as it was.
BOOL CSelectDatabaseDlg::MoveToTop(const CString& path)
{
    if (!PathFileExists(path)) {
        ShowNotFound(path);
        return FALSE;
    }
    int index = m_cbDatabase.FindStringExact(-1, path);
    if (index != CB_ERR) m_cbDatabase.DeleteString(static_cast<UINT>(index));
    m_cbDatabase.InsertString(0, path);
    m_cbDatabase.SetCurSel(0);
    return TRUE;
}

// The base OnOK is not called, since it would close the dialog even after a failed choice; Accept
// ends it on success.
void CSelectDatabaseDlg::OnOK() { Accept(); }

BOOL CSelectDatabaseDlg::Accept()
{
    CWaitCursor wait;
    m_cbDatabase.GetWindowText(m_strCheckPath);
    CString first;
    if (m_cbDatabase.GetCount() > 0) m_cbDatabase.GetLBText(0, first);
    // Activation is skipped when the text is the first entry, that entry is the active database
    // and no startup selection is pending. The check box setting is still saved in that case.
    bool alreadyActive = m_strCheckPath == first && !g_bStartupDbSelection && first == m_strActivePath;
    if (!alreadyActive) {
        if (!MoveToTop(m_strCheckPath)) return FALSE;
        if (!Host().SetActiveDatabase(m_strCheckPath)) {
            // A database that could not be activated leaves the list, and the next entry is
            // offered. The list is not written on this path, so the INI file keeps its earlier
            // entries.
            int index = m_cbDatabase.FindStringExact(-1, m_strCheckPath);
            if (index != CB_ERR) m_cbDatabase.DeleteString(static_cast<UINT>(index));
            if (m_cbDatabase.GetCount() > 0)
                m_cbDatabase.SetCurSel(0);
            else
                m_cbDatabase.SetWindowText("");
            return FALSE;
        }
        m_strActivePath = m_strCheckPath;
        WriteFileList();
    }
    UpdateData(TRUE);
    WritePrivateProfileString(START_DB_SEL_SECTION, "HideDialog", m_bHideDialog ? "1" : "0", CAppHost::Get().GetIniPath());
    m_bValidSelection = TRUE;
    g_bStartupDbSelection = 0;
    EndDialog(IDOK);
    return TRUE;
}

// Keys count from 1, so 12 entries are kept as FileName1 to FileName10 with a count of 10. After a
// shorter list, higher keys may remain in the file, but the count stops OnInitDialog before them.
void CSelectDatabaseDlg::WriteFileList()
{
    int count = std::min(m_cbDatabase.GetCount(), kMaxFiles);
    for (int i = 0; i < count; ++i) {
        CString path;
        m_cbDatabase.GetLBText(i, path);
        WriteProfileText(START_DB_SEL_SECTION, FileKey(i + 1), path, CAppHost::Get().GetIniPath());
    }
    CString number;
    number.Format("%d", count);
    WritePrivateProfileString(START_DB_SEL_SECTION, NUM_OF_FILES_KEY, number, CAppHost::Get().GetIniPath());
    WriteProfileText(START_DB_SEL_SECTION, INSTALL_DIR_KEY, CAppHost::Get().GetStartDir(), CAppHost::Get().GetIniPath());
}

void CSelectDatabaseDlg::OnExit()
{
    // The warning is for startup, where no database has been accepted yet; from the menu, leaving
    // is an ordinary cancel.
    if (!m_bFromMenu && !m_bValidSelection)
        AfxMessageBox("This Application Cannot Proceed Without a Valid Database Selection.");
    EndDialog(IDCANCEL);
}

void CSelectDatabaseDlg::OnBrowse()
{
    CFileDialog dialog(TRUE, ".mdb", nullptr, OFN_HIDEREADONLY, "Access Files (*.mdb)|*.mdb|All Files (*.*)|*.*||", this);
    // The file dialog is given a pointer to this text, so the variable must live until DoModal
    // returns.
    const CString startDir = CAppHost::Get().GetStartDir();
    dialog.m_ofn.lpstrInitialDir = startDir;
    if (dialog.DoModal() != IDOK) return;
    if (MoveToTop(dialog.GetPathName())) EnableChoice(TRUE);
}

void CSelectDatabaseDlg::OnCreateNew()
{
    CString first;
    if (m_cbDatabase.GetCount() > 0) m_cbDatabase.GetLBText(0, first);
    CCreateDatabaseDlg create(this);
    create.SetDatabasePath(first);
    // The new database is put first in this list; OK is still needed to have Accept activate it.
    if (create.DoModal() == IDOK && create.m_bMakeActive) MoveToTop(create.GetDatabasePath());
}

void CSelectDatabaseDlg::OnSelChangeDatabase()
{
    int selected = m_cbDatabase.GetCurSel();
    if (selected == CB_ERR) return;
    CString path;
    // The text must be fetched before the entry is deleted. Whether the file still exists is left
    // to Accept.
    m_cbDatabase.GetLBText(selected, path);
    m_cbDatabase.DeleteString(static_cast<UINT>(selected));
    m_cbDatabase.InsertString(0, path);
    m_cbDatabase.SetCurSel(0);
}

// Completes a typed name when the field is left, so fit becomes a database file name before OK
// reads it.
void CSelectDatabaseDlg::OnKillFocusDatabase()
{
    CString text;
    m_cbDatabase.GetWindowText(text);
    if (!text.IsEmpty()) m_cbDatabase.SetWindowText(ForceMdbExtension(text));
}

void CSelectDatabaseDlg::OnEditChangeDatabase()
{
    CString text;
    m_cbDatabase.GetWindowText(text);
    // Typed text need not exist if the list has entries; Accept looks the file up again before
    // using it.
    GetDlgItem(IDC_SELECT_OK)->EnableWindow(m_cbDatabase.GetCount() > 0 || PathFileExists(text));
}
