/*
 * Reminds the user to install the card printer driver, unless the INI file has switched the
 * reminder off. The decision is made inside OnInitDialog, so a caller can open the dialog without
 * first checking the setting. The check box writes the setting at once through OnDontShow, and the
 * OK button stores nothing of its own.
 */
#include "reports/CardPrinterInstallDlg.h"

#include "core/AppHost.h"
#include "core/IniFunctions.h"
#include "platform/base/Profile.h"

namespace {
constexpr const char* CARD_PRINTER_SECTION = "CardPrinter";
constexpr const char* FIRST_TIME_KEY = "FirstTime";

const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CCardPrinterInstallDlg::IDD,
    "Install Card Printer",
    250,
    92,
    DialogFont{"MS Sans Serif", 10},
    {
        {DlgCtl::LText, IDC_STATIC,
         "If you are using a card printer for the first time\r\nyou must install the printer driver and then "
         "configure the driver.",
         {10, 10, 230, 22}},
        {DlgCtl::LText, IDC_STATIC, "See chapter 10 of the user manual (Help menu) for the card printer set-up.",
         {10, 38, 230, 10}},
        {DlgCtl::CheckBox, CCardPrinterInstallDlg::IDC_DONT_SHOW, "Do not show this dialog again.", {10, 56, 150, 10},
         WS_TABSTOP},
        {DlgCtl::DefPushButton, IDOK, "OK", {190, 72, 50, 14}, WS_GROUP | WS_TABSTOP},
    },
});
}  // namespace

BEGIN_MESSAGE_MAP(CCardPrinterInstallDlg, CDialog)
    ON_BN_CLICKED(CCardPrinterInstallDlg::IDC_DONT_SHOW, OnDontShow)
END_MESSAGE_MAP()

CCardPrinterInstallDlg::CCardPrinterInstallDlg(CWnd* pParent) : CDialog(IDD, pParent) { (void)g_registered; }

BOOL CCardPrinterInstallDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const CString iniPath = CAppHost::Get().GetIniPath();
    // A missing key reads as 1, so a new installation shows the reminder; only a stored 0 closes
    // the dialog here.
    if (GetPrivateProfileInt(CARD_PRINTER_SECTION, FIRST_TIME_KEY, 1, iniPath) == 0) {
        EndDialog(IDOK);
        return TRUE;
    }
    CheckDlgButton(IDC_DONT_SHOW, BST_UNCHECKED);
    return TRUE;
}

void CCardPrinterInstallDlg::OnDontShow()
{
    // The box is the inverse of the key: checked stores 0, and clearing it again before OK stores
    // 1.
    WriteProfileInt(CARD_PRINTER_SECTION, FIRST_TIME_KEY, IsDlgButtonChecked(IDC_DONT_SHOW) ? 0 : 1,
                    CAppHost::Get().GetIniPath());
}
