#include "reports/ReportDoc.h"

IMPLEMENT_DYNCREATE(CReportDoc, CDocument)
