#include "tools/delvane/EditSqlDlg.h"

namespace {
constexpr UINT IDC_SQL = 1000;

const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CEditSqlDlg::IDD,
    "Edit SQL string",
    300,
    140,
    DialogFont{"MS Sans Serif", 8},
    {
        {DlgCtl::EditText, IDC_SQL, "", {7, 7, 286, 104},
         ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP},
        {DlgCtl::DefPushButton, IDOK, "&Ok", {182, 119, 50, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDCANCEL, "&Cancel", {243, 119, 50, 14}, WS_TABSTOP},
    },
});
}  // namespace

void CEditSqlDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SQL, m_strSql);
}
