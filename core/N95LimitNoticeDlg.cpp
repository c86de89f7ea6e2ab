/*
 * Registers the dialog's template during static initialisation, so that the constructor has only
 * to pass its number to CDialog.
 */
#include "core/N95LimitNoticeDlg.h"

namespace {
const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CN95LimitNoticeDlg::IDD,
    "N95 Fit Factor Limit",
    230,
    78,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC,
         "Tavolen was started with the option -NoN95Limit.\n\n"
         "For this session N95 fit factors are not limited to 200: fit factors up to 99999 are shown "
         "and accepted in N95 tests.",
         {10, 10, 210, 40}},
        {DlgCtl::DefPushButton, IDOK, "OK", {90, 56, 50, 14}, WS_GROUP | WS_TABSTOP},
    },
});
}  // namespace

// The cast to void reads the flag without effect, which avoids a warning about an unused variable.
CN95LimitNoticeDlg::CN95LimitNoticeDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    (void)g_registered;
}
