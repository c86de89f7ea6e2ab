/*
 * Shows the four custom field names from the global options and, on request, has the table
 * managers write them into existing records. OnInitDialog takes the names once into m_names, and
 * OnApplyNames passes that list on, so the read-only fields on screen are not a source of data.
 * Each chosen table is handled by its own manager and can fail by itself, which is why the closing
 * messages depend on both results. The dialog stays open after an apply.
 */
#include "dbutils/RenameCustom.h"

#include "core/FitTestOptions.h"
#include "database/FitTestDataManager.h"
#include "database/PeopleDataManager.h"
#include "database/DataManagerHost.h"
#include "platform/base/Files.h"

namespace {

// The four name fields are addressed as IDC_CUSTOM1 + i, so 1080 to 1083 must stay consecutive and
// 1081 to 1083 must not be given to another control.
enum {
    IDC_ACTIVE_DB = 1113,
    IDC_BROWSE = 479,
    IDC_CUSTOM1 = 1080,
    IDC_PEOPLE_TABLE = 1078,
    IDC_FITTEST_TABLE = 1079,
    IDC_APPLY = 1122,
    IDC_EXIT = 1123,
};

constexpr DWORD kShown = ES_AUTOHSCROLL | ES_READONLY;

const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CRenameCustom::IDD,
    "Apply Names to Custom Fields",
    300,
    150,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC, "Apply names to existing custom fields in database", {10, 8, 280, 10}},
        {DlgCtl::LText, IDC_STATIC, "Active Database File Name", {10, 24, 220, 10}},
        {DlgCtl::EditText, IDC_ACTIVE_DB, "", {10, 35, 222, 13}, kShown},
        {DlgCtl::PushButton, IDC_BROWSE, "Browse...", {238, 34, 52, 14}, 0, true},
        {DlgCtl::LText, IDC_STATIC, "Custom1", {10, 58, 40, 10}},
        {DlgCtl::EditText, IDC_CUSTOM1, "", {52, 56, 100, 13}, kShown},
        {DlgCtl::LText, IDC_STATIC, "Custom2", {10, 75, 40, 10}},
        {DlgCtl::EditText, IDC_CUSTOM1 + 1, "", {52, 73, 100, 13}, kShown},
        {DlgCtl::LText, IDC_STATIC, "Custom3", {10, 92, 40, 10}},
        {DlgCtl::EditText, IDC_CUSTOM1 + 2, "", {52, 90, 100, 13}, kShown},
        {DlgCtl::LText, IDC_STATIC, "Custom4", {10, 109, 40, 10}},
        {DlgCtl::EditText, IDC_CUSTOM1 + 3, "", {52, 107, 100, 13}, kShown},
        {DlgCtl::GroupBox, IDC_STATIC, "Apply changes to all existing records", {166, 54, 124, 66}},
        {DlgCtl::CheckBox, IDC_PEOPLE_TABLE, "People Table", {176, 70, 100, 10}, WS_TABSTOP},
        {DlgCtl::CheckBox, IDC_FITTEST_TABLE, "FitTest Table", {176, 90, 100, 10}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_APPLY, "Apply Names", {178, 128, 56, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_EXIT, "&Exit", {238, 128, 52, 14}, WS_TABSTOP},
    },
});

}  // namespace

BEGIN_MESSAGE_MAP(CRenameCustom, CDialog)
    ON_BN_CLICKED(IDC_APPLY, OnApplyNames)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
END_MESSAGE_MAP()

CRenameCustom::CRenameCustom(CWnd* pParent) : CDialog(IDD, pParent) { (void)g_registered; }

BOOL CRenameCustom::OnInitDialog()
{
    CDialog::OnInitDialog();
    CDataManagerHost& host = CDataManagerHost::Get();
    const CFitTestOptions* options = host.GetFitTestOptions();
    m_strActiveDb = host.GetActiveDbPath();
    m_strCustomName[0] = options->GetCustom1Name();
    m_strCustomName[1] = options->GetCustom2Name();
    m_strCustomName[2] = options->GetCustom3Name();
    m_strCustomName[3] = options->GetCustom4Name();
    // The order must stay Custom1 to Custom4: the managers get a plain list, so a name's position
    // is all that ties it to its field.
    m_names.assign(std::begin(m_strCustomName), std::end(m_strCustomName));
    SetDlgItemText(IDC_ACTIVE_DB, m_strActiveDb);
    for (int i = 0; i < 4; ++i) SetDlgItemText(IDC_CUSTOM1 + i, m_strCustomName[i]);
    // Both tables start unchecked, so the operator has to choose a table before records are
    // changed.
    CheckDlgButton(IDC_PEOPLE_TABLE, BST_UNCHECKED);
    CheckDlgButton(IDC_FITTEST_TABLE, BST_UNCHECKED);
    return TRUE;
}

// The Fittest table first: its failure does not stop the People table, but takes the success message.
void CRenameCustom::OnApplyNames()
{
    CWaitCursor wait;
    // The path serves the checks below; the managers are given the names alone. The checks all
    // come before the first manager call, so a refusal leaves both tables untouched.
    GetDlgItemText(IDC_ACTIVE_DB, m_strActiveDb);
    m_bPeopleTable = IsDlgButtonChecked(IDC_PEOPLE_TABLE) == BST_CHECKED;
    m_bFitTestTable = IsDlgButtonChecked(IDC_FITTEST_TABLE) == BST_CHECKED;
    if (m_strActiveDb.IsEmpty()) return (void)AfxMessageBox("Select a Database");
    if (!m_bPeopleTable && !m_bFitTestTable)
        return (void)AfxMessageBox("Select People and/or Fit Test Table to be changed.");
    if (!PathFileExists(m_strActiveDb)) return (void)AfxMessageBox("Database not found.\r\n");
    CDataManagerHost& host = CDataManagerHost::Get();
    BOOL fitTestFailed = FALSE;
    // The check box is tested first, so the manager of a table that was not chosen is not called.
    if (m_bFitTestTable && !host.GetFitTestManager()->RenameCustomFields(m_names)) {
        AfxMessageBox("Error on Renaming Custom Fields in Fit Test Table");
        fitTestFailed = TRUE;
    }
    // Where one table fails, what the other was given is said.
    if (m_bPeopleTable && !host.GetPeopleManager()->RenameCustomFields(m_names)) {
        AfxMessageBox("Error on Renaming Custom Fields in People Database");
        if (m_bFitTestTable && !fitTestFailed) AfxMessageBox("The names were applied to the Fit Test table.");
        // Leaving here keeps the success message from following a People failure.
        return;
    }
    // With both tables chosen and Fit Test failed, the operator sees its error and then the People
    // message. With Fit Test alone chosen and failed, neither branch applies and the error box is
    // the last word.
    if (!fitTestFailed)
        AfxMessageBox("Apply Names to Custom Fields was Successful.");
    else if (m_bPeopleTable)
        AfxMessageBox("The names were applied to the People table.");
}

void CRenameCustom::OnExit() { EndDialog(IDCANCEL); }
