/*
 * Registers the template of a small prompt dialog while the program's statics are set up, and
 * exchanges the prompt text and the month count with its controls.
 */
#include "reports/PastDueMonthsDlg.h"

namespace {
const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CPastDueMonthsDlg::IDD,
    "Past Due Months",
    200,
    70,
    DialogFont{},
    {
        {DlgCtl::LText, CPastDueMonthsDlg::IDC_PROMPT, "", {10, 10, 180, 10}},
        {DlgCtl::EditText, CPastDueMonthsDlg::IDC_MONTHS, "", {10, 24, 40, 14}, ES_NUMBER | ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgCtl::DefPushButton, IDOK, "OK", {82, 48, 50, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDCANCEL, "Cancel", {140, 48, 50, 14}, WS_TABSTOP},
    },
});
}  // namespace

CPastDueMonthsDlg::CPastDueMonthsDlg(CWnd* pParent) : CDialog(IDD, pParent) { (void)g_registered; }

void CPastDueMonthsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PROMPT, m_strPrompt);
    DDX_Text(pDX, IDC_MONTHS, m_nMonths);
    // Runs after the count has been read from the edit: 0 or 100 fails here, and OK leaves the
    // dialog open.
    DDV_MinMaxUInt(pDX, m_nMonths, 1, 99);
}
