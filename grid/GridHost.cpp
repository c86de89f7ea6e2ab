#include "grid/GridHost.h"

#include "core/MissingHost.h"

namespace {

// What a release build goes on with when no frame registered: no help to show.
class CNoGridHost : public CGridHost {
public:
    void ShowHelp(DWORD) override {}
};

CGridHost* g_host = nullptr;

}  // namespace

CGridHost& CGridHost::Get() { return RegisteredHostOr<CNoGridHost>(g_host, "grid host (CGridHost)"); }

void CGridHost::Set(CGridHost* host) { g_host = host; }
