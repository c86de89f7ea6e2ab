#include "reports/ReportHost.h"

namespace {
CReportHost* g_host = nullptr;
}

CReportHost* CReportHost::Get() { return g_host; }

void CReportHost::Set(CReportHost* host) { g_host = host; }
