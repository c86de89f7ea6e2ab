#include "grid/GridHost.h"

namespace {

class CMonthFirstHost : public CGridHost {
public:
    void ShowHelp(DWORD) override {}
};

CGridHost* g_host = nullptr;

}  // namespace

CGridHost& CGridHost::Get()
{
    static CMonthFirstHost monthFirst;
    return g_host ? *g_host : monthFirst;
}

void CGridHost::Set(CGridHost* host) { g_host = host; }
