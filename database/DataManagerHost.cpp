#include "database/DataManagerHost.h"

namespace {
CDataManagerHost* g_pHost = nullptr;
}

CDataManagerHost* CDataManagerHost::Get() { return g_pHost; }

void CDataManagerHost::Set(CDataManagerHost* pHost) { g_pHost = pHost; }
