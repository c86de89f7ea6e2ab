/*
 * Runs the work on a pair of Jet databases, one central and one local, through the JRO replica
 * objects. The usual path is to make a database central, create a local replica from it, and later
 * import the local changes into the central file. Each of these actions first reads the edits into
 * the members and checks the replica type before it changes a database. ShowType reads a file's
 * type again for display, and the local type decides whether Transfer is enabled. m_pReplica is
 * shared by the display and the actions, so its connection is released before another method
 * reuses it.
 */
#include "tools/migrex/SyncDatabaseDlg.h"

#include "core/Constants.h"
#include "core/IniFunctions.h"
#include "platform/base/Files.h"
#include "platform/base/Profile.h"
#include "platform/base/Time.h"
#include "platform/ui/MessageBox.h"
#include "tools/migrex/MigrexApp.h"

namespace {

// These ids tie the template, the message map and DoDataExchange together; a control's id must be
// the same in all three.
enum {
    IDC_TRANSFER = 1002,
    IDC_MAKE_CENTRAL = 1003,
    IDC_MAKE_LOCAL = 1004,
    IDC_CENTRAL = 1005,
    IDC_BROWSE_CENTRAL = 1006,
    IDC_BROWSE_LOCAL = 1007,
    IDC_LOCAL = 1008,
    IDC_CENTRAL_TYPE = 1019,
    IDC_LOCAL_TYPE = 1020,
    IDC_EXIT = 1040,
};

// Both keys are in the INI's DBUTILS_SECTION and are read back when the dialog next opens.
constexpr char kCentralKey[] = "SyncCentralDbFN";
constexpr char kLocalKey[] = "SyncLocalDbFN";
constexpr char kMdbFilter[] = "Microsoft Access Files (*.mdb)|*.mdb|All Files (*.*)|*.*||";
constexpr char kSelectFiles[] = "Select files to work on";

// Registration happens during static initialization, so the template is there before a dialog is
// created by its IDD. The constructor mentions g_registered only to make use of the variable.
const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CSyncDatabaseDlg::IDD,
    "Synchronize Database",
    300,
    178,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC, "Central Database", {10, 8, 200, 10}},
        {DlgCtl::EditText, IDC_CENTRAL, "", {10, 20, 222, 14}, ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_BROWSE_CENTRAL, "&Browse...", {238, 20, 52, 14}, WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Database Type", {10, 41, 60, 10}},
        {DlgCtl::EditText, IDC_CENTRAL_TYPE, "", {72, 39, 80, 14}, ES_READONLY | ES_UPPERCASE},
        {DlgCtl::PushButton, IDC_MAKE_CENTRAL, "Make &Central Database", {170, 39, 120, 14}, WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Local Database", {10, 66, 200, 10}},
        {DlgCtl::EditText, IDC_LOCAL, "", {10, 78, 222, 14}, ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_BROWSE_LOCAL, "B&rowse...", {238, 78, 52, 14}, WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Database Type", {10, 99, 60, 10}},
        {DlgCtl::EditText, IDC_LOCAL_TYPE, "", {72, 97, 80, 14}, ES_READONLY | ES_UPPERCASE},
        {DlgCtl::PushButton, IDC_MAKE_LOCAL, "Make &Local Database", {170, 97, 120, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_TRANSFER, "&Transfer Data From\r\nLocal To Central Database", {70, 126, 120, 28},
         WS_TABSTOP | BS_MULTILINE},
        {DlgCtl::PushButton, IDC_EXIT, "E&xit", {210, 133, 80, 14}, WS_TABSTOP},
    },
    CMigrexDlg::kFrameStyle,
});

}  // namespace

BEGIN_MESSAGE_MAP(CSyncDatabaseDlg, CMigrexDlg)
    ON_BN_CLICKED(IDC_BROWSE_CENTRAL, OnBrowseCentral)
    ON_BN_CLICKED(IDC_BROWSE_LOCAL, OnBrowseLocal)
    ON_BN_CLICKED(IDC_MAKE_CENTRAL, OnMakeCentral)
    ON_BN_CLICKED(IDC_MAKE_LOCAL, OnMakeLocal)
    ON_BN_CLICKED(IDC_TRANSFER, OnTransferData)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
END_MESSAGE_MAP()

CSyncDatabaseDlg::CSyncDatabaseDlg(CWnd* pParent) : CMigrexDlg(IDD, pParent) { (void)g_registered; }

// All four texts move together in either direction, so a member changed in code must be shown
// before the next UpdateData(TRUE), or the control's old text replaces it.
void CSyncDatabaseDlg::DoDataExchange(CDataExchange* pDX)
{
    CMigrexDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CENTRAL, m_strCentral);
    DDX_Text(pDX, IDC_LOCAL, m_strLocal);
    DDX_Text(pDX, IDC_CENTRAL_TYPE, m_strCentralType);
    DDX_Text(pDX, IDC_LOCAL_TYPE, m_strLocalType);
}

// The default covers every other type, so a partial replica is called "Normal" just like a
// database that is not replicated.
CString CSyncDatabaseDlg::KindOf(long replicaType)
{
    switch (replicaType) {
    case CJroReplica::jrRepTypeDesignMaster: return "Central";
    case CJroReplica::jrRepTypeFull: return "Local";
    default: return "Normal";
    }
}

BOOL CSyncDatabaseDlg::OnInitDialog()
{
    CMigrexDlg::OnInitDialog();
    m_strCentral = ReadIniPath(DBUTILS_SECTION, kCentralKey);
    m_strLocal = ReadIniPath(DBUTILS_SECTION, kLocalKey);
    // One missing path is enough to replace the pair. With only a local path remembered and an
    // active database known, the active one becomes central and the local path is emptied, so the
    // two are not paired by chance. Without an active database, the remembered path stays.
    if (m_strCentral.IsEmpty() || m_strLocal.IsEmpty()) {
        const CString recent = ActiveDatabase();
        if (!recent.IsEmpty()) {
            m_strCentral = recent;
            m_strLocal.Empty();
        }
    }
    if (!m_strCentral.IsEmpty()) ShowCentralType();
    if (!m_strLocal.IsEmpty()) ShowLocalType();
    // ShowType shows the members only for a file that exists. This call covers empty paths and
    // missing files.
    ShowMembers();
    return TRUE;
}

// Shows a file's kind from its replica type; FALSE when the file is missing (told with the text).
BOOL CSyncDatabaseDlg::ShowType(const CString& path, LPCTSTR missing, long& type, CString& kind)
{
    if (!PathFileExists(path)) {
        AfxMessageBox(path + missing, MB_OK);
        return FALSE;
    }
    try {
        m_strConnection = JetConnection(path);
        m_pReplica.SetActiveConnection(m_strConnection);
        type = m_pReplica.GetReplicaType();
        kind = KindOf(type);
    } catch (const _com_error& e) {
        ShowComError(e);
    }
    // Placed after the catch so that the file is released whether or not the type could be read.
    m_pReplica.ClearActiveConnection();
    ShowMembers();
    return TRUE;
}

void CSyncDatabaseDlg::ShowCentralType() { ShowType(m_strCentral, "\r\nFile does not Exist", m_nCentralType, m_strCentralType); }

void CSyncDatabaseDlg::ShowLocalType()
{
    // Only a full replica can be the source of a transfer, the same condition that OnTransferData
    // checks again before it synchronizes.
    if (ShowType(m_strLocal, "\r\nFile does not exist", m_nLocalType, m_strLocalType))
        GetDlgItem(IDC_TRANSFER)->EnableWindow(m_nLocalType == CJroReplica::jrRepTypeFull);
}

// path and key name one of the two databases, and showType must be the method for that same one.
// The path is saved before the type is read, so the choice is remembered even if the provider then
// reports an error.
void CSyncDatabaseDlg::Browse(CString& path, LPCTSTR key, void (CSyncDatabaseDlg::*showType)())
{
    const CString chosen = ChooseFile(".mdb", kMdbFilter);
    if (chosen.IsEmpty()) return;
    CWaitCursor wait;
    path = chosen;
    WriteIniText(DBUTILS_SECTION, key, path);
    (this->*showType)();
}

void CSyncDatabaseDlg::OnBrowseCentral() { Browse(m_strCentral, kCentralKey, &CSyncDatabaseDlg::ShowCentralType); }
void CSyncDatabaseDlg::OnBrowseLocal() { Browse(m_strLocal, kLocalKey, &CSyncDatabaseDlg::ShowLocalType); }

// Writes the members, not the edits, so callers run UpdateData(TRUE) first. Empty paths are
// written too.
void CSyncDatabaseDlg::SavePaths()
{
    WriteIniText(DBUTILS_SECTION, kCentralKey, m_strCentral);
    WriteIniText(DBUTILS_SECTION, kLocalKey, m_strLocal);
}

void CSyncDatabaseDlg::OnMakeCentral()
{
    CWaitCursor wait;
    UpdateData(TRUE);
    // The backup lands beside the original: /data/Fit.mdb is copied to
    // /data/Normal_<date>_<time>_Fit.mdb. Without a slash, ReverseFind gives -1, so the folder
    // part is empty and Mid(0) is the whole name.
    const int slash = m_strCentral.ReverseFind('/');
    const CString backup = m_strCentral.Left(slash + 1) + "Normal_" +
                           CTime::GetCurrentTime().Format("%Y%m%d_%H%M%S_") + m_strCentral.Mid(slash + 1);
    // Making a database replicable changes the file itself, so a failed copy ends the method
    // before anything is altered. FALSE lets the copy replace a file of the same name.
    if (!CopyFile(m_strCentral, backup, FALSE)) {
        CString error;
        // Read straight after the copy, before another system call can replace the last error.
        FormatLastError(error);
        tav::ui::ShowMessageBox(this,
                                "Failed to create a backup copy of active database before starting database "
                                "synchronization process.\r\nError: " + error,
                                "Synchronize Database", MB_OK | MB_ICONSTOP);
        return;
    }
    SavePaths();
    if (m_strCentral.IsEmpty()) {
        AfxMessageBox("Select Central Database.", MB_OK);
        return;
    }
    try {
        m_strConnection.Format("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%s", m_strCentral.c_str());
        m_pReplica.SetActiveConnection(m_strConnection);
        // Only a database that is neither a design master nor a full replica goes on; the other
        // two kinds get a box and stay unchanged.
        const long type = m_pReplica.GetReplicaType();
        if (type == CJroReplica::jrRepTypeDesignMaster) {
            AfxMessageBox("Selected database is already a Central database.", MB_OK);
            m_pReplica.ClearActiveConnection();
            return;
        }
        // Released here because MakeReplicable is given the connection string and opens the
        // database itself.
        m_pReplica.ClearActiveConnection();
        if (type == CJroReplica::jrRepTypeFull) {
            AfxMessageBox("Selected database is a Local database.", MB_OK);
            return;
        }
        // FALSE leaves column-level tracking off, so conflicts are judged by whole rows.
        m_pReplica.MakeReplicable(m_strConnection, FALSE);
        // The retention period is a property of the connected database, so the new design master
        // is opened again to set it. JRO counts it in days; 5000 days are more than 13 years.
        m_pReplica.SetActiveConnection(m_strConnection);
        m_pReplica.SetRetentionPeriod(5000);
        AfxMessageBox(m_strCentral + "\r\nWas Successfully Made a Central Database.", MB_OK);
        m_pReplica.ClearActiveConnection();
        // The conversion changed the central file's type, so the display is read again. ShowType
        // opens m_pReplica itself, which is why the connection was cleared just before.
        if (!m_strCentral.IsEmpty()) ShowCentralType();
        if (!m_strLocal.IsEmpty()) ShowLocalType();
    } catch (const _com_error& e) {
        ShowComError(e);
    }
}

void CSyncDatabaseDlg::OnMakeLocal()
{
    CWaitCursor wait;
    UpdateData(TRUE);
    SavePaths();
    if (m_strCentral.IsEmpty() || m_strLocal.IsEmpty()) {
        AfxMessageBox(kSelectFiles, MB_OK);
        return;
    }
    try {
        m_pReplica.SetActiveConnection(JetConnection(m_strCentral));
        // New replicas are made only from the design master; a full replica or a normal database
        // is turned down here.
        if (m_pReplica.GetReplicaType() != CJroReplica::jrRepTypeDesignMaster) {
            AfxMessageBox(m_strCentral + "\r\nSelected Database has to be a Central Database.", MB_OK);
            return;
        }
        // The replica is created at the local path from the database m_pReplica is connected to.
        // It is of the full type, which OnTransferData requires of its source.
        m_pReplica.CreateReplica(m_strLocal, "", CJroReplica::jrRepTypeFull, 1, -1, 0);
        AfxMessageBox(m_strLocal + "\r\nWas Successfully Made a Local Database.", MB_OK);
    } catch (const _com_error& e) {
        ShowComError(e);
    }
    // Reached after success and after a provider error alike. Both types are then read again, so
    // if no local file was created, ShowLocalType says that it does not exist.
    m_pReplica.ClearActiveConnection();
    ShowCentralType();
    ShowLocalType();
}

void CSyncDatabaseDlg::OnTransferData()
{
    CWaitCursor wait;
    UpdateData(TRUE);
    SavePaths();
    if (m_strCentral.IsEmpty() || m_strLocal.IsEmpty()) {
        AfxMessageBox(kSelectFiles, MB_OK);
        return;
    }
    m_strConnection = JetConnection(m_strLocal);
    try {
        // In this method m_pMaster is connected to the local database and m_pReplica to the
        // central one, so both can be open for the comparison.
        m_pMaster.SetActiveConnection(m_strConnection);
        m_nLocalType = m_pMaster.GetReplicaType();
        if (m_nLocalType == CJroReplica::jrRepTypeDesignMaster) {
            AfxMessageBox(m_strLocal + " \r\nThis Database is a Central Database", MB_OK);
            return;
        }
        if (m_nLocalType != CJroReplica::jrRepTypeFull) {
            AfxMessageBox(m_strLocal + " \r\nThis Database is NOT a Local Database", MB_OK);
            return;
        }
        // Members of one replica set share the id of their design master, so equal ids show that
        // the two files belong together. A local replica made from another central database has a
        // different id and is refused below.
        m_varLocalMasterId = m_pMaster.GetDesignMasterId();
        m_strConnection = JetConnection(m_strCentral);
        m_pReplica.SetActiveConnection(m_strConnection);
        m_nCentralType = m_pReplica.GetReplicaType();
        m_varCentralMasterId = m_pReplica.GetDesignMasterId();
        if (m_varLocalMasterId != m_varCentralMasterId) {
            AfxMessageBox(m_strCentral + " \r\n" + m_strLocal + " \r\nThese two database are not part of the same "
                                                                "Central Master Set",
                          MB_OK);
            return;
        }
        // Called on the central database with the local file as partner, so import brings the
        // local changes into the central file and sends none back. Direct mode works on both files
        // at once, without a synchronizer in between.
        m_pReplica.Synchronize(m_strLocal, CJroReplica::jrSyncTypeImport, CJroReplica::jrSyncModeDirect);
        AfxMessageBox("Data Was Successfully Transferred from Local Database\r\n" + m_strLocal +
                          "\r\nto Central Database\r\n" + m_strCentral + ".",
                      MB_OK);
        m_pReplica.ClearActiveConnection();
        m_pMaster.ClearActiveConnection();
    } catch (const _com_error& e) {
        ShowComError(e);
    }
}

// The dialog's way out, as OnOK and OnCancel do nothing. The edits are read first so that typed
// paths are remembered as well as browsed ones; EndDialog then lets DoModal return and the program
// finish.
void CSyncDatabaseDlg::OnExit()
{
    UpdateData(TRUE);
    SavePaths();
    EndDialog(IDOK);
}
