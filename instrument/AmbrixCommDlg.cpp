/*
 * Tells the operator in a modal dialog that the instrument does not answer, with a checklist of
 * causes. It does no searching itself: the result is IDOK for Auto Search and IDCANCEL for Exit,
 * and acting on it is up to the caller. The caller also decides, through the constructor, whether
 * a search is offered at all.
 */
#include "instrument/AmbrixCommDlg.h"

namespace {
constexpr UINT IDC_TEXT = 1179;
constexpr UINT IDC_AUTO_SEARCH = 1178;
constexpr UINT IDC_EXIT = 1123;

const DialogTemplate kTemplate = {
    CAmbrixCommDlg::IDD,
    "Ambrix Communication",
    250,
    112,
    {},
    {
        {DlgCtl::LText, IDC_TEXT, "", {10, 8, 230, 72}},
        {DlgCtl::PushButton, IDC_AUTO_SEARCH, "&Auto Search", {60, 88, 60, 14}, WS_TABSTOP},
        {DlgCtl::DefPushButton, IDC_EXIT, "&Exit", {130, 88, 60, 14}, WS_TABSTOP},
    },
};
// Initialising this constant is what registers the template, which the dialog later finds by its
// IDD.
const bool kRegistered = AfxRegisterDialogTemplate(kTemplate);
}  // namespace

BEGIN_MESSAGE_MAP(CAmbrixCommDlg, CDialog)
    ON_BN_CLICKED(IDC_AUTO_SEARCH, OnAutoSearch)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
END_MESSAGE_MAP()

CAmbrixCommDlg::CAmbrixCommDlg(BOOL bShowAutoSearch, CWnd* pParent)
    : CDialog(IDD, pParent), m_bShowAutoSearch(bShowAutoSearch)
{
    (void)kRegistered;
}

BOOL CAmbrixCommDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString text = "Ambrix is not responding or could not be found.\r\n\n";
    text += "Make sure Ambrix is ON.\r\n";
    text += "Make sure communication cable is connected properly\r\n";
    text += "Make sure Ambrix 60-second warm-up is complete\r\n\n";
    // The hint and the button go together: without the offer, neither is shown.
    if (m_bShowAutoSearch)
        text += "Click Auto Search button to look for Ambrix on a different port";
    else
        GetDlgItem(IDC_AUTO_SEARCH)->ShowWindow(SW_HIDE);
    SetDlgItemText(IDC_TEXT, text);
    return TRUE;
}

void CAmbrixCommDlg::OnAutoSearch() { EndDialog(IDOK); }
void CAmbrixCommDlg::OnExit() { EndDialog(IDCANCEL); }
