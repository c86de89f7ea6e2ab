/*
 * Copies a chosen backup file over a database, after making sure that the two are different files
 * and that the target is not the active database. The browse handlers and OnRestore bring the
 * fields into m_strSource and m_strDestination, and EnableRestore judges those members. OnRestore
 * does the checks and questions that need an operator, then hands over to RestoreFromBackup. That
 * routine touches no control, so it can also be called on an object whose window was not created.
 * The last pair of paths is kept in the INI file for the next opening.
 */
#include "dbutils/RestoreDatabase.h"

#include "core/AppHost.h"
#include "core/IniFunctions.h"
#include "database/DatabaseHost.h"
#include "dbutils/CreateDatabaseDlg.h"
#include "dbutils/DatabaseUtilities.h"
#include "platform/base/Files.h"
#include "platform/base/Profile.h"
#include "platform/ui/MessageBox.h"

namespace {

enum {
    IDC_BROWSE_SOURCE = 1170,
    IDC_DESTINATION = 1171,
    IDC_BROWSE_DESTINATION = 1172,
    IDC_SOURCE = 1173,
    IDC_RESTORE = 1175,
    IDC_EXIT = 1123,
};

const char kSection[] = "RestoreDatabase";
const char kErrorCaption[] = "Error in Restore Database Operation";
const char kSameFile[] = "Source and Destination database CANNOT be same.";

const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CRestoreDatabase::IDD,
    "Restore Database",
    310,
    100,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC, "Source File", {10, 8, 220, 10}},
        {DlgCtl::EditText, IDC_SOURCE, "", {10, 20, 232, 14}, ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_BROWSE_SOURCE, "Browse...", {248, 20, 52, 14}, WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Destination Database", {10, 40, 220, 10}},
        {DlgCtl::EditText, IDC_DESTINATION, "", {10, 52, 232, 14}, ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_BROWSE_DESTINATION, "Browse...", {248, 52, 52, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_RESTORE, "Restore", {188, 78, 52, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_EXIT, "Exit", {248, 78, 52, 14}, WS_TABSTOP},
    },
});


}  // namespace

BEGIN_MESSAGE_MAP(CRestoreDatabase, CDialog)
    ON_BN_CLICKED(IDC_BROWSE_SOURCE, OnBrowseSource)
    ON_BN_CLICKED(IDC_BROWSE_DESTINATION, OnBrowseDestination)
    ON_BN_CLICKED(IDC_RESTORE, OnRestore)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
END_MESSAGE_MAP()

CRestoreDatabase::CRestoreDatabase(CWnd* pParent) : CDialog(IDD, pParent) { (void)g_registered; }

// The paths are kept in the members, with the destination in its final form, which OnRestore shows
// afterwards. The success box depends on m_bShowSuccess, FALSE until OnRestore sets it, so a
// direct call on a new object reports failures but not success.
BOOL CRestoreDatabase::RestoreFromBackup(CString backup, CString database)
{
    m_strSource = backup;
    m_strDestination = CCreateDatabaseDlg::ForceMdbExtension(database);
    // The comparison has to follow the extension change: with source data.mdb and destination
    // data.bak the names differ as given, but the destination becomes data.mdb, the source itself.
    if (CDatabaseUtilities::SameFile(m_strSource, m_strDestination)) {
        tav::ui::ShowMessageBox(nullptr, kSameFile, kErrorCaption, MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    // The callback returns TRUE for whatever path it is given, so this caller adds no condition of
    // its own to the copy.
    if (!CDatabaseUtilities::CopyIntoPlace(m_strSource, m_strDestination,
                                           "\r\n\nerror in Restore operation: copy bak to mdb failed.", kErrorCaption,
                                           [](const CString&) { return TRUE; }))
        return FALSE;
    if (m_bShowSuccess) AfxMessageBox("Restore Operation was Successful!");
    return TRUE;
}

// The members are tested, not the controls, so callers must update both members first.
void CRestoreDatabase::EnableRestore()
{
    GetDlgItem(IDC_RESTORE)->EnableWindow(!m_strSource.IsEmpty() && !m_strDestination.IsEmpty());
}

BOOL CRestoreDatabase::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWaitCursor wait;
    char text[256] = {};
    GetPrivateProfileString(kSection, "Source", "", text, sizeof text, CAppHost::Get().GetIniPath());
    m_strSource = text;
    GetPrivateProfileString(kSection, "Destination", "", text, sizeof text, CAppHost::Get().GetIniPath());
    m_strDestination = text;
    SetDlgItemText(IDC_SOURCE, m_strSource);
    SetDlgItemText(IDC_DESTINATION, m_strDestination);
    // The kept paths are not looked up on disk here; OnRestore tests the source when it is used.
    EnableRestore();
    return TRUE;
}

void CRestoreDatabase::OnBrowseSource()
{
    GetDlgItem(IDC_RESTORE)->EnableWindow(FALSE);
    const CString chosen =
        CDatabaseUtilities::ChooseFile(this, ".bak", "Access Files (*.bak)|*.bak|All Files (*.*)|*.*||");
    if (chosen.IsEmpty()) return;
    // The destination may have been typed since it was last stored, so it is read back before the
    // comparison.
    GetDlgItemText(IDC_DESTINATION, m_strDestination);
    if (CDatabaseUtilities::SameFile(chosen, m_strDestination)) {
        AfxMessageBox(kSameFile);
        // Emptying the refused source also leaves Restore disabled, as it needs both paths.
        m_strSource.Empty();
        SetDlgItemText(IDC_SOURCE, m_strSource);
        return;
    }
    m_strSource = chosen;
    SetDlgItemText(IDC_SOURCE, m_strSource);
    // A destination is proposed when none was given: source fit.bak offers fit.mdb. A path already
    // entered is kept.
    if (m_strDestination.IsEmpty()) {
        m_strDestination = CDatabaseUtilities::ChangeExtension(m_strSource, "mdb");
        SetDlgItemText(IDC_DESTINATION, m_strDestination);
    }
    EnableRestore();
}

// Mirrors OnBrowseSource with the roles exchanged, but an empty source is not filled in from the
// destination.
void CRestoreDatabase::OnBrowseDestination()
{
    GetDlgItem(IDC_RESTORE)->EnableWindow(FALSE);
    const CString chosen =
        CDatabaseUtilities::ChooseMdbFile(this);
    if (chosen.IsEmpty()) return;
    GetDlgItemText(IDC_SOURCE, m_strSource);
    if (CDatabaseUtilities::SameFile(chosen, m_strSource)) {
        AfxMessageBox(kSameFile);
        m_strDestination.Empty();
        SetDlgItemText(IDC_DESTINATION, m_strDestination);
        return;
    }
    m_strDestination = chosen;
    SetDlgItemText(IDC_DESTINATION, m_strDestination);
    EnableRestore();
}

// The database is checked against the active one as it will be written (with its extension
// "mdb"), and an existing one is not removed first: the backup takes its place in one step.
void CRestoreDatabase::OnRestore()
{
    CWaitCursor wait;
    GetDlgItemText(IDC_SOURCE, m_strSource);
    GetDlgItemText(IDC_DESTINATION, m_strDestination);
    if (m_strSource.IsEmpty()) return (void)AfxMessageBox("Select a source file");
    if (m_strDestination.IsEmpty()) return (void)AfxMessageBox("Select a destination Database");
    const CString database = CCreateDatabaseDlg::ForceMdbExtension(m_strDestination);
    if (CDatabaseUtilities::SameFile(database, CDatabaseHost::Get().GetActiveDbPath()))
        return (void)AfxMessageBox("Active and Destination database CANNOT be same.");
    // The pair is kept before the source is looked up and the questions are asked, so a restore
    // cancelled below still fills the fields next time. The destination is kept as entered, not
    // with its changed extension.
    WriteProfileText(kSection, "Destination", m_strDestination, CAppHost::Get().GetIniPath());
    WriteProfileText(kSection, "Source", m_strSource, CAppHost::Get().GetIniPath());
    if (!PathFileExists(m_strSource)) return (void)AfxMessageBox("Source file not found.\r\nUse Browse button to search.");
    // The test uses the changed name: for fit.bak entered as destination, it is an existing
    // fit.mdb that would be overwritten. The second question follows even when no such file
    // exists.
    if (PathFileExists(database) &&
        MessageBox("Destination Database already exists. Overwrite it?", "Overwrite existing Database?",
                   MB_OKCANCEL | MB_ICONWARNING) != IDOK)
        return;
    if (MessageBox("All Data in Destination Database will be lost. Continue Restore?", "Database Restore",
                   MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    m_bShowSuccess = TRUE;
    // A failure was told by the routine, with the file and the reason, in one box.
    if (RestoreFromBackup(m_strSource, m_strDestination)) SetDlgItemText(IDC_DESTINATION, m_strDestination);
}

void CRestoreDatabase::OnExit() { EndDialog(IDCANCEL); }
