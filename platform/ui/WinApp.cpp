/*
 * Holds the registered application object and takes the program from its entry to its exit status.
 * The constructor registers the object, so it must exist before AfxWinMain, which hands it the
 * command line, creates the toolkit and calls InitApplication, InitInstance and Run. A quit
 * request stores its code in the object and ends Qt's loop by a queued call. ExitInstance gives
 * that code back.
 */
#include "platform/ui/WinApp.h"

#include <QApplication>
#include <QThread>
#include <QTimer>

#include "platform/base/Profile.h"

#include "platform/ui/DocTemplate.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PrintHooks.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/UiHooks.h"
#include "platform/ui/Wnd.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

namespace {
// A static inside the function is ready on first use, so an application object at namespace scope
// can register itself before main, whatever the order of static construction.
CWinApp*& TheApp()
{
    static CWinApp* app = nullptr;
    return app;
}
// A settings file the program cannot use, or cannot write a change into, is named to the operator
// once, with the reason; the file is kept as it is.
void TellSettingsTrouble(const std::string& path, const std::string& why, ProfileTrouble trouble)
{
    const CString text =
        trouble == ProfileTrouble::Unusable
            ? CString("The settings file ") + path.c_str() + " cannot be used: " + why.c_str() +
                  ".\r\n\nIt is kept as it is. Its settings are not read, and settings cannot be saved in it "
                  "until it is mended, replaced or removed."
            : CString("The settings file ") + path.c_str() + " cannot be written: " + why.c_str() +
                  ".\r\n\nIts settings are read, but what is changed is not saved in it until the program may "
                  "write it.";
    // A message box must open on the GUI thread. Another thread queues it there, with its own copy
    // of the text.
    if (!qApp || QThread::currentThread() == qApp->thread())
        AfxMessageBox(text, MB_OK | MB_ICONWARNING);
    else
        QTimer::singleShot(0, qApp, [text] { AfxMessageBox(text, MB_OK | MB_ICONWARNING); });
}
}  // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName) : m_pszAppName(lpszAppName)
{
    TheApp() = this;
    SetCommandLine("");
    SetProfileTroubleHandler(TellSettingsTrouble);
}

CWinApp::~CWinApp()
{
    SetProfileTroubleHandler(nullptr);
    for (CDocTemplate* docTemplate : m_docTemplates)
        delete docTemplate;
    // Cleared only while it still names this object, so one constructed later stays registered.
    if (TheApp() == this)
        TheApp() = nullptr;
}

void CWinApp::SetCommandLine(const CString& commandLine)
{
    m_strCmdLine = commandLine;
    // m_lpCmdLine points into the member's buffer, so it must be taken again after each assignment
    // to m_strCmdLine.
    m_lpCmdLine = m_strCmdLine.GetBuffer();
}

int CWinApp::Run()
{
    // Without a main window there is nothing to wait for: the loop ends at once.
    if (!m_pMainWnd)
        return ExitInstance();
    // The zero timer needs a running event loop, so the hook is called from inside the loop and
    // not before it.
    if (const tav::ui::MainLoopHook& hook = tav::ui::GetMainLoopHook())
        QTimer::singleShot(0, qApp, [this, hook] { hook(*this); });
    const int code = QApplication::exec();
    // A zero from exec does not wipe a code set earlier: with 3 set and exec giving 0, the status
    // stays 3.
    if (code != 0)
        m_nExitCode = code;
    return ExitInstance();
}

int CWinApp::ExitInstance() { return m_nExitCode; }

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) { m_docTemplates.push_back(pTemplate); }

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    for (CDocTemplate* docTemplate : m_docTemplates)
        docTemplate->CloseAllDocuments(bEndSession);
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    // The first template added opens the file, so the order of the AddDocTemplate calls matters
    // here.
    return m_docTemplates.empty() ? nullptr : m_docTemplates.front()->OpenDocumentFile(lpszFileName);
}

void CWinApp::OnFileNew() { OpenDocumentFile(nullptr); }

void CWinApp::OnFileOpen()
{
    CFileDialog dialog(TRUE);
    if (dialog.DoModal() == IDOK)
        OpenDocumentFile(dialog.GetPathName());
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg)
{
    const auto& hook = tav::ui::Printing().printerDefaults;
    return hook && pPrintDlg ? hook(*this, *pPrintDlg) : FALSE;
}

void CWinApp::OnFilePrintSetup()
{
    if (const auto& hook = tav::ui::Printing().printSetup)
        hook(*this);
}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

CWinApp* AfxGetApp() { return TheApp(); }

CWnd* AfxGetMainWnd()
{
    CWinApp* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}

void AfxEnableControlContainer() {}

void AfxPostQuitMessage(int nExitCode)
{
    if (CWinApp* app = AfxGetApp())
        app->SetExitCode(nExitCode);
    // Queued, because exit has no effect while no loop runs: a quit asked for before Run waits
    // until a loop takes it.
    QMetaObject::invokeMethod(qApp, [nExitCode] { QCoreApplication::exit(nExitCode); }, Qt::QueuedConnection);
}

int AfxWinMain(int argc, char** argv)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    // The command line is compared as one text: the arguments as given, before the toolkit takes
    // out its own options, joined with single blanks.
    CString commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    app->SetCommandLine(commandLine);

    int toolkitArgc = argc;  // the toolkit keeps a reference while it lives
    QApplication toolkit(toolkitArgc, argv);
    tav::ui::InitToolkit();

    if (!app->InitApplication() || !app->InitInstance()) {
        // InitInstance may have made the window before it failed. It must go while the toolkit
        // object still lives.
        if (app->m_pMainWnd)
            app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}
