#include "tools/migrex/DuplicateRemoval.h"

#include "core/Constants.h"
#include "core/IniFunctions.h"
#include "platform/base/Files.h"
#include "platform/base/Process.h"
#include "platform/base/Profile.h"
#include "platform/base/Tick.h"
#include "platform/ui/Afxwin.h"

namespace {
constexpr char kMainProgram[] = "Tavolen3";
constexpr char kDemoProgram[] = "Tavolen3Demo";
constexpr char kEndedWithoutResult[] = "The program ended without reporting its result.";
}  // namespace

void CDuplicateRemoval::ResetKeys()
{
    WriteProfileInt(DBUTILS_SECTION, DB_DELDUPS_SUCCESS_KEY, 0, m_strIniPath);
    WriteProfileInt(DBUTILS_SECTION, DB_DELDUPS_DONE_KEY, 0, m_strIniPath);
    WritePrivateProfileString(DBUTILS_SECTION, DELDUPS_ERROR_CONTEXT_KEY, "", m_strIniPath);
    WritePrivateProfileString(DBUTILS_SECTION, DELDUPS_ERROR_DESC_KEY, "", m_strIniPath);
}

CString CDuplicateRemoval::ProgramFile() const
{
    CString program = m_strAppDir + kMainProgram;
    return PathFileExists(program) ? program : m_strAppDir + kDemoProgram;
}

BOOL CDuplicateRemoval::Run()
{
    m_bStarted = FALSE;
    ResetKeys();
    CString program = ProgramFile();
    if (!PathFileExists(program)) {
        CString text;
        text.Format("Could NOT Start Program.\r\nError:Expected Program Location:\r\n%s", program.c_str());
        AfxMessageBox(text, MB_OK);
        return FALSE;
    }
    // The program finds its INI in its working folder: it is started in the folder of the INI that
    // names the finalized database, wherever this tool was started from.
    const CString iniFolder = m_strIniPath.Left(m_strIniPath.ReverseFind('/') + 1);
    int result = static_cast<int>(reinterpret_cast<intptr_t>(
        ShellExecute(nullptr, "open", program, "-DelDuplicates", iniFolder, SW_SHOWNORMAL)));
    if (result <= 32) {
        CString text;
        text.Format("Could NOT Start Program.\r\nError: %s\r\nExpected Program Location:\r\n%s",
                    GetShellExecuteErrorText(result).c_str(), program.c_str());
        AfxMessageBox(text, MB_OK);
        return FALSE;
    }
    m_bStarted = TRUE;
    if (WaitForResult(GetLastShellProcessId())) return TRUE;
    ReportFailure();
    return FALSE;
}

// Polls the keys until the program says it is done. A program that ends without saying so (it
// crashed, or used another INI file) ends the wait too, as a failure. Window messages are handled
// meanwhile, so the dialog keeps painting.
BOOL CDuplicateRemoval::WaitForResult(DWORD processId)
{
    for (;;) {
        bool running = IsShellProcessRunning(processId);  // before the read: its last writes count
        UINT done = GetPrivateProfileInt(DBUTILS_SECTION, DB_DELDUPS_DONE_KEY, 0, m_strIniPath);
        UINT success = GetPrivateProfileInt(DBUTILS_SECTION, DB_DELDUPS_SUCCESS_KEY, 0, m_strIniPath);
        if (done) return success != 0;
        if (!running) {
            WritePrivateProfileString(DBUTILS_SECTION, DELDUPS_ERROR_CONTEXT_KEY, "-DelDuplicates", m_strIniPath);
            WritePrivateProfileString(DBUTILS_SECTION, DELDUPS_ERROR_DESC_KEY, kEndedWithoutResult, m_strIniPath);
            return FALSE;
        }
        for (int waited = 0; waited < m_nPollMs; waited += 50) {
            PumpPendingMessages();
            Sleep(50);
        }
    }
}

void CDuplicateRemoval::ReportFailure()
{
    char context[256] = {}, description[256] = {};
    GetPrivateProfileString(DBUTILS_SECTION, DELDUPS_ERROR_CONTEXT_KEY, "", context, 255, m_strIniPath);
    GetPrivateProfileString(DBUTILS_SECTION, DELDUPS_ERROR_DESC_KEY, "", description, 255, m_strIniPath);
    CString text;
    text.Format("Deleting Duplicates failed in the finalized database.\r\nError: %s\r\n%s", context, description);
    ::MessageBox(nullptr, text, "Convert Database", MB_OK | MB_ICONINFORMATION);
}
