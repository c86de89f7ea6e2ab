/*
 * Lets the operator choose a database file and one of its tables, and keeps the choice as a
 * connection string and a SELECT statement. Each way of choosing a file ends in LoadFile, which
 * opens the file just long enough to list its tables and selects the first. An empty m_strConnect
 * or m_strSql means that the choice is incomplete, and OnOpen goes no further then. Once both are
 * there, it has the file backed up, saves the file list and closes the dialog.
 */
#include "tools/delvane/OpenDatabaseDlg.h"

#include "core/Constants.h"
#include "core/IniFunctions.h"
#include "platform/base/Files.h"
#include "platform/base/Profile.h"
#include "tools/delvane/DelvaneApp.h"
#include "tools/delvane/SheetAdoDataSource.h"

namespace {
constexpr UINT IDC_FILES = 1010;
constexpr UINT IDC_TABLES = 1011;
constexpr UINT IDC_BROWSE = 1008;
constexpr UINT IDC_OPEN = 1013;
constexpr UINT IDC_EXIT = 1014;
constexpr char kRecentSection[] = "DELETE_RECS";

// The table's rows; its name bracketed, so that a name with blanks or a keyword is one name.
CString SelectAll(const CString& table)
{
    CString name = table;
    // A closing bracket inside the name is doubled so that it does not end the name early: a]b
    // becomes [a]]b].
    name.Replace("]", "]]");
    return "SELECT * FROM [" + name + "]";
}

// A combo box's height of 90 includes its dropped list. The table box sorts its entries, so its
// first entry is the first by name, not the first the database lists.
const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    COpenDatabaseDlg::IDD,
    "Select a Database",
    280,
    124,
    DialogFont{"MS Shell Dlg", 8},
    {
        {DlgCtl::LText, IDC_STATIC, "Select a Database for Adding,Editing and Deleting Data.", {10, 8, 260, 10}},
        {DlgCtl::LText, IDC_STATIC, "Source File Name", {10, 26, 120, 10}},
        {DlgCtl::ComboBox, IDC_FILES, "", {10, 38, 200, 90}, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_BROWSE, "&Browse...", {218, 37, 52, 14}, WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Table Names", {10, 60, 120, 10}},
        {DlgCtl::ComboBox, IDC_TABLES, "", {10, 72, 200, 90}, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
        {DlgCtl::DefPushButton, IDC_OPEN, "&Open", {158, 100, 52, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_EXIT, "E&xit", {218, 100, 52, 14}, WS_TABSTOP},
    },
});
}  // namespace

BEGIN_MESSAGE_MAP(COpenDatabaseDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_FILES, OnSelChangeFile)
    ON_CBN_SELCHANGE(IDC_TABLES, OnSelChangeTable)
    ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
    ON_BN_CLICKED(IDC_OPEN, OnOpen)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
END_MESSAGE_MAP()

COpenDatabaseDlg::COpenDatabaseDlg() : CDialog(IDD), m_pSource(std::make_unique<CSheetAdoDataSource>()) {}

// Defined here, where CSheetAdoDataSource is a complete type, as deleting the source needs.
COpenDatabaseDlg::~COpenDatabaseDlg() = default;

void COpenDatabaseDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TABLES, m_cboTables);
    DDX_Control(pDX, IDC_FILES, m_cboFiles);
}

BOOL COpenDatabaseDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which binds the two combo boxes; they cannot be used
    // before it.
    CDialog::OnInitDialog();
    CWaitCursor wait;
    CWexlorApp& app = CWexlorApp::Get();
    // The program's own folder: its INI there, when there is one, is the one the editor uses.
    char program[256] = {};
    // One byte less than the buffer holds, so that a path cut short still ends in a zero.
    GetModuleFileName(nullptr, program, 255);
    CString folder = program;
    // The last slash goes too: /opt/tools/editor gives /opt/tools. Whatever is appended to the
    // folder must therefore begin with a slash, as in OnBrowse.
    folder = folder.Left(folder.ReverseFind('/'));
    if (PathFileExists(folder + INI_FILE_NAME))
        app.m_strIniPath = folder + INI_FILE_NAME;
    app.m_strFolder = folder;

    m_cboFiles.ResetContent();
    m_nFileCount = static_cast<int>(GetPrivateProfileInt("StartDbSel", "NUMofFILES", 0, app.m_strIniPath));
    for (int n = 1; n <= m_nFileCount; ++n) {
        CString key;
        key.Format("FileName%d", n);
        const CString path = GetProfilePath("StartDbSel", key, app.m_strIniPath);
        // An empty entry ends the list whatever the count says, while a file that is gone is only
        // skipped: with a count of 5 and FileName3 empty, just the first two are looked at.
        if (path.IsEmpty())
            break;
        if (PathFileExists(path))
            m_cboFiles.AddString(path);
    }
    if (m_cboFiles.GetCount() > 0) {
        m_cboFiles.SetCurSel(0);
        CString first;
        m_cboFiles.GetLBText(0, first);
        m_cboFiles.SetWindowText(first);
        // A selection set by the program sends no CBN_SELCHANGE, so the handler is called directly
        // to load the first file.
        OnSelChangeFile();
    } else {
        m_cboFiles.SetWindowText("");
    }
    m_cboFiles.SetFocus();
    // FALSE keeps the focus set above; TRUE would let the dialog move it to its first control.
    return FALSE;
}

void COpenDatabaseDlg::OnSelChangeFile()
{
    CWaitCursor wait;
    const int selected = m_cboFiles.GetCurSel();
    if (selected < 0)
        return;
    CString path;
    m_cboFiles.GetLBText(selected, path);
    // The file may have gone since the list was filled.
    if (!PathFileExists(path)) {
        CString text;
        text.Format("%s\r\nFile NOT found.\r\nUse Browse Button To Locate File.", path.c_str());
        AfxMessageBox(text);
        return;
    }
    LoadFile(path);
}

void COpenDatabaseDlg::LoadFile(const CString& path)
{
    // Moves the file to the top without listing it twice: A, B, C becomes C, A, B when C is
    // loaded.
    const int existing = m_cboFiles.FindStringExact(-1, path);
    if (existing >= 0)
        m_cboFiles.DeleteString(static_cast<UINT>(existing));
    m_cboFiles.InsertString(0, path);
    m_cboFiles.SetCurSel(0);
    m_strFilePath = path;
    m_strConnect.Format("Driver={Microsoft Access Driver (*.mdb)};Dbq=%s;Uid=;Pwd=;", path.c_str());
    m_cboTables.ResetContent();
    // Cleared before the file is opened, so that a failure or a file without tables leaves no
    // statement of the previous file behind.
    m_strSql.Empty();
    // A file that is no database lists no tables, and says why: the previous file's tables would
    // open the wrong table.
    if (m_pSource->Open(m_strConnect) != 0 && !m_pSource->GetLastError().IsEmpty()) {
        // With the connection string empty, OnOpen asks for a file again.
        m_strConnect.Empty();
        CString text;
        text.Format("%s\r\ncannot be opened as a database:\r\n%s", path.c_str(), m_pSource->GetLastError().c_str());
        AfxMessageBox(text, MB_OK | MB_ICONSTOP);
        m_pSource->Close();
        return;
    }
    for (const CString& table : m_pSource->GetTableList())
        m_cboTables.AddString(table);
    if (m_cboTables.GetCount() > 0) {
        m_cboTables.SetCurSel(0);
        CString table;
        m_cboTables.GetLBText(0, table);
        m_strSql = SelectAll(table);
    }
    // The source is closed on the failing path as well, so the dialog keeps no connection open
    // when OnOpen has the file backed up.
    m_pSource->Close();
}

void COpenDatabaseDlg::OnSelChangeTable()
{
    CWaitCursor wait;
    const int selected = m_cboTables.GetCurSel();
    if (selected < 0)
        return;
    CString table;
    m_cboTables.GetLBText(selected, table);
    m_strSql = SelectAll(table);
}

void COpenDatabaseDlg::OnBrowse()
{
    // The third argument is a path with a pattern, which starts the file dialog in the program's
    // folder.
    CFileDialog dialog(TRUE, nullptr, CWexlorApp::Get().m_strFolder + "/*.mdb", OFN_HIDEREADONLY,
                       "MS Access files (*.mdb)|*.mdb|All Files(*.*)|*.*|", this);
    if (dialog.DoModal() != IDOK)
        return;
    CWaitCursor wait;
    LoadFile(dialog.GetPathName());
}

void COpenDatabaseDlg::OnOpen()
{
    CWaitCursor wait;
    if (m_strConnect.IsEmpty()) {
        MessageBox("Please Select File Name.", "Error ...");
        return;
    }
    if (m_strSql.IsEmpty()) {
        MessageBox("Please Select Table Name.", "Error ...");
        return;
    }
    // Without the backup there is no editing: the dialog stays open and the file list is not
    // saved.
    if (!CWexlorApp::Get().BackupBeforeEditing(m_strFilePath))
        return;
    SaveRecentFiles();
    EndDialog(IDOK);
}

void COpenDatabaseDlg::SaveRecentFiles()
{
    const CString ini = CWexlorApp::Get().m_strIniPath;
    int written = 0;
    // Writes at most the ten topmost files, the last loaded first. Twelve entries give FileName1
    // to FileName10 and a count of 10; three entries give a count of 3.
    for (; written < 10 && written < m_cboFiles.GetCount(); ++written) {
        CString key, path;
        key.Format("FileName%d", written + 1);
        m_cboFiles.GetLBText(written, path);
        WriteProfileText(kRecentSection, key, path, ini);
    }
    WriteProfileInt(kRecentSection, "NUMofFILES", written, ini);
}

void COpenDatabaseDlg::OnExit()
{
    CWexlorApp::Get().WriteEndSignal(1);
    EndDialog(IDCANCEL);
    // EndDialog ends only the dialog's own loop; the quit message ends the program's.
    PostQuitMessage(0);
}
