/*
 * Lets the user arrange the report's columns through six boxes, read from left to right.
 * OnInitDialog fills them from the query's chosen columns, beginning with the report's previous
 * order, and OnOK turns the selections back into a list. m_astrColumns changes its meaning on the
 * way: while the dialog is open it holds the entries offered, NONE included, and after OK the
 * columns chosen.
 */
#include "reports/ReportColumnOrderDlg.h"

#include <algorithm>

#include "reports/QueryManager.h"
#include "reports/ReportDlg.h"

namespace {
const char kNone[] = "NONE";

DialogControl ColumnLabel(int k)
{
    static const char* const kLabels[] = {"Column 1", "Column 2", "Column 3", "Column 4", "Column 5", "Column 6"};
    // Rows are 18 units apart and a label sits 2 below the top of its box: for k = 2 the label is
    // at 78 and the box at 76.
    return {DlgCtl::LText, IDC_STATIC, kLabels[k], {12, 42 + 18 * k, 40, 10}};
}

DialogControl ColumnBox(int k)
{
    return {DlgCtl::ComboBox, CReportColumnOrderDlg::IDC_COLUMN1 + k, "", {56, 40 + 18 * k, 130, 100},
            CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP};
}

const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CReportColumnOrderDlg::IDD,
    "Select sequence of columns on report",
    250,
    176,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC,
         "Select the column order to be displayed in report from left to right.\r\nSelect NONE to end list.",
         {12, 8, 230, 20}},
        ColumnLabel(0), ColumnBox(0), ColumnLabel(1), ColumnBox(1), ColumnLabel(2), ColumnBox(2),
        ColumnLabel(3), ColumnBox(3), ColumnLabel(4), ColumnBox(4), ColumnLabel(5), ColumnBox(5),
        {DlgCtl::DefPushButton, CReportColumnOrderDlg::IDC_NEXT, "&OK", {192, 40, 50, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, CReportColumnOrderDlg::IDC_EXIT, "&Cancel", {192, 58, 50, 14}, WS_TABSTOP, true},
    },
});
}  // namespace

BEGIN_MESSAGE_MAP(CReportColumnOrderDlg, CReportWizardDlg)
    ON_BN_CLICKED(CReportColumnOrderDlg::IDC_NEXT, OnOrderOK)
END_MESSAGE_MAP()

CReportColumnOrderDlg::CReportColumnOrderDlg(CWnd* pParent) : CReportWizardDlg(IDD, pParent)
{
    (void)g_registered;
}

BOOL CReportColumnOrderDlg::OnInitDialog()
{
    CReportWizardDlg::OnInitDialog();
    const std::vector<CString> columns = Query().GetSelColumns();
    const std::vector<CString> previous = Report().GetColumnTitles();
    // The previous order's columns that are still report columns, then the others.
    std::vector<CString> order;
    for (const CString& column : previous)
        if (std::find(columns.begin(), columns.end(), column) != columns.end())
            order.push_back(column);
    for (const CString& column : columns)
        if (std::find(order.begin(), order.end(), column) == order.end())
            order.push_back(column);

    m_astrColumns = columns;
    m_astrColumns.push_back(kNone);
    const int n = static_cast<int>(columns.size());
    for (int k = 0; k < NUM_BOXES; ++k) {
        CComboBox* box = Combo(IDC_COLUMN1 + k);
        for (const CString& entry : m_astrColumns)
            box->AddString(entry);
        // The boxes do not sort, so NONE has index n. With 3 columns, boxes 0 to 2 show columns,
        // box 3 shows NONE through SetCurSel(3), and boxes 4 and 5 stay empty and disabled.
        if (k < n)
            box->SetCurSel(box->FindStringExact(-1, previous.empty() ? columns[k] : order[k]));
        else if (k < static_cast<int>(m_astrColumns.size()))
            box->SetCurSel(k);
        box->EnableWindow(k <= n);
    }
    return TRUE;
}

void CReportColumnOrderDlg::OnOK()
{
    std::vector<CString> chosen;
    // Stops at the first disabled box or the first NONE, so a column selected after a NONE is
    // dropped: A, B, NONE, C gives A, B.
    for (int k = 0; k < NUM_BOXES && GetDlgItem(IDC_COLUMN1 + k)->IsWindowEnabled(); ++k) {
        const CString column = SelectedEntry(IDC_COLUMN1 + k);
        if (column == kNone)
            break;
        // Returning without EndDialog keeps the dialog open, with m_astrColumns still holding the
        // entries offered.
        if (std::find(chosen.begin(), chosen.end(), column) != chosen.end()) {
            AfxMessageBox("Duplicate selections of columns are not permitted \nPlease re-select the report column "
                          "order without any \nduplicate column data.");
            return;
        }
        if (!column.IsEmpty())
            chosen.push_back(column);
    }
    m_astrColumns = chosen;
    m_nNumColumns = static_cast<int>(chosen.size());
    EndDialog(IDOK);
}
