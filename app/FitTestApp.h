#pragma once
// CFitTestApp: the application object of Tavolen3. Its InitInstance is the whole start-up: INI
// paths, command line, printers, the main frame and the frame's own start-up sequence. It is the
// subsystems' application host from the moment it is made.
#include "core/AppHost.h"
#include "reports/PrinterConfig.h"
#include "reports/PrinterSelection.h"
#include "reports/PrinterSelectionHost.h"
#include "platform/ui/Afxwin.h"

class CMainFrame;

class CFitTestApp : public CWinApp, public CAppHost, public CPrinterSelectionHost {
public:
    CFitTestApp();
    ~CFitTestApp() override;

    BOOL InitInstance() override;

    // Makes the configuration the current printer; FALSE (nothing changed) when it cannot be opened.
    BOOL SelectPrinter(TY_PRINTER_CONFIG* pConfig);
    // Stores the current printer as the card (99) or the report configuration, also in the main INI.
    BOOL StorePrinterSelection(int nWhich);
    // The card and report printers kept in the main INI made the configurations, as the start does.
    void RestorePreferredPrinters();

    CString GetIniPath() override { return m_strIniPath; }
    CString GetStartDir() override { return m_strStartDir; }
    float GetMaxN95FitFactor() override { return m_fMaxN95FitFactor; }
    TY_PRINTER_CONFIG* GetPrinterConfig(int nWhich) override;

    CMultiDocTemplate* m_pReportTemplate = nullptr;
    TY_PRINTER_CONFIG* m_pCardPrinter = nullptr;
    TY_PRINTER_CONFIG* m_pReportPrinter = nullptr;
    CPrinterSelection m_printers{CPrinterSelection::ListWhenNeeded{}};
    CMainFrame* m_pMainFrame = nullptr;
    CString m_strStartDir;
    CString m_strIniPath;
    CString m_strReportIniPath;
    CString m_strLastOperator;
    float m_fMaxN95FitFactor = 200.0f;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void RunUnattendedDeleteDuplicates();
    // New (Ctrl+N) and Open (Ctrl+O) open a window of the loaded report through the report template.
    void OnNewReportWindow();
    void OnOpenReportWindow();
    // Before any report is loaded a window would show nothing: the operator chooses a report first.
    BOOL ReportLoadedOrChooseOne();
};

// The application object, as the components reach it.
inline CFitTestApp* GetFitTestApp()
{
    return static_cast<CFitTestApp*>(AfxGetApp());
}
