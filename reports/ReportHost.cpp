#include "reports/ReportHost.h"

CReportHost* CReportHost::Get() { return dynamic_cast<CReportHost*>(&CDatabaseHost::Get()); }
