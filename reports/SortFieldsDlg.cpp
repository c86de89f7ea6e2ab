/*
 * Lets the user pick sort columns from the query's column names, starting with those chosen
 * earlier. The moving between the two lists and the limit come from the base class; this step
 * supplies control numbers, limit and message, and OnNext writes the result into the shared query
 * and ends the dialog.
 */
#include "reports/SortFieldsDlg.h"

#include "reports/QueryManager.h"
#include "reports/SelectCriteriaDlg.h"

namespace {
const char kTooMany[] = "Selection of more than 4 fields is not permitted";

// The available list is sorted, while the chosen list lacks LBS_SORT, so its lines keep the order
// in which they were placed. Adding that style would lose the order of the sort columns.
const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CSortFieldsDlg::IDD,
    "Select Fields to Use for Sorting",
    300,
    186,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC,
         "Select field(s) for sorting the records. For example sort by last name or id number, etc.",
         {10, 6, 280, 10}},
        {DlgCtl::LText, IDC_STATIC, "Available fields", {10, 22, 110, 10}},
        {DlgCtl::ListBox, CSortFieldsDlg::IDC_AVAILABLE, "", {10, 34, 110, 110},
         LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {DlgCtl::PushButton, CSortFieldsDlg::IDC_ADD, "&Add >>", {126, 64, 48, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, CSortFieldsDlg::IDC_REMOVE, "<< &Remove", {126, 84, 48, 14}, WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Selected fields", {180, 22, 110, 10}},
        {DlgCtl::ListBox, CSortFieldsDlg::IDC_CHOSEN, "", {180, 34, 110, 110},
         LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {DlgCtl::PushButton, CSortFieldsDlg::IDC_BACK, "<< &Back", {124, 164, 52, 14}, WS_TABSTOP},
        {DlgCtl::DefPushButton, CSortFieldsDlg::IDC_NEXT, "&Next >>", {180, 164, 52, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, CSortFieldsDlg::IDC_EXIT, "&Exit", {238, 164, 52, 14}, WS_TABSTOP},
    },
});
}  // namespace

// Next and Exit use control numbers inherited from the base classes, so the buttons in the
// template above must keep using the same ones.
BEGIN_MESSAGE_MAP(CSortFieldsDlg, CColumnChooserDlg)
    ON_BN_CLICKED(CSortFieldsDlg::IDC_ADD, OnAdd)
    ON_BN_CLICKED(CSortFieldsDlg::IDC_REMOVE, OnRemove)
    ON_BN_CLICKED(CSortFieldsDlg::IDC_BACK, OnBack)
    ON_BN_CLICKED(CSortFieldsDlg::IDC_NEXT, OnNext)
    ON_BN_CLICKED(CSortFieldsDlg::IDC_EXIT, OnExit)
END_MESSAGE_MAP()

CSortFieldsDlg::CSortFieldsDlg(CWnd* pParent)
    : CColumnChooserDlg(IDD, pParent, IDC_AVAILABLE, IDC_CHOSEN, 4, kTooMany)
{
    (void)g_registered;
}

BOOL CSortFieldsDlg::OnInitDialog()
{
    // The base has to set up the dialog first, as SetColumns works on its list boxes.
    CColumnChooserDlg::OnInitDialog();
    SetColumns(Query().GetColumnNames(), Query().GetSortColumns());
    return TRUE;
}

void CSortFieldsDlg::OnNext()
{
    // The choice is stored and the cancelled mark cleared before the dialog ends, so the code that
    // started the wizard finds both settled.
    Query().m_astrSortColumns = TakeChosen();
    Query().m_bCancelled = FALSE;
    EndDialog(IDOK);
}

// Builds the criteria step anew and hands over to it; the sort columns are not written to the
// query here.
void CSortFieldsDlg::OnBack()
{
    CSelectCriteriaDlg criteria;
    GoBack(criteria);
}
