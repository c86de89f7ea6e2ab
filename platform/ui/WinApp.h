#pragma once
// CWinApp: the application object, and AfxWinMain, the program entry that runs it:
// InitInstance; when it returns TRUE the main loop (Run) while a main window exists; when it
// returns FALSE the main window is destroyed and ExitInstance gives the exit status.
#include <vector>

#include "platform/base/String.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/PrintTypes.h"
#include "platform/ui/Resources.h"

class CWnd;
class CDocTemplate;
class CDocument;

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    LPCTSTR m_pszAppName = nullptr;
    // The command line after the program name: the arguments joined with single blanks.
    LPTSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    CWnd* m_pMainWnd = nullptr;

    virtual BOOL InitApplication() { return TRUE; }
    virtual BOOL InitInstance() { return TRUE; }
    // The main loop; returns ExitInstance's result.
    virtual int Run();
    // The exit status: the code given to PostQuitMessage or SetExitCode (0 unless set).
    virtual int ExitInstance();

    // Sets the exit status that ExitInstance returns (non-zero for failure paths).
    void SetExitCode(int nExitCode) { m_nExitCode = nExitCode; }
    int GetExitCode() const { return m_nExitCode; }

    void AddDocTemplate(CDocTemplate* pTemplate);
    const std::vector<CDocTemplate*>& GetDocTemplates() const { return m_docTemplates; }
    void CloseAllDocuments(BOOL bEndSession);
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);

    HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadStandardCursor(lpszCursorName); }
    // The registered icon; null when there is none.
    HICON LoadIcon(UINT nIDResource) const { return AfxFindIcon(nIDResource); }

    // Framework set-up calls kept for the start-up sequence; they have nothing to do here.
    void Enable3dControls() {}
    void Enable3dControlsStatic() {}

    // The layer's entry: records the command line (set by AfxWinMain).
    void SetCommandLine(const CString& commandLine);

    void OnFileNew();
    void OnFileOpen();
    // The application's printer into the record; FALSE when there is no printer.
    BOOL GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg);
    // Runs the Print Setup dialog on the application's printer; OK makes the choice current.
    void OnFilePrintSetup();
    void OnAppExit();

    // The application's current printer: its device mode and device names (absent: the default printer).
    HDEVMODE m_hDevMode;
    HDEVNAMES m_hDevNames;

protected:
    DECLARE_MESSAGE_MAP()

private:
    CString m_strCmdLine;
    int m_nExitCode = 0;
    std::vector<CDocTemplate*> m_docTemplates;  // owned
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
void AfxEnableControlContainer();
// Ends the main loop with the exit code (as the quit message does).
void AfxPostQuitMessage(int nExitCode);
inline void PostQuitMessage(int nExitCode) { AfxPostQuitMessage(nExitCode); }

// The program entry for the one application object: creates the toolkit application, then runs
// InitInstance and the main loop. Returns the process exit status (-1 when the toolkit fails).
int AfxWinMain(int argc, char** argv);
