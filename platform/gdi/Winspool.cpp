/*
 * Answers spooler calls from the printer system in use. OpenPrinter hands out a heap copy of the
 * PrinterInfo as the handle, DocumentProperties reads the defaults from that copy, and
 * ClosePrinter frees it, so a handle is valid from the one call to the other and shows the printer
 * as it was when opened.
 */
#include "platform/gdi/Winspool.h"

#include "platform/gdi/PrinterSystem.h"
#include "platform/ui/AfxConst.h"

using tav::gdi::PrinterInfo;

std::vector<PRINTER_INFO_2> EnumPrinters(DWORD flags)
{
    std::vector<PRINTER_INFO_2> result;
    for (const PrinterInfo& printer : tav::gdi::Printers().Printers())
        result.push_back({printer.name, printer.port, printer.driver, printer.isDefault ? PRINTER_ATTRIBUTE_DEFAULT : 0});
    return result;
}

void PrepareEnumPrinters() { tav::gdi::Printers().Prepare(); }

BOOL OpenPrinter(LPCTSTR pPrinterName, HANDLE* phPrinter, void* pDefault)
{
    if (!phPrinter)
        return FALSE;
    *phPrinter = nullptr;
    std::optional<PrinterInfo> printer = tav::gdi::FindPrinter(pPrinterName ? pPrinterName : "");
    if (!printer)
        return FALSE;
    *phPrinter = new PrinterInfo(std::move(*printer));
    return TRUE;
}

BOOL ClosePrinter(HANDLE hPrinter)
{
    if (!hPrinter)
        return FALSE;
    // Only a handle from OpenPrinter, not yet closed, may come here, since the cast is unchecked.
    delete static_cast<PrinterInfo*>(hPrinter);
    return TRUE;
}

LONG DocumentProperties(void* hWnd, HANDLE hPrinter, LPCTSTR pDeviceName, DEVMODE* pDevModeOutput,
                        const DEVMODE* pDevModeInput, DWORD fMode)
{
    // A given pDevModeInput is copied out unchanged; the handle's defaults serve only without one.
    if (!hPrinter || !pDevModeOutput || !(fMode & DM_OUT_BUFFER))
        return -1;
    *pDevModeOutput = pDevModeInput ? *pDevModeInput : static_cast<PrinterInfo*>(hPrinter)->defaults;
    return IDOK;
}

BOOL GetDefaultPrinter(CString& name)
{
    const std::optional<PrinterInfo> printer = tav::gdi::DefaultPrinter();
    if (!printer)
        return FALSE;
    name = printer->name;
    return TRUE;
}
