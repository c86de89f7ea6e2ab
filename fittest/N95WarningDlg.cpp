/*
 * Shows one of two warnings about the N95 accessory and records which button the operator pressed.
 * The template is registered during static initialization with its variable texts left empty, and
 * OnInitDialog fills them from kMissing or kPresent according to m_bAccessoryMissing. Each button
 * handler puts its choice in m_nResult before it ends the dialog, so the answer is read from that
 * member rather than from the dialog's return code.
 */
#include "fittest/N95WarningDlg.h"

namespace {

enum {
    IDC_WARNING = 615,
    IDC_CONTINUE = 1128,
    IDC_CONTINUE_TEXT = 1138,
    IDC_CHANGE = 501,
    IDC_IGNORE = 1123,
    IDC_IGNORE_TEXT = 1139,
};

const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CN95WarningDlg::IDD,
    "",
    300,
    176,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_WARNING, "", {10, 8, 280, 96}},
        {DlgCtl::RText, IDC_CONTINUE_TEXT, "", {10, 115, 222, 10}},
        {DlgCtl::DefPushButton, IDC_CONTINUE, "&Continue", {238, 112, 52, 14}, WS_TABSTOP},
        {DlgCtl::RText, IDC_STATIC, "Change the selected Respirator.", {10, 135, 222, 10}},
        {DlgCtl::PushButton, IDC_CHANGE, "C&hange", {238, 132, 52, 14}, WS_TABSTOP},
        {DlgCtl::RText, IDC_IGNORE_TEXT, "", {10, 155, 222, 10}},
        {DlgCtl::PushButton, IDC_IGNORE, "&Ignore", {238, 152, 52, 14}, WS_TABSTOP},
    },
});

// Wording of one warning. OnInitDialog joins the pieces in array order and appends all six without
// a null check, so each table has to fill every slot.
struct TY_MODE_TEXTS {
    const char* caption;
    const char* pieces[6];
    const char* continueText;
    const char* ignoreText;
};

const TY_MODE_TEXTS kMissing = {
    "Warning: N95-Vantor not connected.",
    {"WARNING: The N95-Vantor is NOT connected to the Ambrix Lite.\r\n\n",
     "The Respirator you have selected for this fit test is designated as ", "having an efficiency below 99%. ",
     "For best results, connect the N95-Vantor before proceeding with this fit test ",
     "or change the selected respirator.\r\n",
     "If You ignore this warning then the measured Fit Factors may be artificially low"},
    "I have connected the N95-Vantor.",
    "Ignore this warning and continue without N95-Vantor.",
};

const TY_MODE_TEXTS kPresent = {
    "Warning: N95-Vantor connected.",
    {"WARNING: The N95-Vantor is connected to the Ambrix Lite.\r\n\n",
     "The mask and protocol combination you have selected for this fit test is designated as ",
     "having an efficiency of 99% or greater. ",
     "For best results, disconnect the N95-Vantor before proceeding with this fit test ",
     "or change the selected respirator.\r\n",
     "If You ignore this warning then the measured Fit Factors may be artificially low"},
    "I have disconnected the N95-Vantor.",
    "Ignore this warning and continue with N95-Vantor.",
};

}  // namespace

BEGIN_MESSAGE_MAP(CN95WarningDlg, CFitTestDialog)
    ON_BN_CLICKED(IDC_CHANGE, OnChange)
    ON_BN_CLICKED(IDC_CONTINUE, OnContinue)
    ON_BN_CLICKED(IDC_IGNORE, OnIgnore)
END_MESSAGE_MAP()

CN95WarningDlg::CN95WarningDlg(CWnd* pParent) : CFitTestDialog(IDD, pParent) { (void)g_registered; }

BOOL CN95WarningDlg::OnInitDialog()
{
    CFitTestDialog::OnInitDialog();
    const TY_MODE_TEXTS& texts = m_bAccessoryMissing ? kMissing : kPresent;
    SetWindowText(texts.caption);
    CString warning;
    for (const char* piece : texts.pieces)
        warning += piece;
    SetText(IDC_WARNING, warning);
    SetText(IDC_CONTINUE_TEXT, texts.continueText);
    SetText(IDC_IGNORE_TEXT, texts.ignoreText);
    // The member starts out as kIgnore. From here on, an ending that goes through none of the
    // three handlers counts as Change, not as a warning the operator chose to ignore.
    m_nResult = kChange;
    return TRUE;
}

void CN95WarningDlg::OnChange()
{
    m_nResult = kChange;
    EndDialog(IDOK);
}

void CN95WarningDlg::OnContinue()
{
    m_nResult = kContinue;
    EndDialog(IDOK);
}

// Ends with IDCANCEL, while Change and Continue both end with IDOK; only m_nResult tells those two
// apart.
void CN95WarningDlg::OnIgnore()
{
    m_nResult = kIgnore;
    EndDialog(IDCANCEL);
}
