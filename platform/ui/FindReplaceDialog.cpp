/*
 * Runs the Find and Replace boxes, one class over two templates that share control ids, and tells
 * the owner window of the user's actions. Create stores texts and flags in the members,
 * OnInitDialog fills the controls from them, and Notify reads the controls back before it sends.
 * The message number comes from RegisterWindowMessage under FINDMSGSTRING, and its LPARAM is the
 * dialog itself, from which the owner reads the request. Controls that only one template has are
 * looked up before use.
 */
#include "platform/ui/FindReplaceDialog.h"

#include <map>
#include <string>

#include "platform/ui/WinApp.h"

namespace {

// Registered during static initialization, ahead of any Create; the second template is registered
// only if the first call succeeded.
const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    IDD_FINDDLG,
    "Find",
    236,
    62,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC, "Fi&nd what:", {6, 8, 42, 8}},
        {DlgCtl::EditText, IDC_FIND_WHAT, "", {50, 6, 126, 12}, ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP},
        {DlgCtl::CheckBox, IDC_WHOLE_WORD, "Match &whole word only", {6, 26, 100, 12}, WS_TABSTOP | WS_GROUP},
        {DlgCtl::CheckBox, IDC_MATCH_CASE, "Match &case", {6, 42, 64, 12}, WS_TABSTOP},
        {DlgCtl::GroupBox, IDC_STATIC, "Direction", {107, 26, 70, 30}},
        {DlgCtl::RadioButton, IDC_DIRECTION_UP, "&Up", {111, 38, 26, 12}, WS_GROUP | WS_TABSTOP},
        {DlgCtl::RadioButton, IDC_DIRECTION_DOWN, "&Down", {139, 38, 36, 12}},
        {DlgCtl::DefPushButton, IDOK, "&Find Next", {182, 5, 50, 14}, WS_GROUP | WS_TABSTOP},
        {DlgCtl::PushButton, IDCANCEL, "Cancel", {182, 23, 50, 14}, WS_TABSTOP},
    },
}) && AfxRegisterDialogTemplate(DialogTemplate{
    IDD_REPLACEDLG,
    "Replace",
    230,
    94,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC, "Fi&nd what:", {4, 9, 48, 8}},
        {DlgCtl::EditText, IDC_FIND_WHAT, "", {54, 7, 114, 12}, ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP},
        {DlgCtl::LText, IDC_STATIC, "Re&place with:", {4, 26, 48, 8}},
        {DlgCtl::EditText, IDC_REPLACE_WITH, "", {54, 24, 114, 12}, ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP},
        {DlgCtl::CheckBox, IDC_WHOLE_WORD, "Match &whole word only", {5, 46, 104, 12}, WS_TABSTOP | WS_GROUP},
        {DlgCtl::CheckBox, IDC_MATCH_CASE, "Match &case", {5, 62, 59, 12}, WS_TABSTOP},
        {DlgCtl::DefPushButton, IDOK, "&Find Next", {174, 4, 50, 14}, WS_GROUP | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_REPLACE, "&Replace", {174, 21, 50, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_REPLACE_ALL, "Replace &All", {174, 38, 50, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDCANCEL, "Cancel", {174, 55, 50, 14}, WS_TABSTOP},
    },
});

}  // namespace

// Gives equal names the same number, so sender and receiver agree without sharing a constant.
// Numbers count up from 0xC000 in order of first use: the second new name gets 0xC001. Entries are
// never removed, which keeps the numbers distinct. Null counts as the empty name.
UINT RegisterWindowMessage(LPCTSTR lpString)
{
    static std::map<std::string, UINT> messages;
    const std::string name = lpString ? lpString : "";
    const auto found = messages.find(name);
    if (found != messages.end())
        return found->second;
    const UINT id = 0xC000 + static_cast<UINT>(messages.size());
    messages.emplace(name, id);
    return id;
}

BEGIN_MESSAGE_MAP(CFindReplaceDialog, CDialog)
    ON_BN_CLICKED(IDC_REPLACE, OnReplace)
    ON_BN_CLICKED(IDC_REPLACE_ALL, OnReplaceAll)
    ON_EN_CHANGE(IDC_FIND_WHAT, OnFindWhatChange)
END_MESSAGE_MAP()

BOOL CFindReplaceDialog::Create(BOOL bFindDialogOnly, LPCTSTR lpszFindWhat, LPCTSTR lpszReplaceWith, DWORD dwFlags,
                                CWnd* pParentWnd)
{
    // The members are set before the window is created, since OnInitDialog reads them.
    m_fr.Flags = dwFlags;
    m_strFindWhat = lpszFindWhat ? lpszFindWhat : "";
    m_strReplaceWith = lpszReplaceWith ? lpszReplaceWith : "";
    // Without a parent the main window gets the messages, though the box itself is still created
    // with the null parent.
    m_pOwner = pParentWnd ? pParentWnd : AfxGetMainWnd();
    if (!CDialog::Create(bFindDialogOnly ? IDD_FINDDLG : IDD_REPLACEDLG, pParentWnd))
        return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CFindReplaceDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_FIND_WHAT, m_strFindWhat);
    if (GetDlgItem(IDC_REPLACE_WITH))
        SetDlgItemText(IDC_REPLACE_WITH, m_strReplaceWith);
    CheckDlgButton(IDC_WHOLE_WORD, MatchWholeWord() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_MATCH_CASE, MatchCase() ? BST_CHECKED : BST_UNCHECKED);
    if (GetDlgItem(IDC_DIRECTION_UP))
        CheckRadioButton(IDC_DIRECTION_UP, IDC_DIRECTION_DOWN, SearchDown() ? IDC_DIRECTION_DOWN : IDC_DIRECTION_UP);
    // Called directly so that the buttons also start out right, disabled when there is no starting
    // text.
    OnFindWhatChange();
    return TRUE;
}

// Find Next and the replace buttons need a text to look for.
void CFindReplaceDialog::OnFindWhatChange()
{
    CString text;
    GetDlgItemText(IDC_FIND_WHAT, text);
    // The cast gives the list a single element type. The Find box lacks the replace buttons, and
    // the null test skips them.
    for (const UINT id : {static_cast<UINT>(IDOK), IDC_REPLACE, IDC_REPLACE_ALL})
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(!text.IsEmpty());
}

// Texts and flags are stored before the message goes out, because the owner reads them through the
// pointer while SendMessage runs.
void CFindReplaceDialog::Notify(DWORD action)
{
    GetDlgItemText(IDC_FIND_WHAT, m_strFindWhat);
    if (GetDlgItem(IDC_REPLACE_WITH))
        GetDlgItemText(IDC_REPLACE_WITH, m_strReplaceWith);
    // The Replace dialog has no direction: it searches down.
    const BOOL down = !GetDlgItem(IDC_DIRECTION_UP) || IsDlgButtonChecked(IDC_DIRECTION_DOWN);
    // The flags are built anew, so neither the previous action nor the flags given to Create
    // linger. A search down with only the case box checked gives the action, FR_DOWN and
    // FR_MATCHCASE.
    m_fr.Flags = action | (down ? FR_DOWN : 0) | (IsDlgButtonChecked(IDC_WHOLE_WORD) ? FR_WHOLEWORD : 0) |
                 (IsDlgButtonChecked(IDC_MATCH_CASE) ? FR_MATCHCASE : 0);
    if (m_pOwner)
        m_pOwner->SendMessage(RegisterWindowMessage(FINDMSGSTRING), 0, reinterpret_cast<LPARAM>(this));
}

void CFindReplaceDialog::OnCancel()
{
    // Replaces all other flags, so the owner sees only the end of the dialog. The texts are not
    // read back and stay as last stored.
    m_fr.Flags = FR_DIALOGTERM;
    if (m_pOwner)
        m_pOwner->SendMessage(RegisterWindowMessage(FINDMSGSTRING), 0, reinterpret_cast<LPARAM>(this));
    // Comes after the message, so that the owner is told while the window still exists.
    DestroyWindow();
}
