#pragma once
// CPrinterSelection: the installed printers, and switching the application's current printer
// between the report and the card printer configurations kept in [PrinterConfig] of the main INI.
// A configuration is chosen by a number: 99 the card printer, any other the report printer.
#include <vector>

#include "platform/base/String.h"
#include "platform/ui/PrintTypes.h"
#include "reports/PrinterConfig.h"

class CWnd;

constexpr int CARD_PRINTER = 99;
constexpr int REPORT_PRINTER = 0;

class CPrinterSelection {
public:
    CPrinterSelection();
    // Lists the printers only when a restore needs the list: the application's selection, made
    // before the program starts, so that a start with no printer stored never asks the spooler.
    struct ListWhenNeeded {};
    explicit CPrinterSelection(ListWhenNeeded);
    virtual ~CPrinterSelection();

    // The i-th entry of the list, or "Error" when the list is shorter.
    CString GetAt(const std::vector<CString>& list, int i) const;
    BOOL SelectPrinter(HDEVMODE& hDevMode, HDEVNAMES& hDevNames, TY_PRINTER_CONFIG* pConfig);
    BOOL SetOrientation(HDEVMODE& hDevMode, int nOrientation);
    BOOL StoreSelection(HDEVMODE& hDevMode, HDEVNAMES& hDevNames, int nWhich);
    BOOL RestorePreferredPrinter(HDEVMODE& hDevMode, HDEVNAMES& hDevNames, int nWhich);
    // Starts listing the printers in the background when a configuration is stored, for a restore
    // a little later.
    void PrepareRestore();
    void LoadConfig(int nWhich);
    // The card (99) or report configuration made the application's current printer, the card's on
    // card paper; FALSE when its device cannot be opened, and then the system's default printer is
    // the application's (a card on card paper there too, landscape).
    static BOOL SelectApplicationPrinter(int nWhich);
    // The application's current printer stored as the card (99) or report configuration.
    static BOOL StoreApplicationPrinter(int nWhich);
    // The print setup dialog on the card (99) or report configuration; on OK the chosen printer is
    // stored as that configuration.
    static void RunPrintSetup(int nWhich, CWnd* pParent);
    void SaveConfig(int nWhich);

    int m_nPrinterCount = 0;
    std::vector<CString> m_lstPrinterNames;

private:
    void EnumeratePrinters();

    bool m_bListed = false;
};
