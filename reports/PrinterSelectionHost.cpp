#include "reports/PrinterSelectionHost.h"

#include "core/MissingHost.h"

namespace {
// What a release build goes on with when no application registered: no printer configurations.
class CNoPrinterSelectionHost : public CPrinterSelectionHost {
public:
    TY_PRINTER_CONFIG* GetPrinterConfig(int) override { return nullptr; }
};

CPrinterSelectionHost* g_host = nullptr;
}  // namespace

CPrinterSelectionHost& CPrinterSelectionHost::Get()
{
    return RegisteredHostOr<CNoPrinterSelectionHost>(g_host, "printer selection host (CPrinterSelectionHost)");
}

void CPrinterSelectionHost::Set(CPrinterSelectionHost* host) { g_host = host; }

void CPrinterSelectionHost::Forget(CPrinterSelectionHost* host)
{
    if (g_host == host)
        g_host = nullptr;
}
