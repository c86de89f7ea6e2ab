/*
 * Registers the About box's template during static initialisation, so the constructor passes only
 * the dialog's ID; OnInitDialog then ties the link object to its text control, and the update
 * button hands a fixed page to the shell.
 */
#include "core/AboutDlg.h"

#include "platform/base/Process.h"
#include "platform/base/Tick.h"

namespace {
const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CAboutDlg::IDD,
    "About Tavolen",
    236,
    104,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC, "Tavolen3 Fit Test Software", {12, 10, 160, 10}},
        {DlgCtl::LText, IDC_STATIC, "Fit testing with the Ambrix particle counter", {12, 22, 160, 10}},
        {DlgCtl::LText, IDC_STATIC, "Copyright (C) Halvex", {12, 34, 160, 10}},
        {DlgCtl::LText, CAboutDlg::IDC_WEB_ADDRESS, "www.halvex.example", {12, 52, 120, 10}},
        {DlgCtl::PushButton, CAboutDlg::IDC_CHECK_UPDATES, "Check for Software Updates", {12, 80, 112, 14}, WS_TABSTOP},
        {DlgCtl::DefPushButton, IDOK, "&OK", {176, 80, 50, 14}, WS_GROUP | WS_TABSTOP},
    },
});
}  // namespace

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
    ON_BN_CLICKED(IDC_CHECK_UPDATES, OnCheckForUpdates)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialog(IDD) { (void)g_registered; }

BOOL CAboutDlg::OnInitDialog()
{
    // Needs the dialog's window and controls to exist, so it can't move to the constructor.
    m_wndLink.SubclassDlgItem(IDC_WEB_ADDRESS, this);
    m_wndLink.m_link = kHomePage;
    return CDialog::OnInitDialog();
}

void CAboutDlg::OnCheckForUpdates()
{
    const HINSTANCE result = ShellExecute(nullptr, "open", kUpdatePage, nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecute returns a status number typed as a handle: above 32 is success, so 2 (file not
    // found) and 32 itself both reach the message.
    if (reinterpret_cast<UINT_PTR>(result) <= 32) {
        MessageBeep(0);
        AfxMessageBox("Unable to Connect to Halvex website.");
    }
}
