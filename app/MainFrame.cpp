/*
 * Runs the main window: menu commands become dialogs or external programs, all working on shared
 * state, namely the mode in m_nMode, the database connection, the instrument connection and the
 * report objects. StartUp has to run once the window exists, because it ends an interrupted edit
 * session, gets a database chosen and builds the objects the commands use. RunDatabaseDialog
 * closes the shared connection before its dialog, while RunTableEditor leaves it as it is. The
 * update handlers enable menu items from the mode and the connected model. An advanced edit
 * session records its progress in the main INI, so the next start can finish it.
 */
#include "app/MainFrame.h"

#include "app/FitTestApp.h"
#include "app/MainFrameResources.h"
#include "core/IniFunctions.h"
#include "core/AboutDlg.h"
#include "core/AppHost.h"
#include "core/Constants.h"
#include "core/FitTestOptions.h"
#include "core/Resource.h"
#include "database/DailyCheckDb.h"
#include "database/FitTestDataManager.h"
#include "database/PeopleDataManager.h"
#include "database/ProtocolDataManager.h"
#include "database/RespDataManager.h"
#include "dbutils/BackupDatabaseDlg.h"
#include "dbutils/CopyDatabaseDlg.h"
#include "dbutils/DBExportCSV.h"
#include "dbutils/DBExportXCL.h"
#include "dbutils/DBmove.h"
#include "dbutils/DatabaseUtilities.h"
#include "dbutils/DbMerge.h"
#include "dbutils/DbSplitByDate.h"
#include "dbutils/DeleteDuplicatesDlg.h"
#include "dbutils/RenameCustom.h"
#include "dbutils/RestoreDatabase.h"
#include "dbutils/SelectDatabaseDlg.h"
#include "dbutils/SelectFileDlg.h"
#include "fittest/DefaultProtocolDlg.h"
#include "fittest/FitTestDataDlg.h"
#include "fittest/FitTestWizard.h"
#include "fittest/ProtocolDlg.h"
#include "fittest/SelectPersonDlg.h"
#include "fittest/SelectRespiratorDlg.h"
#include "grid/SheetOdbcDataSource.h"
#include "instrument/DailyChecksDlg.h"
#include "instrument/RealTimeFFDlg.h"
#include "instrument/StandAloneSettingsDlg.h"
#include "platform/base/Process.h"
#include "platform/base/Profile.h"
#include "platform/data/Afxdb.h"
#include "platform/ui/UiHooks.h"
#include "reports/FTCardOptionsDlg.h"
#include "reports/FtCard.h"
#include "reports/QueryManager.h"
#include "reports/ReportDlg.h"
#include "reports/ReportView.h"

namespace {
constexpr UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
}  // namespace

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_CLOSE()
    ON_COMMAND(ID_EDIT_PEOPLE, OnEditPeople)
    ON_COMMAND(ID_EDIT_PROTOCOL, OnEditProtocol)
    ON_COMMAND(ID_EDIT_RESPIRATOR, OnEditRespirator)
    ON_COMMAND(ID_EDIT_FITTEST, OnEditFitTest)
    ON_COMMAND(ID_REPORT_SINGLE_FITTEST, OnSingleFitTest)
    ON_COMMAND(ID_DATABASE_CHANGE_ACTIVE, OnChangeActive)
    ON_COMMAND(ID_DATABASE_COPY, OnCopyDatabase)
    ON_COMMAND(ID_EXPORT_EXCEL, OnExportExcel)
    ON_COMMAND(ID_EXPORT_CSV, OnExportCsv)
    ON_COMMAND(ID_DATABASE_BACKUP, OnBackup)
    ON_COMMAND(ID_DATABASE_RESTORE, OnRestore)
    ON_COMMAND(ID_DATABASE_REPAIR, OnRepairCompact)
    ON_COMMAND(ID_UTILITIES_SPLIT, OnSplitDatabase)
    ON_COMMAND(ID_UTILITIES_SYNCHRONIZE, OnSynchronize)
    ON_COMMAND(ID_UTILITIES_CONVERT, OnConvert)
    ON_COMMAND(ID_UTILITIES_MERGE, OnMerge)
    ON_COMMAND(ID_UTILITIES_CUSTOM_NAMES, OnApplyCustomNames)
    ON_COMMAND(ID_UTILITIES_MOVE_COPY, OnMoveCopy)
    ON_COMMAND(ID_UTILITIES_ADVANCED_EDIT, OnAdvancedEditDelete)
    ON_COMMAND(ID_UTILITIES_DELETE_DUPLICATES, OnDeleteDuplicates)
    ON_COMMAND(ID_AMBRIX_FITTEST, OnFitTest)
    ON_COMMAND(ID_AMBRIX_REALTIME, OnRealTime)
    ON_COMMAND(ID_AMBRIX_DAILYCHECKS, OnDailyChecks)
    ON_COMMAND(ID_REPORT_SELECT, OnSelectReport)
    ON_COMMAND(ID_CARD_OPTIONS, OnCardOptions)
    ON_COMMAND(ID_RECORD_BACK, OnBack)
    ON_COMMAND(ID_RECORD_FORWARD, OnForward)
    ON_COMMAND(ID_SETUP_GLOBAL_OPTIONS, OnGlobalOptions)
    ON_COMMAND(ID_SETUP_COMM_PORTS, OnCommPorts)
    ON_COMMAND(ID_SETUP_AMBRIX_DAILY_SETTINGS, OnAmbrixDailyCheckSettings)
    ON_COMMAND(ID_SETUP_VANTOR_DAILY_SETTINGS, OnVantorDailyCheckSettings)
    ON_COMMAND(ID_SETUP_STANDALONE_SETTINGS, OnStandAloneSettings)
    ON_COMMAND(ID_REMOTE_CONTROL, OnToggleRemoteControl)
    ON_COMMAND(ID_HELP_CONTENTS, OnHelpContents)
    ON_COMMAND(ID_APP_ABOUT, OnAbout)
    ON_UPDATE_COMMAND_UI(ID_APP_EXIT, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_DATABASE_COPY, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_EXPORT_EXCEL, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_EXPORT_CSV, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_DATABASE_BACKUP, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_DATABASE_RESTORE, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_DATABASE_REPAIR, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_AMBRIX_FITTEST, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_AMBRIX_REALTIME, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_AMBRIX_DAILYCHECKS, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_REPORT_SINGLE_FITTEST, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_SETUP_GLOBAL_OPTIONS, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_SETUP_COMM_PORTS, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_SETUP_AMBRIX_DAILY_SETTINGS, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_UTILITIES_SYNCHRONIZE, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PEOPLE, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PROTOCOL, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_EDIT_RESPIRATOR, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_EDIT_FITTEST, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_UTILITIES_SPLIT, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_UTILITIES_CONVERT, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_UTILITIES_MERGE, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_UTILITIES_CUSTOM_NAMES, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_UTILITIES_MOVE_COPY, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_DATABASE_CHANGE_ACTIVE, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_UTILITIES_ADVANCED_EDIT, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_UTILITIES_DELETE_DUPLICATES, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_REPORT_SELECT, OnUpdateNotReportMode)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_SETUP, OnUpdatePrint)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdatePrint)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdatePrint)
    ON_UPDATE_COMMAND_UI(ID_SETUP_VANTOR_DAILY_SETTINGS, OnUpdateVantorDailyCheckSettings)
    ON_UPDATE_COMMAND_UI(ID_SETUP_STANDALONE_SETTINGS, OnUpdateStandAloneSettings)
    ON_UPDATE_COMMAND_UI(ID_REMOTE_CONTROL, OnUpdateStandAloneSettings)
    ON_UPDATE_COMMAND_UI(ID_RECORD_BACK, OnUpdateBack)
    ON_UPDATE_COMMAND_UI(ID_RECORD_FORWARD, OnUpdateForward)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
{
    RegisterMainFrameResources();
    ResetMembers();
    // From here on database, frame and grid code reaches this frame through the host pointers,
    // even before the window is created.
    CDatabaseHost::Set(this);
    CFrameHost::Set(this);
    CGridHost::Set(this);
}

CMainFrame::~CMainFrame()
{
    // The hosts are cleared before the owned objects go, so that nothing reached through them
    // finds a half-destroyed frame.
    CGridHost::Set(nullptr);
    CFrameHost::Set(nullptr);
    CDatabaseHost::Set(nullptr);
    DestroyOwnedObjects();
    m_pReportDlg.reset();
    m_pFitTestOptions.reset();
}

// Returning -1 makes the window creation fail; LoadFrame then fails too and InitInstance ends the
// program with exit code 1.
int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!CreateToolBar())
        return -1;
    if (!m_wndStatusBar.Create(this) ||
        !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
        return -1;
    return 0;
}

int CMainFrame::StartUp()
{
    // Comes before the database selection because it may copy a backup over a database file, which
    // must not happen once that file is in use.
    FinishEditSession();
    const CString ini = CAppHost::Get().GetIniPath();
    if (GetPrivateProfileInt("SETUP_CONFIG", "DEFAULT_PROTOCOL", 0, ini) == 0) {
        CDefaultProtocolDlg defaultProtocol;
        // Cancel ends the process before the INI entry is written, so the question comes again at
        // each start until it is answered with OK.
        if (defaultProtocol.DoModal() != IDOK) exit(0);
        WriteProfileInt("SETUP_CONFIG", "DEFAULT_PROTOCOL", 1, ini);
    }

    // Room for one character and the terminator: "12" is read as "1". A digit other than 0 gives
    // link type 1; "0" or a letter gives 0.
    char portType[2];
    GetPrivateProfileString("TCPIPSelect", "Port Type", "0", portType, sizeof portType, ini);
    m_nLinkType = std::atoi(portType) != 0 ? 1 : 0;
    char address[16];
    GetPrivateProfileString("TCPIPSelect", "Port Octet", "169.254.0.0", address, sizeof address, ini);
    m_strNetAddress = address;
    m_bNetConnected = FALSE;

    CSelectDatabaseDlg selectDatabase(this);
    g_bStartupDbSelection = 1;
    selectDatabase.SetFromMenu(0);
    if (selectDatabase.DoModal() != IDOK) exit(0);

    // The order matters: InitFrameObjects deletes the data objects along with everything else it
    // clears, so CreateDataObjects has to follow it.
    InitFrameObjects();
    CreateDataObjects();
    AskDailyChecksThenFitTest();
    return 1;
}

// Rebuilds the frame's working objects from nothing. The options and the report dialog are the
// exception: they are made only when missing, so a repeated call keeps the existing ones.
int CMainFrame::InitFrameObjects()
{
    CWaitCursor wait;
    DestroyOwnedObjects();
    ResetMembers();
    m_pCard = std::make_unique<TY_FTCARD>();
    if (!m_pFitTestOptions)
        m_pFitTestOptions = std::make_unique<CFitTestOptions>(nullptr);
    if (!m_pReportDlg)
        m_pReportDlg = std::make_shared<CReportDlg>();
    m_pQueryMgr = std::make_unique<CQueryManager>();
    m_bPersonChosen = FALSE;
    m_nMode = 1;
    ShowToolbarReleased();
    // The settings dialog is built on the limits object, so the limits are made first;
    // DestroyOwnedObjects drops the two in the opposite order.
    m_pDailyCheckLimits = std::make_unique<CDailyCheckLimits>(this);
    m_pDailyCheckSettings = std::make_unique<CDailyCheckSettingsDlg>(*m_pDailyCheckLimits);
    return 1;
}

void CMainFrame::AskDailyChecksThenFitTest()
{
    if (AfxMessageBox("Perform Daily Checks?", MB_ICONQUESTION | MB_YESNO) == IDYES)
        OnDailyChecks();
    // The wizard follows whichever answer was given, and also when the daily checks returned early
    // for want of an instrument.
    OnFitTest();
}

// Serves both the destructor and InitFrameObjects, so it has to work on objects that were never
// made; resetting an empty pointer does nothing. The instrument is released first, while its
// command layer, serial link and state still exist, and these then go from the user down to what
// it uses.
void CMainFrame::DestroyOwnedObjects()
{
    ReleaseInstrument();
    m_pInstrument.reset();
    m_pSerialLink.reset();
    m_pAmbrixState.reset();
    CloseNet();
    m_pDailyCheckSettings.reset();
    m_pDailyCheckLimits.reset();
    CloseReportDatabase();
    DeleteDataObjects();
    m_pQueryMgr.reset();
    m_pBoldFont.reset();
    m_pCard.reset();
    m_pDeleteDupsDlg.reset();
}

void CMainFrame::ResetMembers()
{
    // Back and Forward start enabled, but the flags take effect only in report mode, since their
    // update handlers also require mode 2.
    m_bBackEnabled = TRUE;
    m_bForwardEnabled = TRUE;
    m_nMode = 1;
    m_bStatusMsgShown = FALSE;
}

void CMainFrame::OnClose()
{
    if (MessageBox("Exit Tavolen Application?", "Tavolen Application", MB_ICONQUESTION | MB_YESNO) != IDYES)
        return;
    // Set before the backup, whose messages and dialog keep the message loop running: from here
    // OnCommand swallows menu commands that arrive meanwhile.
    m_bExiting = TRUE;
    // The shared connection is closed first so that the backup copies a database this frame no
    // longer holds open.
    CloseDatabase();
    if (!m_strActiveDbPath.IsEmpty()) {
        CBackupDatabaseDlg backup;
        if (!backup.BackupDatabase(m_strActiveDbPath, m_strActiveDbPath)) {
            AfxMessageBox("Backup operation failed.  Select Valid Settings for Backup");
            // Called directly, so the block in OnCommand does not stop it. The operator gets this
            // one dialog; the program then closes whatever its outcome.
            OnBackup();
        }
    }
    ReleaseInstrument();
    CloseNet();
    CMDIFrameWnd::OnClose();
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // TRUE tells the framework the command was handled, so during exit it is dropped without
    // reaching a handler.
    return m_bExiting || CMDIFrameWnd::OnCommand(wParam, lParam);
}

// Besides answering paint messages, this is called directly at the end of several commands, to
// bring the title in line with the database that is active by then.
void CMainFrame::OnPaint()
{
    m_strTitle = "Tavolen3    Active Database: " + GetActiveDbPath();
    SetWindowText(m_strTitle);
    UpdateData(FALSE);
}

// Mode 2 is set by the report commands, 1 by the table editors and database commands, 0 by the fit
// test and the instrument dialogs. The update handlers only distinguish 2 from the rest, so 0 and
// 1 enable the same items.
void CMainFrame::OnUpdateNotReportMode(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nMode != 2);
}

void CMainFrame::OnUpdatePrint(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nMode == 2);
}

void CMainFrame::OnUpdateVantorDailyCheckSettings(CCmdUI* pCmdUI)
{
    // The capability to test is passed as a pointer to member, so one helper serves this handler
    // and the next with different model fields.
    pCmdUI->Enable(m_nMode != 2 && !ConnectedModelLacks(&TY_AMBRIX_MODEL::bN95Capable));
}

// The message map uses this handler for the remote control item as well, so a change to the
// condition affects both items.
void CMainFrame::OnUpdateStandAloneSettings(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nMode != 2 && !ConnectedModelLacks(&TY_AMBRIX_MODEL::bStandAloneSettings));
}

void CMainFrame::OnUpdateBack(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nMode == 2 && m_bBackEnabled);
}

void CMainFrame::OnUpdateForward(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nMode == 2 && m_bForwardEnabled);
}

// For dialogs that can share the open connection. The mode is set before the dialog is
// constructed, so its constructor already sees mode 1.
template <class TDialog>
void CMainFrame::RunTableEditor()
{
    m_nMode = 1;
    TDialog dialog;
    dialog.DoModal();
}

void CMainFrame::OnEditPeople() { RunTableEditor<CSelectPersonDlg>(); }

void CMainFrame::OnEditProtocol() { RunTableEditor<CProtocolDlg>(); }

void CMainFrame::OnEditRespirator() { RunTableEditor<CSelectRespiratorDlg>(); }

void CMainFrame::OnEditFitTest() { RunTableEditor<CFitTestDataDlg>(); }

// The single fit test report starts from the same record dialog as the edit command, so a change
// to that command changes this one too.
void CMainFrame::OnSingleFitTest() { OnEditFitTest(); }

// Close, select, create: the data objects are built last so that they belong to the newly chosen
// database and not to the one just closed.
void CMainFrame::OnChangeActive()
{
    m_nMode = 1;
    CloseDatabase();
    SelectActiveDatabase();
    CreateDataObjects();
}

// For dialogs that copy, replace or rewrite database files. The connection is closed before the
// dialog is constructed, so that even its constructor meets no file held open by it. Nothing here
// opens the connection again afterwards.
template <class TDialog>
void CMainFrame::RunDatabaseDialog()
{
    m_nMode = 1;
    CloseDatabase();
    TDialog dialog;
    dialog.DoModal();
}

void CMainFrame::OnCopyDatabase() { RunDatabaseDialog<CCopyDatabaseDlg>(); }

void CMainFrame::OnExportExcel() { RunDatabaseDialog<CDBExportXCL>(); }

// The CSV export opens its source itself and leaves the shared connection open.
void CMainFrame::OnExportCsv() { RunTableEditor<CDBExportCSV>(); }

void CMainFrame::OnBackup() { RunDatabaseDialog<CBackupDatabaseDlg>(); }

void CMainFrame::OnRestore() { RunDatabaseDialog<CRestoreDatabase>(); }

void CMainFrame::OnRepairCompact()
{
    m_nMode = 1;
    CloseDatabase();
    CSelectFileDlg dialog;
    dialog.SetTitle("Repair and Compact Database");
    // The active database is only the proposal; the operator may pick another file, and the repair
    // works on the picked one.
    dialog.SetPathName(GetActiveDbPath());
    if (dialog.DoModal() != IDOK)
        return;
    CDatabaseUtilities utilities;
    // Compacting is tried only after a successful repair. Either failure gives the same message,
    // which does not tell the two steps apart.
    if (utilities.RepairDatabase(dialog.GetPathName()) && utilities.CompactDatabase(dialog.GetPathName()))
        AfxMessageBox("Repair And Compact operation was successful.");
    else
        AfxMessageBox("error in Repair & Compact operation");
}

void CMainFrame::OnSplitDatabase() { RunDatabaseDialog<CDbSplitByDate>(); }

// Both start the conversion tool in the start-up folder and do not wait for it. A failed start is
// told for both: a Synchronize that silently did nothing would leave the operator waiting for a window.
void CMainFrame::StartMigrex(LPCTSTR parameters)
{
    m_nMode = 1;
    CloseDatabase();
    StartProgram(CAppHost::Get().GetStartDir() + MIGREX_PROGRAM, parameters);
}

BOOL CMainFrame::StartProgram(const CString& program, LPCTSTR parameters)
{
    // The child works in the start-up folder, where the main INI and the databases are, whatever
    // folder this program's current directory has become.
    const int result = static_cast<int>(reinterpret_cast<intptr_t>(
        ShellExecute(nullptr, "open", program, parameters, CAppHost::Get().GetStartDir(), SW_SHOWNORMAL)));
    // ShellExecute reports success with a value above 32; smaller values are error codes, such as
    // 2 for a file not found. The returned handle is therefore read as a plain number.
    if (result > 32)
        return TRUE;
    CString text;
    text.Format("Could NOT Start Program.\r\nError: %s\r\nExpected Program Location:\r\n%s",
                GetShellExecuteErrorText(result).c_str(), program.c_str());
    AfxMessageBox(text, MB_OK);
    return FALSE;
}

void CMainFrame::OnSynchronize() { StartMigrex("-p SYNC"); }

void CMainFrame::OnConvert() { StartMigrex("-p CONV"); }

void CMainFrame::OnMerge() { RunDatabaseDialog<CDbMerge>(); }

void CMainFrame::OnApplyCustomNames() { RunDatabaseDialog<CRenameCustom>(); }

void CMainFrame::OnMoveCopy() { RunDatabaseDialog<CDBmove>(); }

namespace {
const char kAdvancedEditCaption[] = "Database Advanced Edit/Delete Warning";
}  // namespace

// The record editor works on the active database behind a backup; No to keeping its changes puts
// the backup back.
void CMainFrame::OnAdvancedEditDelete()
{
    m_nMode = 1;
    CloseDatabase();
    if (MessageBox("This feature is for Advanced Users Only!\r\nThe feature allows operations which may damage "
                   "your database.\r\nDo You want to Continue?",
                   kAdvancedEditCaption, MB_YESNO | MB_ICONSTOP) != IDYES)
        return;
    const CString database = GetActiveDbPath();
    CBackupDatabaseDlg backup;
    // The backup has to exist before the editor is started, because it is what answering No at the
    // end puts back.
    if (!backup.BackupDatabase(database, database)) {
        MessageBox("Backup of active database failed.  This feature cannot be used without a successful "
                   "backup!\r\nOpen Database menu and select Backup to resolve this error.",
                   kAdvancedEditCaption, MB_OK | MB_ICONSTOP);
        return;
    }
    const CString ini = CAppHost::Get().GetIniPath();
    // Both entries are reset before the editor starts. A count left from an earlier session would
    // make a restore copy that session's backups over files not touched this time, and an exit
    // flag still at 1 would end the wait at its first check.
    WriteProfileInt(DELETE_RECS_SECTION, EDITOR_BACKUP_COUNT_KEY, 0, ini);
    WriteProfileInt(SETUP_CONFIG_SECTION, DB_ADV_EDIT_DELETE_EXIT_KEY, 0, ini);
    const CString program = CAppHost::Get().GetStartDir() + DELVANE_PROGRAM;
    // StartProgram has already told the failure, and no session has been recorded in the INI yet,
    // so there is nothing to undo.
    if (!StartProgram(program, nullptr))
        return;
    // The process id belongs to the latest shell start, so it is taken directly after
    // StartProgram, before another start could replace it.
    WaitForRecordEditor(GetLastShellProcessId());
    EndEditSession(backup.m_strDestination, database, CString());
}

// The session's state in the main INI, so that a session the program's end cut short is ended at
// the next start: the backup and the database while the question awaits its answer (the database,
// written last, is the mark), and "Restoring" once No was answered.
void CMainFrame::EndEditSession(const CString& backup, const CString& database, const CString& preface)
{
    const CString ini = CAppHost::Get().GetIniPath();
    // Removed before the session is recorded: a leftover flag would make the next start restore
    // without asking. If the program stops between the two writes below, the database entry is
    // missing and the next start sees no session.
    WritePrivateProfileString(DELETE_RECS_SECTION, EDITOR_RESTORING_KEY, nullptr, ini);
    WriteProfileText(DELETE_RECS_SECTION, EDITOR_RESTORE_BACKUP_KEY, backup, ini);
    WriteProfileText(DELETE_RECS_SECTION, EDITOR_RESTORE_DATABASE_KEY, database, ini);
    if (MessageBox(preface + "Do You want to Save All the Changes From this Advanced Edit/Delete session?",
                   kAdvancedEditCaption, MB_YESNO | MB_ICONSTOP) == IDYES)
        ClearEditSession();
    else
        RestoreEditedFiles(backup, database);
}

BOOL CMainFrame::RestoreEditedFiles(const CString& backup, const CString& database)
{
    const CString ini = CAppHost::Get().GetIniPath();
    // From this point the answer No is on record: a start that finds the flag restores at once and
    // does not ask again.
    WriteProfileInt(DELETE_RECS_SECTION, EDITOR_RESTORING_KEY, 1, ini);
    CRestoreDatabase restore;
    BOOL restored = restore.RestoreFromBackup(backup, database);
    if (!restored)
        MessageBox("Could not Restore Database?", "Database Advanced Edit/Delete", MB_OK | MB_ICONSTOP);
    // The other files the editor opened or wrote, each from the backup the editor made of it, under
    // its own name (whatever its extension).
    const int count = static_cast<int>(GetPrivateProfileInt(DELETE_RECS_SECTION, EDITOR_BACKUP_COUNT_KEY, 0, ini));
    // The entries are numbered from 1: a count of 3 reads the keys for 1, 2 and 3, each naming one
    // file. A count of 0, the value set before the editor starts, skips the loop.
    for (int n = 1; n <= count; ++n) {
        CString key;
        key.Format(EDITOR_BACKUP_KEY, n);
        char file[256] = {};
        GetPrivateProfileString(DELETE_RECS_SECTION, key, "", file, sizeof file, ini);
        // An empty entry is passed over. The backup's name is the full file name with the suffix
        // added, not with the extension replaced, so two files differing only in extension keep
        // separate backups.
        if (*file && !CDatabaseUtilities::CopyIntoPlace(CString(file) + EDITOR_BACKUP_SUFFIX, file,
                                                        "\r\n\nerror in Restore operation: copy bak to mdb failed.",
                                                        "Database Advanced Edit/Delete", [](const CString&) { return TRUE; })) {
            MessageBox("Could not Restore Database?", "Database Advanced Edit/Delete", MB_OK | MB_ICONSTOP);
            // One failure does not stop the loop: the remaining files are still put back, and the
            // result is FALSE for the whole restore.
            restored = FALSE;
        }
    }
    // Ended, also after a failure that was told: only a restore cut short is done again.
    ClearEditSession();
    return restored;
}

// The database entry goes first because FinishEditSession looks for it alone to decide whether a
// session is open. If the program stops after this first removal, the entries left over are
// ignored. Passing null as the value deletes a key. The backup count stays, and is reset when the
// next session begins.
void CMainFrame::ClearEditSession()
{
    const CString ini = CAppHost::Get().GetIniPath();
    WritePrivateProfileString(DELETE_RECS_SECTION, EDITOR_RESTORE_DATABASE_KEY, nullptr, ini);
    WritePrivateProfileString(DELETE_RECS_SECTION, EDITOR_RESTORING_KEY, nullptr, ini);
    WritePrivateProfileString(DELETE_RECS_SECTION, EDITOR_RESTORE_BACKUP_KEY, nullptr, ini);
}

// Picks up a session at the point the INI shows. No database entry means none is open. An entry
// without the restoring flag means the question was never answered, so it is asked now with an
// explanation in front. With the flag set the answer was No, and the restore is done without
// asking.
void CMainFrame::FinishEditSession()
{
    const CString ini = CAppHost::Get().GetIniPath();
    const CString database = GetProfileText(DELETE_RECS_SECTION, EDITOR_RESTORE_DATABASE_KEY, "", 4096, ini);
    if (database.IsEmpty()) return;
    const CString backup = GetProfileText(DELETE_RECS_SECTION, EDITOR_RESTORE_BACKUP_KEY, "", 4096, ini);
    if (GetPrivateProfileInt(DELETE_RECS_SECTION, EDITOR_RESTORING_KEY, 0, ini) == 0)
        return EndEditSession(backup, database,
                              "The program ended before the question that ends the Advanced Edit/Delete session on " +
                                  database + " was answered.\r\n");
    // Told once the files are back, or after the failure that kept them from it.
    const BOOL restored = RestoreEditedFiles(backup, database);
    MessageBox("The program ended while it put back " + database + " from its backup " + backup +
                   " after an Advanced Edit/Delete session whose changes were not saved.\r\n" +
                   (restored ? "The restore is finished now." : "The restore could not be finished."),
               "Database Advanced Edit/Delete", MB_OK | MB_ICONWARNING);
}

// The window keeps painting but takes no input. The wait ends on the editor's end signal, or when
// its process has ended without giving it (killed, crashed), so that the frame never hangs.
void CMainFrame::WaitForRecordEditor(DWORD processId)
{
    const CString ini = CAppHost::Get().GetIniPath();
    // With the frame disabled no menu command can open the database again while the external
    // editor is working on it.
    EnableWindow(FALSE);
    tav::ui::WaitPumpingEvents(250, [&] {
        const bool running = IsShellProcessRunning(processId);  // before the read: its last write counts
        return GetPrivateProfileInt(SETUP_CONFIG_SECTION, DB_ADV_EDIT_DELETE_EXIT_KEY, 0, ini) != 0 || !running;
    });
    // Enabled again before the caller asks whether to keep the changes, since that message box has
    // this frame as its owner.
    EnableWindow(TRUE);
}

// The dialog stays after it closes, until the next command replaces it: the managers' passes report
// to it while it runs.
void CMainFrame::OnDeleteDuplicates()
{
    m_nMode = 1;
    // The new dialog is fully constructed before the assignment destroys the previous one, so for
    // a moment both exist.
    m_pDeleteDupsDlg = std::make_unique<CDeleteDuplicatesDlg>();
    m_pDeleteDupsDlg->DoModal();
}

// The wizard opens also without an instrument.
void CMainFrame::OnFitTest()
{
    // The information is read before the wizard opens, so that the wizard starts with what the
    // instrument reports now. The pointer is held only for this statement.
    if (const std::shared_ptr<CInstrumentControl> instrument = GetInstrument())
        instrument->ReadInstrumentInfo();
    m_nMode = 0;
    RunFitTestWizard();
    OnPaint();
}

void CMainFrame::OnRealTime()
{
    if (!GetInstrument())
        return;
    // Loaded at each opening, so that limits changed in the settings since the last time are in
    // force.
    m_pDailyCheckLimits->LoadSettings();
    m_nMode = 0;
    CRealTimeFFDlg dialog(this, this);
    dialog.DoModal();
    OnPaint();
}

void CMainFrame::OnDailyChecks()
{
    // This local share keeps the command layer alive until the dialog has closed, even if the
    // frame drops its own pointer meanwhile.
    const std::shared_ptr<CInstrumentControl> instrument = GetInstrument();
    if (!instrument)
        return;
    m_pDailyCheckLimits->LoadSettings();
    instrument->ReadInstrumentInfo();
    m_nMode = 0;
    CDailyChecksDlg dialog(this, this);
    dialog.DoModal();
    OnPaint();
    m_nMode = 1;
}

void CMainFrame::OnSelectReport()
{
    // The mode stays 2 after the dialog has closed, which keeps the editing and database items
    // disabled and the print items enabled while report windows are in use.
    m_nMode = 2;
    CloseDatabase();
    HideToolbar();
    const std::shared_ptr<CReportDlg> dialog = std::make_shared<CReportDlg>();
    // The member is set before the dialog runs, so that the frame already offers the new dialog to
    // code that asks for it during the run. The local share keeps the dialog alive until DoModal
    // returns, should the member be replaced meanwhile.
    m_pReportDlg = dialog;
    dialog->DoModal();
    OnPaint();
}

// Changes neither the mode nor the connection, and no update handler is mapped to its item, so it
// can also be used in report mode.
void CMainFrame::OnCardOptions()
{
    CFTCardOptionsDlg options;
    options.DoModal();
}

void CMainFrame::OnBack()
{
    m_nMode = 2;
    // The argument gives the direction: 2 goes back, 1 in OnForward goes ahead. Without an active
    // report view only the mode changes.
    if (CReportView* view = CReportView::GetActiveReportView())
        view->PopulateReport(2);
}

void CMainFrame::OnForward()
{
    m_nMode = 2;
    if (CReportView* view = CReportView::GetActiveReportView())
        view->PopulateReport(1);
}

void CMainFrame::OnGlobalOptions()
{
    // The options exist only once StartUp has run InitFrameObjects; before that the command does
    // nothing.
    if (m_pFitTestOptions)
        m_pFitTestOptions->DoModal();
}

void CMainFrame::OnAmbrixDailyCheckSettings()
{
    if (!GetInstrument())
        return;
    // The dialog object is shared by both settings commands, so the wanted kind is passed through
    // the limits object: here without N95, in the next command with it. The requested mode counts
    // only while the dialog is open.
    m_pDailyCheckLimits->m_bN95Requested = FALSE;
    m_pDailyCheckLimits->m_bUseRequestedMode = TRUE;
    m_pDailyCheckLimits->m_bAccessoryDetected = FALSE;
    m_pDailyCheckSettings->DoModal();
    // Cleared once the dialog has closed, so that later users of the limits are not bound to the
    // mode requested here.
    m_pDailyCheckLimits->m_bUseRequestedMode = FALSE;
}

void CMainFrame::OnVantorDailyCheckSettings()
{
    if (!GetInstrument())
        return;
    m_pDailyCheckLimits->m_bN95Requested = TRUE;
    m_pDailyCheckLimits->m_bUseRequestedMode = TRUE;
    m_pDailyCheckSettings->DoModal();
    // Both flags are taken back, unlike above, where m_bN95Requested was already FALSE.
    m_pDailyCheckLimits->m_bN95Requested = FALSE;
    m_pDailyCheckLimits->m_bUseRequestedMode = FALSE;
}

// The settings may not be changed while the N95 accessory is attached; without an instrument the
// dialog opens all the same.
void CMainFrame::OnStandAloneSettings()
{
    // The tests run from left to right and stop at the first that fails: the pointers are checked
    // before they are used, and remote mode is entered before the data stream is stopped. If a
    // step fails, the accessory check is skipped and the dialog opens.
    if (GetInstrument() && m_pAmbrixState && m_pInstrument && m_pInstrument->IsConnected() &&
        m_pInstrument->EnterRemoteMode() && m_pInstrument->StopDataStream()) {
        // Done before the accessory flag is read, so that the decision rests on the instrument's
        // present state and not on an earlier connection.
        m_pInstrument->IdentifyModel();
        if (m_pAmbrixState->m_bAccessoryAttached) {
            AfxMessageBox(CStandAloneSettingsDlg::kAccessoryRefusal);
            return;
        }
    }
    CStandAloneSettingsDlg dialog(this, this);
    dialog.DoModal();
}

// Releasing forgets the command layer, so that the next instrument command connects anew. The
// toolbar shows control only when the instrument has granted it.
void CMainFrame::OnToggleRemoteControl()
{
    // With a command layer present the button toggles: control held is given up, control not held
    // is requested. Without one, GetInstrument makes the connection, and getting an instrument
    // counts as having control.
    if (m_pInstrument) {
        if (m_pAmbrixState && m_pSerialLink) {
            if (m_pAmbrixState->m_bRemoteControl) {
                // The session is ended while the command layer still exists; forgetting it first
                // would leave nothing to send the release through.
                m_pInstrument->EndRemoteSession();
                ShowToolbarReleased();
                ForgetInstrument();
            } else if (m_pInstrument->EnterRemoteMode()) {
                ShowToolbarControlled();
            } else {
                ShowToolbarReleased();
            }
        }
    } else if (GetInstrument()) {
        ShowToolbarControlled();
    } else {
        ShowToolbarReleased();
    }
    OnPaint();
}

void CMainFrame::OnHelpContents()
{
    const CString folder = CAppHost::Get().GetStartDir();
    const int result = static_cast<int>(reinterpret_cast<intptr_t>(
        ShellExecute(nullptr, "open", USERS_GUIDE_FILE_NAME, nullptr, folder, SW_SHOWNORMAL)));
    if (result > 32)
        return;
    // The general text stands for error codes not singled out below. A missing guide, for example,
    // returns SE_ERR_FNF, which is 2, and the message becomes "File Not Found: folder/file". Every
    // variant takes the folder and then the file name, so a new one must keep both placeholders in
    // that order.
    LPCTSTR format = "Unable To Load %s/%s File.\n\n Note:  You must have Acrobat Reader installed correctly ";
    if (result == SE_ERR_FNF)
        format = "File Not Found: %s/%s\n\nOr, Acrobat Reader is not installed correctly";
    else if (result == SE_ERR_PNF)
        format = "Path Not Found: %s/%s\n\nOr, Acrobat Reader is not installed correctly";
    else if (result == SE_ERR_BADFORMAT)
        format = "Bad Format : %s/%s\n\nOr, Acrobat Reader is not installed correctly";
    else if (result == SE_ERR_NOASSOC)  // the shell's opener, xdg-open, is not installed
        format = "Unable To Load %s/%s File.\n\nNo program opens it: the desktop's opener (xdg-open) is not "
                 "installed.";
    CString text;
    text.Format(format, folder.c_str(), USERS_GUIDE_FILE_NAME);
    MessageBox(text, "Help File Error", MB_OK | MB_ICONSTOP);
}

void CMainFrame::OnAbout()
{
    CAboutDlg dialog;
    dialog.DoModal();
}

// Handles the events already waiting and then returns, so that a long operation calling it between
// steps keeps the windows alive. Handlers run inside the call, so the caller must expect shared
// state to have changed when it returns.
void PumpMessages()
{
    tav::ui::PumpPendingEvents();
}
