/*
 * Asks for a report's title and closes with OK only when no other report has it. OnNext checks the
 * text in the edit against the report names first and only then moves it into m_strTitle.
 */
#include "reports/ReportTitleDlg.h"

#include "reports/ReportDlg.h"

namespace {
// Initialised at program start, which registers the template before a dialog can be created.
const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CReportTitleDlg::IDD,
    "Report Title ",
    260,
    70,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC, "Select a title for this report (limit 60 characters)", {10, 8, 240, 10}},
        {DlgCtl::EditText, CReportTitleDlg::IDC_TITLE, "", {10, 22, 240, 14}, ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgCtl::DefPushButton, CReportTitleDlg::IDC_NEXT, "&Next >>", {140, 48, 52, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, CReportTitleDlg::IDC_EXIT, "&Exit", {198, 48, 52, 14}, WS_TABSTOP},
    },
});
}  // namespace

BEGIN_MESSAGE_MAP(CReportTitleDlg, CReportWizardDlg)
    ON_BN_CLICKED(CReportTitleDlg::IDC_NEXT, OnNext)
    ON_BN_CLICKED(CReportTitleDlg::IDC_EXIT, OnExitTitle)
END_MESSAGE_MAP()

CReportTitleDlg::CReportTitleDlg(CWnd* pParent) : CReportWizardDlg(IDD, pParent) { (void)g_registered; }

void CReportTitleDlg::DoDataExchange(CDataExchange* pDX)
{
    CReportWizardDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TITLE, m_strTitle);
    // Must directly follow the exchange of the same control, which it puts the focus on when the
    // check fails.
    DDV_MaxChars(pDX, m_strTitle, MAX_TITLE);
}

BOOL CReportTitleDlg::OnInitDialog()
{
    CReportWizardDlg::OnInitDialog();
    static_cast<CEdit*>(GetDlgItem(IDC_TITLE))->LimitText(MAX_TITLE);
    GotoDlgCtrl(GetDlgItem(IDC_TITLE));
    // FALSE keeps the focus set above.
    return FALSE;
}

void CReportTitleDlg::OnNext()
{
    CString title;
    GetDlgItemText(IDC_TITLE, title);
    const CReportDlg& report = Report();
    const std::vector<CString> names = report.GetReportNames();
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        if (names[i] != title)
            continue;
        // A report being edited may keep its own title: with index 8, a match at 8 passes and one
        // at 7 is refused.
        if (report.IsCreatingNew() || i != report.m_nReportIndex) {
            AfxMessageBox("Duplicate report titles are not permitted \nPlease enter another report title.");
            return;
        }
    }
    // A failed length check leaves the dialog open.
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}
