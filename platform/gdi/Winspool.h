#pragma once
// The spooler's printers, as the system code asks for them: the installed printers, opening one by
// name and its default settings.
#include <vector>

#include "platform/base/String.h"
#include "platform/ui/PrintTypes.h"

using HANDLE = void*;

struct PRINTER_INFO_2 {
    CString pPrinterName;
    CString pPortName;
    CString pDriverName;
    DWORD Attributes = 0;  // PRINTER_ATTRIBUTE_DEFAULT for the default printer
};
constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x4;
constexpr DWORD PRINTER_ENUM_LOCAL = 0x2;
constexpr DWORD PRINTER_ENUM_CONNECTIONS = 0x4;
constexpr DWORD DM_OUT_BUFFER = 0x2;

// The installed printers in the spooler's order (none when it cannot be asked).
std::vector<PRINTER_INFO_2> EnumPrinters(DWORD flags);
// A handle on the installed printer of that name (exact); FALSE when there is none.
BOOL OpenPrinter(LPCTSTR pPrinterName, HANDLE* phPrinter, void* pDefault);
BOOL ClosePrinter(HANDLE hPrinter);
// With DM_OUT_BUFFER: the printer's current settings into pDevModeOutput; IDOK (1) on success,
// below 0 on failure.
LONG DocumentProperties(void* hWnd, HANDLE hPrinter, LPCTSTR pDeviceName, DEVMODE* pDevModeOutput,
                        const DEVMODE* pDevModeInput, DWORD fMode);
// Not of the spooler's interface: starts making the printer list ready in the background (the
// machine's print client is loaded on first use, which takes a while), so that an EnumPrinters a
// little later waits less.
void PrepareEnumPrinters();
// The name of the default printer; FALSE without printers.
BOOL GetDefaultPrinter(CString& name);
