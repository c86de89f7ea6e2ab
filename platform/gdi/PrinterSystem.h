#pragma once
// Drawing-layer internals: the printers of the machine. The printers of CUPS when it runs and the
// PDF printers named in the INI file that the environment gives (tav::env::kPrinters; each a folder
// and a file-name pattern). Tests replace the whole list with their own.
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/String.h"
#include "platform/ui/PrintTypes.h"

namespace tav::gdi {

class DCBackend;

struct PaperInfo {
    short code;        // DMPAPER_
    const char* name;  // as the Print Setup dialog shows it
    double widthMm;
    double heightMm;
};
// The papers the layer knows; unknown codes are taken as A4.
const std::vector<PaperInfo>& KnownPapers();
const PaperInfo& PaperOf(short code);

struct PrinterInfo {
    CString name;
    CString port;
    CString driver;
    bool isDefault = false;
    std::vector<short> papers;  // DMPAPER_ codes it takes
    DEVMODE defaults;           // its own paper and orientation
};

class PrinterSystem {
public:
    virtual ~PrinterSystem() = default;
    // The installed printers, in the spooler's order.
    virtual std::vector<PrinterInfo> Printers() = 0;
    // The backend of a printer DC for this printer and settings: it prints the jobs started on it.
    virtual std::unique_ptr<DCBackend> CreateBackend(const PrinterInfo& printer, const DEVMODE& mode) = 0;
    // Starts, in the background, what a first listing would wait for (nothing by default).
    virtual void Prepare() {}
};

// The printer system in use: the machine's unless a test set its own.
PrinterSystem& Printers();
// Replaces the printer system; null gives the machine's back.
void SetPrinterSystem(std::unique_ptr<PrinterSystem> system);

// The installed printer of that name (exact), or none.
std::optional<PrinterInfo> FindPrinter(const CString& name);
// The default printer: the one marked default, else the first; none without printers.
std::optional<PrinterInfo> DefaultPrinter();

// The device caps of a printer of these settings at dpi, the whole page printable.
std::map<int, int> PrinterCaps(const DEVMODE& mode, int dpi);

// The machine's printer system (also used when a test's system wants the real PDF printers).
std::unique_ptr<PrinterSystem> MakeMachinePrinterSystem();

}  // namespace tav::gdi
