/*
 * Lists the tables that the query's table manager reports and stores the picked one in the shared
 * query. The line selected at opening is remembered, so that OnNext can tell a changed table from
 * a kept one before it passes control to the column step.
 */
#include "reports/SelectTableDlg.h"

#include "database/ODBCtableManager.h"
#include "reports/QueryManager.h"
#include "reports/SelectFieldsDlg.h"

namespace {
const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CSelectTableDlg::IDD,
    "Select Database Table",
    190,
    150,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC, "Select Table for Report Data", {10, 8, 170, 10}},
        {DlgCtl::ListBox, CSelectTableDlg::IDC_TABLES, "", {10, 20, 170, 100},
         LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {DlgCtl::DefPushButton, CSelectTableDlg::IDC_NEXT, "&Next >>", {70, 128, 52, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, CSelectTableDlg::IDC_EXIT, "&Exit", {128, 128, 52, 14}, WS_TABSTOP},
    },
});
}  // namespace

BEGIN_MESSAGE_MAP(CSelectTableDlg, CReportWizardDlg)
    ON_BN_CLICKED(IDC_NEXT, OnNext)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
END_MESSAGE_MAP()

CSelectTableDlg::CSelectTableDlg(CWnd* pParent) : CReportWizardDlg(IDD, pParent) { (void)g_registered; }

BOOL CSelectTableDlg::OnInitDialog()
{
    CReportWizardDlg::OnInitDialog();
    CListBox* list = List(IDC_TABLES);
    if (Query().m_pTableManager)
        for (const CString& name : Query().m_pTableManager->GetTableNames())
            list->AddString(name);
    // An empty search text matches the first line, as the list box compares beginnings, so the
    // selection is taken back when no table was stored.
    list->SelectString(-1, Query().GetSelTable());
    if (Query().GetSelTable().IsEmpty())
        list->SetCurSel(-1);
    // Read after the selection has settled; LB_ERR here makes whichever line is picked later count
    // as a change.
    m_nOpenedLine = list->GetCurSel();
    return TRUE;
}

void CSelectTableDlg::OnNext()
{
    // Without a selected line m_strTable keeps its former value, which is empty until a first
    // pick.
    if (List(IDC_TABLES)->GetCurSel() != LB_ERR)
        m_strTable = SelectedLine(IDC_TABLES);
    if (m_strTable.IsEmpty()) {
        AfxMessageBox("Select a valid table name to proceed.");
        return;
    }
    Query().SetSelTable(m_strTable);
    if (List(IDC_TABLES)->GetCurSel() != m_nOpenedLine) {
        Query().m_astrSelColumns.clear();
        Query().m_astrSortColumns.clear();
    }
    CSelectFieldsDlg fields;
    GoOn(fields);
}
