/*
 * Shows a modal dialog that turns a registered data source or a database file into a connection
 * text. Picking a source clears the file field and browsing clears the list selection, but typing
 * a path leaves the selection in place, so OnOK looks at the file first. Choose returns the text
 * OnOK stored, and InstallDataSourceDialog hands Choose to the registry as its prompt.
 */
#include "platform/ui/DataSourceDialog.h"

#include "platform/data/DataSourceRegistry.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessageBox.h"

namespace {

// The constant exists for its initializer, which registers the template during static
// initialization so that the constructor can refer to it by id alone.
const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    IDD_DATASOURCE,
    "Select Data Source",
    230,
    148,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC, "&Data Source Name:", {7, 7, 150, 8}},
        {DlgCtl::ListBox, IDC_DATASOURCE_LIST, "", {7, 18, 160, 84}, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP | WS_GROUP},
        {DlgCtl::LText, IDC_STATIC, "Database &file:", {7, 108, 150, 8}},
        {DlgCtl::EditText, IDC_DATASOURCE_FILE, "", {7, 119, 160, 12}, ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP},
        {DlgCtl::PushButton, IDC_DATASOURCE_BROWSE, "&Browse...", {173, 118, 50, 14}, WS_TABSTOP},
        {DlgCtl::DefPushButton, IDOK, "OK", {173, 7, 50, 14}, WS_GROUP | WS_TABSTOP},
        {DlgCtl::PushButton, IDCANCEL, "Cancel", {173, 25, 50, 14}, WS_TABSTOP},
    },
});

// A connection-text value; braces keep a ";" in it.
CString Value(const CString& text) { return text.Find(';') >= 0 ? "{" + text + "}" : text; }

}  // namespace

CDataSourceDialog::CDataSourceDialog(CWnd* pParent) : CDialog(IDD_DATASOURCE, pParent) {}

BEGIN_MESSAGE_MAP(CDataSourceDialog, CDialog)
    ON_LBN_SELCHANGE(IDC_DATASOURCE_LIST, OnSourceChanged)
    ON_BN_CLICKED(IDC_DATASOURCE_BROWSE, OnBrowse)
END_MESSAGE_MAP()

std::optional<CString> CDataSourceDialog::Choose(CWnd* pParent)
{
    CDataSourceDialog dialog(pParent);
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    return dialog.m_strConnect;
}

BOOL CDataSourceDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_DATASOURCE_LIST));
    for (const CString& name : CDataSourceRegistry::Names())
        list->AddString(name);
    return TRUE;
}

// A source chosen in the list replaces a file typed or browsed, and the other way round.
void CDataSourceDialog::OnSourceChanged() { GetDlgItem(IDC_DATASOURCE_FILE)->SetWindowText(""); }

void CDataSourceDialog::OnBrowse()
{
    CFileDialog chooser(TRUE, "mdb", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                        "Access Databases (*.mdb)|*.mdb|All Files (*.*)|*.*||", this);
    if (chooser.DoModal() != IDOK)
        return;
    GetDlgItem(IDC_DATASOURCE_FILE)->SetWindowText(chooser.GetPathName());
    static_cast<CListBox*>(GetDlgItem(IDC_DATASOURCE_LIST))->SetCurSel(-1);
}

// m_strConnect is filled before the base call ends the dialog, because Choose reads it once
// DoModal returns. A source named Sales gives "DSN=Sales"; a file a;b.mdb gives "DBQ={a;b.mdb}".
// With neither chosen, the early return keeps the dialog open.
void CDataSourceDialog::OnOK()
{
    CString file;
    GetDlgItem(IDC_DATASOURCE_FILE)->GetWindowText(file);
    // Trimmed so that a field holding only spaces counts as empty and the list selection is used.
    file.Trim();
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_DATASOURCE_LIST));
    if (!file.IsEmpty()) {
        m_strConnect = "DBQ=" + Value(file);
    } else if (list->GetCurSel() >= 0) {
        CString name;
        list->GetText(list->GetCurSel(), name);
        m_strConnect = "DSN=" + Value(name);
    } else {
        AfxMessageBox("Select a data source or a database file.", MB_ICONEXCLAMATION);
        return;
    }
    CDialog::OnOK();
}

void InstallDataSourceDialog()
{
    // The parent arrives as void*, and the cast back is unchecked: it has to have been a CWnd*
    // when it was converted, or null.
    CDataSourceRegistry::SetPrompt(
        [](void* parent) { return CDataSourceDialog::Choose(static_cast<CWnd*>(parent)); });
}
