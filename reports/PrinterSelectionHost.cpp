#include "reports/PrinterSelectionHost.h"

namespace {
class NoHost : public CPrinterSelectionHost {
public:
    TY_PRINTER_CONFIG* GetPrinterConfig(int) override { return nullptr; }
};

CPrinterSelectionHost*& Registered()
{
    static CPrinterSelectionHost* host = nullptr;
    return host;
}
}  // namespace

CPrinterSelectionHost& CPrinterSelectionHost::Get()
{
    static NoHost none;
    return Registered() ? *Registered() : none;
}

void CPrinterSelectionHost::Set(CPrinterSelectionHost* host) { Registered() = host; }
