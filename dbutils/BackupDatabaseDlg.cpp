#include "dbutils/BackupDatabaseDlg.h"

#include "core/AppHost.h"
#include "core/IniFunctions.h"
#include "database/DatabaseHost.h"
#include "dbutils/DatabaseUtilities.h"
#include "platform/base/Files.h"
#include "platform/base/Profile.h"
#include "platform/data/DaoWorkspace.h"
#include "platform/data/EngineFileLock.h"
#include "platform/ui/FolderBrowser.h"
#include "platform/ui/MessageBox.h"

namespace {

enum {
    IDC_BACKUP = 1152,
    IDC_BROWSE_SOURCE = 1153,
    IDC_DESTINATION = 1154,
    IDC_BROWSE_DESTINATION = 1155,
    IDC_SOURCE = 1156,
    IDC_USE_DEFAULT_FOLDER = 1157,
    IDC_DEFAULT_FOLDER = 1158,
    IDC_EXIT = 1123,
};

const char kSection[] = "BackupDatabase";
const char kNone[] = "None";
const char kErrorCaption[] = "Error in Backup Database Operation";
const char kSameFile[] = "Source and Destination database CANNOT be same.";

const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CBackupDatabaseDlg::IDD,
    "Backup Database",
    310,
    120,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC, "Source Database", {10, 8, 220, 10}},
        {DlgCtl::EditText, IDC_SOURCE, "", {10, 20, 232, 14}, ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_BROWSE_SOURCE, "Browse...", {248, 20, 52, 14}, WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Destination File", {10, 40, 220, 10}},
        {DlgCtl::EditText, IDC_DESTINATION, "", {10, 52, 232, 14}, ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_BROWSE_DESTINATION, "Browse...", {248, 52, 52, 14}, WS_TABSTOP},
        {DlgCtl::CheckBox, IDC_USE_DEFAULT_FOLDER, "Set this as the Default Folder for ALL backups.",
         {10, 72, 232, 10}, WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Default Backup Folder:", {10, 86, 80, 10}},
        {DlgCtl::LText, IDC_DEFAULT_FOLDER, "", {92, 86, 208, 10}},
        {DlgCtl::PushButton, IDC_BACKUP, "Backup", {188, 100, 52, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_EXIT, "Exit", {248, 100, 52, 14}, WS_TABSTOP},
    },
});

CString FileName(const CString& path) { return path.Mid(path.ReverseFind('/') + 1); }
// The folder as the default is kept: ending in "/"; empty while the path names no folder.
CString DefaultFolderOf(const CString& path)
{
    if (path.Find('/') < 0) return CString();
    const CString folder = FolderOf(path);
    return folder == "/" ? folder : folder + "/";
}

}  // namespace

BEGIN_MESSAGE_MAP(CBackupDatabaseDlg, CDialog)
    ON_BN_CLICKED(IDC_BROWSE_SOURCE, OnBrowseSource)
    ON_BN_CLICKED(IDC_BROWSE_DESTINATION, OnBrowseDestination)
    ON_BN_CLICKED(IDC_USE_DEFAULT_FOLDER, OnDefaultFolder)
    ON_BN_CLICKED(IDC_BACKUP, OnBackup)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
END_MESSAGE_MAP()

CBackupDatabaseDlg::CBackupDatabaseDlg(CWnd* pParent) : CDialog(IDD, pParent) { (void)g_registered; }

BOOL CBackupDatabaseDlg::CopyBackupFile(const CString& from, const CString& to, LPCTSTR what)
{
    return CDatabaseUtilities::CopyIntoPlace(from, to, CString("\r\nerror in Backup operation: ") + what, kErrorCaption,
                                             [](const CString&) { return TRUE; });
}

BOOL CBackupDatabaseDlg::ShowBackupError(const CString& text, LPCTSTR what)
{
    tav::ui::ShowMessageBox(nullptr, text + "\r\nerror in Backup operation: " + what, kErrorCaption, MB_OK | MB_ICONSTOP);
    return FALSE;
}

BOOL CBackupDatabaseDlg::BackupDatabase(CString source, CString destination)
{
    const CString defaultFolder = GetProfileText(kSection, "DefaultDestPathName", "", 256, CAppHost::Get().GetIniPath());
    // A default folder that was cleared ("None") or never set sends nothing elsewhere.
    if (GetPrivateProfileInt(kSection, "UseDefaultLocation", 0, CAppHost::Get().GetIniPath()) == 1 && !defaultFolder.IsEmpty() &&
        defaultFolder != kNone)
        destination = defaultFolder + FileName(CDatabaseUtilities::ChangeExtension(destination, "bak"));
    const CString backup = CDatabaseUtilities::ChangeExtension(destination, "bak");
    const CString oldBackup = CDatabaseUtilities::ChangeExtension(source, "obk");
    const CString copy = CDatabaseUtilities::ChangeExtension(source, "omd");
    m_strDestination = backup;
    // A database named like one of its own backup files would be copied onto itself.
    for (const CString& name : {backup, oldBackup, copy})
        if (CDatabaseUtilities::SameFile(name, source)) {
            tav::ui::ShowMessageBox(nullptr, kSameFile, kErrorCaption, MB_OK | MB_ICONSTOP);
            return FALSE;
        }
    // Nothing is made from a damaged database, so the backups made before stay as they are.
    const CString damage = PathFileExists(source) ? CDatabaseUtilities().FindDamage(source) : CString();
    if (!damage.IsEmpty()) return ShowBackupError(damage, "a damaged database is not backed up.");
    // A file left as its last compaction left it stays as it is, so the check it just passed still holds.
    CDatabaseUtilities().CompactWhenChanged(source);
    // The previous backup's new name is taken from no file that another program has open.
    CString refusal;
    auto oldBackupHold = PathFileExists(backup) ? CDaoWorkspace::HoldForReplacing(oldBackup, refusal) : nullptr;
    if (!refusal.IsEmpty()) return ShowBackupError(refusal, "copy bak to obk fail");
    // The previous backup is kept as it is, byte for byte, whatever it holds: the file itself where the
    // file system allows, since the backup's name is given a new file below, never written in place.
    if (PathFileExists(backup) && !LinkOrCopyFile(backup, oldBackup)) {
        CString text;
        FormatLastError(text);
        return ShowBackupError("Could not copy '" + backup + "' to '" + oldBackup + "': " + text, "copy bak to obk fail");
    }
    oldBackupHold.reset();  // the file is the backup's own now
    if (!CopyBackupFile(source, copy, "copy mdb to omd fail")) return FALSE;
    return CopyBackupFile(source, backup, "copy mdb to bak fail.");
}

void CBackupDatabaseDlg::MakeDestinationName()
{
    m_strDestination = CDatabaseUtilities::ChangeExtension(m_strSource, "bak");
    if (m_bFolderBrowsed) {
        m_bFolderBrowsed = FALSE;
        m_strDestination = m_strBrowsedFolder + FileName(m_strDestination);
    } else if (m_bUseDefaultFolder) {
        m_strDestination = m_strDefaultFolder + FileName(m_strDestination);
    }
    SetDlgItemText(IDC_DESTINATION, m_strDestination);
    GetDlgItem(IDC_BACKUP)->EnableWindow(TRUE);
}

void CBackupDatabaseDlg::ShowDefaultFolder()
{
    CheckDlgButton(IDC_USE_DEFAULT_FOLDER, m_bUseDefaultFolder ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(IDC_DEFAULT_FOLDER, m_bUseDefaultFolder ? m_strDefaultFolder : CString(kNone));
}

BOOL CBackupDatabaseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWaitCursor wait;
    GetDlgItem(IDC_BACKUP)->EnableWindow(FALSE);
    m_bUseDefaultFolder = GetPrivateProfileInt(kSection, "UseDefaultLocation", 0, CAppHost::Get().GetIniPath()) == 1;
    m_strDefaultFolder =
        m_bUseDefaultFolder ? GetProfileText(kSection, "DefaultDestPathName", "", 256, CAppHost::Get().GetIniPath()) : CString(kNone);
    ShowDefaultFolder();
    m_strSource = CDatabaseHost::Get().GetActiveDbPath();
    SetDlgItemText(IDC_SOURCE, m_strSource);
    MakeDestinationName();
    return TRUE;
}

void CBackupDatabaseDlg::OnBrowseSource()
{
    GetDlgItem(IDC_BACKUP)->EnableWindow(FALSE);
    const CString chosen =
        CDatabaseUtilities::ChooseMdbFile(this);
    if (chosen.IsEmpty()) return;
    GetDlgItemText(IDC_DESTINATION, m_strDestination);
    if (CDatabaseUtilities::SameFile(chosen, m_strDestination)) {
        AfxMessageBox(kSameFile);
        m_strSource.Empty();
        SetDlgItemText(IDC_SOURCE, m_strSource);
        return;
    }
    m_strSource = chosen;
    SetDlgItemText(IDC_SOURCE, m_strSource);
    MakeDestinationName();
}

void CBackupDatabaseDlg::OnBrowseDestination()
{
    GetDlgItem(IDC_BACKUP)->EnableWindow(FALSE);
    BROWSEINFO info;
    info.hwndOwner = this;
    info.lpszTitle = "Select the Backup Directory";
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    // Cancel keeps the destination as it was.
    LPITEMIDLIST folder = SHBrowseForFolder(&info);
    if (!folder) return;
    char path[MAX_PATH + 1] = {};
    SHGetPathFromIDList(folder, path);
    CoTaskMemFree(folder);
    m_strBrowsedFolder = path;
    if (m_strBrowsedFolder.Right(1) != "/") m_strBrowsedFolder += "/";
    m_bFolderBrowsed = TRUE;
    GetDlgItemText(IDC_SOURCE, m_strSource);
    MakeDestinationName();
    if (CDatabaseUtilities::SameFile(m_strDestination, m_strSource)) {
        AfxMessageBox(kSameFile);
        m_strDestination.Empty();
        SetDlgItemText(IDC_DESTINATION, m_strDestination);
        GetDlgItem(IDC_BACKUP)->EnableWindow(FALSE);
    }
}

void CBackupDatabaseDlg::OnDefaultFolder()
{
    m_bUseDefaultFolder = IsDlgButtonChecked(IDC_USE_DEFAULT_FOLDER) == BST_CHECKED;
    GetDlgItemText(IDC_DESTINATION, m_strDestination);
    m_strDefaultFolder = m_bUseDefaultFolder ? DefaultFolderOf(m_strDestination) : CString(kNone);
    ShowDefaultFolder();
    WritePrivateProfileString(kSection, "UseDefaultLocation", m_bUseDefaultFolder ? "1" : "0", CAppHost::Get().GetIniPath());
    WriteProfileText(kSection, "DefaultDestPathName", m_strDefaultFolder, CAppHost::Get().GetIniPath());
}

// An existing destination is not removed first: the backup takes its place in one step, and the
// backup it replaces is kept as .obk, so a failure or crash never leaves no backup at all.
void CBackupDatabaseDlg::OnBackup()
{
    CWaitCursor wait;
    GetDlgItemText(IDC_SOURCE, m_strSource);
    GetDlgItemText(IDC_DESTINATION, m_strDestination);
    if (m_strSource.IsEmpty()) return (void)AfxMessageBox("Select a source database");
    if (m_strDestination.IsEmpty()) return (void)AfxMessageBox("Select a destination file");
    if (CDatabaseUtilities::SameFile(m_strSource, m_strDestination)) return (void)AfxMessageBox(kSameFile);
    WriteProfileText(kSection, "Destination", m_strDestination, CAppHost::Get().GetIniPath());
    WritePrivateProfileString(kSection, "firstTime", "0", CAppHost::Get().GetIniPath());
    if (!PathFileExists(m_strSource))
        return (void)AfxMessageBox("Source database not found.\r\nUse select database button to browse.");
    if (PathFileExists(m_strDestination) &&
        MessageBox("Destination file already exists. Overwrite it?", "Overwrite existing file?",
                   MB_OKCANCEL | MB_ICONWARNING) != IDOK)
        return;
    // A failure was told by the routine, with the file and the reason, in one box.
    if (BackupDatabase(m_strSource, m_strDestination)) SetDlgItemText(IDC_DESTINATION, m_strDestination);
}

void CBackupDatabaseDlg::OnExit() { EndDialog(IDCANCEL); }
