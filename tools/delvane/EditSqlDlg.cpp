/*
 * Lets the operator edit one SQL text: the data exchange puts m_strSql into the edit as the dialog
 * opens and takes it back on OK, so after Cancel GetSql still returns the text given to SetSql.
 */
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

BEGIN_MESSAGE_MAP(CEditSqlDlg, CDialog)
    ON_EN_MAXTEXT(IDC_SQL, OnMaxText)
END_MESSAGE_MAP()

BOOL CEditSqlDlg::OnInitDialog()
{
    const BOOL result = CDialog::OnInitDialog();
    // The limit holds for what is typed or pasted; a text the program sets, as DDX_Text does, is
    // not cut by it.
    static_cast<CEdit*>(GetDlgItem(IDC_SQL))->LimitText(kMaxSql);
    return result;
}

void CEditSqlDlg::OnMaxText()
{
    CString text;
    text.Format("A statement can be at most %d characters long: the text was cut there.", kMaxSql);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

void CEditSqlDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SQL, m_strSql);
}
