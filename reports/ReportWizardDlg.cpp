/*
 * Carries the control flow the wizard steps have in common and reads the choices out of their list
 * and combo boxes. The query manager and report dialog are fetched from the report host on each
 * call, so a step holds no pointer to them.
 */
#include "reports/ReportWizardDlg.h"

#include "reports/QueryManager.h"
#include "reports/ReportHost.h"

CReportWizardDlg::CReportWizardDlg(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

CQueryManager& CReportWizardDlg::Query() { return *CReportHost::Get().GetQueryManager(); }

CReportDlg& CReportWizardDlg::Report() { return *CReportHost::Get().GetReportDlg(); }

void CReportWizardDlg::OnExit()
{
    Query().m_bCancelled = TRUE;
    EndDialog(IDCANCEL);
}

void CReportWizardDlg::GoOn(CDialog& next)
{
    // Cleared before the nested step runs, so an Exit pressed there sets the mark last. This step
    // still ends with OK, so the mark, not the result, tells of the exit.
    Query().m_bCancelled = FALSE;
    next.DoModal();
    EndDialog(IDOK);
}

void CReportWizardDlg::GoBack(CDialog& previous)
{
    EndDialog(IDOK);
    previous.DoModal();
}

CString CReportWizardDlg::SelectedLine(UINT nListID) const
{
    CString text;
    const CListBox* list = List(nListID);
    if (list->GetCurSel() != LB_ERR)
        list->GetText(list->GetCurSel(), text);
    return text;
}

std::vector<CString> CReportWizardDlg::Lines(UINT nListID) const
{
    std::vector<CString> lines;
    const CListBox* list = List(nListID);
    for (int i = 0; i < list->GetCount(); ++i) {
        CString text;
        list->GetText(i, text);
        lines.push_back(text);
    }
    return lines;
}

CString CReportWizardDlg::SelectedEntry(UINT nComboID) const
{
    CString text;
    const CComboBox* combo = Combo(nComboID);
    if (combo->GetCurSel() != CB_ERR)
        combo->GetLBText(combo->GetCurSel(), text);
    return text;
}
