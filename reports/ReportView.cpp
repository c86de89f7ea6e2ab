#include "reports/ReportView.h"

IMPLEMENT_DYNCREATE(CReportView, CView)
