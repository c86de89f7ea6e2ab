/*
 * Gives the tool's dialogs their common ground: window set-up, INI access, file choosing, and the
 * building and running of database statements. Data moves between controls and members through
 * UpdateData, and ShowMembers is the guarded way back to the controls. The INI and program folder
 * paths come from the application object, so they must be set before a dialog uses them. Provider
 * errors travel as _com_error; GetTableInfo shows them itself, while RunStatement leaves them to
 * its caller.
 */
#include "tools/migrex/MigrexDlg.h"

#include "core/Constants.h"
#include "core/IniFunctions.h"
#include "platform/base/Profile.h"
#include "platform/data/AdoConnection.h"
#include "platform/data/AdoxCatalog.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "tools/migrex/MigrexAboutDlg.h"
#include "tools/migrex/MigrexApp.h"
#include "tools/migrex/Resource.h"

// A derived dialog must name CMigrexDlg as the base in its own map, or the About command never
// reaches OnSysCommand.
BEGIN_MESSAGE_MAP(CMigrexDlg, CDialog)
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CMigrexDlg::CMigrexDlg(UINT nIDTemplate, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_hIcon(AfxGetApp()->LoadIcon(IDR_MIGREX_MAINFRAME))
{
}

BOOL CMigrexDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // With FALSE, GetSystemMenu hands out this window's own copy of the menu, so the added items
    // appear in no other window.
    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        const CString strAboutMenu = AfxLoadString(IDS_ABOUTBOX);
        if (!strAboutMenu.IsEmpty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    return TRUE;
}

void CMigrexDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    // Windows uses the low four bits of a system command internally, so they are masked off before
    // comparing: 0x0013 becomes 0x0010, which is IDM_ABOUTBOX.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CMigrexAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

CString CMigrexDlg::JetConnection(const CString& path)
{
    CString connect;
    connect.Format("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=%s", path.c_str());
    return connect;
}

CString CMigrexDlg::DbaseConnection(const CString& folder)
{
    CString connect;
    connect.Format("Data Source=;Provider=MSDASQL.1;Extended Properties=;DRIVER=Microsoft dBase Driver (*.dbf);"
                   "DefaultDir=%s;DriverId=277;FIL=dBase III;MaxBufferSize=2048;PageTimeout=600;UID=admin;",
                   folder.c_str());
    return connect;
}

CString CMigrexDlg::SqlPath(const CString& path)
{
    CString quoted = path;
    quoted.Replace("'", "''");
    return quoted;
}

void CMigrexDlg::ShowMembers()
{
    m_bShowing = TRUE;
    UpdateData(FALSE);
    m_bShowing = FALSE;
}

void CMigrexDlg::OnChangeFileEdit()
{
    if (!m_bShowing) UpdateData(TRUE);
}

CMigrexApp& CMigrexDlg::App() { return *static_cast<CMigrexApp*>(AfxGetApp()); }

CString CMigrexDlg::ReadIniPath(LPCTSTR section, LPCTSTR key) const
{
    return GetProfilePath(section, key, App().m_strIniPath);
}

void CMigrexDlg::TellKeptBeforeFailure(LPCTSTR done, const CString& destination, const std::vector<CString>& files,
                                       const CString& notes, LPCTSTR caption)
{
    // With no file finished before the failure there is nothing to report, so no box appears.
    if (files.empty()) return;
    CString text = CString(done) + " " + destination + " before the error, and kept there:";
    for (const CString& file : files) text += "\r\n" + file;
    // The notes are joined on without a separator, so they must bring their own line break.
    tav::ui::ShowMessageBox(this, text + notes, caption, MB_OK | MB_ICONINFORMATION);
}

CString CMigrexDlg::ActiveDatabase() const
{
    // A count of 0 wins over a FileName1 entry that may still be in the INI.
    if (GetPrivateProfileInt(START_DB_SEL_SECTION, NUM_OF_FILES_KEY, 0, App().m_strIniPath) == 0) return CString();
    return ReadIniPath(START_DB_SEL_SECTION, "FileName1");
}

void CMigrexDlg::WriteIniText(LPCTSTR section, LPCTSTR key, const CString& value) const
{
    WriteProfileText(section, key, value, App().m_strIniPath);
}

CString CMigrexDlg::ChooseFile(LPCTSTR defaultExtension, LPCTSTR filter)
{
    CFileDialog dialog(TRUE, defaultExtension, nullptr, OFN_HIDEREADONLY, filter, this);
    dialog.m_ofn.lpstrInitialDir = App().m_strAppDir;
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : CString();
}

BOOL CMigrexDlg::BrowseRow(CString& file, LPCTSTR defaultExtension, LPCTSTR filter, LPCTSTR section, LPCTSTR key)
{
    // The choice comes first, so a cancelled chooser leaves the controls, the member and the INI
    // as they were.
    const CString chosen = ChooseFile(defaultExtension, filter);
    if (chosen.IsEmpty()) return FALSE;
    // The controls are read before the member is set; the other way round, the edit's old text
    // would overwrite the chosen path.
    UpdateData(TRUE);
    file = chosen;
    WriteIniText(section, key, chosen);
    ShowMembers();
    return TRUE;
}

void CMigrexDlg::OnCheckRow(int check, int edit, std::initializer_list<int> rowChecks, int destinationEdit, int action)
{
    UpdateData(TRUE);
    if (IsDlgButtonChecked(check)) {
        GetDlgItem(edit)->EnableWindow(TRUE);
        GetDlgItem(action)->EnableWindow(TRUE);
    } else {
        GetDlgItem(edit)->EnableWindow(FALSE);
        BOOL any = FALSE;
        // The action stays enabled while another row is still checked: with two rows checked,
        // clearing one disables only that row's edit.
        for (int other : rowChecks) any = any || IsDlgButtonChecked(other);
        if (!any) {
            GetDlgItem(destinationEdit)->EnableWindow(FALSE);
            GetDlgItem(action)->EnableWindow(FALSE);
        }
    }
    ShowMembers();
}

CString CMigrexDlg::CopyStatement(LPCTSTR table, const CString& destination, const CString& source, BOOL append)
{
    // For table Daily, source Old and destination /d/a.mdb, appending gives "INSERT INTO [Daily]
    // IN '/d/a.mdb' SELECT * FROM [Old]", which needs an existing table. Otherwise "SELECT * INTO
    // [Daily] IN '/d/a.mdb' FROM [Old]" creates it.
    const CString target = CString("[") + table + "] IN '" + SqlPath(destination) + "'";
    return append ? "INSERT INTO " + target + " SELECT * FROM [" + source + "]"
                  : "SELECT * INTO " + target + " FROM [" + source + "]";
}

std::vector<CString> CMigrexDlg::RunStatement(const CString& connect, const CString& sql)
{
    // The connection lives only for this call, so the notes are fetched before it goes.
    CAdoConnection connection;
    connection.Open(connect);
    connection.Execute(sql);
    return connection.Notes();
}

void CMigrexDlg::GetTableInfo(const CString& path)
{
    UpdateData(TRUE);
    m_strConnection = JetConnection(path);
    // Cleared before the provider is asked, so names from an earlier database do not survive a
    // failure.
    m_tableNames.clear();
    try {
        // The provider also lists system tables and views; the type test leaves those out.
        for (const CAdoxCatalog::Table& table : CAdoxCatalog::Tables(m_strConnection))
            if (table.type == "TABLE") m_tableNames.push_back(table.name);
    } catch (const _com_error& e) {
        ShowComError(e);
    }
}

BOOL CMigrexDlg::IsListed(LPCTSTR table) const
{
    // Searches what the last GetTableInfo call found; before such a call, or after a failed one,
    // the answer is FALSE.
    for (const CString& name : m_tableNames)
        if (name == table) return TRUE;
    return FALSE;
}

void CMigrexDlg::ShowComError(const _com_error& e, LPCTSTR caption)
{
    ::MessageBox(nullptr, e.Description(), caption, MB_OK);
}
