/*
 * Lets the user type or browse for a file and closes with OK once that file exists. The path comes
 * from the caller or, failing that, from the INI, passes through the edit field, and is read back
 * from there by OK. A path that OK accepts is stored in the INI, where the next dialog without a
 * preset finds it.
 */
#include "dbutils/SelectFileDlg.h"

#include "core/AppHost.h"
#include "core/IniFunctions.h"
#include "platform/base/Files.h"
#include "platform/base/Profile.h"

namespace {

enum {
    IDC_PATH = 1112,
    IDC_BROWSE = 491,
};

// Read and written with different spellings; section names match without regard to case.
const char kReadSection[] = "DBfileName";
const char kWriteSection[] = "DBfilename";
const char kSourceKey[] = "Source";
const char kDefaultFilter[] = "Microsoft Access Files (*.mdb)|*.mdb|All Files (*.*)|*.*||";

const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CSelectFileDlg::IDD,
    "Select a File",
    300,
    72,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC, "File Name and Location", {10, 8, 220, 10}},
        {DlgCtl::EditText, IDC_PATH, "", {10, 20, 222, 14}, ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_BROWSE, "&Browse...", {238, 20, 52, 14}, WS_TABSTOP},
        {DlgCtl::DefPushButton, IDOK, "&OK", {178, 48, 52, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDCANCEL, "Cancel", {238, 48, 52, 14}, WS_TABSTOP},
    },
});


}  // namespace

BEGIN_MESSAGE_MAP(CSelectFileDlg, CDialog)
    ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CSelectFileDlg::CSelectFileDlg(CWnd* pParent) : CDialog(IDD, pParent) { (void)g_registered; }

BOOL CSelectFileDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_strTitle.IsEmpty())
        SetWindowText(m_strTitle);
    if (!m_strOkText.IsEmpty())
        SetDlgItemText(IDOK, m_strOkText);
    // A path preset by the caller wins; the INI is read when there is none. A stored path longer
    // than 255 characters is cut to fit the buffer.
    if (m_strPath.IsEmpty()) {
        char path[256] = {};
        GetPrivateProfileString(kReadSection, kSourceKey, "", path, sizeof path, CAppHost::Get().GetIniPath());
        m_strPath = path;
    }
    SetDlgItemText(IDC_PATH, m_strPath);
    return TRUE;
}

void CSelectFileDlg::OnBrowse()
{
    CFileDialog dialog(TRUE, ".mdb", nullptr, OFN_HIDEREADONLY,
                       m_strFilter.IsEmpty() ? CString(kDefaultFilter) : m_strFilter, this);
    // lpstrInitialDir just points into this string, so startDir has to live until DoModal returns.
    const CString startDir = CAppHost::Get().GetStartDir();
    dialog.m_ofn.lpstrInitialDir = startDir;
    if (dialog.DoModal() != IDOK)
        return;
    m_strPath = dialog.GetPathName();
    SetDlgItemText(IDC_PATH, m_strPath);
}

void CSelectFileDlg::OnOK()
{
    // The field is read again because its text may have been typed over since Browse. A refused
    // path leaves the dialog open for another try.
    GetDlgItemText(IDC_PATH, m_strPath);
    if (m_strPath.IsEmpty()) {
        AfxMessageBox("Select a source database");
        return;
    }
    if (!PathFileExists(m_strPath)) {
        AfxMessageBox("Source database not found.\r\nUse select database button to browse.");
        return;
    }
    WriteProfileText(kWriteSection, kSourceKey, m_strPath, CAppHost::Get().GetIniPath());
    EndDialog(IDOK);
}
