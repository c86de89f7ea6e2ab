/*
 * Carries the record editor from the select-database dialog to the end signal in the INI.
 * InitInstance settles the INI path, runs the dialog and builds the frame and the first document;
 * ExitInstance closes what is still open and writes the signal last. In between,
 * BackupBeforeEditing copies a file and lists it in the same INI, and BackupFilesWrittenBy sends
 * the files of a typed statement through it. Whether backups are wanted is read from the signal
 * once, so that first read has to come before WriteEndSignal changes the value.
 */
#include "tools/delvane/DelvaneApp.h"

#include <algorithm>

#include "core/Constants.h"
#include "core/IniFunctions.h"
#include "grid/SheetCell.h"
#include "platform/base/Files.h"
#include "platform/base/Profile.h"
#include "platform/data/DaoWorkspace.h"
#include "platform/data/EngineFileLock.h"
#include "platform/data/JetSql.h"
#include "platform/ui/MultiDocTemplate.h"
#include "tools/delvane/ChildFrame.h"
#include "tools/delvane/DelvaneAboutDlg.h"
#include "tools/delvane/MainFrame.h"
#include "tools/delvane/DelvaneResources.h"
#include "tools/delvane/Resource.h"
#include "tools/delvane/WexlorDoc.h"
#include "tools/delvane/WexlorView.h"

int g_bFirstDocument = 1;

BEGIN_MESSAGE_MAP(CWexlorApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_FILE_NEW, OnNewDocumentCommand)
    ON_COMMAND(ID_FILE_OPEN, OnOpenFileCommand)
END_MESSAGE_MAP()

CWexlorApp::CWexlorApp() : CWinApp("Delvane") {}

CWexlorApp& CWexlorApp::Get() { return *static_cast<CWexlorApp*>(AfxGetApp()); }

void CWexlorApp::WriteEndSignal(int value)
{
    WriteProfileInt(SETUP_CONFIG_SECTION, DB_ADV_EDIT_DELETE_EXIT_KEY, value, m_strIniPath);
}

BOOL CWexlorApp::InitInstance()
{
    AfxEnableControlContainer();
    Enable3dControls();
    RegisterDelvaneResources();
    CSheetCell::SetUpperCaseTexts(true);

    char folder[261] = {};
    GetCurrentDirectory(sizeof folder, folder);
    SetCurrentDirectory(folder);
    m_strFolder = folder;
    m_strIniPath = m_strFolder + INI_FILE_NAME;

    AddDocTemplate(new CMultiDocTemplate(IDR_DELVANE_DOCUMENT, RUNTIME_CLASS(CWexlorDoc), RUNTIME_CLASS(CChildFrame),
                                         RUNTIME_CLASS(CWexlorView)));

    if (m_dlgOpen.DoModal() != IDOK)
        return FALSE;

    auto* frame = new CMainFrame;
    // Set before the document is made, so that a failure further down leaves ExitInstance a window
    // to destroy.
    m_pMainWnd = frame;
    if (!frame->LoadFrame(IDR_DELVANE_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE))
        return FALSE;
    OnFileNew();
    // OnFileNew returns nothing, so its success is judged by whether a document or a child window
    // is there afterwards.
    if (!frame->GetActiveDocument() && !frame->MDIGetActive())
        return FALSE;
    frame->ShowWindow(m_nCmdShow);
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    frame->UpdateWindow();
    return TRUE;
}

namespace {
// The active database's backup, made by the main program: its name with the extension "bak".
CString ActiveBackupOf(const CString& active)
{
    // A dot counts only after the last slash: "/data/fit.mdb" gives "/data/fit.bak", but
    // "/data.d/fit" gives "/data.d/fit.bak". With neither dot nor slash both are -1, and the
    // extension is simply added.
    const int dot = active.ReverseFind('.'), slash = active.ReverseFind('/');
    return (dot > slash ? active.Left(dot) : active) + ".bak";
}
}  // namespace

std::vector<CString> CWexlorApp::ListedBackups() const
{
    std::vector<CString> files;
    const int count = static_cast<int>(GetPrivateProfileInt(DELETE_RECS_SECTION, EDITOR_BACKUP_COUNT_KEY, 0, m_strIniPath));
    CString key;
    // Keys are numbered from 1. A missing entry comes back as an empty text, so the list is as
    // long as the count and its size plus one is the next free number.
    for (int n = 1; n <= count; ++n) {
        char listed[256] = {};
        key.Format(EDITOR_BACKUP_KEY, n);
        GetPrivateProfileString(DELETE_RECS_SECTION, key, "", listed, sizeof listed, m_strIniPath);
        files.emplace_back(listed);
    }
    return files;
}

BOOL CWexlorApp::BackupBeforeEditing(const CString& path)
{
    // A signal that is missing from the INI reads as 1: no main program waits, and nothing is
    // backed up.
    if (m_bStartedByMain < 0)
        m_bStartedByMain = GetPrivateProfileInt(SETUP_CONFIG_SECTION, DB_ADV_EDIT_DELETE_EXIT_KEY, 1, m_strIniPath) == 0;
    if (!m_bStartedByMain)
        return TRUE;
    const CString active = GetProfilePath("StartDbSel", "FileName1", m_strIniPath);
    const std::vector<CString> listed = ListedBackups();
    // A listed file already has its copy from before the first edit; copying again would replace
    // that with edited data.
    if (IsSameFile(path, active) ||
        std::any_of(listed.begin(), listed.end(), [&](const CString& file) { return IsSameFile(path, file); }))
        return TRUE;
    // A backup is no other file of the session, and no file of the session is another's backup:
    // "No" puts each file back from its own.
    std::vector<CString> session = {active, ActiveBackupOf(active)};
    for (const CString& file : listed) {
        session.push_back(file);
        session.push_back(file + EDITOR_BACKUP_SUFFIX);
    }
    const CString backup = path + EDITOR_BACKUP_SUFFIX;
    // Both names are checked. With "/d/fit.mdb" active, its backup is "/d/fit.bak"; opening that
    // file clashes by its own name, and opening "/d/fit" clashes by the name its backup would
    // take.
    const bool clash = std::any_of(session.begin(), session.end(), [&](const CString& file) {
        return IsSameFile(path, file) || IsSameFile(backup, file);
    });
    // A backup file that another program has open is not replaced.
    CString refusal;
    // Kept in a local so that it lasts through the copy below. After a clash none is asked for,
    // and the refusal stays empty.
    const auto backupHold = clash ? nullptr : CDaoWorkspace::HoldForReplacing(backup, refusal);
    if (clash || !refusal.IsEmpty() || !CopyFile(path, backup, FALSE)) {
        CString text;
        text.Format("%s\r\ncould not be backed up to\r\n%s\r\nIt is not opened for editing.", path.c_str(), backup.c_str());
        AfxMessageBox(refusal.IsEmpty() ? text : text + "\r\n\r\n" + refusal, MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    CString key;
    key.Format(EDITOR_BACKUP_KEY, static_cast<int>(listed.size()) + 1);
    // The path is written before the count, and both only after the copy succeeded, so the count
    // never takes in an entry without a path or a backup. With two files listed, this writes entry
    // 3 and then the count 3.
    WriteProfileText(DELETE_RECS_SECTION, key, path, m_strIniPath);
    WriteProfileInt(DELETE_RECS_SECTION, EDITOR_BACKUP_COUNT_KEY, static_cast<int>(listed.size()) + 1, m_strIniPath);
    return TRUE;
}

BOOL CWexlorApp::LeaveActiveRow()
{
    auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    auto* view = frame ? dynamic_cast<CWexlorView*>(frame->GetActiveView()) : nullptr;
    // With no frame or no record view active there is no row to leave, which counts as success.
    return !view || view->LeaveRow();
}

void CWexlorApp::OnNewDocumentCommand()
{
    if (LeaveActiveRow())
        OnFileNew();
}

void CWexlorApp::OnOpenFileCommand()
{
    if (LeaveActiveRow())
        OnFileOpen();
}

BOOL CWexlorApp::BackupFilesWrittenBy(const CString& sql)
{
    // A file that does not exist yet has nothing to copy and is passed over. The first refusal
    // ends the loop, while files backed up before it stay listed.
    for (const CString& path : CJetSql::FilesWritten(sql))
        if (PathFileExists(path) && !BackupBeforeEditing(path))
            return FALSE;
    return TRUE;
}

int CWexlorApp::ExitInstance()
{
    // A way out that ended the main loop with the windows still open (Exit in the select-database
    // dialog of a later document) closes them here, so that every sheet writes its pending row.
    if (m_pMainWnd && m_pMainWnd->m_hWnd)
        m_pMainWnd->DestroyWindow();
    // Also when start-up failed after the frame was built: the main program must not wait for ever.
    WriteEndSignal(1);
    return CWinApp::ExitInstance();
}

void CWexlorApp::OnAppAbout()
{
    CDelvaneAboutDlg dialog;
    dialog.DoModal();
}
