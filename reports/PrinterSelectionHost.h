#pragma once
// What the printer selection takes from the application: its two printer configurations (the main
// INI file comes from the application host). The application registers itself when it is made;
// asking before is a wiring fault.
#include "reports/PrinterConfig.h"

class CPrinterSelectionHost {
public:
    virtual ~CPrinterSelectionHost() = default;

    // The card configuration for 99, the report configuration for any other value; null before
    // the application created them.
    virtual TY_PRINTER_CONFIG* GetPrinterConfig(int nWhich) = 0;

    // The registered host; see ReportMissingHost (core/MissingHost.h) for none.
    static CPrinterSelectionHost& Get();
    static void Set(CPrinterSelectionHost* host);
    // Unregisters the host when it is the registered one.
    static void Forget(CPrinterSelectionHost* host);
};
