/*
 * Asks for the path of a new database file and has it built from the template database that the
 * caller named beforehand. The path comes from the ini file or the file chooser, is shown in a
 * read-only field, and passes through ForceMdbExtension when Create is pressed. A CCopyDatabaseDlg
 * made without a window then does the copying, and only its success ends the dialog with OK.
 */
#include "dbutils/CreateDatabaseDlg.h"

#include "core/Constants.h"
#include "core/AppHost.h"
#include "core/IniFunctions.h"
#include "dbutils/CopyDatabaseDlg.h"
#include "platform/base/Files.h"
#include "platform/base/Profile.h"

namespace {

enum {
    IDC_NEW_PATH = 1112,
    IDC_BROWSE = 491,
    IDC_MAKE_ACTIVE = 1187,
    IDC_CREATE = 1186,
    IDC_EXIT = 1123,
};

const char kCreateNewSection[] = "DbCreateNew";
const char kSourceKey[] = "Source";
constexpr int kMaxPath = 254;

const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CCreateDatabaseDlg::IDD,
    "Create New Database",
    300,
    90,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC, "New Database Name and Location", {10, 8, 220, 10}},
        {DlgCtl::EditText, IDC_NEW_PATH, "", {10, 20, 222, 14}, ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_BROWSE, "&Browse...", {238, 20, 52, 14}, WS_TABSTOP},
        {DlgCtl::CheckBox, IDC_MAKE_ACTIVE, "After creation make this the Active Database", {10, 42, 222, 10},
         WS_TABSTOP},
        {DlgCtl::PushButton, IDC_CREATE, "Create", {178, 66, 52, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_EXIT, "&Exit", {238, 66, 52, 14}, WS_TABSTOP},
    },
});


}  // namespace

BEGIN_MESSAGE_MAP(CCreateDatabaseDlg, CDialog)
    ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
    ON_BN_CLICKED(IDC_CREATE, OnCreate)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
END_MESSAGE_MAP()

CCreateDatabaseDlg::CCreateDatabaseDlg(CWnd* pParent) : CDialog(IDD, pParent) { (void)g_registered; }

CString CCreateDatabaseDlg::ForceMdbExtension(const CString& path)
{
    // Without a slash ReverseFind gives -1, so nameStart is 0 and the whole path counts as the
    // file name.
    const int nameStart = path.ReverseFind('/') + 1;
    const int dot = path.ReverseFind('.');
    // A dot in a folder name is no extension: in "/a.b/new" the dot is at 2 and the name starts at
    // 5, so the extension is appended. "/data/new.txt" becomes "/data/new.mdb".
    const bool hasExtension = dot >= nameStart && dot < path.GetLength() - 1;
    // An existing database keeps its spelling, so that the file chosen is the file replaced.
    if (hasExtension && path.Mid(dot + 1).CompareNoCase(MDB_EXTENSION) == 0 && PathFileExists(path)) return path;
    return (hasExtension ? path.Left(dot) : path) + "." + MDB_EXTENSION;
}

BOOL CCreateDatabaseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_strPath.IsEmpty()) {
        char path[256] = {};
        GetPrivateProfileString(kCreateNewSection, kSourceKey, "", path, 255, CAppHost::Get().GetIniPath());
        m_strPath = path;
    }
    static_cast<CEdit*>(GetDlgItem(IDC_NEW_PATH))->SetReadOnly(TRUE);
    SetDlgItemText(IDC_NEW_PATH, m_strPath);
    return TRUE;
}

void CCreateDatabaseDlg::OnBrowse()
{
    CFileDialog dialog(TRUE, ".mdb", nullptr, OFN_HIDEREADONLY,
                       "Microsoft Access Files (*.mdb)|*.mdb|All Files (*.*)|*.*||", this);
    const CString startDir = CAppHost::Get().GetStartDir();
    // The chooser keeps only a pointer to this text, so startDir has to live until DoModal
    // returns.
    dialog.m_ofn.lpstrInitialDir = startDir;
    if (dialog.DoModal() != IDOK) return;
    m_strPath = dialog.GetPathName();
    SetDlgItemText(IDC_NEW_PATH, m_strPath);
}

void CCreateDatabaseDlg::OnCreate()
{
    GetDlgItemText(IDC_NEW_PATH, m_strPath);
    m_strPath = m_strPath.Left(kMaxPath);
    if (m_strPath.IsEmpty()) {
        AfxMessageBox("Choose a name for the new database with Browse.");
        return;
    }
    m_strPath = ForceMdbExtension(m_strPath);
    SetDlgItemText(IDC_NEW_PATH, m_strPath);
    // Stored before the copy is tried, so the next dialog proposes this path even when the copy
    // fails.
    WriteProfileText(kCreateNewSection, kSourceKey, m_strPath, CAppHost::Get().GetIniPath());
    m_bMakeActive = IsDlgButtonChecked(IDC_MAKE_ACTIVE) == BST_CHECKED;
    CCopyDatabaseDlg copier;
    // CopyDatabase has told any failure itself; the dialog then stays open for another try.
    if (copier.CopyDatabase(m_strTemplate, m_strPath)) EndDialog(IDOK);
}

void CCreateDatabaseDlg::OnExit() { EndDialog(IDCANCEL); }
