/*
 * Gives a new report document the title of the report in the report dialog; without a dialog or
 * title it keeps its own.
 */
#include "reports/ReportDoc.h"

#include "reports/ReportDlg.h"
#include "reports/ReportHost.h"

IMPLEMENT_DYNCREATE(CReportDoc, CDocument)

BOOL CReportDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    const CReportDlg* report = CReportHost::Get().GetReportDlg();
    if (const CString title = report ? report->GetReportTitle() : CString(); !title.IsEmpty())
        SetTitle(title);
    return TRUE;
}
