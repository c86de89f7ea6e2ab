/*
 * Offers four exercise protocols as radio buttons and stores the chosen one's name in the INI. A
 * single table links each button to its name: the template takes its captions from it, and Next
 * looks up the checked button in it. Exit closes the dialog without writing anything.
 */
#include "fittest/DefaultProtocolDlg.h"

#include "core/AppHost.h"
#include "fittest/FitTestHost.h"
#include "platform/base/Profile.h"

namespace {

enum {
    // The four protocol ids must stay consecutive, 1160 to 1163: CheckRadioButton treats them as a
    // range.
    IDC_INTRO = 1166,
    IDC_OSHA = 1160,
    IDC_ANSI = 1161,
    IDC_HSE = 1162,
    IDC_CSA = 1163,
    IDC_NEXT = 1159,
    IDC_EXIT = 1123,
};

struct TY_CHOICE {
    UINT id;
    const char* name;
};
// Each name is both a caption and the value written to the INI, so a change of spelling or spacing
// changes what is stored. The template picks names by index, so the order matters too.
constexpr TY_CHOICE kChoices[] = {
    {IDC_OSHA, "OSHA 29CFR1910.134"},
    {IDC_ANSI, "ANSI/AIHA  Z88.10-2001"},
    {IDC_HSE, "HSE 282/28 (UK ONLY)"},
    {IDC_CSA, "CSA Z94.4-2002"},
};

// WS_GROUP on the first radio button and again on Next bounds the group in which the arrow keys
// move.
const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CDefaultProtocolDlg::IDD,
    "Select Default Exercise Protocol",
    330,
    214,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_INTRO,
         "Select a default exercise protocol for Tavolen to use each time it starts.\r\n"
         "Tavolen allows you to switch to a different protcol or change the default at any time.",
         {10, 8, 310, 20}},
        {DlgCtl::RadioButton, IDC_OSHA, kChoices[0].name, {10, 36, 200, 10}, WS_GROUP | WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC,
         "8-exercise US Government (OSHA) protocol used by most organizations (USA).  "
         "Select this protocol if you ar not sure which one to use.",
         {22, 48, 298, 18}},
        {DlgCtl::RadioButton, IDC_ANSI, kChoices[1].name, {10, 74, 200, 10}},
        {DlgCtl::LText, IDC_STATIC,
         "7-exercise American National Standards Institute (ANSI) consensus protocol (USA).  "
         "Used by organizations that are not bound by law to a specific government standard.",
         {22, 86, 298, 18}},
        {DlgCtl::RadioButton, IDC_HSE, kChoices[2].name, {10, 112, 200, 10}},
        {DlgCtl::LText, IDC_STATIC, "7-exercise UK Government (HSE) protocol.", {22, 124, 298, 10}},
        {DlgCtl::RadioButton, IDC_CSA, kChoices[3].name, {10, 142, 200, 10}},
        {DlgCtl::LText, IDC_STATIC, "7-exercise Canadian Standards Association (CSA) protocol.", {22, 154, 298, 10}},
        {DlgCtl::DefPushButton, IDC_NEXT, "Next", {208, 190, 52, 14}, WS_GROUP | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_EXIT, "Exit", {268, 190, 52, 14}, WS_TABSTOP},
    },
});

}  // namespace

// Exit has its own id instead of IDCANCEL, so it needs this entry to reach OnCancel.
BEGIN_MESSAGE_MAP(CDefaultProtocolDlg, CDialog)
    ON_BN_CLICKED(IDC_NEXT, OnNext)
    ON_BN_CLICKED(IDC_EXIT, OnCancel)
END_MESSAGE_MAP()

CDefaultProtocolDlg::CDefaultProtocolDlg(CWnd* pParent) : CDialog(IDD, pParent) { (void)g_registered; }

BOOL CDefaultProtocolDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // With OSHA checked from the start, Next finds a name even when the user touches nothing.
    CheckRadioButton(IDC_OSHA, IDC_CSA, IDC_OSHA);
    return TRUE;
}

void CDefaultProtocolDlg::OnNext()
{
    UpdateData(TRUE);
    CString name;
    for (const TY_CHOICE& choice : kChoices)
        if (IsDlgButtonChecked(static_cast<int>(choice.id))) {
            name = choice.name;
            break;
        }
    WritePrivateProfileString("FitTestProtocol", "DEFAULT_PROTO_NAME", name, CAppHost::Get().GetIniPath());
    EndDialog(IDOK);
}
