// CDC's printer creation and print jobs.
#include "platform/gdi/DC.h"
#include "platform/gdi/DCBackend.h"
#include "platform/gdi/PrinterSystem.h"

// The new backend is installed last, so an unknown printer or a failed creation returns FALSE and
// leaves the DC on the backend it had.
BOOL CDC::CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const DEVMODE* lpInitData)
{
    const std::optional<tav::gdi::PrinterInfo> printer = tav::gdi::FindPrinter(lpszDeviceName ? lpszDeviceName : "");
    if (!printer)
        return FALSE;
    DEVMODE mode = lpInitData ? *lpInitData : printer->defaults;
    // The name of the printer found replaces whatever name the caller's settings carry; the change
    // is made in a copy.
    mode.dmDeviceName = printer->name;
    std::unique_ptr<tav::gdi::DCBackend> backend = tav::gdi::Printers().CreateBackend(*printer, mode);
    if (!backend)
        return FALSE;
    SetBackend(std::move(backend));
    return TRUE;
}

// The result is the backend's own: above 0 is success, and the base class answers -1.
int CDC::StartDoc(LPCTSTR lpszDocName) { return m_pBackend->StartDoc(lpszDocName ? lpszDocName : ""); }

int CDC::StartDoc(DOCINFO* lpDocInfo) { return StartDoc(lpDocInfo ? lpDocInfo->lpszDocName : nullptr); }

int CDC::StartPage() { return m_pBackend->StartPage(); }
int CDC::EndPage() { return m_pBackend->EndPage(); }
int CDC::EndDoc() { return m_pBackend->EndDoc(); }
int CDC::AbortDoc() { return m_pBackend->AbortDoc(); }
