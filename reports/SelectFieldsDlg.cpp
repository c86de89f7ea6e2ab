/*
 * Lets the user choose which columns of the selected table appear in the report, six at most. The
 * column chooser base class works the two lists; this step loads them from the query manager on
 * opening and writes the choice back on Next, before the criteria step runs.
 */
#include "reports/SelectFieldsDlg.h"

#include "reports/QueryManager.h"
#include "reports/SelectCriteriaDlg.h"
#include "reports/SelectTableDlg.h"

namespace {
const char kTooMany[] = "Selection of more than six columns is not permitted";

const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CSelectFieldsDlg::IDD,
    "Select Fields to Include in Report",
    300,
    170,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC, "Available Fields", {10, 14, 110, 10}},
        {DlgCtl::ListBox, CSelectFieldsDlg::IDC_AVAILABLE, "", {10, 26, 110, 110},
         LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {DlgCtl::PushButton, CSelectFieldsDlg::IDC_ADD, "&Add >>", {126, 56, 48, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, CSelectFieldsDlg::IDC_REMOVE, "<< &Remove", {126, 76, 48, 14}, WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Fields in report\r\n(Limit to 6 Choices)", {180, 6, 110, 18}},
        {DlgCtl::ListBox, CSelectFieldsDlg::IDC_CHOSEN, "", {180, 26, 110, 110},
         LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {DlgCtl::PushButton, CSelectFieldsDlg::IDC_BACK, "<< &Back", {124, 148, 52, 14}, WS_TABSTOP},
        {DlgCtl::DefPushButton, CSelectFieldsDlg::IDC_NEXT, "&Next >>", {180, 148, 52, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, CSelectFieldsDlg::IDC_EXIT, "&Exit", {238, 148, 52, 14}, WS_TABSTOP},
    },
});
}  // namespace

// Add and Remove go to handlers of the base class, Exit to the one all wizard steps share.
BEGIN_MESSAGE_MAP(CSelectFieldsDlg, CColumnChooserDlg)
    ON_BN_CLICKED(CSelectFieldsDlg::IDC_ADD, OnAdd)
    ON_BN_CLICKED(CSelectFieldsDlg::IDC_REMOVE, OnRemove)
    ON_BN_CLICKED(CSelectFieldsDlg::IDC_BACK, OnBack)
    ON_BN_CLICKED(CSelectFieldsDlg::IDC_NEXT, OnNext)
    ON_BN_CLICKED(CSelectFieldsDlg::IDC_EXIT, OnExit)
END_MESSAGE_MAP()

CSelectFieldsDlg::CSelectFieldsDlg(CWnd* pParent)
    : CColumnChooserDlg(IDD, pParent, IDC_AVAILABLE, IDC_CHOSEN, 6, kTooMany)
{
    (void)g_registered;
}

// Passing the stored selection along with the table's columns brings back an earlier choice when
// the user returns with Back.
BOOL CSelectFieldsDlg::OnInitDialog()
{
    CColumnChooserDlg::OnInitDialog();
    SetColumns(Query().GetColumnNames(), Query().GetSelColumns());
    return TRUE;
}

void CSelectFieldsDlg::OnNext()
{
    // The stored choice is emptied before the checks, so it stays empty while the step remains
    // open with too many columns or none.
    Query().m_astrSelColumns.clear();
    if (TooManyChosen())
        return;
    Query().m_astrSelColumns = TakeChosen();
    if (Query().m_astrSelColumns.empty()) {
        AfxMessageBox("At least one column must be selected.");
        return;
    }
    CSelectCriteriaDlg criteria;
    GoOn(criteria);
}

// Leaves without storing the lists, so changes made since the last Next are dropped.
void CSelectFieldsDlg::OnBack()
{
    CSelectTableDlg table;
    GoBack(table);
}
