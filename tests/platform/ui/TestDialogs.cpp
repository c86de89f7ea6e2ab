/*
 * Gives the test dialogs their message maps, start-up steps, data exchange and layouts.
 * RegisterTestTemplates stores the layouts under the numbers that the dialog constructors pass, so
 * it has to run before such a dialog is opened. While a dialog is open its handlers only count,
 * note or copy what happened, and the tests read those members.
 */
#include "TestDialogs.h"

namespace uitest {

BEGIN_MESSAGE_MAP(CFormDlg, CDialog)
    ON_EN_CHANGE(IDC_NAME, OnNameChange)
    ON_EN_KILLFOCUS(IDC_NAME, OnNameKillFocus)
    ON_CBN_SELCHANGE(IDC_SIZE, OnSizeChange)
    ON_BN_CLICKED(IDC_NESTED, OnNested)
END_MESSAGE_MAP()

BOOL CFormDlg::OnInitDialog()
{
    // GetDlgItem is used because m_comboSize is attached only by DDX_Control, in the exchange that
    // CDialog::OnInitDialog starts below.
    auto* sizes = static_cast<CComboBox*>(GetDlgItem(IDC_SIZE));
    // The combo has CBS_SORT, which on Windows ignores case: the list reads Large, medium, Small,
    // so an index is not the order of adding.
    for (const char* size : {"Small", "medium", "Large"})
        sizes->AddString(size);
    // Called last because it loads the members into the controls: a size preset in m_strSize can
    // be selected only once the list holds it.
    return CDialog::OnInitDialog();
}

// Runs both ways, loading and saving. Each DDV check directly follows the DDX of its field, since
// a failed check returns the focus to the control exchanged last and ends the exchange. Saving a
// count of 100 leaves m_nCount at 100 but m_bUpper and the fields after it unchanged.
void CFormDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_SIZE, m_comboSize);
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, 20);
    DDX_Text(pDX, IDC_COUNT, m_nCount);
    DDV_MinMaxInt(pDX, m_nCount, 1, 99);
    DDX_Check(pDX, IDC_UPPER, m_bUpper);
    DDX_CBString(pDX, IDC_SIZE, m_strSize);
    // Named by its first button, a radio group is exchanged as a zero-based index: Com2 is 1, and
    // -1 means that none is chosen.
    DDX_Radio(pDX, IDC_PORT1, m_nPort);
    DDX_Radio(pDX, IDC_LINK1, m_nLink);
}

void CFormDlg::OnNested()
{
    // The inner form has its own members; after Cancel, m_strNested keeps its earlier value.
    CFormDlg inner(this);
    if (inner.DoModal() == IDOK)
        m_strNested = inner.m_strName;
}

BEGIN_MESSAGE_MAP(CStubbornDlg, CDialog)
    ON_BN_CLICKED(IDC_CLOSE, OnCloseButton)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CLettersDlg, CDialog)
    ON_BN_CLICKED(IDC_SEARCH, OnSearch)
    ON_BN_CLICKED(IDC_PRINT, OnPrint)
    ON_BN_CLICKED(IDC_SAVE, OnSave)
    ON_BN_CLICKED(IDC_START, OnStart)
END_MESSAGE_MAP()

BOOL CLettersDlg::OnInitDialog()
{
    GetDlgItem(IDC_START)->ShowWindow(SW_HIDE);
    return CDialog::OnInitDialog();
}

bool RegisterTestTemplates()
{
    // Order matters here: a radio group runs from one WS_GROUP to the next, so Serial ends the
    // ports and the More button ends the links.
    AfxRegisterDialogTemplate({kFormTemplate, "Fit Test Form", 220, 150, {},
        {
            {DlgCtl::LText, IDC_STATIC, "&Name:", {7, 9, 50, 8}},
            {DlgCtl::EditText, IDC_NAME, "", {60, 7, 150, 12}, ES_AUTOHSCROLL | WS_TABSTOP},
            {DlgCtl::LText, IDC_STATIC, "Count:", {7, 25, 50, 8}},
            {DlgCtl::EditText, IDC_COUNT, "", {60, 23, 40, 12}, ES_NUMBER | WS_TABSTOP},
            {DlgCtl::CheckBox, IDC_UPPER, "Upper case names.\r\nSecond line of the label.", {60, 39, 150, 18}, WS_TABSTOP},
            {DlgCtl::LText, IDC_STATIC, "Size:", {7, 63, 50, 8}},
            {DlgCtl::ComboBox, IDC_SIZE, "", {60, 61, 80, 60}, CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP},
            {DlgCtl::GroupBox, IDC_STATIC, "Comm Port", {7, 80, 100, 42}},
            {DlgCtl::RadioButton, IDC_PORT1, "Com1", {14, 92, 40, 10}, WS_GROUP | WS_TABSTOP},
            {DlgCtl::RadioButton, IDC_PORT2, "Com2", {14, 104, 40, 10}},
            {DlgCtl::RadioButton, IDC_PORT3, "Com3", {60, 92, 40, 10}},
            {DlgCtl::RadioButton, IDC_LINK1, "Serial", {120, 92, 50, 10}, WS_GROUP | WS_TABSTOP},
            {DlgCtl::RadioButton, IDC_LINK2, "TCP/IP", {120, 104, 50, 10}},
            {DlgCtl::PushButton, IDC_NESTED, "&More...", {7, 129, 50, 14}, WS_GROUP | WS_TABSTOP},
            {DlgCtl::DefPushButton, IDOK, "OK", {107, 129, 50, 14}, WS_TABSTOP},
            {DlgCtl::PushButton, IDCANCEL, "Cancel", {163, 129, 50, 14}, WS_TABSTOP},
        }});
    AfxRegisterDialogTemplate({kStubbornTemplate, "Run Test", 160, 60, {},
        {
            {DlgCtl::CText, IDC_STATIC, "Testing...", {7, 7, 146, 8}},
            {DlgCtl::PushButton, IDC_CLOSE, "&Close", {55, 39, 50, 14}, WS_TABSTOP},
        }});
    AfxRegisterDialogTemplate({kLettersTemplate, "Letters", 240, 50, {},
        {
            {DlgCtl::EditText, IDC_NAME, "", {7, 7, 100, 12}, ES_AUTOHSCROLL | WS_TABSTOP},
            {DlgCtl::PushButton, IDC_SEARCH, "&Search", {7, 29, 50, 14}, WS_TABSTOP},
            {DlgCtl::PushButton, IDC_PRINT, "&Print", {63, 29, 50, 14}, WS_TABSTOP},
            {DlgCtl::PushButton, IDC_SAVE, "&Save", {119, 29, 50, 14}, WS_TABSTOP},
            {DlgCtl::PushButton, IDC_START, "&Start", {175, 29, 50, 14}, WS_TABSTOP},
        },
        WS_CAPTION | DS_MODALFRAME});  // made without a window menu
    AfxRegisterDialogTemplate({kMinimizableTemplate, "Minimizable", 160, 40, {},
        {{DlgCtl::EditText, IDC_NAME, "", {7, 7, 100, 12}, ES_AUTOHSCROLL | WS_TABSTOP}},
        WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_MINIMIZEBOX});
    // CBS_DROPDOWN gives this combo an edit part, which the form's CBS_DROPDOWNLIST lacks.
    AfxRegisterDialogTemplate({kFieldsTemplate, "Fields", 220, 110, {},
        {
            {DlgCtl::EditText, IDC_NAME, "", {7, 7, 150, 12}, ES_AUTOHSCROLL | WS_TABSTOP},
            {DlgCtl::EditText, IDC_NOTES, "", {7, 23, 150, 36}, ES_MULTILINE | ES_WANTRETURN | WS_TABSTOP},
            {DlgCtl::EditText, IDC_READONLY, "def", {7, 63, 150, 12}, ES_READONLY | WS_TABSTOP},
            {DlgCtl::ComboBox, IDC_SIZE, "", {7, 79, 80, 60}, CBS_DROPDOWN | WS_TABSTOP},
        }});
    return true;
}

}  // namespace uitest
