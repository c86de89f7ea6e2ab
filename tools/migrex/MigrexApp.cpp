/*
 * Starts the database tool: InitInstance derives the program's folder and the paths built on it,
 * takes the function word from the command line, and runs one modal dialog as the whole program.
 * The paths are set before a dialog is made, because CMigrexDlg reads them from the application
 * object. ParseFunction only composes a message; InitInstance shows it, and the run goes on
 * afterwards.
 */
#include "tools/migrex/MigrexApp.h"

#include "core/Constants.h"
#include "platform/base/Files.h"
#include "tools/migrex/AddProtocolMaskDlg.h"
#include "tools/migrex/ConvertDatabaseDlg.h"
#include "tools/migrex/SyncDatabaseDlg.h"

// The dialog is the main window while it runs.
template <typename Dialog>
void CMigrexApp::RunMainDialog()
{
    Dialog dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    // The dialog is a local object, so the pointer is cleared before it is destroyed.
    m_pMainWnd = nullptr;
}

CMigrexApp::CMigrexApp() : CWinApp("Migrex") {}

CString CMigrexApp::ParseFunction(const CString& commandLine, const CString& appName, CString& message)
{
    message.Empty();
    if (commandLine.IsEmpty()) {
        message = "No Arguments Specified\r\nThe Syntax for Running this Application:\r\nAPP_NAME -p SYNC for "
                  "Synchronization\r\nAPP_NAME -p CONV for Conversion\r\nAPP_NAME -p COPY for Copying.";
        message.Replace("APP_NAME", appName);
        return "";
    }
    int at = commandLine.Find("-p");
    if (at < 0) return "";
    // For "-p conv" at is 0, and the four characters from position 3 are "conv".
    CString function = commandLine.Mid(at + 3, 4);
    function.MakeUpper();
    if (function != "SYNC" && function != "CONV" && function != "COPY" && function != "ALL")
        message = "command line format must be '-p function'";
    return function;
}

BOOL CMigrexApp::InitInstance()
{
    AfxEnableControlContainer();
    Enable3dControls();

    char exe[256] = {};
    GetModuleFileName(nullptr, exe, sizeof exe);
    m_strAppDir = exe;
    const CString program = m_strAppDir.Mid(m_strAppDir.ReverseFind('/') + 1);
    m_strAppDir = m_strAppDir.Left(m_strAppDir.ReverseFind('/') + 1);
    // The + 1 drops the constant's first character; m_strAppDir already ends in "/".
    m_strIniPath = m_strAppDir + (INI_FILE_NAME + 1);
    m_strDefaultDb = m_strAppDir + (DEFAULT_DATABASE_FILE_NAME + 1);

    CString message;
    const int dot = program.ReverseFind('.');
    m_strFunction = ParseFunction(m_lpCmdLine ? m_lpCmdLine : "", dot < 0 ? program : program.Left(dot), message);
    if (!message.IsEmpty()) AfxMessageBox(message, MB_OK);

    // COPY, ALL, an empty word and an unknown word all reach the last branch.
    if (m_strFunction == "CONV")
        RunMainDialog<CConvertDatabaseDlg>();
    else if (m_strFunction == "SYNC")
        RunMainDialog<CSyncDatabaseDlg>();
    else
        RunMainDialog<CAddProtocolMaskDlg>();
    // FALSE ends the program without a message loop, since the dialog has already run its own.
    return FALSE;
}
