/*
 * Takes the program from its first instruction to a working main window. The constructor registers
 * the object as application and printer-selection host, so the INI path, start folder and printers
 * are asked of it through those interfaces. InitInstance then goes strictly forward: paths,
 * command line, printer objects, report template, main frame, and last the frame's own StartUp.
 * Printer calls are passed on to m_printers together with the framework's m_hDevMode and
 * m_hDevNames, so the current printer is kept in one place.
 */
#include "app/FitTestApp.h"

#include "core/Constants.h"
#include "core/IniFunctions.h"
#include "app/MainFrame.h"
#include "core/N95LimitNoticeDlg.h"
#include "dbutils/AutoDeleteDuplicatesDlg.h"
#include "core/Resource.h"
#include "platform/base/Files.h"
#include "platform/base/Profile.h"
#include "platform/data/DBException.h"
#include "platform/io/AsyncSocket.h"
#include "reports/FTchildFrame.h"
#include "reports/ReportDlg.h"
#include "reports/ReportDoc.h"
#include "reports/ReportView.h"

BEGIN_MESSAGE_MAP(CFitTestApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, OnNewReportWindow)
    ON_COMMAND(ID_FILE_OPEN, OnOpenReportWindow)
    ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

CFitTestApp::CFitTestApp() : CWinApp("Tavolen"), m_strLastOperator(EMPTY_TEXT)
{
    CAppHost::Set(this);
    CPrinterSelectionHost::Set(this);
    CDBException::SetOrigin("[Tavolen][Database]");
}

CFitTestApp::~CFitTestApp()
{
    CAppHost::Forget(this);
    CPrinterSelectionHost::Forget(this);
    // Both pointers are still null when InitInstance returned before making the printers, and
    // deleting null does nothing.
    delete m_pCardPrinter;
    delete m_pReportPrinter;
}

BOOL CFitTestApp::InitInstance()
{
    if (!AfxSocketInit()) {
        AfxMessageBox("Windows sockets initialization failed.");
        SetExitCode(1);
        return FALSE;
    }
    AfxEnableControlContainer();
    Enable3dControls();

    char startDir[MAX_PATH + 1] = {};
    GetCurrentDirectory(sizeof startDir, startDir);
    m_strStartDir = startDir;
    // No separator is added when the paths are joined, so it has to come from the constant or from
    // the directory text. The folder is read once; a later change of the current directory does
    // not move the INI files.
    m_strIniPath = m_strStartDir + INI_FILE_NAME;
    m_strReportIniPath = m_strStartDir + REPORT_INI_FILE_NAME;

    m_fMaxN95FitFactor = 200.0f;
    const CString commandLine = m_lpCmdLine ? m_lpCmdLine : "";
    if (!commandLine.IsEmpty()) {
        // The whole command line is compared, ignoring case: "-delduplicates" is accepted, but
        // both switches together match neither and end the start with exit code 1.
        if (commandLine.CompareNoCase("-NoN95Limit") == 0) {
            CN95LimitNoticeDlg notice;
            notice.DoModal();
            m_fMaxN95FitFactor = 99999.0f;
        } else if (commandLine.CompareNoCase("-DelDuplicates") == 0) {
            RunUnattendedDeleteDuplicates();
            return TRUE;  // no main window: the program ends at once
        } else {
            AfxMessageBox("Command line format must be '-NoN95Limit' or '-DelDuplicates'");
            SetExitCode(1);
            return FALSE;
        }
    }

    // The printers are restored once the main window has been painted, before anything asks the
    // operator: the printer list they need is made ready meanwhile, and nothing before uses them.
    m_pCardPrinter = new TY_PRINTER_CONFIG;
    m_pReportPrinter = new TY_PRINTER_CONFIG;
    m_printers.PrepareRestore();

    m_pReportTemplate = new CMultiDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CReportDoc), RUNTIME_CLASS(CFTchildFrame),
                                              RUNTIME_CLASS(CReportView));
    AddDocTemplate(m_pReportTemplate);

    m_pMainFrame = new CMainFrame;
    if (!m_pMainFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, nullptr)) {
        SetExitCode(1);
        return FALSE;
    }
    m_pMainWnd = m_pMainFrame;
    m_pMainFrame->ShowWindow(m_nCmdShow);
    m_pMainFrame->ShowWindow(SW_SHOWMAXIMIZED);
    // Forces the first paint now, which the printer restore below waits for.
    m_pMainFrame->UpdateWindow();

    RestorePreferredPrinters();
    // StartUp can end the process itself, when the operator cancels one of its required dialogs.
    m_pMainFrame->StartUp();
    return TRUE;
}

void CFitTestApp::RestorePreferredPrinters()
{
    m_printers.RestorePreferredPrinter(m_hDevMode, m_hDevNames, CARD_PRINTER);
    m_printers.RestorePreferredPrinter(m_hDevMode, m_hDevNames, REPORT_PRINTER);
}

BOOL CFitTestApp::SelectPrinter(TY_PRINTER_CONFIG* pConfig)
{
    return m_printers.SelectPrinter(m_hDevMode, m_hDevNames, pConfig);
}

BOOL CFitTestApp::StorePrinterSelection(int nWhich)
{
    return m_printers.StoreSelection(m_hDevMode, m_hDevNames, nWhich);
}

// A value other than CARD_PRINTER gives the report configuration. Both are null until InitInstance
// has made them.
TY_PRINTER_CONFIG* CFitTestApp::GetPrinterConfig(int nWhich)
{
    return nWhich == CARD_PRINTER ? m_pCardPrinter : m_pReportPrinter;
}

void CFitTestApp::RunUnattendedDeleteDuplicates()
{
    CAutoDeleteDuplicatesDlg removal;
    removal.DelDupsAllTables();
}

void CFitTestApp::OnNewReportWindow()
{
    if (ReportLoadedOrChooseOne())
        OnFileNew();
}

void CFitTestApp::OnOpenReportWindow()
{
    if (ReportLoadedOrChooseOne())
        OnFileOpen();
}

BOOL CFitTestApp::ReportLoadedOrChooseOne()
{
    const CReportDlg* report = m_pMainFrame ? m_pMainFrame->GetReportDlg() : nullptr;
    if (report && report->IsReportLoaded())
        return TRUE;
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_COMMAND, ID_REPORT_SELECT);
    // FALSE even if the operator has just loaded a report in the dialog, which SendMessage waits
    // for: the New or Open command is dropped and has to be given again.
    return FALSE;
}
