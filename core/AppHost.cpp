#include "core/AppHost.h"

#include "core/Constants.h"
#include "core/MissingHost.h"

namespace {

// What a release build goes on with when no application registered: the working folder.
class CNoAppHost : public CAppHost {
public:
    CString GetIniPath() override { return CString(".") + INI_FILE_NAME; }
    CString GetStartDir() override { return "."; }
    float GetMaxN95FitFactor() override { return 200.0f; }
};

CAppHost* g_host = nullptr;

}  // namespace

CAppHost& CAppHost::Get() { return RegisteredHostOr<CNoAppHost>(g_host, "application host (CAppHost)"); }

void CAppHost::Set(CAppHost* host) { g_host = host; }

void CAppHost::Forget(CAppHost* host)
{
    if (g_host == host)
        g_host = nullptr;
}
