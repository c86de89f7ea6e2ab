/*
 * Offers language INI files in an editable combo box, filled from the main INI when the dialog
 * opens. Browsing or picking a line only reorders the combo box through MoveToTop.
 * ApplyLanguageFile does the lasting work: it checks the path, hands it to the report host and
 * writes the list back. Both Next and Modify go through it, and Modify depends on that write,
 * because the translation dialog finds its file through the first INI entry.
 */
#include "reports/SelectLanguageDlg.h"

#include "core/AppHost.h"
#include "core/Constants.h"
#include "core/IniFunctions.h"
#include "platform/base/Files.h"
#include "platform/base/Profile.h"
#include "reports/ReportHost.h"
#include "reports/TranslationTableDlg.h"

namespace {
const char kSection[] = "SelLangIni";
const char kCountKey[] = "NUMofFILES";

const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CSelectLanguageDlg::IDD,
    "Select Language for Fit Test Report",
    290,
    96,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC, "Language File", {10, 10, 200, 10}},
        {DlgCtl::ComboBox, CSelectLanguageDlg::IDC_LANGUAGE_FILE, "", {10, 22, 214, 100},
         CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP},
        {DlgCtl::PushButton, CSelectLanguageDlg::IDC_BROWSE, "&Browse...", {230, 21, 50, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, CSelectLanguageDlg::IDC_MODIFY, "&Modify...", {10, 72, 60, 14}, WS_TABSTOP},
        {DlgCtl::DefPushButton, IDOK, "&Next>>", {230, 72, 50, 14}, WS_TABSTOP},
    },
});

// Entries are numbered from 1, so the first list line is stored under FileName1.
CString FileKey(int n)
{
    CString key;
    key.Format("FileName%d", n);
    return key;
}
}  // namespace

BEGIN_MESSAGE_MAP(CSelectLanguageDlg, CDialog)
    ON_BN_CLICKED(CSelectLanguageDlg::IDC_BROWSE, OnBrowse)
    ON_BN_CLICKED(CSelectLanguageDlg::IDC_MODIFY, OnModify)
    ON_CBN_SELCHANGE(CSelectLanguageDlg::IDC_LANGUAGE_FILE, OnSelchangeLanguageFile)
END_MESSAGE_MAP()

CSelectLanguageDlg::CSelectLanguageDlg(CWnd* pParent) : CDialog(IDD, pParent) { (void)g_registered; }

BOOL CSelectLanguageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const CString ini = CAppHost::Get().GetIniPath();
    const int count = GetPrivateProfileInt(kSection, kCountKey, 0, ini);
    // The stored count limits the reading, so keys beyond it are ignored. Only a count of zero, as
    // with a missing key, falls back to the English file of the start folder.
    if (count != 0) {
        for (int n = 1; n <= count; ++n) {
            char path[256] = {};
            GetPrivateProfileString(kSection, FileKey(n), "", path, sizeof path, ini);
            if (path[0] == '\0')
                break;
            Files()->AddString(path);
        }
    } else {
        const CString defaultFile = CAppHost::Get().GetStartDir() + ENGLISH_LANGUAGE_INI_FILE_NAME;
        if (PathFileExists(defaultFile))
            Files()->AddString(defaultFile);
    }
    Files()->SetCurSel(0);
    return TRUE;
}

// Deletes an existing line before inserting, so the path stays unique: A, B, C with C moved
// becomes C, A, B. The selection is set last, since deleting and inserting shift the lines.
void CSelectLanguageDlg::MoveToTop(const CString& path)
{
    CComboBox* files = Files();
    const int index = files->FindStringExact(-1, path);
    if (index != CB_ERR)
        files->DeleteString(static_cast<UINT>(index));
    files->InsertString(0, path);
    files->SetCurSel(0);
}

void CSelectLanguageDlg::OnBrowse()
{
    CFileDialog dialog(TRUE, ".ini", nullptr, OFN_HIDEREADONLY, "Access Files (*.ini)|*.ini|All Files (*.*)|*.*||",
                       this);
    // In MFC lpstrInitialDir is a bare pointer, so this string has to outlive DoModal.
    const CString startDir = CAppHost::Get().GetStartDir();
    dialog.m_ofn.lpstrInitialDir = startDir;
    if (dialog.DoModal() == IDOK)
        MoveToTop(dialog.GetPathName());
}

void CSelectLanguageDlg::OnSelchangeLanguageFile()
{
    CComboBox* files = Files();
    if (files->GetCurSel() == CB_ERR)
        return;
    // The text is copied out first, because MoveToTop deletes the line it came from.
    CString path;
    files->GetLBText(files->GetCurSel(), path);
    MoveToTop(path);
}

BOOL CSelectLanguageDlg::ApplyLanguageFile()
{
    CString path;
    GetDlgItemText(IDC_LANGUAGE_FILE, path);
    // Nothing is changed before this check, so a mistyped path leaves the list, the host and the
    // INI as they were.
    if (!PathFileExists(path)) {
        AfxMessageBox(path + "\r\nFile does not Exist.\r\nBrowse for a valid ini file.");
        return FALSE;
    }
    // Has to come before the writing loop, so that the chosen file becomes FileName1.
    MoveToTop(path);
    CReportHost::Get().SetLanguageFileName(path);
    const CString ini = CAppHost::Get().GetIniPath();
    int written = 0;
    // With 12 lines the first 10 are stored and the count becomes 10; the two oldest drop out.
    for (; written < Files()->GetCount() && written < MAX_FILES; ++written) {
        CString entry;
        Files()->GetLBText(written, entry);
        WriteProfileText(kSection, FileKey(written + 1), entry, ini);
    }
    WriteProfileInt(kSection, kCountKey, written, ini);
    return TRUE;
}

void CSelectLanguageDlg::OnOK()
{
    if (ApplyLanguageFile())
        EndDialog(IDOK);
}

void CSelectLanguageDlg::OnModify()
{
    // The translation dialog takes no file argument and reads FileName1 itself, so the choice must
    // be in the INI before it opens.
    if (!ApplyLanguageFile())
        return;
    CTranslationTableDlg translation;
    translation.DoModal();
}
