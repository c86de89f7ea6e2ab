#include "core/FrameHost.h"

namespace {
CFrameHost* g_host = nullptr;
}

CFrameHost* CFrameHost::Get() { return g_host; }

void CFrameHost::Set(CFrameHost* host) { g_host = host; }
