#include "core/AppHost.h"

#include "core/Constants.h"

namespace {

class CNoAppHost : public CAppHost {
public:
    CString GetIniPath() override { return CString(".") + INI_FILE_NAME; }
    CString GetStartDir() override { return "."; }
    float GetMaxN95FitFactor() override { return 200.0f; }
};

CAppHost* g_host = nullptr;

}  // namespace

CAppHost& CAppHost::Get()
{
    static CNoAppHost none;
    return g_host ? *g_host : none;
}

void CAppHost::Set(CAppHost* host) { g_host = host; }
